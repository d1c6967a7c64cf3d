// The update package: which packages are taken, and that a refused one changes nothing in the
// program folder.

#include "tests/support/test_env.h"
#include "tests/utilities/paquete_prueba.h"
#include "utilities/instalar_actualizacion.h"
#include "utilities/paquete_actualizacion.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>
#include <map>

using namespace paquete_prueba;
using PaqueteActualizacion::Resultado;

namespace {

// Two independent key pairs are made once per run. kClaves signs the normal packages and its
// public half is the key given to Leer and Instalar, so anything signed with kOtras must fail the
// signature check.
const Claves kClaves = Claves::Nuevas();
const Claves kOtras = Claves::Nuevas();

std::vector<Entrada> Ficheros()
{
    // The first entry is the only one marked executable, and the passing case checks that Leer
    // keeps that flag on ficheros[0].
    return {{QStringLiteral("Qox2023"), QByteArray("programa nuevo"), true},
            {QStringLiteral("2023/QOX23.HTM"), QByteArray("<html>ayuda nueva</html>")}};
}


// One row of the table: a generator for the package bytes, the result Leer must give, and whether
// the public key is passed at all (false passes an empty key).
struct Caso {
    const char* nombre;
    std::function<QByteArray()> paquete;
    Resultado esperado;
    bool conClave = true;
};

// Flips the lowest bit of the byte at posicion, so exactly one byte differs from the well-signed
// package; posicion must lie inside p.
QByteArray Cambiar(QByteArray p, qsizetype posicion)
{
    p[posicion] = char(p[posicion] ^ 0x01);
    return p;
}

// A package whose archive is what `entradas` says, manifest included, correctly signed.
QByteArray Firmado(const std::vector<Entrada>& entradas) { return Firmar(TarGz(entradas), kClaves.privada); }

}  // namespace

