// The client list's range window, the card window and the print options of the maintenance
// windows, offscreen with scripted answers, on the data folder of tests/collections/ficha_fixture.h.

#include "collections/ui/ficha.h"
#include "collections/ui/limites_cod.h"

#include "clients/ui/bancos.h"
#include "clients/ui/conceptos_cli.h"
#include "clients/ui/conceptos_gen.h"
#include "clients/ui/entrada_datos.h"
#include "foundation/ui/selectores.h"
#include "tests/collections/ficha_fixture.h"
#include "tests/support/ui/imprimir_a_pdf.h"
#include "tests/support/ui/mostrar_ventana.h"
#include "tests/support/ui/teclear.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

namespace {

using namespace RutinasImp;

// Fixture over the data folder that records each client search the windows ask for and answers it
// with a scripted key, so tests can check both the request and its effect.
class VentanasFichaTest : public ficha_fixture::FichaTest {
protected:
    void SetUp() override
    {
        FichaTest::SetUp();
        // Listings are installed before any window opens, so the print commands below have
        // something to run.
        InstalarListados(app());
        // Replaces the search selector: each call is logged as "tipo|codigo" and answered with
        // whatever ClaveBrw holds at that moment, so a test sets ClaveBrw before the key that
        // triggers the search.
        Selectores::De(app()).Brw = [this](const QString& tipo, const QString& codigo, const QString&) {
            Busquedas << tipo + QLatin1Char('|') + codigo;
            return ClaveBrw;
        };
    }
    QWidget* Foco() const { return QApplication::focusWidget(); }
    // Focus is given first because EscribirSobre types through the keyboard, and keystrokes only
    // reach the focused widget.
    void Escribir(QLineEdit* c, const QString& texto)
    {
        c->setFocus(Qt::OtherFocusReason);
        EscribirSobre(c, texto);
    }
    // Each job becomes "vista:" or "impresa:" plus its title, so one comparison checks both the
    // order of the jobs and whether each was previewed or printed.
    QStringList Titulos() const
    {
        QStringList t;
        for (const auto& j : t_jobs())
            t << (j.preview ? QStringLiteral("vista:") : QStringLiteral("impresa:")) + j.title;
        return t;
    }
    // Jobs accumulate over the whole test, so later checks count from the earlier total.
    const std::vector<RecordingPrintService::Job>& t_jobs() const { return t->impresion->jobs; }

