// The main window: what it shows, the option table, the clients-exist check, the pop-up menus, the
// keys, and the reopening after the data-folder change and the analysis.

#include "foundation/ui/arranque.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/ui/colores.h"
#include "foundation/ui/principal.h"
#include "foundation/ui/principal_opciones.h"
#include "platform/db/database.h"
#include "platform/core/spanish_format.h"
#include "tests/foundation/ui/principal_fixture.h"
#include "tests/support/test_env.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

using namespace principal_fixture;

namespace {

const QString kNoDisponible = QStringLiteral("La opción no está disponible en esta versión.");
const QString kSinClientes = QStringLiteral("No hay ningún registro en la dase de datos.");

class PrincipalTest : public AppTest {
protected:
    // Lays out the opened program under the test root and, when asked, stores client 000001 in the
    // general database before AbrirBDs opens the program's databases. It stops the test unless
    // AbrirBDs returns -1.
    void Abrir(bool conCliente)
    {
        ProgramaAbierto(app(), t->folders.root());
        if (conCliente) {
            Database db = bd_fixture::AbrirGeneral(app());
            bd_fixture::InsertarCliente(db, "000001", "Pérez");
        }
        ASSERT_EQ(RutinasGen::AbrirBDs(app()), -1);
    }
    // With espias the window gets VentanasEspia, which appends the name of each window asked for
    // to llamadas. Without it, the window gets an empty VentanasPrincipal, so options answer with
    // kNoDisponible.
    std::unique_ptr<Principal> Ventana(bool espias = true)
    {
        auto p = espias ? std::make_unique<Principal>(app(), VentanasEspia(llamadas))
                        : std::make_unique<Principal>(app(), VentanasPrincipal{});
        // Starts each window as not scheduled to close. The failed-reopen test checks that this
        // flag turns true.
        p->CierreProgramado = false;
        return p;
    }
    // Names the spy windows record, with an argument after a space where the window takes one (for
    // example "Contribuyentes 0"). Tests clear it before the action they check.
    QStringList llamadas;
};

TEST_F(PrincipalTest, ShowsItsCaptionsAndLabels)
{
    auto p = Ventana();
    EXPECT_EQ(p->objectName(), QStringLiteral("Principal"));
    EXPECT_EQ(p->windowTitle(), QStringLiteral("Cobrix 2023"));
    EXPECT_EQ(p->size(), QSize(859, 590));
    EXPECT_EQ(p->LbEjercicio->text(), QStringLiteral("2023"));
    EXPECT_EQ(p->LbVer->text(), QStringLiteral("Versión 1.00"));
    EXPECT_TRUE(p->LbPathDatos->text().isEmpty());
    EXPECT_EQ(p->LbPathDatos->toolTip(), QStringLiteral(" Cambiar directorio de datos "));
    // The long date comes from the test clock, which this test expects at 15 June 2023. The label
    // holds it even while hidden.
    EXPECT_EQ(p->LbFecha->text(), SpanishFormat::longDate(QDate(2023, 6, 15)));
    EXPECT_TRUE(p->LbFecha->isHidden());
    EXPECT_EQ(p->Label1->text(), QStringLiteral("Otras opciones:"));
    const char* titulos[] = {"Datos generales", "Facturas, recibos y remesas", "Otros listados",
                             "Acceder a ...", "Utilidades"};
    // The five section titles are LbTit[0] to LbTit[4].
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(p->LbTit[i]->text(), QString::fromUtf8(titulos[i]));

    // Every entry of the option table must have a label at its own index, tagged with that index
    // in the Index property. Labels 120 and up show the maker's addresses from the settings, not
    // the table caption, so their text is not compared.
    for (const OpcionPrincipal& o : TablaOpciones()) {
        ASSERT_TRUE(p->LbOp[o.indice]) << o.indice;
        EXPECT_EQ(p->LbOp[o.indice]->property("Index").toInt(), o.indice);
        if (o.indice < 120) {
            EXPECT_EQ(p->LbOp[o.indice]->text(), o.caption);
        }
    }
    EXPECT_EQ(p->LbOp[0]->text(), QStringLiteral("Entrada de clientes"));
    EXPECT_EQ(p->LbOp[23]->text(), QStringLiteral("Acerca de Cobrix"));
    // Labels 100 to 102 carry a Tag naming another program. 103 is hidden, and 111 starts
    // disabled, so tests that need it enable it by hand.
    EXPECT_EQ(p->LbOp[100]->property("Tag").toString(), QStringLiteral("MAZ"));
    EXPECT_EQ(p->LbOp[101]->property("Tag").toString(), QStringLiteral("NEV"));
    EXPECT_EQ(p->LbOp[102]->property("Tag").toString(), QStringLiteral("DUV"));
    EXPECT_TRUE(p->LbOp[102]->toolTip().isEmpty());
    EXPECT_TRUE(p->LbOp[103]->isHidden());
    EXPECT_FALSE(p->LbOp[111]->isEnabled());
    EXPECT_EQ(p->AplicacionSalida, -1);
    // Theme colours of the window's own controls (default theme: green).
    EXPECT_EQ(ColorTextoDe(p->LbTit[0]), app().ColorBorde);
    EXPECT_EQ(ColorTextoDe(p->LbEjercicio), app().ColorBlanco);
    EXPECT_EQ(ColorTextoDe(p->LbOp[0]), app().ColorTexto);
    EXPECT_EQ(ColorFondoDe(p->LineaSup[4]), app().ColorAcento);
}

TEST_F(PrincipalTest, TheMakersAddressesComeFromTheSettingsAndHideWhenEmpty)
{
    {
        // The first window lives in its own scope and is gone before the setting is written, so
        // the second window reads the setting when it is built.
        auto p = Ventana();
        EXPECT_TRUE(p->LbOp[120]->isHidden());
        EXPECT_TRUE(p->LbOp[121]->isHidden());
    }
    // Only Web is written, so label 121 stays hidden while 120 shows the address.
    EscribirVro(app(), "Fabricante", "Web", "www.ejemplo.es");
    auto p = Ventana();
    EXPECT_EQ(p->LbOp[120]->text(), QStringLiteral("www.ejemplo.es"));
    EXPECT_FALSE(p->LbOp[120]->isHidden());
    EXPECT_TRUE(p->LbOp[121]->isHidden());
}

TEST_F(PrincipalTest, TheSeasonPictureShowsFrom17DecemberTo5January)
{
    // Each end of the range is tested on both sides. 16 December is hidden, 17 December shown, 5
    // January shown and 6 January hidden, across the change of year.
    const std::pair<QDate, bool> casos[] = {
        {QDate(2023, 12, 16), false}, {QDate(2023, 12, 17), true},
        {QDate(2024, 1, 5), true},    {QDate(2024, 1, 6), false},
    };
    for (const auto& [dia, visible] : casos) {
        t->clock->set(QDateTime(dia, QTime(9, 0)));
        // A new window is built for each date, after the clock is set, since the picture is chosen
        // at construction.
        auto p = Ventana();
        EXPECT_EQ(!p->ImNav->isHidden(), visible) << dia.toString().toStdString();
        // ImNav and ImTema swap: one shows exactly when the other is hidden.
        EXPECT_EQ(p->ImTema->isHidden(), visible);
        EXPECT_EQ(p->ImNav->toolTip(),
                  visible ? QStringLiteral(" VRO les desea Felices Fiestas y un próspero Año Nuevo ") : QString());
        EXPECT_EQ(p->ImNav->cursor().shape(), Qt::WhatsThisCursor);
    }
}

// Each option opens its window, or the one of the pair the firm's mode asks for.
TEST_F(PrincipalTest, EveryOptionOpensItsWindow)
{
    // A stored client and the Mazerine program file let every client check and program check pass,
    // so each click reaches its window.
    Abrir(true);
    CrearFichero(app().PathAplicacion + "MAZ2023.EXE");
    // Indices 15 and 20 open pop-up menus and 17 and 18 start outside programs, so they are tested
    // elsewhere.
    const std::pair<int, const char*> casos[] = {
        {0, "Contribuyentes"},         {1, "Asesoria"},           {2, "ConceptosGen"},
        {3, "Bancos"},                 {4, "GeneracionFac"},      {5, "EntradaFacturas"},
        {6, "EliminaFac"},             {7, "LimitesLisFactura"},  {8, "LimitesRemesa"},
        {9, "LimitesDiario"},          {10, "LimitesResumen"},    {11, "LimitesIncidencias"},
        {12, "ListadoFichaCliente"},   {13, "ListadoClientes"},   {14, "TraspasoQoxMaz"},
        {16, "TelEmail"},              {19, "LimitesRecibo"},     {21, "ActualizacionManual"},
        {22, "Ayuda"},                 {23, "AcercaDe"},          {110, "CambiarDir"},
        {113, "ActualizacionAutomatica"}, {120, "PaginaWeb"},      {121, "CorreoFabricante"},
    };
    auto p = Ventana();
    // Label 111 starts disabled; enabling it lets the click after the loop reach TraspasoEjer.
    p->LbOp[111]->setEnabled(true);
    for (const auto& [indice, ventana] : casos) {
        // Cleared for each case, so each click must record exactly one window.
        llamadas.clear();
        p->LbOp_Click(indice);
        EXPECT_EQ(llamadas, QStringList{QString::fromLatin1(ventana)}) << indice;
    }
    llamadas.clear();
    p->LbOp_Click(111);
    EXPECT_EQ(llamadas, QStringList{"TraspasoEjer"});

    // Setting MostrarCantidad to "Sí" switches options 2 and 5 to their windows with the Can
    // suffix.
    app().MostrarCantidad = QStringLiteral("Sí");
    llamadas.clear();
    p->LbOp_Click(2);
    p->LbOp_Click(5);
    EXPECT_EQ(llamadas, (QStringList{"ConceptosGenCan", "EntradaFacturasCan"}));
    // No message was shown at any step.
    EXPECT_TRUE(prompter().shown().empty());
}

// Until their windows exist, the options say so; the main window stays as it was.
TEST_F(PrincipalTest, OptionsWithoutTheirWindowSayTheyAreNotAvailable)
{
    Abrir(true);
    CrearFichero(app().PathAplicacion + "MAZ2023.EXE");
    // Without spies every window function is empty, so the only reason a click stops is the
    // missing window.
    auto p = Ventana(false);
    p->LbOp[111]->setEnabled(true);
    // These are the same indices as EveryOptionOpensItsWindow, plus 111. Each click must consume
    // exactly the one message queued before it.
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 19, 21, 22, 23, 111, 113, 120, 121}) {
        prompter().expect(kNoDisponible);
        p->LbOp_Click(i);
        EXPECT_TRUE(prompter().allAnswered()) << i;
    }
    // Items 0, 5, 10 and 15 of the codes menu, and item 0 of the database menu, answer the same
    // way.
    for (int i : {0, 5, 10, 15}) {
        prompter().expect(kNoDisponible);
        p->MnCod_Click(i);
    }
    prompter().expect(kNoDisponible);
    p->MnBD_Click(0);

    // The analysis leaves the databases open when it cannot run.
    prompter().expect(kNoDisponible);
    // Item 10 is the analysis. With its window missing, it must neither close the databases nor
    // schedule the end.
    p->MnBD_Click(10);
    EXPECT_TRUE(app().BDGeneral && app().BDGeneral->isOpen());
    EXPECT_FALSE(p->CierreProgramado);
    // F1 and the help picture.
    prompter().expect(kNoDisponible).expect(kNoDisponible);
    // F1 acts even with Shift held, unlike F2 and F3. The help picture gives the second queued
    // message.
    QTest::keyClick(p.get(), Qt::Key_F1, Qt::ShiftModifier);
    QTest::mouseClick(p->ImAyuda, Qt::LeftButton);
}

