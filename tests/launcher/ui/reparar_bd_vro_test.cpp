/*
 * Drives the RepararBD window as a user would. The fixture writes the data folder to the ini,
 * creates databases with the general schema and opens the window with both pauses at zero. A click
 * on CmOp[1] runs the checks, the confirmation question and the repair. Each message goes to the
 * test prompter, which expects its text, answer and caption in order. The tests then look at the
 * .CPY copies, file contents and the last message shown, to see which databases were processed and
 * how errors, rebuilds and weekly copies are reported.
 */
#include "launcher/ui/reparar_bd_vro.h"

#include "foundation/bases_datos.h"
#include "foundation/esquema.h"
#include "foundation/rutinas_gen_ini.h"
#include "foundation/rutinas_gen_reparacion.h"
#include "platform/db/database.h"
#include "tests/foundation/bd_fixture.h"
#include "tests/support/ui/mostrar_ventana.h"
#include "tests/support/test_env.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

class RepararBDVroTest : public AppTest {
protected:
    // The windows folder must exist and PathDatos is written to the ini, so the window opens on
    // carpeta.
    void SetUp() override
    {
        AppTest::SetUp();
        carpeta = t->folders.root() + "Datos/";
        QDir().mkpath(carpeta);
        QDir().mkpath(app().locations.windowsDir);
        RutinasGen::EscribirIni(app(), app().FicheroIni, "General", "PathDatos", carpeta);
    }
    void Crear(const QString& nombre)
    {
        Esquema::CrearBaseDatos(carpeta + nombre, RutinasGen::ClaveBD(app()), Esquema::TablasGeneral());
    }
    // Builds the window, sets both pauses to zero so a run does not wait, shows it and hands
    // ownership to the test.
    std::unique_ptr<Vro::RepararBD> Ventana()
    {
        auto w = std::make_unique<Vro::RepararBD>(app());
        w->Opciones.pausaTrasReparar = w->Opciones.pausaTrasCompactar = 0;
        MostrarVentana(*w);
        return w;
    }
    QString carpeta;
};

// Text of the confirmation question; it is expected under its own caption, unlike the information
// messages.
const QString kPregunta = "¿Desea iniciar el proceso de reparación?";

