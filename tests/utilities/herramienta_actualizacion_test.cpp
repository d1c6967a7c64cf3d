// The tools script that makes update packages writes what the program takes: a package and a
// ".Vro" file signed with a private key given on its command line.

#include "foundation/rutinas_gen_ini.h"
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

namespace {

// The script run with its arguments; its exit code and what it wrote on standard error.
struct Salida {
    int codigo = -1;
    QString error;
};
Salida Ejecutar(const QStringList& argumentos)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{SourceDir() + "tools/crear_actualizacion.py"} + argumentos);
    if (!p.waitForFinished(30000))
        return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace

// The data folder (the program folder's "Datos" whatever the case of its name, and the one the
// settings name, wherever it is) never goes into a package: left out of a folder packed whole,
// refused when named on the command line. Other folders of that name deeper down are the program's.
TEST_F(HerramientaTest, NoPackageTakesAFileOfTheDataFolder)
{
    if (!QFileInfo(QStringLiteral("/usr/bin/python3")).isExecutable())
        GTEST_SKIP() << "python3 no está instalado";
    const Claves claves = Claves::Nuevas();
    const QString raiz = t->folders.root();
    const QString origen = raiz + "origen/";
    Escribir(raiz + "clave.hex", claves.privada.toHex() + "\n");
    for (const char* n : {"Qox2023", "2023/QOX23.HTM", "2023/Datos/plantilla.txt", "Datos/GEN23.MDB", "datos/x",
                          "DATOS/x", "Empresa/GEN23.MDB", "Otra/GEN23.MDB"})
        Escribir(origen + QLatin1String(n), n);
    Escribir(raiz + "fuera/GEN23.MDB", "fuera");
    ASSERT_TRUE(QFile::link(origen + "Otra", raiz + "fuera/enlace"));

    const auto paquete = [&](const QStringList& rutas) {
        return Ejecutar(QStringList{"paquete", "--carpeta", origen, "--clave", raiz + "clave.hex", "--version", "1.01",
                                    "--salida", raiz + "vroqox.upd"}
                        + rutas);
    };
    const auto empaquetadas = [&] {
        QStringList r;
        for (const auto& f :
             PaqueteActualizacion::Leer(Leer(raiz + "vroqox.upd"), claves.publica, "QOX", 2023, "1.00").ficheros)
            r << f.ruta;
        r.sort();
        return r;
    };

    struct Caso {
        QString pathDatos;  // [General] PathDatos
        QStringList rutas;  // named on the command line
        QStringList esperadas;  // the package's files; none: refused
    } const casos[] = {
        {{}, {}, {"2023/Datos/plantilla.txt", "2023/QOX23.HTM", "Empresa/GEN23.MDB", "Otra/GEN23.MDB", "Qox2023"}},
        {origen + "Empresa/", {}, {"2023/Datos/plantilla.txt", "2023/QOX23.HTM", "Otra/GEN23.MDB", "Qox2023"}},
        {raiz + "fuera/enlace", {}, {"2023/Datos/plantilla.txt", "2023/QOX23.HTM", "Empresa/GEN23.MDB", "Qox2023"}},
        {raiz + "fuera/", {}, {"2023/Datos/plantilla.txt", "2023/QOX23.HTM", "Empresa/GEN23.MDB", "Otra/GEN23.MDB", "Qox2023"}},
        {{}, {"Qox2023", "2023"}, {"2023/Datos/plantilla.txt", "2023/QOX23.HTM", "Qox2023"}},
        {{}, {"Datos/GEN23.MDB"}, {}},
        {{}, {"datos/x"}, {}},
        {{}, {"Qox2023", "DATOS"}, {}},
        {origen + "Empresa", {"Empresa/GEN23.MDB"}, {}},
        {raiz + "fuera/enlace/", {"Otra"}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(qPrintable(c.pathDatos + " | " + c.rutas.join(' ')));
        QFile::remove(raiz + "vroqox.upd");
        RutinasGen::EscribirIni(app(), QStringLiteral("VRO.INI"), QStringLiteral("General"), QStringLiteral("PathDatos"),
                                c.pathDatos);
        const Salida s = paquete(c.rutas);
        if (c.esperadas.isEmpty()) {
            EXPECT_NE(s.codigo, 0);
            EXPECT_TRUE(s.error.contains(QStringLiteral("carpeta de datos"))) << qPrintable(s.error);
            EXPECT_FALSE(QFileInfo::exists(raiz + "vroqox.upd"));
        } else {
            ASSERT_EQ(s.codigo, 0) << qPrintable(s.error);
            EXPECT_EQ(empaquetadas(), c.esperadas);
        }
    }
}
