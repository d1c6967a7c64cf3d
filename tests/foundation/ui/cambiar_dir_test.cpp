// The data-folder dialog: the checks of "Aceptar" as a table, then the dialog itself with the
// folder picker and the preparation of the new data folder.

#include "foundation/bases_datos.h"
#include "foundation/ui/cambiar_dir.h"
#include "foundation/rutinas_gen_ini.h"
#include "foundation/ui/selec_dir.h"
#include "platform/db/database.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

// gtest finds this overload and prints QString values as quoted UTF-8 text in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using Paso = ComprobacionDirectorios::Paso;

class CambiarDirTest : public AppTest {
protected:
    // Builds a program folder VRO/ that has its 2023 subfolder and a Datos folder, plus
    // SinInstalar, which lacks 2023, then points the application's paths at VRO.
    void SetUp() override
    {
        AppTest::SetUp();
        // The root already ends in "/", since names are appended to it directly.
        programas = t->folders.root() + QStringLiteral("VRO/");
        QDir().mkpath(programas + QStringLiteral("2023"));
        QDir().mkpath(programas + QStringLiteral("Datos"));
        QDir().mkpath(t->folders.root() + QStringLiteral("SinInstalar"));
        app().PathAplicacion = programas;
        app().PathDatos = programas + QStringLiteral("Datos/");
    }

    // Creates two small databases in the 2023 folder; accepting copies them into the data folder
    // without their leading underscore, e.g. "_GEN23.MDB" becomes "GEN23.MDB".
    void crearModelos()
    {
        for (const char* nombre : {"_GEN23.MDB", "_QOX23.MDB"}) {
            Database bd = Database::create(programas + QStringLiteral("2023/") + QString::fromLatin1(nombre),
                                           RutinasGen::ClaveBDPredeterminada());
            // The table gives each file real content before it is copied.
            bd.execute(QStringLiteral("CREATE TABLE Prueba (Valor INTEGER)"));
        }
    }

    QString ini(const QString& clave)
    {
        // Reads a key of the "General" section of the application's ini file, so tests can see
        // what accepting stored.
        return RutinasGen::LeerIni(app(), app().FicheroIni, QStringLiteral("General"), clave);
    }

    // VRO's folder under the test root, ending in "/".
    QString programas;
};

TEST_F(CambiarDirTest, TheChecksOfAceptar)
{
    const QString raiz = t->folders.root();
    struct Caso {
        QString programas, datos;
        Paso paso;
        // The box the check points back to: 1 for the program folder, 0 for the data folder, -1
        // when all is correct.
        int campo;
        QString mensaje, titulo;
    };
    // A box of spaces counts as empty. A program folder that lacks its 2023 subfolder is refused
    // with that subfolder's path as the title; "NoExiste/" keeps its single slash before "2023".
    // An empty mensaje means the message is not compared.
    const Caso casos[] = {
        {QString(), raiz, Paso::FaltaProgramas, 1, QStringLiteral("Se ha de informar un directorio de programas."),
         QStringLiteral("Información")},
        {QStringLiteral("   "), raiz, Paso::FaltaProgramas, 1, QStringLiteral("Se ha de informar un directorio de programas."),
         QStringLiteral("Información")},
        {raiz + QStringLiteral("SinInstalar"), raiz, Paso::ProgramasNoInstalados, 1,
         QStringLiteral("Faltan algunos ficheros necesarios para el buen funcionamineto del programa.\n\n"
                        "Se recomienda reinstalar la Aplicación."),
         raiz + QStringLiteral("SinInstalar/2023")},
        {raiz + QStringLiteral("NoExiste/"), raiz, Paso::ProgramasNoInstalados, 1, QString(),
         raiz + QStringLiteral("NoExiste/2023")},
        {raiz + QStringLiteral("VRO"), QStringLiteral(" "), Paso::FaltanDatos, 0,
         QStringLiteral("Se ha de informar el directorio de datos."), QStringLiteral("Información")},
        {raiz + QStringLiteral("VRO"), raiz + QStringLiteral("Nuevos"), Paso::DatosNoExisten, 0,
         QStringLiteral("El directorio de datos no existe. ¿Desea crearlo ahora?"), QStringLiteral("Información")},
        {raiz + QStringLiteral("VRO/"), raiz + QStringLiteral("VRO/Datos"), Paso::Correcto, -1, QString(),
         QStringLiteral("Información")},
    };
    for (const Caso& c : casos) {
        // SCOPED_TRACE labels each failure with the case's two folders.
        SCOPED_TRACE(c.programas.toStdString() + " | " + c.datos.toStdString());
        const ComprobacionDirectorios r = ComprobarDirectorios(c.programas, c.datos);
        EXPECT_EQ(r.paso, c.paso);
        EXPECT_EQ(r.campo, c.campo);
        if (!c.mensaje.isEmpty()) {
            EXPECT_EQ(r.mensaje, c.mensaje);
        }
        EXPECT_EQ(r.titulo, c.titulo);
    }
    // The folders come back with their final "/".
    const ComprobacionDirectorios r = ComprobarDirectorios(raiz + QStringLiteral("VRO"), raiz + QStringLiteral("VRO/Datos"));
    // Both folders come back ending in "/" even when given without one.
    EXPECT_EQ(r.programas, raiz + QStringLiteral("VRO/"));
    EXPECT_EQ(r.datos, raiz + QStringLiteral("VRO/Datos/"));
}