TEST(PaqueteActualizacion, ATableOfPackagesIsTakenOrRefusedAndARefusedOneChangesNothing)
{
    using PaqueteActualizacion::kLargoCabecera;
    // Every row is checked twice below, once by Leer and once by Instalar, so a refusal must show
    // up on both paths.
    const std::vector<Caso> casos = {
        {"bien firmado", [] { return Paquete(Ficheros(), kClaves); }, Resultado::Correcto},
        {"bien firmado con CR LF detrás", [] { return Paquete(Ficheros(), kClaves) + "\r\n"; }, Resultado::Correcto},
        {"un byte del archivo cambiado", [] { return Cambiar(Paquete(Ficheros(), kClaves), kLargoCabecera + 40); },
         Resultado::FirmaIncorrecta},
        {"un byte de la firma cambiado", [] { return Cambiar(Paquete(Ficheros(), kClaves), 20); },
         Resultado::FirmaIncorrecta},
        {"firmado con otra clave", [] { return Paquete(Ficheros(), kOtras); }, Resultado::FirmaIncorrecta},
        {"sin firma (solo el archivo)",
         [] { return TarGz({{QStringLiteral("manifiesto.json"), Manifiesto(Ficheros())}}); }, Resultado::NoEsPaquete},
        {"cortado", [] { return Paquete(Ficheros(), kClaves).chopped(10); }, Resultado::NoEsPaquete},
        {"solo la cabecera", [] { return Paquete(Ficheros(), kClaves).left(kLargoCabecera - 1); },
         Resultado::NoEsPaquete},
        {"bytes añadidos", [] { return Paquete(Ficheros(), kClaves) + "xyz"; }, Resultado::NoEsPaquete},
        {"largo agrandado",
         [] {
             // The appended CR LF gives two spare bytes, and the next line adds 2 to the
             // little-endian 64-bit value at offset 72. Firmar signs the length together with the
             // magic and the archive, so the expected refusal is a bad signature, not a malformed
             // package.
             QByteArray p = Paquete(Ficheros(), kClaves) + "\r\n";
             qToLittleEndian<quint64>(qFromLittleEndian<quint64>(p.constData() + 72) + 2, p.data() + 72);
             return p;
         },
         Resultado::FirmaIncorrecta},
        {"ruta con ..",
         [] {
             // The escaping path is both listed in the manifest and stored in the archive, so only
             // the path check can refuse it.
             std::vector<Entrada> f{{QStringLiteral("../fuera"), "x"}};
             return Firmado({{QStringLiteral("manifiesto.json"), Manifiesto(f)}, f[0]});
         },
         Resultado::RutaNoValida},
        {"ruta absoluta en el manifiesto",
         [] {
             // The archive holds the relative tmp/fuera while the manifest names /tmp/fuera, so
             // the refusal must come from the manifest's paths.
             std::vector<Entrada> f{{QStringLiteral("/tmp/fuera"), "x"}};
             std::vector<Entrada> archivo{{QStringLiteral("manifiesto.json"), Manifiesto(f)},
                                          {QStringLiteral("tmp/fuera"), "x"}};
             return Firmado(archivo);
         },
         Resultado::RutaNoValida},
        {"un enlace",
         [] {
             // An entry with a link target is written as a symbolic link with no content, and it
             // is refused like a bad path even though its name is valid.
             std::vector<Entrada> f{{QStringLiteral("Qox2023"), "", false, QStringLiteral("/bin/sh")}};
             return Firmado({{QStringLiteral("manifiesto.json"), Manifiesto(f)}, f[0]});
         },
         Resultado::RutaNoValida},
        {"resumen que no cuadra",
         [] {
             // The manifest digest is taken before f[0] changes, so the archived file no longer
             // matches its listed SHA-256.
             auto f = Ficheros();
             const QByteArray m = Manifiesto(f);
             f[0].contenido = "otro programa";
             return Firmado({{QStringLiteral("manifiesto.json"), m}, f[0], f[1]});
         },
         Resultado::ResumenIncorrecto},
        {"fichero fuera del manifiesto",
         [] {
             auto f = Ficheros();
             // The manifest lists only f[0] while the archive also carries f[1], and an unlisted
             // file counts as a digest fault.
             return Firmado({{QStringLiteral("manifiesto.json"), Manifiesto({f[0]})}, f[0], f[1]});
         },
         Resultado::ResumenIncorrecto},
        {"de otro producto",
         [] {
             auto f = Ficheros();
             return Firmado({{QStringLiteral("manifiesto.json"), Manifiesto(f, QStringLiteral("MAZ"))}, f[0], f[1]});
         },
         Resultado::OtroProducto},
        {"de otro ejercicio",
         [] {
             auto f = Ficheros();
             return Firmado(
                 {{QStringLiteral("manifiesto.json"), Manifiesto(f, QStringLiteral("QOX"), 2022)}, f[0], f[1]});
         },
         Resultado::OtroProducto},
        {"de la versión instalada",
         [] { return Paquete(Ficheros(), kClaves, QStringLiteral("1.00")); }, Resultado::VersionNoPosterior},
        {"de una versión anterior",
         [] { return Paquete(Ficheros(), kClaves, QStringLiteral("0.99")); }, Resultado::VersionNoPosterior},
        {"sin versión", [] { return Paquete(Ficheros(), kClaves, QString()); }, Resultado::VersionNoPosterior},
        {"manifiesto ilegible",
         [] { return Firmado({{QStringLiteral("manifiesto.json"), "{no"}, Ficheros()[0]}); },
         Resultado::ArchivoIncorrecto},
        {"bien firmado en una compilación sin clave", [] { return Paquete(Ficheros(), kClaves); },
         Resultado::SinClave, false},
    };

    // Each row gets fresh folders whose four program files hold "antes <name>", so any write by a
    // refused install shows as changed content.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        TempFolders carpetas;
        const QString programa = carpetas.root() + QStringLiteral("programa/");
        QDir().mkpath(programa + QStringLiteral("2023"));
        QDir().mkpath(programa + QStringLiteral("Datos"));
        for (const char* n : {"Qox2023", "2023/QOX23.HTM", "Datos/GEN23.MDB", "otro"}) {
            QFile f(programa + QLatin1String(n));
            f.open(QIODevice::WriteOnly);
            f.write(QByteArray("antes ") + n);
        }
        // Instalar takes a path, not bytes, so the package is written out first; the inner block
        // closes the file before it is read back.
        const QString ruta = carpetas.root() + QStringLiteral("paquete.upd");
        {
            QFile f(ruta);
            f.open(QIODevice::WriteOnly);
            f.write(c.paquete());
        }
        const QByteArray clave = c.conClave ? kClaves.publica : QByteArray();
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The installed version 1.00 is older than the default 1.01 from Paquete and Manifiesto,
        // so only the explicit version rows reach VersionNoPosterior.
        const auto leido = PaqueteActualizacion::Leer(f.readAll(), clave, QStringLiteral("QOX"), 2023, QStringLiteral("1.00"));
        EXPECT_EQ(int(leido.resultado), int(c.esperado)) << qPrintable(leido.detalle);

        const auto antes = Contenido(programa);
        const auto r = InstalarActualizacion::Instalar(ruta, programa, clave);
        EXPECT_EQ(r.instalada, c.esperado == Resultado::Correcto) << qPrintable(r.detalle);
        if (c.esperado == Resultado::Correcto) {
            EXPECT_EQ(leido.ficheros.size(), 2u);
            EXPECT_TRUE(leido.ficheros[0].ejecutable);
            EXPECT_EQ(Contenido(programa).at(QStringLiteral("Qox2023")), QByteArray("programa nuevo"));
        } else {
            // A refused package must leave the folder exactly as it was, including files the
            // package never names, and every refusal ends in the same message.
            EXPECT_EQ(Contenido(programa), antes);
            EXPECT_EQ(r.mensaje(), InstalarActualizacion::kMensajeNoInstalada);
        }
    }
}

