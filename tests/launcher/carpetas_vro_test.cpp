// The launcher's folder settings: what the window shows and stores from the two VRO.INI keys, and
// the checks of the folder dialog's "Aceptar", which store both keys only when all pass.

#include "foundation/rutinas_gen_ini.h"
#include "launcher/carpetas_vro.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// This is the message shown when the chosen program folder lacks the launcher's file.
const QString kNoInstaladas = QStringLiteral("En el directorio de programas seleccionado no están instaladas\n"
                                             "las aplicaciones de VRO Informática.");

class CarpetasVroTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        raiz = t->folders.root();
        // The trailing slash matches the form in which folders are stored and shown.
        lanzador = raiz + QStringLiteral("Fendral/");
        QDir().mkpath(lanzador);
        QFile f(lanzador + QStringLiteral("vro2023"));  // the launcher's file, in another case
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The key is read from the General section of VRO.INI through app(). A key never written reads
    // as an empty string.
    QString Leer(const char* clave)
    {
        return RutinasGen::LeerIni(app(), QStringLiteral("VRO.INI"), QStringLiteral("General"), QString::fromLatin1(clave));
    }
    void Grabar(const char* clave, const QString& valor)
    {
        RutinasGen::EscribirIni(app(), QStringLiteral("VRO.INI"), QStringLiteral("General"), QString::fromLatin1(clave), valor);
    }
    QString raiz, lanzador;
};

TEST_F(CarpetasVroTest, FirstUseStoresTheLaunchersFolderAndCreatesItsDataFolder)
{
    // Two spaces follow "en". On first use the data folder is the program folder plus "Datos/".
    EXPECT_EQ(VroInicio::PresentarPathDatos(app(), lanzador),
              QStringLiteral("Directorio de datos en  ") + lanzador + QStringLiteral("Datos/"));
    EXPECT_EQ(Leer("PathAplicacion"), lanzador);
    EXPECT_EQ(Leer("PathDatos"), lanzador + QStringLiteral("Datos/"));
    EXPECT_TRUE(QFileInfo(lanzador + QStringLiteral("Datos")).isDir());
    // The values are stored in the INI and also in app()'s fields, so later code sees them without
    // rereading.
    EXPECT_EQ(app().PathAplicacion, lanzador);
    EXPECT_EQ(app().PathDatos, lanzador + QStringLiteral("Datos/"));
}

TEST_F(CarpetasVroTest, FirstUseTakesAnExistingDataFolderWhateverItsCase)
{
    // An existing folder in another case is reused, and its own case is stored; no second "Datos"
    // folder is created.
    QDir().mkpath(lanzador + QStringLiteral("DATOS"));
    VroInicio::PresentarPathDatos(app(), lanzador);
    EXPECT_EQ(Leer("PathDatos"), lanzador + QStringLiteral("DATOS/"));
    EXPECT_FALSE(QFileInfo(lanzador + QStringLiteral("Datos")).exists());
}

TEST_F(CarpetasVroTest, StoredKeysAreShownAndNothingIsWritten)
{
    // Only the program folder: the label shows the folder the billing program will use.
    Grabar("PathAplicacion", raiz + QStringLiteral("Otra Carpeta/"));
    // With only PathAplicacion stored, the data folder shown is derived from it. It is neither
    // stored nor created.
    EXPECT_EQ(VroInicio::PresentarPathDatos(app(), lanzador),
              QStringLiteral("Directorio de datos en  ") + raiz + QStringLiteral("Otra Carpeta/Datos/"));
    EXPECT_EQ(Leer("PathDatos"), QString());
    EXPECT_FALSE(QFileInfo(raiz + QStringLiteral("Otra Carpeta")).exists());

    // The data folder stored: shown as stored, in its own case.
    Grabar("PathDatos", raiz + QStringLiteral("Mis Datos/"));
    EXPECT_EQ(VroInicio::PresentarPathDatos(app(), lanzador),
              QStringLiteral("Directorio de datos en  ") + raiz + QStringLiteral("Mis Datos/"));
    // Showing the window leaves the stored program folder unchanged.
    EXPECT_EQ(Leer("PathAplicacion"), raiz + QStringLiteral("Otra Carpeta/"));
    EXPECT_EQ(app().PathDatos, raiz + QStringLiteral("Mis Datos/"));
}

