// The transfer window: its opening (and the sibling database made from its model), the code,
// activity and concept steps with their messages, the concept pick-list, the guard before staging,
// and a whole staging and transfer driven from the keyboard (the routines alone are in
// tests/utilities/traspaso_maz_test.cpp).

#include "utilities/ui/traspaso_qox_maz.h"

#include "app/ventanas_qox.h"
#include "foundation/ui/principal.h"
#include "foundation/colores.h"
#include "foundation/rutinas_gen_tablas.h"
#include "foundation/ui/brw_mnt.h"
#include "foundation/ui/selectores.h"
#include "platform/ui/recordset_table_model.h"
#include "tests/support/test_env.h"
#include "tests/support/ui/mostrar_ventana.h"
#include "tests/support/ui/teclear.h"
#include "tests/utilities/traspaso_maz_fixture.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace TraspasoMaz;
namespace fx = traspaso_maz_fixture;
using W = TraspasoQoxMaz;

namespace {

// Each test starts with colour scheme 1, both programs' data prepared under the test root and MAZ1
// recorded as the last code; the window lives in ventana so that TearDown destroys it before the
// fixture closes the databases.
class TraspasoQoxMazTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        Tema::AsignaColorAPL(app(), 1);
        fx::Preparar(app(), t->folders.root());
        principal_fixture::EscribirVro(app(), "General", "UltimoCodigoQox", "MAZ1");
    }
    void TearDown() override
    {
        ventana.reset();
        fx::Cerrar(app());
        AppTest::TearDown();
    }

    // Makes a new window, replacing any earlier one, shows it and lets its deferred calls run.
    W& Abrir()
    {
        ventana = std::make_unique<W>(app());
        MostrarVentana(*ventana);
        Esperar();
        return *ventana;
    }
    // Lets the calls the window deferred (the activity list, the concept list) run.
    static void Esperar()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // Overwrites field i and lets deferred calls run, without pressing Return.
    void Escribir(int i, const QString& texto)
    {
        EscribirSobre(ventana->Cmp[i], texto);
        Esperar();
    }
    void Intro(int i)
    {
        QTest::keyClick(ventana->Cmp[i], Qt::Key_Return);
        Esperar();
    }
    QWidget* Foco() const { return QApplication::focusWidget(); }

    // The activity list answers with its row `fila` (-1: closed without a pick).
    void ElegirActividad(int fila)
    {
        // The handler also checks the list's title and its first rows; Cancelar with 0 is a close
        // without a pick, and IrAFila, RetornaValor and 1 are a pick.
        prompter().onDialog("BrwMnt", [fila](QDialog& d) {
            auto& b = static_cast<BrwMnt&>(d);
            EXPECT_EQ(b.windowTitle(), "Búsqueda de Actividades");
            EXPECT_EQ(b.Texto(0, 0), "841");
            EXPECT_EQ(b.Texto(1, 1), "Gestoría");
            if (fila < 0) {
                b.Cancelar();
                return 0;
            }
            b.IrAFila(fila);
            b.RetornaValor();
            return 1;
        });
    }

    // Code MAZ1 confirmed, activity 2 and concept 1 taken.
    W& AbrirHastaElCanal()
    {
        // The second activity is queued before Return on the code, so the activity list answers as
        // soon as the taxpayer is taken; Return in the concept list then takes its current line,
        // concept 1.
        auto& w = Abrir();
        ElegirActividad(1);
        Escribir(W::kCodigo, "MAZ1");
        Intro(W::kCodigo);
        EXPECT_EQ(Foco(), w.List1);
        QTest::keyClick(w.List1, Qt::Key_Return);
        Esperar();
        EXPECT_EQ(Foco(), w.Cmp[W::kSerie]);
        return w;
    }

    // Counts the rows of the sibling database's Movimientos table, opening it anew on each call.
    qint64 Movimientos()
    {
        Database maz = AbrirBDMaz(app());
        return maz.scalar("SELECT COUNT(*) FROM [Movimientos]").toInt64();
    }

    std::unique_ptr<W> ventana;
};