TEST_F(PrincipalTest, OptionsThatNeedAClientCheckForOneFirst)
{
    // No client is stored, so every client check fails.
    Abrir(false);
    auto p = Ventana();
    // Five option clicks plus three menu items each consume one kSinClientes message.
    for (int i = 0; i < 5 + 3; ++i)
        prompter().expect(kSinClientes);
    // Options 17 and 18 would start outside programs; the empty launcher list shows the check
    // stopped them first.
    for (int i : {12, 13, 16, 17, 18})
        p->LbOp_Click(i);
    p->MnCod_Click(0);
    p->MnCod_Click(5);
    p->MnBD_Click(0);
    EXPECT_TRUE(llamadas.isEmpty()) << llamadas.join(", ").toStdString();
    EXPECT_TRUE(t->launcher->starts.empty());

    // The others open.
    p->LbOp_Click(1);
    p->MnCod_Click(10);
    p->MnCod_Click(15);
    EXPECT_EQ(llamadas, (QStringList{"Asesoria", "TraspasarCodigos I", "TraspasarCodigos E"}));

    // Once a client exists, the three items that were refused open. Item 0 passes D and item 5
    // passes C.
    Database db = bd_fixture::AbrirGeneral(app());
    bd_fixture::InsertarCliente(db, "000001");
    db.close();
    llamadas.clear();
    p->MnCod_Click(0);
    p->MnCod_Click(5);
    p->MnBD_Click(0);
    EXPECT_EQ(llamadas, (QStringList{"CambiarDuplicarCodigo D", "CambiarDuplicarCodigo C", "Buscar"}));
}

