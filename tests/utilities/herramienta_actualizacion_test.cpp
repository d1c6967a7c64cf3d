// The tools script that makes update packages writes what the program takes: a package and a
// ".Vro" file signed with a private key given on its command line.

#include "tests/support/test_env.h"
#include "tests/utilities/paquete_prueba.h"
#include "utilities/actualizaciones.h"
#include "utilities/instalar_actualizacion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

using namespace paquete_prueba;

class HerramientaTest : public AppTest {};

TEST_F(HerramientaTest, TheScriptsPackageAndVroFormAreTakenAndInstalled)
{
    if (!QFileInfo(QStringLiteral("/usr/bin/python3")).isExecutable())
        GTEST_SKIP() << "python3 no está instalado";
    const Claves claves = Claves::Nuevas();
    const QString raiz = t->folders.root();
    Escribir(raiz + "clave.hex", claves.privada.toHex() + "\n");
    Escribir(raiz + "origen/Qox2023", "programa nuevo");
    QFile::setPermissions(raiz + "origen/Qox2023", QFile::permissions(raiz + "origen/Qox2023") | QFile::ExeOwner);
    Escribir(raiz + "origen/2023/QOX23.HTM", "ayuda nueva");
    Escribir(raiz + "origen/Datos/GEN23.MDB", "datos del que empaqueta");

    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {SourceDir() + "tools/crear_actualizacion.py", "paquete", "--carpeta", raiz + "origen", "--clave",
             raiz + "clave.hex", "--version", "1.01", "--salida", raiz + "vroqox.upd", "--vro", raiz + "VROQOX.Vro"});
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();

    // A version the program could not compare is refused by the script itself.
    QProcess mala;
    mala.start(QStringLiteral("/usr/bin/python3"),
               {SourceDir() + "tools/crear_actualizacion.py", "paquete", "--carpeta", raiz + "origen", "--clave",
                raiz + "clave.hex", "--version", "1.x", "--salida", raiz + "mala.upd"});
    ASSERT_TRUE(mala.waitForFinished(30000));
    EXPECT_NE(mala.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(mala.readAllStandardError()).contains(QStringLiteral("La versión")));
    EXPECT_FALSE(QFileInfo::exists(raiz + "mala.upd"));

    const auto paquete = PaqueteActualizacion::Leer(Leer(raiz + "vroqox.upd"), claves.publica, "QOX", 2023, "1.00");
    ASSERT_TRUE(paquete.correcto()) << qPrintable(paquete.detalle);
    EXPECT_EQ(paquete.version, QStringLiteral("1.01"));
    ASSERT_EQ(paquete.ficheros.size(), 2u);  // the data folder is left out

    // The ".Vro" form goes through the manual update's restoration and then installs.
    QDir().mkpath(app().locations.windowsDir);
    const auto preparado = Actualizaciones::Preparar(app(), raiz + "VROQOX.Vro", claves.publica);
    ASSERT_TRUE(preparado.mensaje.isEmpty()) << qPrintable(preparado.mensaje);
    EXPECT_EQ(Leer(preparado.paquete), Leer(raiz + "vroqox.upd") + "\r\n");

    Escribir(raiz + "programa/Qox2023", "antes");
    Escribir(raiz + "programa/Datos/GEN23.MDB", "mis datos");
    const auto r = InstalarActualizacion::Instalar(preparado.paquete, raiz + "programa", claves.publica);
    ASSERT_TRUE(r.instalada) << qPrintable(r.detalle);
    EXPECT_EQ(Leer(raiz + "programa/Qox2023"), QByteArray("programa nuevo"));
    EXPECT_TRUE(QFileInfo(raiz + "programa/Qox2023").isExecutable());
    EXPECT_EQ(Leer(raiz + "programa/2023/QOX23.HTM"), QByteArray("ayuda nueva"));
    EXPECT_EQ(Leer(raiz + "programa/Datos/GEN23.MDB"), QByteArray("mis datos"));
}