TEST_F(TraspasoQoxMazTest, OpensWithTheLastCodeAndKeepsItOnClosing)
{
    app().FicheroIniAyuda = SourceDir() + "data/2023/QOX23.INI";
    auto& w = Abrir();
    EXPECT_EQ(w.windowTitle(), "Traspaso desde Cobrix a Mazerine");
    EXPECT_EQ(w.Cmp[W::kCodigo]->text(), "MAZ1");
    EXPECT_EQ(w.Cmp[W::kNumeroInicial]->text(), "0");
    EXPECT_EQ(w.Cmp[W::kNumeroFinal]->text(), "999999999");
    EXPECT_FALSE(w.Cmp[W::kCodigo]->toolTip().isEmpty());
    EXPECT_EQ(w.ImBrw[1]->toolTip(), " Ctrl+L  Lista de Conceptos ");
    EXPECT_EQ(Foco(), w.Cmp[W::kCodigo]);
    EXPECT_FALSE(w.ImBrw[0]->isHidden());
    // At opening only the code can be used: Ver Facturas shows but is disabled, Traspasar is
    // hidden, activity and concept are disabled and the concept list is hidden.
    EXPECT_FALSE(w.CmOp[1]->isHidden());
    EXPECT_FALSE(w.CmOp[1]->isEnabled());
    EXPECT_TRUE(w.CmOp[2]->isHidden());
    EXPECT_FALSE(w.Cmp[W::kActividad]->isEnabled());
    EXPECT_FALSE(w.Cmp[W::kNumConcepto]->isEnabled());
    EXPECT_TRUE(w.List1->isHidden());
    ASSERT_NE(w.BDMaz(), nullptr);

    // The code is trimmed when it is saved on closing, and closing releases the sibling database.
    Escribir(W::kCodigo, "  MAZ2 ");
    w.CmOp_Click(0);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.BDMaz(), nullptr);
    EXPECT_EQ(principal_fixture::LeerVro(app(), "General", "UltimoCodigoQox"), "MAZ2");
}

TEST_F(TraspasoQoxMazTest, AMissingSiblingIsMadeFromTheModelAndWithoutTheModelTheWindowCloses)
{
    // A missing sibling is made again from the model, and the window stays open.
    const QString ruta = RutaBDMaz(app());
    ASSERT_TRUE(QFile::remove(ruta));
    Abrir();
    EXPECT_TRUE(ventana->isVisible());
    EXPECT_TRUE(QFile::exists(ruta));
    ventana.reset();

    // With neither file, the error is reported under Rutinas Generales with the sibling's path,
    // the window closes Rejected and no sibling is left behind.
    ASSERT_TRUE(QFile::remove(ruta));
    ASSERT_TRUE(QFile::remove(RutaModeloMaz(app())));
    prompter().allowErrorReports();
    auto& w = Abrir();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
    ASSERT_EQ(prompter().errorReports().size(), 1u);
    EXPECT_EQ(prompter().errorReports()[0].module, "Rutinas Generales");
    EXPECT_EQ(prompter().errorReports()[0].routine, "AbrirBDs%()");
    EXPECT_TRUE(prompter().errorReports()[0].description.startsWith("Fichero: " + ruta));
    EXPECT_FALSE(QFile::exists(ruta));
    // The last code stays as it was.
    EXPECT_EQ(principal_fixture::LeerVro(app(), "General", "UltimoCodigoQox"), "MAZ1");
}