TEST_F(PrincipalTest, GenerationOpensTheResultOnlyAfterARun)
{
    auto p = Ventana();
    // LlamarOpcion takes a letter code, and G opens invoice generation. The spy leaves
    // ValorRetorno empty, so nothing follows.
    p->LlamarOpcion("G");
    EXPECT_EQ(llamadas, QStringList{"GeneracionFac"});

    // A generation window that leaves a value in ValorRetorno, here A-1, makes LlamarOpcion open
    // VerFactura next and then clear ValorRetorno.
    p->ventanas().GeneracionFac = [this](Principal& w) {
        llamadas << "GeneracionFac";
        w.app().ValorRetorno = QStringLiteral("A-1");
    };
    llamadas.clear();
    p->LlamarOpcion("G");
    EXPECT_EQ(llamadas, (QStringList{"GeneracionFac", "VerFactura"}));
    EXPECT_TRUE(app().ValorRetorno.toString().isEmpty());

    llamadas.clear();
    // The unknown code X does nothing; C with argument 0 opens the clients window with that
    // argument.
    p->LlamarOpcion("X");
    p->LlamarOpcion("C", 0);
    EXPECT_EQ(llamadas, QStringList{"Contribuyentes 0"});
}

TEST_F(PrincipalTest, TheCommandLineCallsTheClientsOption)
{
    // Only an upper-case ED followed by 0 or 1 runs the clients option, with that digit as its
    // argument. A missing or non-digit suffix, lower case or an empty line runs nothing.
    const std::pair<const char*, QStringList> casos[] = {
        {"ED1", {"Contribuyentes 1"}}, {"ED0", {"Contribuyentes 0"}}, {"ED", {}},
        {"EDx", {}},                   {"ed1", {}},                   {"", {}},
    };
    auto p = Ventana();
    for (const auto& [linea, esperado] : casos) {
        llamadas.clear();
        p->setLineaComandos(QString::fromLatin1(linea));
        p->ProcesarLineaComandos();
        EXPECT_EQ(llamadas, esperado) << linea;
    }
}