TEST_F(CambiarDirTest, OpensWithTheCurrentFolders)
{
    CambiarDir d(app());
    // Seeded after construction and found empty after show, so showing the dialog clears any
    // earlier return value.
    app().ValorRetorno = QStringLiteral("antiguo");
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Cambiar Directorio de Datos"));
    // Cmp[1] holds the program folder and Cmp[0] the data folder, both with their final "/".
    EXPECT_EQ(d.Cmp[1]->text(), programas);
    EXPECT_EQ(d.Cmp[0]->text(), programas + QStringLiteral("Datos/"));
    EXPECT_TRUE(app().ValorRetorno.toString().isEmpty());

    // F1 in a box opens the help page, here missing.
    prompter().expect(QStringLiteral("No se ha encontrado el fichero de ayudas:"));
    // The expected message is matched on its opening words only.
    QTest::keyClick(d.Cmp[0], Qt::Key_F1);
}

TEST_F(CambiarDirTest, AWrongProgramFolderIsRefusedBeforeAnythingIsWritten)
{
    CambiarDir d(app());
    d.show();
    d.Cmp[1]->setText(QStringLiteral("  "));
    prompter().expect(QStringLiteral("Se ha de informar un directorio de programas."));
    // CmOp[1] runs the Aceptar checks; each refusal is told and the dialog stays open.
    d.CmOp[1]->click();

    d.Cmp[1]->setText(t->folders.root() + QStringLiteral("SinInstalar"));
    // The title of this message is the path of the missing 2023 subfolder.
    prompter().expect(QStringLiteral("Faltan algunos ficheros necesarios"), MsgAnswer::Ok,
                      t->folders.root() + QStringLiteral("SinInstalar/2023"));
    d.CmOp[1]->click();

    EXPECT_TRUE(d.isVisible());
    // No ini file exists after either refusal, so the program folder checks come before anything
    // is stored.
    EXPECT_FALSE(QFileInfo::exists(app().locations.resolve(app().FicheroIni)));
}

TEST_F(CambiarDirTest, TheProgramFolderIsStoredWithItsSlashButTheRunningProgramKeepsItsOwn)
{
    const QString otros = t->folders.root() + QStringLiteral("Otros/");
    QDir().mkpath(otros + QStringLiteral("2023"));
    CambiarDir d(app());
    d.show();
    // The program folder is valid but the data box is empty, so the check stops at the data
    // folder.
    d.Cmp[1]->setText(t->folders.root() + QStringLiteral("Otros"));
    d.Cmp[0]->clear();
    prompter().expect(QStringLiteral("Se ha de informar el directorio de datos."));
    d.CmOp[1]->click();

    // Even so, the box now shows the folder with its "/" and the ini already holds it, while the
    // running application's own PathAplicacion is unchanged.
    EXPECT_EQ(d.Cmp[1]->text(), otros);
    EXPECT_EQ(ini(QStringLiteral("PathAplicacion")), otros);
    EXPECT_EQ(app().PathAplicacion, programas);
    EXPECT_TRUE(d.isVisible());
}

TEST_F(CambiarDirTest, AMissingDataFolderIsCreatedOnlyWhenTheUserSaysSo)
{
    crearModelos();
    const QString nuevos = t->folders.root() + QStringLiteral("Nuevos/Datos");
    CambiarDir d(app());
    d.show();
    d.Cmp[0]->setText(nuevos);

    // Answering No makes OpAceptar return false, creates no folder and leaves PathDatos as it was.
    prompter().expect(QStringLiteral("El directorio de datos no existe."), MsgAnswer::No);
    EXPECT_FALSE(d.OpAceptar());
    EXPECT_FALSE(QFileInfo::exists(nuevos));
    EXPECT_EQ(app().PathDatos, programas + QStringLiteral("Datos/"));

    // Answering Yes through the button accepts the dialog and stores the new folder, with its "/",
    // in PathDatos, ValorRetorno and the ini file.
    prompter().expect(QStringLiteral("El directorio de datos no existe."), MsgAnswer::Yes);
    d.CmOp[1]->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(app().PathDatos, nuevos + QLatin1Char('/'));
    EXPECT_EQ(app().ValorRetorno.toString(), nuevos + QLatin1Char('/'));
    EXPECT_EQ(ini(QStringLiteral("PathDatos")), nuevos + QLatin1Char('/'));
    // The model databases arrive without their underscore, an Imagenes folder is created, and
    // BDGeneral is left null.
    EXPECT_TRUE(QFileInfo(nuevos + QStringLiteral("/GEN23.MDB")).isFile());
    EXPECT_TRUE(QFileInfo(nuevos + QStringLiteral("/QOX23.MDB")).isFile());
    EXPECT_TRUE(QFileInfo(nuevos + QStringLiteral("/Imagenes")).isDir());
    EXPECT_EQ(app().BDGeneral, nullptr);
}

