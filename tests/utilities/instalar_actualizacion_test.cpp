// The updater's installation: only the listed files change, all of them or none.

#include "tests/support/test_env.h"
#include "tests/utilities/paquete_prueba.h"
#include "utilities/instalar_actualizacion.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <map>

using namespace paquete_prueba;

namespace {

const Claves kClaves = Claves::Nuevas();



class InstalarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        programa = carpetas.root() + QStringLiteral("programa/");
        for (const char* n : {"Qox2023", "Vro2023", "2023/QOX23.HTM", "2023/QOX23.INI", "Datos/GEN23.MDB",
                              "Datos/QOX23.MDB", "Datos/Seguridad/Seguridad.Vro", "QOXMOD.INI"})
            Escribir(programa + QLatin1String(n), QByteArray("antes ") + n);
        paquete = carpetas.root() + QStringLiteral("vroqox.upd");
        Escribir(paquete, Paquete(nuevos, kClaves));
    }

    TempFolders carpetas;
    QString programa;
    QString paquete;
    const std::vector<Entrada> nuevos = {
        {QStringLiteral("Qox2023"), "Qox nuevo", true},
        {QStringLiteral("Vro2023"), "Vro nuevo", true},
        {QStringLiteral("2023/QOX23.HTM"), "ayuda nueva"},
        {QStringLiteral("2023/plantillas/Norma19.Xml"), "plantilla nueva"},
    };
};

}  // namespace

TEST_F(InstalarTest, TheListedFilesAreReplacedAndTheDataFolderAndOtherFilesStayAsTheyWere)
{
    auto esperado = Contenido(programa);
    for (const Entrada& e : nuevos)
        esperado[e.ruta] = e.contenido;

    const auto r = InstalarActualizacion::Instalar(paquete, programa, kClaves.publica);
    ASSERT_TRUE(r.instalada) << qPrintable(r.detalle);
    EXPECT_EQ(r.mensaje(),
              QStringLiteral("La actualización se ha instalado correctamente. Inicie de nuevo la aplicación."));
    // Nothing else: no temporaries or replaced files are left behind.
    EXPECT_EQ(Contenido(programa), esperado);
    EXPECT_TRUE(QFileInfo(programa + "Qox2023").isExecutable());
    EXPECT_FALSE(QFileInfo(programa + "2023/QOX23.HTM").isExecutable());
}

TEST_F(InstalarTest, AFailureAfterHalfTheFilesPutsEveryOldFileBack)
{
    const auto antes = Contenido(programa);
    for (int corte : {0, 2, 3}) {
        SCOPED_TRACE(corte);
        InstalarActualizacion::Opciones o;
        o.antesDeReemplazar = [corte](int i) { return i != corte; };
        const auto r = InstalarActualizacion::Instalar(paquete, programa, kClaves.publica, o);
        EXPECT_FALSE(r.instalada);
        EXPECT_EQ(r.mensaje(),
                  QStringLiteral("No se ha podido instalar la actualización. La aplicación no se ha modificado."));
        EXPECT_EQ(Contenido(programa), antes);
        EXPECT_FALSE(QFileInfo::exists(programa + "2023/plantillas"));  // the folder it made is gone
    }
}

TEST_F(InstalarTest, APathThroughALinkInTheProgramFolderIsRefusedBeforeAnythingIsWritten)
{
    const QString fuera = carpetas.root() + QStringLiteral("fuera/");
    QDir().mkpath(fuera);
    QDir(programa + "2023").removeRecursively();
    ASSERT_TRUE(QFile::link(fuera, programa + "2023"));
    const auto antes = Contenido(programa);
    const auto r = InstalarActualizacion::Instalar(paquete, programa, kClaves.publica);
    EXPECT_FALSE(r.instalada);
    EXPECT_EQ(Contenido(programa), antes);
    EXPECT_TRUE(QDir(fuera).isEmpty());
}

TEST_F(InstalarTest, AMissingPackageOrProgramFolderInstallsNothing)
{
    EXPECT_FALSE(InstalarActualizacion::Instalar(paquete + "x", programa, kClaves.publica).instalada);
    EXPECT_FALSE(InstalarActualizacion::Instalar(paquete, programa + "no/", kClaves.publica).instalada);
}

TEST_F(InstalarTest, ThePackageOfTheRunningVersionOrAnOlderOneIsNotInstalled)
{
    const auto antes = Contenido(programa);
    for (const char* version : {"1.00", "0.90"}) {
        Escribir(paquete, Paquete(nuevos, kClaves, QString::fromLatin1(version)));
        const auto r = InstalarActualizacion::Instalar(paquete, programa, kClaves.publica);
        EXPECT_FALSE(r.instalada) << version;
        EXPECT_EQ(Contenido(programa), antes) << version;
    }
}

TEST(EsperarFinProceso, WaitsForTheProcessToEndAndGivesUpAfterTheTime)
{
    QProcess p;
    p.start(QStringLiteral("sleep"), {QStringLiteral("5")});
    ASSERT_TRUE(p.waitForStarted());
    const qint64 pid = p.processId();
    EXPECT_FALSE(InstalarActualizacion::EsperarFinProceso(pid, 200));
    p.kill();
    p.waitForFinished();
    EXPECT_TRUE(InstalarActualizacion::EsperarFinProceso(pid, 2000));
}

TEST_F(InstalarTest, TheUpdaterProgramWithoutAKeyInItsBuildChangesNothing)
{
    const QString exe = qEnvironmentVariable("FENDRAL_APP_DIR") + QStringLiteral("/VroActualizador");
    if (!QFileInfo(exe).isExecutable())
        GTEST_SKIP() << "VroActualizador no está compilado";
    if (!PaqueteActualizacion::ClavePublicaCompilada().isEmpty())
        GTEST_SKIP() << "esta compilación tiene clave";
    ASSERT_TRUE(QFile::copy(exe, programa + "VroActualizador"));
    const auto antes = Contenido(programa);

    QProcess terminado;
    terminado.start(QStringLiteral("true"), {});
    ASSERT_TRUE(terminado.waitForStarted());
    const qint64 pid = terminado.processId();
    ASSERT_TRUE(terminado.waitForFinished());
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        entorno.remove(QString::fromLatin1(v));
    QProcess p;
    p.setProcessEnvironment(entorno);
    p.start(programa + "VroActualizador", {paquete, QString::number(pid)});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 1);
    const QString salida = QString::fromUtf8(p.readAllStandardError());
    EXPECT_TRUE(salida.contains(PaqueteActualizacion::kMensajeSinClave)) << qPrintable(salida);
    EXPECT_TRUE(salida.contains(InstalarActualizacion::kMensajeNoInstalada)) << qPrintable(salida);
    EXPECT_EQ(Contenido(programa), antes);

    p.start(programa + "VroActualizador", {paquete});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 2);
}