TEST_F(PrincipalTest, TheMazerineTransferNeedsItsProgram)
{
    Abrir(true);
    auto p = Ventana();
    prompter().expect(QStringLiteral("No está disponible la aplicación de Mazerine 2023 para realizar el traspaso."));
    // Without the program file, the click shows the message and opens nothing.
    p->LbOp_Click(14);
    EXPECT_TRUE(llamadas.isEmpty());
    // The file is created as Maz2023.exe here and as MAZ2023.EXE in the other tests; both pass the
    // check.
    CrearFichero(app().PathAplicacion + "Maz2023.exe");
    p->LbOp_Click(14);
    EXPECT_EQ(llamadas, QStringList{"TraspasoQoxMaz"});
}

TEST_F(PrincipalTest, TheEditorsGetTheGeneralDatabaseAsOneArgument)
{
    Abrir(true);
    auto p = Ventana();
    // Without the file, the message names VroEdit.exe in PathAplicacion and nothing is started.
    prompter().expect(QStringLiteral("No se encuentra el fichero: ") + app().PathAplicacion + "VroEdit.exe\nReinstale");
    p->LbOp_Click(17);
    EXPECT_TRUE(t->launcher->starts.empty());

    // The file lowercased with an upper-case extension is still found, and the launcher gets the
    // name as it is on disk.
    CrearFichero(app().PathAplicacion + "vroedit.EXE");
    CrearFichero(app().PathAplicacion + "VroEtiq.exe");
    p->LbOp_Click(17);
    p->LbOp_Click(18);
    ASSERT_EQ(t->launcher->starts.size(), 2u);
    // Both programs get one argument: 3, a comma and the general database path, for example "3,"
    // followed by PathDatos and GEN23.MDB.
    const QString argumento = QStringLiteral("3,") + app().PathDatos + "GEN23.MDB";
    EXPECT_EQ(t->launcher->starts[0].program, app().PathAplicacion + "vroedit.EXE");
    EXPECT_EQ(t->launcher->starts[0].arguments, QStringList{argumento});
    EXPECT_EQ(t->launcher->starts[1].program, app().PathAplicacion + "VroEtiq.exe");
    EXPECT_EQ(t->launcher->starts[1].arguments, QStringList{argumento});
}