TEST_F(CarpetasVroTest, AceptarChecksInOrderAndWritesOnlyWhenAllPass)
{
    // SinLanzador has no launcher file. Existentes serves as a data folder that already exists.
    QDir().mkpath(raiz + QStringLiteral("SinLanzador"));
    QDir().mkpath(raiz + QStringLiteral("Existentes"));
    // campo is the field the result points back to: 1 when the program folder fails, 0 when the
    // data folder fails, -1 when the folders are accepted.
    struct Caso {
        QString nombre, programas, datos;
        QString mensaje;                     // "" none
        MsgAnswer respuesta = MsgAnswer::Ok;
        bool aceptada = false;
        int campo = -1;
        bool creaDatos = false;
    };
    const QString pregunta = QStringLiteral("El directorio de datos no existe. ¿Desea crearlo ahora?");
    // In "sin el lanzador" the data folder is also missing, yet only the launcher message is
    // expected and Nueva1 is not created. This shows the program folder is checked first.
    // "carpetas existentes" types the folder with no trailing slash.
    const Caso casos[] = {
        {"programas en blanco", QStringLiteral("  "), raiz + QStringLiteral("Existentes"),
         QStringLiteral("Se ha de informar un directorio de programas."), MsgAnswer::Ok, false, 1},
        {"sin el lanzador", raiz + QStringLiteral("SinLanzador"), raiz + QStringLiteral("Nueva1"), kNoInstaladas,
         MsgAnswer::Ok, false, 1},
        {"datos en blanco", lanzador, QString(), QStringLiteral("Se ha de informar el directorio de datos."),
         MsgAnswer::Ok, false, 0},
        {"datos que no existen, No", lanzador, raiz + QStringLiteral("Nueva2"), pregunta, MsgAnswer::No, false, 0},
        {"datos que no existen, Sí", lanzador, raiz + QStringLiteral("Nueva3"), pregunta, MsgAnswer::Yes, true, -1,
         true},
        {"carpetas existentes", lanzador.chopped(1), raiz + QStringLiteral("Existentes"), QString(), MsgAnswer::Ok,
         true, -1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre.toStdString());
        // Both keys are cleared for each case, so a value left by an earlier case cannot pass for
        // this case's write.
        Grabar("PathAplicacion", QString());
        Grabar("PathDatos", QString());
        // Whether the folder existed is recorded before the call, so the check below can tell
        // creation apart from a folder that was already there.
        const bool existia = QFileInfo(c.datos).isDir();
        if (!c.mensaje.isEmpty())
            prompter().expect(c.mensaje, c.respuesta, QStringLiteral("Información"));
        const VroInicio::AceptacionCarpetas r = VroInicio::AceptarCarpetas(app(), c.programas, c.datos, QStringLiteral("Vro2023"));
        // A queued message left unshown fails here, as would an extra prompt that was never
        // expected.
        EXPECT_TRUE(prompter().allAnswered());
        EXPECT_EQ(r.aceptada, c.aceptada);
        EXPECT_EQ(r.campo, c.campo);
        // A typed data folder is stored with a slash appended; a blank one stays empty.
        const QString datos = c.datos.isEmpty() ? QString() : c.datos + QLatin1Char('/');
        // After "No", Nueva2 stays absent; after "Yes", Nueva3 is created before the keys are
        // written.
        EXPECT_EQ(QFileInfo(c.datos).isDir(), existia || c.creaDatos);
        if (c.aceptada) {
            // The program folder is stored with its slash however it was typed, so the chopped
            // form of lanzador stores lanzador itself.
            EXPECT_EQ(Leer("PathAplicacion"), lanzador);
            EXPECT_EQ(Leer("PathDatos"), datos);
            EXPECT_EQ(r.datos, datos);
        } else {
            EXPECT_EQ(Leer("PathAplicacion"), QString());
            EXPECT_EQ(Leer("PathDatos"), QString());
        }
    }
}

TEST_F(CarpetasVroTest, FoldersWithBlanksAndMixedCaseAreStoredAsTyped)
{
    const QString programas = raiz + QStringLiteral("Programas Fendral");
    const QString datos = raiz + QStringLiteral("Datos de la Asesoría 2023");
    QDir().mkpath(programas);
    QDir().mkpath(datos);
    // The uppercase file name still satisfies the check against "Vro2023".
    QFile f(programas + QStringLiteral("/VRO2023"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The leading and trailing blanks typed around the paths are dropped before storing. Blanks
    // inside a path and its mixed case are kept as typed.
    const auto r = VroInicio::AceptarCarpetas(app(), QStringLiteral(" ") + programas, datos + QStringLiteral("  "),
                                              QStringLiteral("Vro2023"));
    EXPECT_TRUE(r.aceptada);
    EXPECT_EQ(Leer("PathAplicacion"), programas + QLatin1Char('/'));
    EXPECT_EQ(Leer("PathDatos"), datos + QLatin1Char('/'));
    // Accepting also updates app().PathDatos along with the INI.
    EXPECT_EQ(app().PathDatos, datos + QLatin1Char('/'));
}

}  // namespace