// Returns the file's bytes, or an empty array when it cannot be opened, so a missing file compares
// as empty.
QByteArray Contenido(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST_F(RepararBDVroTest, OpensOnTheDataFolderWithEveryBoxTicked)
{
    auto w = Ventana();
    EXPECT_EQ(w->windowTitle(), "Reparar Bases de Datos");
    // The path box starts with the ini's data folder, slash included.
    EXPECT_EQ(w->Cmp[0]->text(), carpeta);
    for (QCheckBox* c : w->cCh)
        EXPECT_TRUE(c->isChecked());
    EXPECT_EQ(w->cCh[0]->text(), "Cobrix");
    EXPECT_EQ(w->cCh[3]->text(), "Mazerine");
    EXPECT_TRUE(w->LbMsg->text().isEmpty());
    EXPECT_EQ(w->ImSel[0]->toolTip(), " Seleccionar una partición ... ");
}

// Each row gives a folder, whether every box is ticked, the messages expected in order with their
// answers, and whether GEN23 ends up processed.
TEST_F(RepararBDVroTest, ChecksQuestionAndProcessAsATable)
{
    Crear("GEN23.MDB");
    QDir().mkpath(t->folders.root() + "Vacia");
    struct Caso {
        const char* nombre;
        QString carpeta;
        bool marcar;
        std::vector<std::pair<QString, MsgAnswer>> mensajes;
        bool procesada;
    };
    // Expected texts may be only the start of the message shown, as in the row for the folder
    // without databases.
    const std::vector<Caso> casos = {
        {"solo GEN23 con todo marcado", carpeta, true,
         {{kPregunta, MsgAnswer::Yes}, {"Final del proceso de reparación", MsgAnswer::Ok}}, true},
        {"ninguna casilla", carpeta, false, {{"Se ha de informar una Aplicación.", MsgAnswer::Ok}}, false},
        {"carpeta en blanco", "  ", true, {{"Se ha de informar la partición de datos.", MsgAnswer::Ok}}, false},
        {"carpeta que no existe", t->folders.root() + "NoHay/", true,
         {{"La partición de datos informada no existe.", MsgAnswer::Ok}}, false},
        {"carpeta sin bases de datos", t->folders.root() + "Vacia", true,
         {{"En la partición seleccionada no existe ninguna base de datos", MsgAnswer::Ok}}, false},
        {"No a la pregunta", carpeta, true, {{kPregunta, MsgAnswer::No}}, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Removing the copy before each case means its presence shows that this case processed
        // GEN23.
        QFile::remove(carpeta + "GEN23.MDB.CPY");
        auto w = Ventana();
        w->Cmp[0]->setText(c.carpeta);
        for (QCheckBox* b : w->cCh)
            b->setChecked(c.marcar);
        for (const auto& [texto, respuesta] : c.mensajes)
            prompter().expect(texto, respuesta, texto == kPregunta ? "Proceso de REPARAR Bases de Datos" : "Información");
        w->CmOp[1]->click();
        EXPECT_TRUE(prompter().allAnswered());
        EXPECT_EQ(QFile::exists(carpeta + "GEN23.MDB.CPY"), c.procesada);
        // With no box ticked, the focus goes back to the first box.
        if (!c.marcar) {
            EXPECT_TRUE(w->cCh[0]->hasFocus());
        }
    }
}

TEST_F(RepararBDVroTest, ADatabaseInUseStopsTheProcessNamingItAndThoseBeforeStayProcessed)
{
    Crear("GEN23.MDB");
    Crear("QOX23.MDB");
    Crear("MAZ23.MDB");
    // This open connection holds QOX23 in use, so the process fails on it after GEN23.
    Database enUso = Database::open(carpeta + "QOX23.MDB", RutinasGen::ClaveBD(app()));
    auto w = Ventana();
    QStringList textos;
    w->Opciones.mensaje = [&](const QString& m) { textos << m; };
    prompter()
        .expect(kPregunta, MsgAnswer::Yes)
        .expect("Se ha detectado el siguiente error:\n\nNo se pudo usar '" + carpeta + "QOX23.MDB'", MsgAnswer::Ok, "Información");
    w->CmOp[1]->click();
    // The error message ends with the process name, as TextoError builds it.
    EXPECT_TRUE(prompter().shown().back().request.text.endsWith("\n\nProceso: Reparar Bases de Datos: ProcesoReparacion"));
    EXPECT_TRUE(QFile::exists(carpeta + "GEN23.MDB.CPY"));
    EXPECT_FALSE(QFile::exists(carpeta + "QOX23.MDB.CPY"));
    EXPECT_FALSE(QFile::exists(carpeta + "MAZ23.MDB.CPY"));
    // The progress label is hidden once the error has been told.
    EXPECT_TRUE(w->LbMsg->isHidden());
    // Progress texts still reached the mensaje callback set in Opciones before the click.
    EXPECT_TRUE(textos.contains("Analizando ...     " + (carpeta + "GEN23.MDB").toUpper()));
}

// A database that cannot be repaired stops the process naming it, with the weekly copy to go back to.
TEST_F(RepararBDVroTest, ADatabaseThatCannotBeRepairedNamesItsWeeklyCopy)
{
    Crear("GEN23.MDB");
    QDir().mkpath(carpeta + "Seguridad");
    // GEN23 also gets a weekly copy in Seguridad.
    QFile::copy(carpeta + "GEN23.MDB", carpeta + "Seguridad/GEN23.MDB.Vro");
    // QOX23 is 3000 'n' bytes, so it is not a database.
    QFile f(carpeta + "QOX23.MDB");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(3000, 'n'));
    f.close();
    // QOX23's weekly copy only has to exist; its content is GEN23's.
    QFile::copy(carpeta + "GEN23.MDB", carpeta + "Seguridad/QOX23.MDB.Vro");
    const QString copia = carpeta + "Seguridad/QOX23.MDB.Vro";
    auto w = Ventana();
    prompter()
        .expect(kPregunta, MsgAnswer::Yes)
        .expect("Se ha detectado el siguiente error:\n\nFormato de base de datos no reconocido: '" + carpeta
                    + "QOX23.MDB'.\n\nEl fichero no es una base de datos de este programa, o la clave de las bases de "
                      "datos configurada no lo abre.\n\nHay una copia de seguridad semanal de esta base de datos, del "
                    + QFileInfo(copia).lastModified().toString("dd-MM-yyyy") + ": '" + copia
                    + "'. Para volver a ella, salga de los programas, cambie el nombre de '" + carpeta
                    + "QOX23.MDB' (no lo borre) y copie en su lugar la copia semanal con el nombre 'QOX23.MDB'.\n\nProceso: "
                      "Reparar Bases de Datos: ProcesoReparacion",
                MsgAnswer::Ok, "Información");
    w->CmOp[1]->click();
    EXPECT_TRUE(prompter().allAnswered());
    // The file that could not be read is left exactly as it was.
    EXPECT_EQ(Contenido(carpeta + "QOX23.MDB"), QByteArray(3000, 'n'));
}

// A rebuild whose repair was killed before it could tell it (its note beside the file) is told by
// the launcher's repair of that file, which finds it sound, once.
TEST_F(RepararBDVroTest, ARebuildAKilledRepairCouldNotTellIsToldOnce)
{
    Crear("GEN23.MDB");
    const QString qox = carpeta + "QOX23.MDB";
    Esquema::CrearBaseDatos(qox, RutinasGen::ClaveBD(app()), Esquema::TablasFacturas());
    bd_fixture::DanarAsesoria(qox, RutinasGen::ClaveBD(app()));
    // Repairing directly, with no window, rebuilds the file and leaves only the note beside it.
    ASSERT_TRUE(RutinasGen::RepararBD(app(), qox, {}).rebuilt);  // no window told it
    auto w = Ventana();
    // The first run tells the rebuild from the note and the second gives the plain final message,
    // so the note is used once.
    for (const QString& fin : {QString("Final del proceso de reparación\n\nLa base de datos '" + qox
                                       + "' estaba dañada y se ha reconstruido. No se han podido recuperar todos los "
                                         "registros de: Asesoria.\nLa base de datos tal como estaba se ha guardado en '"
                                       + qox + ".20230615-100000.CPY'."),
                               QString("Final del proceso de reparación")}) {
        prompter().expect(kPregunta, MsgAnswer::Yes).expect(fin);
        w->CmOp[1]->click();
        EXPECT_TRUE(prompter().allAnswered());
        EXPECT_EQ(prompter().shown().back().request.text, fin);
    }
}

TEST_F(RepararBDVroTest, ExaminarPutsTheChosenFolderInTheBox)
{
    const QString otra = t->folders.root() + "Otra";
    QDir().mkpath(otra);
    auto w = Ventana();
    // The handler stands in for running the folder dialog; accepting it selects otra.
    prompter().onDialog("cdDialogo", [&](QDialog& d) {
        auto& dlg = static_cast<QFileDialog&>(d);
        EXPECT_EQ(dlg.windowTitle(), "Seleccionar partición de datos");
        EXPECT_EQ(dlg.fileMode(), QFileDialog::Directory);
        dlg.selectFile(otra);
        return int(QDialog::Accepted);
    });
    w->ImSel[0]->click();
    // The chosen folder is put in the box with a slash appended.
    EXPECT_EQ(w->Cmp[0]->text(), otra + "/");
    // A cancelled dialog leaves the box as it was.
    prompter().onDialog("cdDialogo", [](QDialog&) { return int(QDialog::Rejected); });
    w->ImSel[0]->click();
    EXPECT_EQ(w->Cmp[0]->text(), otra + "/");
}

TEST_F(RepararBDVroTest, ARebuiltDatabaseIsNamedWithItsLostTablesAndTheCopyKeptOfIt)
{
    const QString clave = RutinasGen::ClaveBD(app());
    const QString qox = carpeta + "QOX23.MDB";
    Crear("GEN23.MDB");
    Esquema::CrearBaseDatos(qox, clave, Esquema::TablasFacturas());
    Crear("MAZ23.MDB");
    // DanarAsesoria returns the damaged bytes, so they can be compared with the copy kept later.
    const QByteArray danada = bd_fixture::DanarAsesoria(qox, clave);
    const QString copia = qox + ".20230615-100000.CPY";
    const QString aviso = "La base de datos '" + qox
                          + "' estaba dañada y se ha reconstruido. No se han podido recuperar todos los registros de: "
                            "Asesoria.\nLa base de datos tal como estaba se ha guardado en '" + copia + "'.";

    // A later database in use stops the process: the error says what was rebuilt before it.
    auto enUso = std::make_unique<Database>(Database::open(carpeta + "MAZ23.MDB", clave));
    // MAZ23 is in use after QOX23, so the run rebuilds QOX23 and then fails.
    auto w = Ventana();
    prompter().expect(kPregunta, MsgAnswer::Yes).expect("Se ha detectado el siguiente error:", MsgAnswer::Ok, "Información");
    w->CmOp[1]->click();
    // The rebuild notice comes after the process name, at the end of the error message.
    EXPECT_TRUE(prompter().shown().back().request.text.endsWith("ProcesoReparacion\n\n" + aviso))
        << prompter().shown().back().request.text.toStdString();
    // Closing the connection frees MAZ23 for the next run.
    enUso.reset();

    // The whole process, again: the rebuilt file is sound now and the damaged one stays kept.
    prompter().expect(kPregunta, MsgAnswer::Yes).expect("Final del proceso de reparación", MsgAnswer::Ok, "Información");
    // The second run finds QOX23 sound, so the final message is plain and the copy still holds the
    // damaged bytes.
    w->CmOp[1]->click();
    EXPECT_EQ(prompter().shown().back().request.text, "Final del proceso de reparación");
    EXPECT_EQ(Contenido(copia), danada);

    // Damaged again: the final message says so.
    const QByteArray otraVez = bd_fixture::DanarAsesoria(qox, clave);
    // The new clock time gives the next copy its own name: 09:30 becomes the -093000 suffix, so
    // the first copy is not overwritten.
    t->clock->set(QDateTime(QDate(2023, 6, 16), QTime(9, 30)));
    prompter().expect(kPregunta, MsgAnswer::Yes).expect("Final del proceso de reparación", MsgAnswer::Ok, "Información");
    w->CmOp[1]->click();
    EXPECT_EQ(prompter().shown().back().request.text,
              "Final del proceso de reparación\n\nLa base de datos '" + qox
                  + "' estaba dañada y se ha reconstruido. No se han podido recuperar todos los registros de: "
                    "Asesoria.\nLa base de datos tal como estaba se ha guardado en '" + qox + ".20230616-093000.CPY'.");
    // Each rebuild keeps the bytes it found under a name taken from the clock's date and time.
    EXPECT_EQ(Contenido(qox + ".20230616-093000.CPY"), otraVez);
    EXPECT_EQ(Contenido(copia), danada);
}
