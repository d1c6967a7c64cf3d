// The export and import window with its range and file-list windows, the search window, and the
// main window's entries that open them.

#include "app/ventanas_qox.h"
#include "foundation/ui/principal.h"
#include "foundation/ui/selec_dir.h"
#include "tests/support/ui/teclear.h"
#include "tests/utilities/traspaso_fixture.h"
#include "utilities/ui/buscar.h"
#include "utilities/ui/traspasar_codigos.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace traspaso_fixture;

namespace {

// The message that ends every successful export or import; each test expects it once per run it
// starts.
const QString kFin = QStringLiteral("El proceso ha finalizado correctamente.");

// Shows the window without a modal loop, so the test can keep driving it; the event rounds let the
// work a window does right after being shown take effect before the checks: focus, list loading,
// or closing itself.
void Mostrar(QDialog& d)
{
    d.show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Three clients A1, B2 and C3 exist for every test; only B2 has a concept (C1, 5 units). The
// import test's row count depends on that.
class VentanasTraspasoTest : public TraspasoTest {
protected:
    void SetUp() override
    {
        TraspasoTest::SetUp();
        Cliente(app(), QStringLiteral("A1"), QStringLiteral("Uno"), QStringLiteral("A"));
        Cliente(app(), QStringLiteral("B2"), QStringLiteral("Dos"), QStringLiteral("B"));
        Cliente(app(), QStringLiteral("C3"), QStringLiteral("Tres"), QStringLiteral("C"));
        Concepto(app(), QStringLiteral("B2"), QStringLiteral("C1"), Currency::fromUnits(5));
    }
    // Runs the window as the code menu opens it; `enVentana` works in it.
    void Abrir(const QString& parametro, const std::function<void(TraspasarCodigos&)>& enVentana)
    {
        // The window lives on the stack and is shown non-modally, so `enVentana` acts while it is
        // open; it is destroyed when Abrir returns.
        TraspasarCodigos w(app());
        w.Parametro = parametro;
        Mostrar(w);
        enVentana(w);
    }
};

TEST(TraspasarCodigosCaptions, PorEtiquetaYParametro)
{
    using namespace TraspasoCodigos;
    EXPECT_EQ(CaptionVentana(QStringLiteral("I"), QStringLiteral("T")), QStringLiteral("Importar Códigos "));
    EXPECT_EQ(CaptionVentana(QStringLiteral("E"), QStringLiteral("T")), QStringLiteral("Exportar Códigos "));
    EXPECT_EQ(CaptionVentana(QStringLiteral("E"), QStringLiteral("C")), QStringLiteral("Copia de Seguridad"));
    EXPECT_EQ(CaptionVentana(QStringLiteral("I"), QStringLiteral("R")), QStringLiteral("Restaurar Copia de Seguridad"));
    EXPECT_EQ(CaptionVentana(QString(), QString()), QStringLiteral("Exportar - Importar Códigos"));
    EXPECT_EQ(CaptionBoton(QStringLiteral("T")), QStringLiteral("Sele&ccionar..."));
    EXPECT_EQ(CaptionBoton(QStringLiteral("C")), QStringLiteral("I&nicio"));
    EXPECT_EQ(CaptionBoton(QString()), QStringLiteral("S&eleccionar..."));
}

TEST_F(VentanasTraspasoTest, ExportacionDesdeLaVentana)
{
    // Intercepts the limits window that the export button opens; the handler's return value stands
    // in for the dialog's exec result.
    prompter().onDialog(QStringLiteral("LimitesTra"), [](QDialog& d) {
        auto& l = static_cast<LimitesTra&>(d);
        Mostrar(l);
        // Hasta starts at the highest value, so an untouched window covers every code.
        EXPECT_EQ(l.Cmp[1]->text(), QStringLiteral("ZZZZZZZZZ"));
        // Desde "C9" lies above Hasta "B", yet B2 and C3 are exported and A1 is not, so the two
        // limits are taken in either order.
        EscribirSobre(l.Cmp[0], QStringLiteral("C9"));
        EscribirSobre(l.Cmp[1], QStringLiteral("B"));
        QTest::keyClick(l.Cmp[1], Qt::Key_Return);  // Enter in Hasta accepts
        return l.result();
    });
    prompter().expect(kFin);
    Abrir(QStringLiteral("E"), [&](TraspasarCodigos& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Exportar Códigos "));
        EXPECT_EQ(w.Cmp[0]->text(), app().PathDatos);
        EXPECT_TRUE(w.Cmp[1]->hasFocus());
        EXPECT_TRUE(w.ChAviso->isChecked());
        // The folder is typed one character short; after the run the field is expected to hold the
        // whole of `ficheros`.
        w.Cmp[1]->setText(ficheros.chopped(1));
        w.CmOp[1]->click();
        EXPECT_EQ(w.Cmp[1]->text(), ficheros);
        // After the run the window is back to rest: empty progress label, button enabled, warning
        // box visible again.
        EXPECT_TRUE(w.LbTras->text().isEmpty());
        EXPECT_TRUE(w.CmOp[1]->isEnabled());
        EXPECT_FALSE(w.ChAviso->isHidden());
    });
    // One file per exported code, named code + ".QOX".
    EXPECT_EQ(QDir(ficheros).entryList(QDir::Files), (QStringList{"B2.QOX", "C3.QOX"}));
}

TEST_F(VentanasTraspasoTest, ImportacionDesdeLaVentanaConUnCodigoEliminado)
{
    prompter().expect(kFin);
    // Fills the folder with all three codes to import from; this run consumes the first expected
    // kFin.
    ASSERT_TRUE(TraspasoCodigos::ExportarCodigos(app(), Exportacion(), {"A1", "B2", "C3"}, false));
    // The concepts are removed so that the import has to bring B2's concept back from its file.
    app().BDFacturas->execute(QStringLiteral("DELETE FROM ConceptosCliente"));

    prompter().onDialog(QStringLiteral("SelecCodigosASCII"), [](QDialog& d) {
        auto& s = static_cast<SelecCodigosASCII&>(d);
        Mostrar(s);
        // One line per file found, and the counter label shows the same number.
        EXPECT_EQ(s.LsLimites->count(), 3);
        EXPECT_EQ(s.LbNumCod->text(), QStringLiteral("3"));
        EXPECT_TRUE(s.LsLimites->hasFocus());
        // The first line starts selected; strike it off with Delete, then A1 is gone from the list.
        QTest::keyClick(s.LsLimites, Qt::Key_Delete);
        EXPECT_EQ(s.LsLimites->count(), 2);
        EXPECT_EQ(s.LbNumCod->text(), QStringLiteral("2"));
        s.CmOp[1]->click();
        return s.result();
    });
    // Both B2 and C3 already exist, so each one is asked about: Yes for B2, No for C3.
    prompter().expect(QStringLiteral("Ya existe el código B2"), MsgAnswer::Yes, QStringLiteral("Traspasar Códigos"));
    prompter().expect(QStringLiteral("Ya existe el código C3"), MsgAnswer::No, QStringLiteral("Traspasar Códigos"));
    prompter().expect(kFin);
    Abrir(QStringLiteral("I"), [&](TraspasarCodigos& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Importar Códigos "));
        // Abrir leaves Tag at "T" (see the "IT" recorded by the main-window test), so the caption
        // is CaptionBoton("T").
        EXPECT_EQ(w.CmOp[1]->text(), QStringLiteral("Sele&ccionar..."));
        // Cmp[0] is the source and Cmp[1] the destination. On import the data folder is the
        // destination, and focus starts on the source; on export it is the reverse.
        EXPECT_TRUE(w.Cmp[0]->hasFocus());
        EXPECT_EQ(w.Cmp[1]->text(), app().PathDatos);
        w.Cmp[0]->setText(ficheros);
        w.CmOp[1]->click();
    });
    // ValorRetorno lists each code answered about, joined by "|", in file order.
    EXPECT_EQ(app().ValorRetorno.toString(), QStringLiteral("B2|C3"));
    EXPECT_EQ(app().BDFacturas->scalar(QStringLiteral("SELECT COUNT(*) FROM ConceptosCliente")).toInt64(), 1);
}

TEST_F(VentanasTraspasoTest, CtrlBAbreElSelectorDeCarpetasEnElCampoActual)
{
    // Receives the selector's tag, which carries the folder it starts from.
    QString inicio;
    prompter().onDialog(QStringLiteral("SelecDir"), [&](QDialog& d) {
        auto& s = static_cast<SelecDir&>(d);
        s.show();
        inicio = s.tag();
        s.Cmp->setPlainText(ficheros);
        s.CmOp[1]->click();
        return s.result();
    });
    Abrir(QStringLiteral("E"), [&](TraspasarCodigos& w) {
        w.Cmp[1]->setText(app().PathDatos);
        // Ctrl+B opens the folder selector from the focused field's text and writes the chosen
        // folder back into that field.
        QTest::keyClick(w.Cmp[1], Qt::Key_B, Qt::ControlModifier);
        EXPECT_EQ(inicio, app().PathDatos);
        EXPECT_EQ(w.Cmp[1]->text(), ficheros);
        QTest::keyClick(w.Cmp[1], Qt::Key_Return);  // swallowed: nothing runs
        EXPECT_TRUE(w.Cmp[1]->hasFocus());
    });
    // The selector was the only dialog shown, so the Return above started no export.
    EXPECT_EQ(prompter().dialogsShown(), QStringList{"SelecDir"});
}

TEST_F(VentanasTraspasoTest, LimitesSinNingunLimite)
{
    // Constructing a second window shows that loading clears ValorRetorno. The first window, built
    // before "x" was set, is the one driven below.
    LimitesTra l(app());
    app().ValorRetorno = QStringLiteral("x");
    LimitesTra l2(app());
    EXPECT_TRUE(app().ValorRetorno.toString().isEmpty());  // cleared on load
    Mostrar(l);
    // With Hasta cleared, both limits are empty, which the validation refuses.
    l.Cmp[1]->clear();
    prompter().expect(QStringLiteral("Verificar los siguientes datos:\n\n- Se ha de informar algún límite."),
                      MsgAnswer::Ok, QStringLiteral("Validaciones"));
    // The refused accept keeps the window open and puts focus back on Desde.
    l.CmOp[1]->click();
    EXPECT_TRUE(l.isVisible());
    EXPECT_TRUE(l.Cmp[0]->hasFocus());
    // Escape closes the window without writing a return value.
    QTest::keyClick(l.Cmp[0], Qt::Key_Escape);
    EXPECT_FALSE(l.isVisible());
    EXPECT_TRUE(app().ValorRetorno.toString().isEmpty());
}

TEST_F(VentanasTraspasoTest, ListaSinFicherosSeCierraVacia)
{
    SelecCodigosASCII s(app());
    s.Parametro = ficheros;
    prompter().expect(QStringLiteral("En la partición origen:\n\n") + ficheros
                          + QStringLiteral("\n\nno se ha encontrado ningún código para traspasar ."),
                      MsgAnswer::Ok, QStringLiteral("Traspaso de Códigos"));
    // With no files in the folder, the window reports it while being shown and closes itself,
    // leaving no result.
    Mostrar(s);
    EXPECT_FALSE(s.isVisible());
    EXPECT_TRUE(app().ValorRetorno.toString().isEmpty());
}

TEST_F(VentanasTraspasoTest, EliminarTodasLasLineasDesactivaLosBotones)
{
    prompter().expect(kFin);
    ASSERT_TRUE(TraspasoCodigos::ExportarCodigos(app(), Exportacion(), {"A1", "B2"}, false));
    SelecCodigosASCII s(app());
    s.Parametro = ficheros;
    Mostrar(s);
    ASSERT_EQ(s.LsLimites->count(), 2);
    s.LsLimites->item(0)->setSelected(true);
    s.LsLimites->item(1)->setSelected(true);
    // CmOp[2] deletes every selected line at once.
    s.CmOp[2]->click();
    EXPECT_EQ(s.LsLimites->count(), 0);
    // An empty list disables both accept and delete, and the counter is blanked rather than
    // showing "0".
    EXPECT_FALSE(s.CmOp[1]->isEnabled());
    EXPECT_FALSE(s.CmOp[2]->isEnabled());
    EXPECT_TRUE(s.LbNumCod->text().isEmpty());
}

// ---- The search window ----------------------------------------------------------------------------

TEST_F(VentanasTraspasoTest, BuscarDesdeLaVentana)
{
    Buscar b(app());
    Mostrar(b);
    EXPECT_EQ(b.windowTitle(), QStringLiteral("Buscar ..."));
    // CmOp[2] is not offered in this window.
    EXPECT_TRUE(b.CmOp[2]->isHidden());

    b.Cmp0->setFocus();
    prompter().expect(QStringLiteral("Se ha de informar el valor que se desea buscar."));
    // Return with an empty value warns and leaves focus in the field.
    QTest::keyClick(b.Cmp0, Qt::Key_Return);
    EXPECT_TRUE(b.Cmp0->hasFocus());

    Teclear(b.Cmp0, QStringLiteral("nada así"));
    prompter().expect(QStringLiteral("El valor a buscar no se ha encontrado."));
    QTest::keyClick(b.Cmp0, Qt::Key_Return);
    EXPECT_TRUE(b.Cmp0->hasFocus());

    // Lower case "dos" finds client "Dos"; the next test finds it with "DOS", so the search
    // ignores case.
    EscribirSobre(b.Cmp0, QStringLiteral("dos"));
    QTest::keyClick(b.Cmp0, Qt::Key_Return);
    ASSERT_EQ(b.LsRes->count(), 1);
    EXPECT_EQ(b.LsRes->currentRow(), 0);
    EXPECT_TRUE(b.LsRes->hasFocus());
    // The hint label stays empty until a record is opened.
    EXPECT_TRUE(b.LbTabla->text().isEmpty());

    // Enter on a line opens nothing: "&Ver ..." is hidden.
    QTest::keyClick(b.LsRes, Qt::Key_Return);
    // Return on a result line leaves the record view hidden.
    EXPECT_TRUE(b.CmpVer->isHidden());
}

TEST_F(VentanasTraspasoTest, FichaDelBuscadorLlamadaDirectamente)
{
    Buscar b(app());
    Mostrar(b);
    EscribirSobre(b.Cmp0, QStringLiteral("DOS"));
    b.CmOp[1]->click();
    ASSERT_EQ(b.LsRes->count(), 1);
    // Called directly, the record view opens with the table name first and the matched value
    // selected.
    b.MostrarFicha(b.LsRes->item(0)->text());
    EXPECT_FALSE(b.CmpVer->isHidden());
    EXPECT_TRUE(b.CmpVer->toPlainText().startsWith(QStringLiteral("FICHERO: Contribuyentes\n")));
    EXPECT_EQ(b.CmpVer->textCursor().selectedText(), QStringLiteral("Dos"));
    EXPECT_EQ(b.LbTabla->text(), QStringLiteral("Pulse la tecla Esc para volver a la lista de valores encontrados."));
    QTest::keyClick(b.CmpVer, Qt::Key_Escape);
    EXPECT_TRUE(b.CmpVer->isHidden());
    EXPECT_TRUE(b.LsRes->hasFocus());
    EXPECT_TRUE(b.LbTabla->text().isEmpty());
    EXPECT_TRUE(b.isVisible());
    // A line of "-" opens no record.
    b.MostrarFicha(QStringLiteral("-"));
    EXPECT_TRUE(b.CmpVer->isHidden());
}

// ---- The main window ------------------------------------------------------------------------------

TEST_F(VentanasTraspasoTest, LaVentanaPrincipalLasAbre)
{
    VentanasPrincipal v;
    // The windows are registered before Principal is built, so the menu handlers can open them.
    InstalarVentanas(v);
    Principal principal(app(), v);
    principal.CierreProgramado = false;
    QStringList parametros;
    prompter().onDialog(QStringLiteral("TraspasarCodigos"), [&](QDialog& d) {
        auto& w = static_cast<TraspasarCodigos&>(d);
        // Records Parametro + Tag for each time the code window opens, without running it.
        parametros << w.Parametro + w.Tag;
        return 0;
    });
    prompter().onDialog(QStringLiteral("Buscar"), [](QDialog&) { return 0; });
    // Code menu entries 10 and 15 open import and export (both with tag "T"), and database entry 0
    // opens the search window, in that order.
    principal.MnCod_Click(10);
    principal.MnCod_Click(15);
    principal.MnBD_Click(0);
    EXPECT_EQ(parametros, (QStringList{"IT", "ET"}));
    EXPECT_EQ(prompter().dialogsShown(), (QStringList{"TraspasarCodigos", "TraspasarCodigos", "Buscar"}));
}

}  // namespace