    // Filled by the selector lambda in SetUp, one entry per search.
    QStringList Busquedas;
    // Empty by default; the tests treat an empty key as a cancelled search.
    QString ClaveBrw;
};

TEST_F(VentanasFichaTest, LimitesCodStartsBlankToZAndAnswersThePaddedRange)
{
    // The help file is set before the window is built, because the tooltip checked below comes
    // from it.
    app().FicheroIniAyuda = SourceDir() + QStringLiteral("data/2023/QOX23.INI");
    LimitesCod w(app());
    MostrarVentana(w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Seleccionar Clientes ..."));
    EXPECT_TRUE(w.Cmp[1]->toolTip().startsWith(QStringLiteral("Último código de cliente que se lista")));
    EXPECT_EQ(w.Cmp[0]->text(), QString());
    // The upper limit starts as nine Z characters, the same width the answer below pads each code
    // to.
    EXPECT_EQ(w.Cmp[1]->text(), QStringLiteral("ZZZZZZZZZ"));
    EXPECT_TRUE(w.Op[2]->isChecked());
    EXPECT_EQ(Foco(), w.Cmp[0]);
    // The list button stands beside the focused limit.
    EXPECT_TRUE(w.ImBrw->isVisible());
    EXPECT_GT(w.ImBrw->x(), w.Cmp[0]->geometry().right());
    // The button's top sits above the middle of the first field, so it is level with it rather
    // than below it.
    EXPECT_LT(w.ImBrw->y(), w.Cmp[0]->y() + w.Cmp[0]->height() / 2);

    QTest::keyClick(w.Cmp[0], Qt::Key_Return);
    EXPECT_EQ(Foco(), w.Cmp[1]);
    // Once Return moves focus on, the button follows to the second limit and ends below the first
    // field.
    EXPECT_GT(w.ImBrw->y(), w.Cmp[0]->geometry().bottom());

    // Ctrl+L lists the clients and puts the one picked into that limit.
    ClaveBrw = QStringLiteral("C3");
    QTest::keyClick(w.Cmp[1], Qt::Key_L, Qt::ControlModifier);
    // The search receives the field's current text as its code, here the default upper limit.
    EXPECT_EQ(Busquedas, QStringList{QStringLiteral("EntradaDatos|ZZZZZZZZZ")});
    EXPECT_EQ(w.Cmp[1]->text(), QStringLiteral("C3"));

    // Both limits blank: the check, and the window stays.
    Escribir(w.Cmp[0], QStringLiteral("  "));
    Escribir(w.Cmp[1], QString());
    // The validation message is scripted before the click, answered with Ok, and the window must
    // stay open afterwards.
    prompter().expect(QStringLiteral("- Se ha de informar algún límite."), MsgAnswer::Ok, kTituloValidaciones);
    w.CmOp[1]->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(Foco(), w.Cmp[0]);
    EXPECT_EQ(app().ValorRetorno.toString(), QString());

    Escribir(w.Cmp[0], QStringLiteral("C4"));
    Escribir(w.Cmp[1], QStringLiteral("C1"));
    w.Op[0]->click();
    // Return in the last limit accepts just as the list button does.
    QTest::keyClick(w.Cmp[1], Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // Each code is padded to nine characters, so "C4" plus seven spaces, then the option picked by
    // Op[0]. The reversed range C4 to C1 is passed on as typed, not swapped.
    EXPECT_EQ(app().ValorRetorno.toString(), QStringLiteral("C4       ,C1       ,Nif"));
}

TEST_F(VentanasFichaTest, EscCancelsLimitesCodLikeSalir)
{
    // Runs the same checks once with Escape and once with the exit button.
    for (bool esc : {true, false}) {
        // A leftover value is set first, so the check below shows that cancelling clears it rather
        // than leaving it alone.
        app().ValorRetorno = QStringLiteral("antes");
        LimitesCod w(app());
        MostrarVentana(w);
        Escribir(w.Cmp[0], QStringLiteral("C2"));
        if (esc)
            QTest::keyClick(w.Cmp[0], Qt::Key_Escape);
        else
            w.CmOp[0]->click();
        EXPECT_FALSE(w.isVisible()) << esc;
        EXPECT_EQ(w.result(), QDialog::Rejected) << esc;
        EXPECT_EQ(app().ValorRetorno.toString(), QString()) << esc;
    }
}

TEST_F(VentanasFichaTest, TheClientListFromItsWindow)
{
    // Accepted with a range typed backwards: the clients between, in descending order.
    prompter().onDialog(LimitesCod::Nombre, [](QDialog& d) {
        // The scripted handler fills and accepts the window itself, standing in for a user.
        auto& w = static_cast<LimitesCod&>(d);
        w.Cmp[0]->setText(QStringLiteral("C3"));
        w.Cmp[1]->setText(QStringLiteral("C1"));
        w.CmOp[1]->click();
        return static_cast<int>(QDialog::Accepted);
    });
    ListadoContribuyentes(app(), nullptr);
    ASSERT_EQ(Titulos(), QStringList{QStringLiteral("vista:Listado de Clientes")});
    // C1 to C3 gives three rows; C3 is Álvarez and C1 is Ibáñez, so Álvarez appearing first shows
    // the descending order.
    EXPECT_EQ(t_jobs()[0].rows, 3);
    EXPECT_LT(PdfTexto.indexOf(QStringLiteral("Álvarez")), PdfTexto.indexOf(QStringLiteral("Ibáñez")));
    // After the listing the return value is empty again, so it does not carry over to the next
    // caller.
    EXPECT_EQ(app().ValorRetorno.toString(), QString());

    // Left with "&Salir": nothing listed.
    prompter().onDialog(LimitesCod::Nombre, [](QDialog& d) {
        static_cast<LimitesCod&>(d).CmOp[0]->click();
        return static_cast<int>(QDialog::Rejected);
    });
    ListadoContribuyentes(app(), nullptr);
    // Still one job: the earlier preview, and nothing new.
    EXPECT_EQ(t_jobs().size(), 1u);
}

TEST_F(VentanasFichaTest, TheCardWindowPrintsWhatIsTickedAndStaysOpen)
{
    // Counts calls to the handler, which must happen exactly once even though the window prints
    // twice.
    int mostradas = 0;
    prompter().onDialog(Ficha::Nombre, [&](QDialog& d) {
        auto& w = static_cast<Ficha&>(d);
        MostrarVentana(w);
        ++mostradas;
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Listado de la Ficha"));
        // The code sits between two spaces on each side in the label.
        EXPECT_EQ(w.LbCod->text(), QStringLiteral("Código  C1  "));
        for (QCheckBox* c : w.ChOp)
            EXPECT_TRUE(c->isChecked());
        EXPECT_FALSE(w.OpPortada->isChecked());

        // Ticking the cover adds it to the four sections, giving the four printed jobs checked
        // after the window closes.
        w.OpPortada->click();
        prompter().expect(kFichaEnviada);
        w.CmOp[1]->click();
        // Printing does not close the window.
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(app().informesFicha);  // loaded while the window is open

        // Clicking every box unticks them all, so the second print finds no section and prints
        // nothing; only the first print's jobs appear in the titles.
        for (QCheckBox* c : w.ChOp)
            c->click();
        prompter().expect(kSinApartados);
        w.CmOp[1]->click();

        // Escape closes the card window even with focus on a radio button.
        QTest::keyClick(w.OpPortada, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
        return w.result();
    });
    AbrirFicha(app(), QStringLiteral("C1"), QStringLiteral("Ibáñez Ruiz Ana"), nullptr);
    EXPECT_EQ(mostradas, 1);
    EXPECT_EQ(Titulos(), (QStringList{QStringLiteral("impresa:Ficha - Portada"),
                                      QStringLiteral("impresa:Ficha - Datos del Cliente"),
                                      QStringLiteral("impresa:Ficha - Conceptos"),
                                      QStringLiteral("impresa:Ficha - Incidencias")}));
    EXPECT_FALSE(app().informesFicha);  // released when the window closed
}

TEST_F(VentanasFichaTest, TheCardPrintedToAFileKeepsTheCoverAndEverySection)
{
    const QString pdf = t->folders.root() + QStringLiteral("ficha.pdf");
    // The file's message alone: nothing went to a printer.
    ImprimirAPdf(app(), prompter(), pdf);
    ApartadosFicha que;
    que.Portada = true;
    EXPECT_EQ(ImprimirFicha(app(), QStringLiteral("C1"), QStringLiteral("Ibáñez Ruiz Ana"), que), ResultadoFicha::Impresa);
    EXPECT_EQ(prompter().shown().size(), 1u);

    // The "-" argument makes pdftotext write to standard output, and -layout keeps the page breaks
    // as form feeds.
    const QString texto = SalidaDe(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    for (const char* parte : {"FICHA del CLIENTE", "Datos Identificativos", "Datos del Concepto", "Datos de la Incidencia"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(parte))) << parte << "\n" << texto.toStdString();
    // Each form feed starts a page; empty pieces are dropped.
    const QStringList paginas = texto.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    EXPECT_GE(paginas.size(), 4);
    EXPECT_TRUE(paginas.front().contains(QStringLiteral("FICHA del CLIENTE"))) << "the cover comes first";
    const QRegularExpressionMatch hojas =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(SalidaDe(QStringLiteral("pdfinfo"), {pdf}));
    // The page count from pdfinfo must equal the number of non-empty text pages, so no page comes
    // out blank.
    EXPECT_EQ(hojas.captured(1).toInt(), paginas.size());
}

TEST_F(VentanasFichaTest, TheMainWindowsCardOpensOnEachClientPickedThatExists)
{
    QStringList vistas;
    prompter().onDialog(Ficha::Nombre, [&](QDialog& d) {
        auto& w = static_cast<Ficha&>(d);
        vistas << w.Tag + QLatin1Char('|') + w.Parametro;
        return static_cast<int>(QDialog::Rejected);
    });
    // Three picks separated by semicolons; XX matches no client, so only C1 and C3 open a card.
    ClaveBrw = QStringLiteral("C1;XX;C3");
    ListarFichasClientes(app(), nullptr);
    // The search for the card starts with an empty code.
    EXPECT_EQ(Busquedas, QStringList{QStringLiteral("EntradaDatos|")});
    EXPECT_EQ(vistas, (QStringList{QStringLiteral("C1|Ibáñez Ruiz Ana"), QStringLiteral("C3|Álvarez Pons Marta")}));

    // An empty key means the search was cancelled, so no card opens and the count stays at two.
    ClaveBrw.clear();  // cancelled
    ListarFichasClientes(app(), nullptr);
    EXPECT_EQ(vistas.size(), 2);
}

TEST_F(VentanasFichaTest, TheClientsWindowsSummarySavesThenOpensTheCard)
{
    EntradaDatos w(app());
    MostrarVentana(w);
    ASSERT_EQ(w.TextoCmp(0), QStringLiteral("C1"));
    w.Campo(4)->setFocus();
    // Changes the name field so the card shortcut finds unsaved data.
    EscribirSobre(qobject_cast<QLineEdit*>(w.Campo(4)), QStringLiteral("Ana María"));
    QString vista;
    prompter().onDialog(Ficha::Nombre, [&](QDialog& d) {
        auto& f = static_cast<Ficha&>(d);
        vista = f.Tag + QLatin1Char('|') + f.Parametro;
        return static_cast<int>(QDialog::Rejected);
    });
    QTest::keyClick(w.Campo(4), Qt::Key_F, Qt::ControlModifier);
    // The card gets the surname, a comma and the new name, so it reads the data as saved, not the
    // old record.
    EXPECT_EQ(vista, QStringLiteral("C1|Ibáñez Ruiz, Ana María"));
    EXPECT_EQ(app().BDGeneral->scalar(QStringLiteral("SELECT Nombre FROM [Contribuyentes] WHERE Codigo='C1'")).toString(),
              QStringLiteral("Ana María"));
    // The save clears the modified flag, and focus returns to the field that was being edited.
    EXPECT_FALSE(w.Modificado());
    EXPECT_EQ(Foco(), w.Campo(4));
    w.Cerrar();
}

TEST_F(VentanasFichaTest, TheMaintenanceWindowsPreviewTheirLists)
{
    {
        Bancos w(app());
        MostrarVentana(w);
        QTest::keyClick(w.Campo(2), Qt::Key_F, Qt::ControlModifier);
        w.Cerrar();
    }
    {
        // This window is opened for client C1, so its list covers only that client's concepts.
        ConceptosCli w(app(), QStringLiteral("C1"));
        MostrarVentana(w);
        QTest::keyClick(w.Campo(1), Qt::Key_F, Qt::ControlModifier);
        EXPECT_TRUE(PdfTexto.simplified().contains(QStringLiteral("Código C1 - Ibáñez Ruiz, Ana")));
        EXPECT_TRUE(PdfTexto.contains(QStringLiteral("Cuota mensual")));
        EXPECT_FALSE(PdfTexto.contains(QStringLiteral("Otra")));  // another client's concept
        EXPECT_FALSE(app().informesFicha);  // released after the card
        w.Cerrar();
    }
    {
        ConceptosGen w(app());
        MostrarVentana(w);
        // The third button previews the list and then leaves focus on the grid.
        w.CmOp[2]->click();
        EXPECT_EQ(Foco(), static_cast<QWidget*>(w.Dg));
        w.close();
    }
    // One preview per window, in the order the windows were opened.
    EXPECT_EQ(Titulos(), (QStringList{QStringLiteral("vista:Listado de Bancos"), QStringLiteral("vista:Ficha - Conceptos"),
                                      QStringLiteral("vista:Listado de Conceptos Generales")}));
}

}  // namespace