TEST_F(PrincipalTest, PopUpMenusShowTheirItems)
{
    auto p = Ventana();
    // Option 15 pops up the codes menu and option 20 the database menu. Each is closed before the
    // next opens.
    p->LbOp_Click(15);
    EXPECT_TRUE(p->MnCodigos->isVisible());
    EXPECT_EQ(p->MnCodigos->title(), QStringLiteral("Gestión de Códigos"));
    EXPECT_EQ(p->MnCod[0]->text(), QStringLiteral("Duplicar"));
    // Item 5 of the codes menu and items 5 and 6 of the database menu exist but are hidden.
    EXPECT_FALSE(p->MnCod[5]->isVisible());
    EXPECT_EQ(p->MnCod[10]->text(), QStringLiteral("Importar"));
    EXPECT_EQ(p->MnCod[15]->text(), QStringLiteral("Exportar"));
    p->MnCodigos->close();

    p->LbOp_Click(20);
    EXPECT_TRUE(p->MnBaseDatos->isVisible());
    EXPECT_EQ(p->MnBaseDatos->title(), QStringLiteral("Utilidades para Base de Datos"));
    EXPECT_EQ(p->MnBD[0]->text(), QStringLiteral("Buscar un Valor"));
    EXPECT_EQ(p->MnBD[10]->text(), QStringLiteral("Analizar la Base de Datos"));
    EXPECT_FALSE(p->MnBD[5]->isVisible());
    EXPECT_FALSE(p->MnBD[6]->isVisible());
    p->MnBD[6]->trigger();  // hidden, does nothing
    p->MnBaseDatos->close();

    // Triggering the action takes the same path as MnCod_Click, recording TraspasarCodigos with I.
    p->MnCod[10]->trigger();
    EXPECT_EQ(llamadas, QStringList{"TraspasarCodigos I"});
}

TEST_F(PrincipalTest, F2AndF3ActOnlyWithoutModifiers)
{
    Abrir(true);
    auto p = Ventana();
    // Enabled so F2 reaches option 111; F2 is the transfer and F3 the data-folder change.
    p->LbOp[111]->setEnabled(true);
    // The data-folder dialog leaves the databases open: nothing else happens.
    for (Qt::KeyboardModifiers m : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
        // Shift, Ctrl and Alt are each tried, and with any of them neither key acts.
        QTest::keyClick(p.get(), Qt::Key_F2, m);
        QTest::keyClick(p.get(), Qt::Key_F3, m);
    }
    EXPECT_TRUE(llamadas.isEmpty());
    QTest::keyClick(p.get(), Qt::Key_F2);
    QTest::keyClick(p.get(), Qt::Key_F3);
    // Ctrl+F1 still opens help, since F1 takes any modifier.
    QTest::keyClick(p.get(), Qt::Key_F1, Qt::ControlModifier);
    EXPECT_EQ(llamadas, (QStringList{"TraspasoEjer", "CambiarDir", "Ayuda"}));

    // "Traspaso de datos" waits until the databases are open.
    llamadas.clear();
    // Disabling label 111 also stops F2, which goes through the same option.
    p->LbOp[111]->setEnabled(false);
    QTest::keyClick(p.get(), Qt::Key_F2);
    EXPECT_TRUE(llamadas.isEmpty());
}