TEST_F(CambiarDirTest, AcceptingTheSameFoldersPreparesThemAndClosesTheDatabases)
{
    crearModelos();
    CambiarDir d(app());
    d.show();
    // A database is opened under the application's own key so that accepting has one to close.
    app().BDGeneral = std::make_shared<Database>(Database::create(
        t->folders.root() + QStringLiteral("abierta.mdb"), RutinasGen::ClaveBD(app())));
    // Accepting the folders already in use still succeeds, closes that database and copies the
    // models into the existing Datos folder.
    EXPECT_TRUE(d.OpAceptar());
    EXPECT_EQ(app().BDGeneral, nullptr);
    EXPECT_TRUE(QFileInfo(programas + QStringLiteral("Datos/GEN23.MDB")).isFile());
    EXPECT_EQ(ini(QStringLiteral("PathDatos")), programas + QStringLiteral("Datos/"));
    EXPECT_EQ(ini(QStringLiteral("PathAplicacion")), programas);
}

TEST_F(CambiarDirTest, ThePickerFillsTheBoxAndCancellingLeavesItAlone)
{
    const QString elegida = t->folders.root() + QStringLiteral("SinInstalar");
    CambiarDir d(app());
    d.show();

    QString inicio;
    // The handler records where the folder picker starts, then either types a folder and presses
    // CmOp[1] or presses CmOp[0] and leaves it.
    prompter().onDialog(QStringLiteral("SelecDir"), [&](QDialog& dlg) {
        auto& s = static_cast<SelecDir&>(dlg);
        s.show();
        inicio = s.tag();
        s.Cmp->setPlainText(elegida);
        s.CmOp[1]->click();
        return s.result();
    });
    d.Image1->click();
    // Image1 opens the picker on the data box's text and writes the chosen folder into that box,
    // leaving ValorRetorno empty.
    EXPECT_EQ(inicio, programas + QStringLiteral("Datos/"));
    EXPECT_EQ(d.Cmp[0]->text(), elegida);
    EXPECT_TRUE(app().ValorRetorno.toString().isEmpty());

    prompter().onDialog(QStringLiteral("SelecDir"), [&](QDialog& dlg) {
        auto& s = static_cast<SelecDir&>(dlg);
        s.show();
        inicio = s.tag();
        s.CmOp[0]->click();
        return s.result();
    });
    // Image2 opens it on the program folder; after CmOp[0] the box is unchanged.
    d.Image2->click();
    EXPECT_EQ(inicio, programas);
    EXPECT_EQ(d.Cmp[1]->text(), programas);
    // Exactly two picker dialogs were shown.
    EXPECT_EQ(prompter().dialogsShown().size(), 2);
}

// The captions speak of this system's programs, which have no ".EXE".
TEST_F(CambiarDirTest, TheProgramFolderIsCaptionedWithoutWindowsExecutables)
{
    CambiarDir d(app());
    // Lb[3] is captioned for the program folder and Lb[2] for the data folder.
    EXPECT_EQ(d.Lb[3]->text(), QStringLiteral("Directorio donde están instalados los programas"));
    EXPECT_EQ(d.Lb[2]->text(), QStringLiteral("Directorio donde están los datos"));
}

// Only an existing folder is handed to the desktop's file manager; a box that names no folder, or
// a desktop with no program to show folders, is told.
TEST_F(CambiarDirTest, OnlyAnExistingFolderIsOpenedInTheFileBrowserAndAFailureIsTold)
{
    const struct {
        const char* caso;
        QString texto;
        // The launcher's answer on this case, set before the click.
        bool escritorio;  // the desktop takes the folder
        // Whether the folder reaches the launcher, counted in its opened list.
        bool abierta;
        QString mensaje;
    } casos[] = {
        {"program folder", programas, true, true, {}},
        {"blank box", QStringLiteral("  "), true, false, {}},
        {"a program's name", QStringLiteral("/usr/bin/true"), true, false,
         QStringLiteral("No existe el directorio:\n\n/usr/bin/true")},
        {"no file manager", programas, false, true,
         QStringLiteral("No hay ningún programa para ver el contenido del directorio:\n\n") + programas},
    };
    CambiarDir d(app());
    d.show();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The opened list is cleared so each case counts only its own click.
        t->launcher->opened.clear();
        t->launcher->result = c.escritorio;
        // A message is expected only where the case names one; the blank box opens nothing and
        // tells nothing.
        if (!c.mensaje.isEmpty())
            prompter().expect(c.mensaje, MsgAnswer::Ok, QStringLiteral("Información"));
        // "/usr/bin/true" exists but is not a folder, so it is refused as a missing directory.
        d.Cmp[0]->setText(c.texto);
        d.Img[0]->click();
        EXPECT_EQ(t->launcher->opened.size(), c.abierta ? 1u : 0u);
        // Checked after each case, so an expectation left unshown is caught in its own case and
        // cannot carry into the next.
        EXPECT_TRUE(prompter().allAnswered());
    }
}

}  // namespace