TEST(PaqueteActualizacion, RelativePathsThatLeaveTheFolderAreRefused)
{
    // Refused: empty, absolute, a bare or escaping "..", an empty component, "./", a backslash, a
    // trailing slash and a control character.
    for (const char* ruta : {"", "/etc/passwd", "..", "a/../../b", "a//b", "./a", "a\\b", "a/", "a/\x01"})
        EXPECT_FALSE(PaqueteActualizacion::RutaRelativaValida(QString::fromUtf8(ruta))) << ruta;
    // ".." is refused only as a whole component, so "c..d" and a leading-dot name pass.
    for (const char* ruta : {"Qox2023", "2023/QOX23.HTM", "a/b/c..d", ".oculto"})
        EXPECT_TRUE(PaqueteActualizacion::RutaRelativaValida(QString::fromUtf8(ruta))) << ruta;
}

TEST(PaqueteActualizacion, OnlyAHigherVersionNumberIsNewer)
{
    // Components compare as numbers: "1.10" beats "1.9", "1.0" equals "1.00", and "1.01" equals
    // "1.1". An extra component is newer, surrounding spaces are ignored, and empty or non-numeric
    // versions are never newer.
    struct {
        const char *version, *instalada;
        bool posterior;
    } const casos[] = {
        {"1.01", "1.00", true},  {"1.10", "1.9", true},   {"2", "1.99", true},    {"1.00.1", "1.00", true},
        {" 1.01 ", "1.00", true}, {"1.00", "1.00", false}, {"1.0", "1.00", false}, {"1.01", "1.1", false},
        {"0.99", "1.00", false}, {"", "1.00", false},     {"1.x", "1.00", false}, {"v2", "1.00", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(PaqueteActualizacion::VersionPosterior(QString::fromLatin1(c.version), QString::fromLatin1(c.instalada)),
                  c.posterior)
            << c.version << " / " << c.instalada;
}

TEST(PaqueteActualizacion, TheMessagesTellAMissingKeyFromABadPackage)
{
    // A missing key and a bad package must give different texts.
    EXPECT_EQ(PaqueteActualizacion::Mensaje(Resultado::SinClave),
              QStringLiteral("No se ha configurado la clave para verificar las actualizaciones."));
    EXPECT_EQ(PaqueteActualizacion::Mensaje(Resultado::FirmaIncorrecta),
              QStringLiteral("El fichero de actualización no es válido y no se instalará."));
}