TEST_F(TraspasoQoxMazTest, TheCodeTakesTheTaxpayerAndItsActivity)
{
    auto& w = Abrir();
    // Blank: a beep; unknown: a beep and the message.
    Escribir(W::kCodigo, "");
    Intro(W::kCodigo);
    EXPECT_EQ(prompter().beeps, 1);
    prompter().expect(kCodigoNoExiste);
    Escribir(W::kCodigo, "NADA");
    Intro(W::kCodigo);
    EXPECT_EQ(prompter().beeps, 2);
    EXPECT_EQ(Foco(), w.Cmp[W::kCodigo]);

    // Ctrl+L: the clients of the estimates-and-VAT program; the code picked waits for Enter.
    QString tipo;
    // Replaces the browse selector: it records the list type asked for and answers MAZ1.
    Selectores::De(app()).Brw = [&](const QString& t, const QString&, const QString&) {
        tipo = t;
        return QStringLiteral("MAZ1");
    };
    QTest::keyClick(w.Cmp[W::kCodigo], Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(tipo, "EntradaDatosMaz");
    EXPECT_EQ(w.Cmp[W::kCodigo]->text(), "MAZ1");
    // The empty name shows that the picked code is not taken until Enter.
    EXPECT_TRUE(w.Cmp[W::kNom]->text().isEmpty());

    // An activity list closed without a pick sends the focus back to the code.
    ElegirActividad(-1);
    Intro(W::kCodigo);
    EXPECT_EQ(w.Cmp[W::kNom]->text(), "Martín Sanz, Eva");
    // The concepts come with the taxpayer, before any activity is picked, and tag 0 means no
    // activity was taken.
    EXPECT_EQ(w.Conceptos()[14], "Subvenciones");
    EXPECT_EQ(w.TagActividad(), "0");
    EXPECT_EQ(Foco(), w.Cmp[W::kCodigo]);

    // Picked: its description and Contador, then the concept list opens on the empty concept.
    ElegirActividad(1);
    Intro(W::kCodigo);
    EXPECT_EQ(w.Cmp[W::kActividad]->text(), "Gestoría");
    // The tag holds the picked activity's Contador, 2 for row 1.
    EXPECT_EQ(w.TagActividad(), "2");
    EXPECT_FALSE(w.List1->isHidden());
    EXPECT_EQ(Foco(), w.List1);
    QStringList lineas;
    for (int i = 0; i < w.List1->count(); ++i)
        lineas << w.List1->item(i)->text();
    // Each line is the two-digit number, a dash and the concept's description.
    EXPECT_EQ(lineas, (QStringList{"01-  Honorarios", "02-  Otros ingresos", "14-  Subvenciones"}));

    // A taxpayer without activities.
    prompter().expect("No existe información a presentar.", MsgAnswer::Ok, "Buscar");
    Escribir(W::kCodigo, "MAZ2");
    Intro(W::kCodigo);
    EXPECT_EQ(w.Cmp[W::kNom]->text(), "Ruiz Gil");
    EXPECT_EQ(Foco(), w.Cmp[W::kCodigo]);
    EXPECT_FALSE(w.Cmp[W::kActividad]->isEnabled());
}

TEST_F(TraspasoQoxMazTest, TypedConceptsGoFromOneToThirteenAndTheListTakesAnyLine)
{
    auto& w = AbrirHastaElCanal();
    EXPECT_EQ(w.Cmp[W::kNumConcepto]->text(), "1");
    EXPECT_EQ(w.Cmp[W::kConcepto]->text(), "Honorarios");

    // 0 and 14 lie outside the typed range of 1 to 13, and 3 is in range but has no concept; each
    // gives its message, resets the field to 0 and keeps the focus there.
    struct Caso {
        const char* texto;
        QString mensaje;
    } casos[] = {{"0", kRangoConcepto}, {"14", kRangoConcepto}, {"3", kConceptoNoExiste}};
    for (const Caso& c : casos) {
        Escribir(W::kNumConcepto, c.texto);
        prompter().expect(c.mensaje);
        Intro(W::kNumConcepto);
        EXPECT_EQ(w.Cmp[W::kNumConcepto]->text(), "0") << c.texto;
        EXPECT_EQ(Foco(), w.Cmp[W::kNumConcepto]) << c.texto;
    }
    Escribir(W::kNumConcepto, "2");
    Intro(W::kNumConcepto);
    EXPECT_EQ(w.Cmp[W::kConcepto]->text(), "Otros ingresos");
    EXPECT_EQ(Foco(), w.Cmp[W::kSerie]);

    // Ctrl+L on the concept: 14 from the list is taken; Esc in the list goes to the final number.
    w.Cmp[W::kNumConcepto]->setFocus();
    QTest::keyClick(w.Cmp[W::kNumConcepto], Qt::Key_L, Qt::ControlModifier);
    ASSERT_EQ(Foco(), w.List1);
    QTest::keyClick(w.List1, Qt::Key_Escape);
    EXPECT_EQ(Foco(), w.Cmp[W::kNumeroFinal]);
    EXPECT_TRUE(w.List1->isHidden());
    w.Cmp[W::kNumConcepto]->setFocus();
    QTest::keyClick(w.Cmp[W::kNumConcepto], Qt::Key_L, Qt::ControlModifier);
    // Row 2 is concept 14, which the list takes although typing 14 is refused.
    w.List1->setCurrentRow(2);
    QTest::keyClick(w.List1, Qt::Key_Return);
    EXPECT_EQ(w.Cmp[W::kNumConcepto]->text(), "14");
    EXPECT_EQ(w.Cmp[W::kConcepto]->text(), "Subvenciones");
    EXPECT_TRUE(w.List1->isHidden());
}

// Blank bounds are filled back with 0 and 999999999 once the next field is written, and with the
// description filled Ver Facturas is enabled.
TEST_F(TraspasoQoxMazTest, NumberBoundsLeftBlankTakeTheirDefaults)
{
    auto& w = AbrirHastaElCanal();
    Escribir(W::kNumeroInicial, "");
    Escribir(W::kNumeroFinal, "");
    Escribir(W::kDesActividad, "x");
    EXPECT_EQ(w.Cmp[W::kNumeroInicial]->text(), "0");
    EXPECT_EQ(w.Cmp[W::kNumeroFinal]->text(), "999999999");
    EXPECT_TRUE(w.CmOp[1]->isEnabled());
}

TEST_F(TraspasoQoxMazTest, ACodeChangedWithoutEnterStagesNothing)
{
    // Changing the code without Enter drops the activity taken for MAZ1, so Ver Facturas gives
    // kSinActividad, sends the focus to the code and creates no staging table.
    auto& w = AbrirHastaElCanal();
    Escribir(W::kCodigo, "MAZ2");
    // Left with the mouse: the focus passes the disabled fields.
    w.Cmp[W::kSerie]->setFocus();
    Escribir(W::kSerie, "A");
    prompter().expect(kSinActividad);
    w.CmOp_Click(1);
    EXPECT_EQ(Foco(), w.Cmp[W::kCodigo]);
    EXPECT_EQ(w.Modelo()->rowCount(), 0);
    EXPECT_TRUE(w.CmOp[2]->isHidden());
    EXPECT_FALSE(RutinasGen::ExisteTabla(*app().BDTemporal, kTablaTraspaso));
}

TEST_F(TraspasoQoxMazTest, StagesShowsAndTransfersFromTheKeyboard)
{
    auto& w = AbrirHastaElCanal();
    // An initial number above the final one still stages invoices 7, 10 and 5.
    Escribir(W::kSerie, "a");
    Intro(W::kSerie);
    Escribir(W::kNumeroInicial, "10");
    Intro(W::kNumeroInicial);
    Escribir(W::kNumeroFinal, "5");
    Intro(W::kNumeroFinal);
    Escribir(W::kDesActividad, "Trimestre");
    Intro(W::kDesActividad);

    // Invoices 7, 10 and 5 in date order; "&Traspasar" in the place of "&Ver Facturas".
    RecordsetTableModel* m = w.Modelo();
    ASSERT_EQ(m->rowCount(), 3);
    // The first column's header is padded, dates read dd-MM-yyyy and amounts use a decimal comma.
    EXPECT_EQ(m->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "  Número factura");
    EXPECT_EQ(m->data(m->index(0, 0), Qt::DisplayRole).toString(), "7");
    EXPECT_EQ(m->data(m->index(0, 1), Qt::DisplayRole).toString(), "15-01-2023");
    EXPECT_EQ(m->data(m->index(0, 4), Qt::DisplayRole).toString(), "106,00");
    EXPECT_TRUE(w.CmOp[1]->isHidden());
    EXPECT_FALSE(w.CmOp[2]->isHidden());
    EXPECT_EQ(Foco(), w.CmOp[2]);

    // Space on the focused Traspasar button runs the transfer.
    QTest::keyClick(w.CmOp[2], Qt::Key_Space);
    Esperar();
    EXPECT_EQ(Movimientos(), 3);
    {
        Database maz = AbrirBDMaz(app());
        // Invoice 5 carries activity 2, concept 1 and the description typed in the window.
        Recordset r = maz.query("SELECT * FROM [Movimientos] WHERE NumeroFactura = 5");
        r.moveFirst();
        EXPECT_EQ(r.field("NumeroActividad").toInt64(), 2);
        EXPECT_EQ(r.field("NumConcepto").toInt64(), 1);
        EXPECT_EQ(r.field("Concepto").toString(), "Honorarios");
        EXPECT_EQ(r.field("Comentario").toString(), "Trimestre");
    }
    // No closing message; the code has the focus and the rest is cleared.
    EXPECT_EQ(Foco(), w.Cmp[W::kCodigo]);
    EXPECT_EQ(m->rowCount(), 0);
    EXPECT_TRUE(w.CmOp[2]->isHidden());
    EXPECT_TRUE(w.Cmp[W::kActividad]->text().isEmpty());
    EXPECT_TRUE(w.Cmp[W::kConcepto]->text().isEmpty());
    EXPECT_EQ(w.TagActividad(), "0");

    // An empty range: the message, and "&Ver Facturas" stays.
    ElegirActividad(0);
    Intro(W::kCodigo);
    QTest::keyClick(w.List1, Qt::Key_Return);
    Escribir(W::kSerie, "Z");
    prompter().expect(kSinRegistros);
    w.CmOp_Click(1);
    EXPECT_EQ(m->rowCount(), 0);
    EXPECT_FALSE(w.CmOp[1]->isHidden());
}

TEST_F(TraspasoQoxMazTest, TheMainWindowOpensItOnlyWithTheSiblingsProgram)
{
    VentanasPrincipal v;
    InstalarVentanas(v);
    Principal principal(app(), v);
    principal.CierreProgramado = false;
    prompter().onDialog("TraspasoQoxMaz", [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Traspaso desde Cobrix a Mazerine");
        return 0;
    });
    // Option 14 first shows the unavailable message and opens nothing; once a MAZ2023 file exists
    // in the program folder, it opens the window.
    prompter().expect("No está disponible la aplicación de Mazerine 2023 para realizar el traspaso.");
    principal.LbOp_Click(14);
    EXPECT_TRUE(prompter().dialogsShown().isEmpty());
    principal_fixture::CrearFichero(app().PathAplicacion + "MAZ2023");
    principal.LbOp_Click(14);
    EXPECT_EQ(prompter().dialogsShown(), QStringList{"TraspasoQoxMaz"});
}

}  // namespace