TEST_F(PrincipalTest, AnOptionTurnsBoldUnderTheMouse)
{
    Abrir(true);
    auto p = Ventana();
    QEnterEvent entrar(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    // Entering label 5 makes it the only bold option label.
    QApplication::sendEvent(p->LbOp[5], &entrar);
    for (const OpcionPrincipal& o : TablaOpciones())
        EXPECT_EQ(p->LbOp[o.indice]->font().bold(), o.indice == 5) << o.indice;
    // Entering another label moves the bold, so only one label is bold at a time.
    QApplication::sendEvent(p->LbOp[112], &entrar);
    EXPECT_FALSE(p->LbOp[5]->font().bold());
    EXPECT_TRUE(p->LbOp[112]->font().bold());
    // Leaving clears the bold from every label.
    QEvent salir(QEvent::Leave);
    QApplication::sendEvent(p->LbOp[112], &salir);
    for (const OpcionPrincipal& o : TablaOpciones())
        EXPECT_FALSE(p->LbOp[o.indice]->font().bold()) << o.indice;

    // A click on a label runs its option; on the data folder, the data-folder change.
    QTest::mouseClick(p->LbOp[3], Qt::LeftButton);
    QTest::mouseClick(p->LbPathDatos, Qt::LeftButton);
    EXPECT_EQ(llamadas, (QStringList{"Bancos", "CambiarDir"}));
}

TEST_F(PrincipalTest, TheDataFolderChangeReopensTheDatabasesInTheNewFolder)
{
    Abrir(true);
    auto p = Ventana();
    // Ends in a slash, so file names append directly, as in otra + "GEN23.MDB".
    const QString otra = t->folders.root() + QStringLiteral("otra/");
    // Plays the dialog: it creates the new folder, points PathDatos and ValorRetorno at it, and
    // closes the databases. Principal must then reopen them there.
    p->ventanas().CambiarDir = [&](Principal& w) {
        QString c = otra;
        ASSERT_TRUE(RutinasGen::CrearPathDatos(w.app(), c));
        w.app().PathDatos = c;
        w.app().ValorRetorno = c;
        RutinasGen::CerrarBDs(w.app());
    };
    p->CambiarDirectorioDatos();
    // The reopen worked, so no end is scheduled, the label shows the new folder (two spaces after
    // "en"), and ValorRetorno is cleared.
    EXPECT_FALSE(p->CierreProgramado);
    ASSERT_TRUE(app().BDGeneral && app().BDGeneral->isOpen());
    EXPECT_EQ(app().BDGeneral->path(), otra + "GEN23.MDB");
    EXPECT_EQ(p->LbPathDatos->text(), QStringLiteral("Directorio de Datos en  ") + otra);
    EXPECT_TRUE(app().ValorRetorno.toString().isEmpty());
}

TEST_F(PrincipalTest, AFailedReopenEndsTheProgramWithoutTheExitQuestion)
{
    // The failed reopen raises an error report; allowErrorReports lets it through.
    prompter().allowErrorReports();
    // Case 0 breaks the reopen through the data-folder change and case 1 through the analysis.
    for (int caso = 0; caso < 2; ++caso) {
        SCOPED_TRACE(caso);
        Abrir(true);
        auto p = Ventana();
        QSignalSpy fin(p.get(), &Principal::programaTerminado);
        // Closes the databases and deletes GEN23.MDB, so the reopen after the window cannot find
        // it.
        auto estropear = [](Principal& w) {
            RutinasGen::CerrarBDs(w.app());
            QFile::remove(w.app().PathDatos + "GEN23.MDB");
        };
        if (caso == 0) {
            p->ventanas().CambiarDir = estropear;
            p->CambiarDirectorioDatos();
        } else {
            p->ventanas().AnalizarBD = [&](Principal& w) {
                // Principal has already closed the general database before the analysis runs.
                EXPECT_FALSE(w.app().BDGeneral);
                estropear(w);
            };
            p->MnBD_Click(10);
        }
        EXPECT_TRUE(p->CierreProgramado);
        // programaTerminado must be emitted exactly once.
        EXPECT_EQ(fin.count(), 1);
        EXPECT_FALSE(prompter().dialogsShown().contains(QStringLiteral("VroSalir")));
        // Closes what is left and removes QOX23.MDB before the second case opens the program
        // again.
        RutinasGen::CerrarBDs(app());
        QFile::remove(app().PathDatos + "QOX23.MDB");
    }
}

TEST_F(PrincipalTest, TheAnalysisReopensTheDatabases)
{
    Abrir(true);
    auto p = Ventana();
    p->MnBD_Click(10);
    EXPECT_EQ(llamadas, QStringList{"AnalizarBD"});
    EXPECT_FALSE(p->CierreProgramado);
    // The analysis window runs between a close and a reopen; afterwards both the general database
    // and TablaContribuyentes must be open again.
    EXPECT_TRUE(app().BDGeneral && app().BDGeneral->isOpen() && app().TablaContribuyentes);
}

TEST_F(PrincipalTest, TheHelpOptionSaysWhereThePageIsWhenNoProgramOpensIt)
{
    // A desktop whose opener looks for a program for web pages for a while and then finds none.
    const QString bin = t->folders.root() + QStringLiteral("bin/");
    QDir().mkpath(bin);
    {
        QFile f(bin + QStringLiteral("xdg-open"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nsleep 2\nexit 3\n");
        // Made executable so the PATH lookup can run it.
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    // Saves PATH and puts it back on any way out of the test, including a failed ASSERT.
    struct RestaurarPath {
        QByteArray valor = qgetenv("PATH");
        ~RestaurarPath() { qputenv("PATH", valor); }
    } path;
    // The colon is the Unix PATH separator; bin goes first so its xdg-open is the one found.
    qputenv("PATH", QFile::encodeName(bin) + ':' + path.valor);
    // The real launcher replaces the fixture's recording one, so the opener actually runs.
    app().setLauncher(std::make_unique<DesktopProcessLauncher>());
    app().PathAplicacion = t->folders.root() + QStringLiteral("programa/");
    QDir().mkpath(app().PathAplicacion + QStringLiteral("2023"));
    // The page exists, so the failure comes from the opener and not from a missing file.
    const QString pagina = app().PathAplicacion + QStringLiteral("2023/QOX23.HTM");
    {
        QFile f(pagina);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html></html>");
    }

    // Predeterminadas gives the real windows, so help goes through the launcher.
    Principal p(app(), VentanasPrincipal::Predeterminadas());
    p.CierreProgramado = false;
    // Option 22 (Manual de ayuda) and plain F1 must both show the message.
    const std::vector<std::pair<const char*, std::function<void()>>> caminos = {
        {"Manual de ayuda", [&] { p.LbOp_Click(22); }},
        {"F1", [&] { QTest::keyClick(&p, Qt::Key_F1); }},
    };
    for (const auto& [camino, abrir] : caminos) {
        const std::size_t antes = prompter().shown().size();
        prompter().expect(QStringLiteral("No se ha podido abrir el fichero de ayudas:\n\n") + pagina,
                          MsgAnswer::Ok, QStringLiteral("Información"));
        abrir();
        // Polls every 50 ms for up to 15 s until one more prompt appears, since the message comes
        // only after the 2-second opener ends.
        QDeadlineTimer plazo(15000);
        while (prompter().shown().size() == antes && !plazo.hasExpired())
            QTest::qWait(50);
        EXPECT_EQ(prompter().shown().size(), antes + 1) << camino;
    }

    // An opener that takes its time and then opens the page says nothing.
    {
        // Truncate rewrites the script in place, and the execute permission set earlier stays.
        QFile f(bin + QStringLiteral("xdg-open"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("#!/bin/sh\nsleep 2\nexit 0\n");
    }
    const std::size_t antes = prompter().shown().size();
    p.LbOp_Click(22);
    // Waits past the opener's 2 seconds. An exit of 0 must show no message.
    QTest::qWait(3000);
    EXPECT_EQ(prompter().shown().size(), antes);
}

TEST_F(PrincipalTest, ChangingTheThemeRepaintsTheWindow)
{
    auto p = Ventana();
    const QColor antes = ColorTextoDe(p->LbTit[0]);
    // Answers the Colores dialog by choosing colour 0 and accepting; option 24 opens it.
    prompter().onDialog(QStringLiteral("Colores"), [](QDialog& d) {
        static_cast<Colores&>(d).ImCol_Click(0);
        return int(QDialog::Accepted);
    });
    p->LbOp_Click(24);
    // The choice is kept in ColorAPL and under Color2023 in the General section, and the open
    // window repaints at once with theme 0's border colour.
    EXPECT_EQ(app().ColorAPL, 0);
    EXPECT_EQ(LeerVro(app(), "General", "Color2023"), QStringLiteral("0"));
    EXPECT_NE(ColorTextoDe(p->LbTit[0]), antes);
    EXPECT_EQ(ColorTextoDe(p->LbTit[0]), Tema::DeNumero(0).Borde);
}

}  // namespace
