// The personal certificates of an NSS database made by the test with certutil and pk12util from
// certificates generated with openssl: only those with a private key and a listable name.

#include "utilities/certificados.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace RutinasProt;

namespace {

// Runs a program and fails the test if it does not finish within 60 seconds, does not exit
// normally, or exits with a non-zero code. Error output is merged with standard output so the
// failure shows everything the program printed.
bool Ejecutar(const QString& programa, const QStringList& argumentos)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, argumentos);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << programa.toStdString() << ": " << p.readAll().toStdString();
        return false;
    }
    return true;
}

}  // namespace

// Names ending in one of the domain suffixes are refused whatever their case, as are the authority
// names and names with do_not_trust. A domain followed by more text, as in the last case, is
// listed.
TEST(Certificados, FiltroDeNombres)
{
    struct Caso {
        const char* nombre;
        bool listable;
    } casos[] = {
        {"GARCIA LOPEZ ANA - 12345678Z", true}, {"www.ejemplo.ES", false},   {"ejemplo.com", false},
        {"ejemplo.org", false},                 {"ejemplo.cat", false},      {"ejemplo.eu", false},
        {"AC FNMT Usuarios", false},            {"GlobalSign Root", false},  {"do_not_trust prueba", false},
        {"ejemplo.es (R: X)", true},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(CertificadoListable(QString::fromUtf8(c.nombre)), c.listable) << c.nombre;
}

TEST(Certificados, SoloLosPersonalesDeNombreListable)
{
    // The test skips when certutil or pk12util is missing. openssl is not checked here, so without
    // it the test fails.
    if (QStandardPaths::findExecutable(QStringLiteral("certutil")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("pk12util")).isEmpty())
        GTEST_SKIP() << "certutil and pk12util (libnss3-tools) are needed";
    QTemporaryDir dir;
    const QString base = dir.path() + QLatin1Char('/');
    const QString bd = base + QStringLiteral("nssdb");
    ASSERT_TRUE(QDir().mkpath(bd));
    // Before certutil -N there is only an empty folder, which gives nullopt rather than an empty
    // list.
    EXPECT_EQ(CertificadosPersonales(bd), std::nullopt);  // no database yet
    // This creates the database with no password. The "sql:" prefix is the NSS form for the SQLite
    // database format.
    ASSERT_TRUE(Ejecutar(QStringLiteral("certutil"), {"-N", "--empty-password", "-d", "sql:" + bd}));

    // name, imported with its private key
    const std::pair<QString, bool> certificados[] = {
        {QStringLiteral("GARCIA LOPEZ ANA - 12345678Z"), true},
        {QStringLiteral("x.es"), true},
        {QStringLiteral("AC FNMT Usuarios"), true},
        {QStringLiteral("PEREZ SIN CLAVE - 87654321X"), false},
    };
    int i = 0;
    // Each certificate gets a self-signed key pair under files numbered 1 to 4. Those with a key
    // are exported to PKCS#12 with password "x" and imported through pk12util. The keyless one is
    // added by certutil under the nickname "sinclave" with empty trust flags.
    for (const auto& [nombre, conClave] : certificados) {
        const QString n = base + QString::number(++i);
        ASSERT_TRUE(Ejecutar(QStringLiteral("openssl"),
                             {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "30", "-subj", "/CN=" + nombre,
                              "-keyout", n + ".key", "-out", n + ".pem"}));
        if (conClave) {
            ASSERT_TRUE(Ejecutar(QStringLiteral("openssl"), {"pkcs12", "-export", "-inkey", n + ".key", "-in",
                                                             n + ".pem", "-out", n + ".p12", "-passout", "pass:x"}));
            ASSERT_TRUE(Ejecutar(QStringLiteral("pk12util"), {"-i", n + ".p12", "-d", "sql:" + bd, "-W", "x"}));
        } else {
            ASSERT_TRUE(Ejecutar(QStringLiteral("certutil"),
                                 {"-A", "-n", "sinclave", "-t", ",,", "-i", n + ".pem", "-d", "sql:" + bd}));
        }
    }
    // A database that fails to open shows up as a placeholder entry and a clear mismatch.
    QStringList personales = CertificadosPersonales(bd).value_or(QStringList{QStringLiteral("<no abre>")});
    personales.sort();
    // CertificadosPersonales keeps the names the filter refuses ("x.es", the authority name) and
    // drops only the certificate with no private key.
    EXPECT_EQ(personales, (QStringList{QStringLiteral("AC FNMT Usuarios"), QStringLiteral("GARCIA LOPEZ ANA - 12345678Z"),
                                       QStringLiteral("x.es")}));
    // ListaCertificados also applies the name filter, ending each name with CRLF. A folder that
    // does not exist gives an empty string.
    EXPECT_EQ(ListaCertificados(bd), QStringLiteral("GARCIA LOPEZ ANA - 12345678Z\r\n"));
    EXPECT_EQ(ListaCertificados(base + QStringLiteral("no_existe")), QString());
}
