// The range windows of the billing listings: first values, the date completion on Enter, the
// checks of "&Listar" with their messages, the lists of the journal and a listing from each window
// (the listings themselves are in tests/collections/listados_facturacion_test.cpp).

#include "collections/ui/limites_listados.h"

#include "foundation/bases_datos.h"
#include "foundation/ui/principal.h"
#include "foundation/ui/principal_opciones.h"
#include "foundation/ui/selectores.h"
#include "platform/db/database.h"
#include "tests/foundation/principal_fixture.h"
#include "tests/support/test_env.h"
#include "tests/support/ui/mostrar_ventana.h"
#include "tests/support/ui/teclear.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <tuple>

using namespace ListadosFacturacion;

namespace {

// Tests the three range windows of the billing listings (journal, summary and incidents) through
// keys, clicks and the main window's options. SetUp opens the program with a temporary database
// and seeds bank 2, taxpayer C1 and, for C1, one invoice of 01-03 remitted to bank 2 plus one
// incident of 01-03, so a range reaching March has rows. Abrir replaces and shows the window held
// in ventana. Escribir types into a field of that window through BorrarYTeclear, and Foco reads
// the application's focus widget. Prints are checked through t->impresion->jobs and messages
// through prompter().
class LimitesListadosTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        principal_fixture::ProgramaAbierto(app(), t->folders.root());
        // A fatal failure in SetUp skips the test body, so no test runs without the temporary
        // database.
        ASSERT_TRUE(RutinasGen::AbrirBDTemp(app(), RutinasGen::RutaBDTemporal(app()), app().BDTemporal));
        // Bank 2 is the only bank seeded, so the journal accepts "2" and refuses "A1".
        app().BDFacturas->execute(QStringLiteral("INSERT INTO [Bancos] (Asesor, CodigoBanco, NombreBanco) VALUES (0, 2, 'Dos')"));
        app().BDGeneral->execute(QStringLiteral("INSERT INTO [Contribuyentes] (Codigo, Apellido1, Apl1, Apl2, Apl3, Apl4, "
                                                "Apl5) VALUES ('C1', 'Ibáñez', 0, 0, 1, 0, 0)"));
        // One invoice of C1 in March, remitted to bank 2: the listings below have a row to show.
        app().BDFacturas->execute(QStringLiteral(
            "INSERT INTO [Cabeceras] (Asesor, CanalFactura, NumeroFactura, FechaFactura, Codigo, Apellido1, "
            "BancoAsesorRemesa, TotalFactura) VALUES (0, 'A', 1, '2023-03-01', 'C1', 'Ibáñez', 2, 1210000)"));
        // The incident's date 01-03 decides the incidents test: 01-01 to 28-02 finds no record,
        // and 01-01 to 31-03 finds one row.
        app().BDFacturas->execute(QStringLiteral(
            "INSERT INTO [Incidencias] (Asesor, Codigo, Concepto, FechaIncidencia, DescripcionConcepto, "
            "ImporteConcepto, ImporteProvision, ImporteSuplidos) VALUES (0, 'C1', 'X', '2023-03-01', 'Consulta', 300000, 0, 0)"));
    }
    void TearDown() override
    {
        // Reverse of SetUp: the window goes before the databases are closed.
        ventana.reset();
        app().BDTemporal.reset();
        RutinasGen::CerrarBDs(app());
        AppTest::TearDown();
    }

    template <class V>
    V& Abrir()
    {
        // Assigning destroys any earlier window. The concrete reference returned gives tests the
        // members of V, while ventana keeps the shared base type.
        ventana = std::make_unique<V>(app());
        MostrarVentana(*ventana);
        return static_cast<V&>(*ventana);
    }
    void Escribir(int i, const QString& texto) { BorrarYTeclear(ventana->Cmp[i], texto); }
    QWidget* Foco() const { return QApplication::focusWidget(); }

    // Held as the base type so Escribir can reach Cmp in any of the three windows.
    std::unique_ptr<LimitesListado> ventana;
};

TEST_F(LimitesListadosTest, JournalStartsWithItsFirstValuesAndCompletesDates)
{
    app().FicheroIniAyuda = SourceDir() + QStringLiteral("data/2023/QOX23.INI");
    auto& w = Abrir<LimitesDiario>();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Listado Diario de Cobrix"));
    EXPECT_TRUE(w.Cmp[kBanco]->toolTip().startsWith(QStringLiteral("Número del banco de remesa")));
    // Expected first values of the six journal fields, in field order.
    const QStringList esperado{QStringLiteral("01-01"), QStringLiteral("15-06"), QString(),
                               QStringLiteral("ZZZZZZZZZ"), QString(), QString()};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(w.Cmp[i]->text(), esperado[i]) << i;
    EXPECT_TRUE(w.LbNotas->text().startsWith(QStringLiteral("NOTAS :\n(1) Si no se informa el canal")));
    EXPECT_EQ(Foco(), w.Cmp[0]);

    // Four digits "0103" become "01-03" on Enter, and the focus moves to the next field.
    Escribir(0, QStringLiteral("0103"));
    QTest::keyClick(w.Cmp[0], Qt::Key_Return);
    EXPECT_EQ(w.Cmp[0]->text(), QStringLiteral("01-03"));
    EXPECT_EQ(Foco(), w.Cmp[1]);

    // "3102" is no date: the message is shown, the field is emptied and the focus stays on it.
    prompter().expect(kFechaIncorrecta, MsgAnswer::Ok, kTituloInformacion);
    Escribir(1, QStringLiteral("3102"));
    QTest::keyClick(w.Cmp[1], Qt::Key_Return);
    EXPECT_TRUE(w.Cmp[1]->text().isEmpty());
    EXPECT_EQ(Foco(), w.Cmp[1]);

    // Code fields take letters, digits and "-" only.
    Escribir(2, QStringLiteral("C-1'*"));
    EXPECT_EQ(w.Cmp[2]->text(), QStringLiteral("C-1"));
}

// The date fields of the three windows take a date typed with its year, which Enter brings to
// "dd-mm".
TEST_F(LimitesListadosTest, DateFieldsTakeADateTypedWithTheYear)
{
    const std::function<LimitesListado&()> ventanas[] = {
        [&]() -> LimitesListado& { return Abrir<LimitesDiario>(); },
        [&]() -> LimitesListado& { return Abrir<LimitesResumen>(); },
        [&]() -> LimitesListado& { return Abrir<LimitesIncidencias>(); },
    };
    for (const auto& abrir : ventanas) {
        LimitesListado& w = abrir();
        // Each field keeps the text exactly as typed until Enter, which reduces it to day and
        // month: "1/3/2023" becomes "01-03" and "31-12-2023" becomes "31-12".
        for (const auto& [campo, texto, fecha] : {std::tuple{0, "1/3/2023", "01-03"}, {1, "31-12-2023", "31-12"}}) {
            Escribir(campo, QString::fromLatin1(texto));
            EXPECT_EQ(w.Cmp[campo]->text(), QString::fromLatin1(texto)) << w.objectName().toStdString();
            QTest::keyClick(w.Cmp[campo], Qt::Key_Return);
            EXPECT_EQ(w.Cmp[campo]->text(), QString::fromLatin1(fecha)) << w.objectName().toStdString();
        }
        EXPECT_TRUE(prompter().shown().empty());
    }
}

// A date typed as four digits is taken when the field is left, as on Enter: after a click on
// "&Listar" the fields show the dates and the period typed is listed.
TEST_F(LimitesListadosTest, DateDigitsAreTakenWhenTheFieldIsLeftWithAClick)
{
    const std::function<LimitesListado&()> ventanas[] = {
        [&]() -> LimitesListado& { return Abrir<LimitesDiario>(); },
        [&]() -> LimitesListado& { return Abrir<LimitesResumen>(); },
        [&]() -> LimitesListado& { return Abrir<LimitesIncidencias>(); },
    };
    // The job list is not emptied between windows, so the expected count grows by one for each
    // window.
    std::size_t listados = 0;
    for (const auto& abrir : ventanas) {
        LimitesListado& w = abrir();
        SCOPED_TRACE(w.objectName().toStdString());
        Escribir(0, QStringLiteral("0101"));
        // Clicking the second field takes focus from the first, which turns "0101" into "01-01"
        // just as Enter would.
        QTest::mouseClick(w.Cmp[1], Qt::LeftButton);
        EXPECT_EQ(w.Cmp[0]->text(), QStringLiteral("01-01"));
        Escribir(1, QStringLiteral("3103"));
        // The click on Listar first converts "3103" to "31-03". The period 01-01 to 31-03 covers
        // the seeded March rows, so each window prints one job.
        QTest::mouseClick(w.CmOp[1], Qt::LeftButton);
        EXPECT_EQ(w.Cmp[1]->text(), QStringLiteral("31-03"));
        EXPECT_EQ(t->impresion->jobs.size(), ++listados);
    }
    // A text that is no date stays as typed for the button's check to name.
    LimitesListado& w = Abrir<LimitesIncidencias>();
    // "3102" is no date, so it stays as typed. The button's check then names the first date and
    // returns the focus to that field.
    Escribir(0, QStringLiteral("3102"));
    prompter().expect(QStringLiteral("La fecha inicial no es correcta."), MsgAnswer::Ok, kTituloValidar);
    QTest::mouseClick(w.CmOp[1], Qt::LeftButton);
    EXPECT_EQ(w.Cmp[0]->text(), QStringLiteral("3102"));
    EXPECT_EQ(Foco(), w.Cmp[0]);
}

TEST_F(LimitesListadosTest, JournalChecksListsAndStaysOpen)
{
    auto& w = Abrir<LimitesDiario>();
    QStringList pedidos;
    Selectores::De(app()).Brw = [&](const QString& tipo, const QString&, const QString&) {
        pedidos << tipo;
        return tipo == QStringLiteral("Bancos") ? QStringLiteral("2") : QStringLiteral("C1");
    };
    w.Cmp[kBanco]->setFocus(Qt::OtherFocusReason);
    // Only the picture beside the focused bank field is shown.
    EXPECT_FALSE(w.ImBrw[2]->isHidden());
    EXPECT_TRUE(w.ImBrw[0]->isHidden());
    QTest::keyClick(w.Cmp[kBanco], Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(w.Cmp[kBanco]->text(), QStringLiteral("2"));
    w.Cmp[kCodigoF]->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(w.Cmp[kCodigoF], Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(w.Cmp[kCodigoF]->text(), QStringLiteral("C1"));
    // Ctrl+L asks for "Bancos" in the bank field and "EntradaDatos" in the code field, in that
    // order.
    EXPECT_EQ(pedidos, (QStringList{QStringLiteral("Bancos"), QStringLiteral("EntradaDatos")}));

    Escribir(kBanco, QStringLiteral("A1"));
    prompter().expect(QStringLiteral("El número de remesa informado no existe."), MsgAnswer::Ok, kTituloInformacion);
    // A refused bank prints nothing and returns the focus to the bank field.
    w.CmOp[1]->click();
    EXPECT_EQ(Foco(), w.Cmp[kBanco]);
    EXPECT_TRUE(t->impresion->jobs.empty());

    Escribir(kBanco, QStringLiteral("2"));
    w.CmOp[1]->click();
    ASSERT_EQ(t->impresion->jobs.size(), 1u);
    EXPECT_EQ(t->impresion->jobs[0].orientation, QPageLayout::Portrait);
    // A successful listing leaves the window open with the focus back on the first field, ready
    // for another run.
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(Foco(), w.Cmp[0]);

    QTest::keyClick(w.Cmp[0], Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(LimitesListadosTest, SummaryOrdersByNameAtFirstAndIgnoresCtrlLInTheChannel)
{
    auto& w = Abrir<LimitesResumen>();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Listado Resumen Facturas"));
    EXPECT_TRUE(w.Op[1]->isChecked());
    EXPECT_EQ(w.Op[0]->text(), QStringLiteral("N.I.F."));
    EXPECT_EQ(w.Op[2]->text(), QStringLiteral("Código"));
    EXPECT_TRUE(w.Cmp[0]->text().isEmpty());
    EXPECT_EQ(w.Cmp[1]->text(), QStringLiteral("15-06"));
    bool pedido = false;
    // Ctrl+L in the channel field must not reach the picker at all.
    Selectores::De(app()).Brw = [&](const QString&, const QString&, const QString&) { pedido = true; return QString(); };
    w.Cmp[2]->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(w.Cmp[2], Qt::Key_L, Qt::ControlModifier);
    EXPECT_FALSE(pedido);

    // The summary opens with an empty first date, so Listar refuses until "01-01" is typed. The
    // listing that follows is printed landscape, while the journal prints portrait.
    prompter().expect(QStringLiteral("La fecha inicial no es correcta."), MsgAnswer::Ok, kTituloValidar);
    w.CmOp[1]->click();
    EXPECT_EQ(Foco(), w.Cmp[0]);
    Escribir(0, QStringLiteral("01-01"));
    w.CmOp[1]->click();
    ASSERT_EQ(t->impresion->jobs.size(), 1u);
    EXPECT_EQ(t->impresion->jobs[0].orientation, QPageLayout::Landscape);
}

TEST_F(LimitesListadosTest, IncidentsReportAnEmptyPeriodAndListAnother)
{
    auto& w = Abrir<LimitesIncidencias>();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Listado Incidencias"));
    EXPECT_EQ(w.Cmp[1]->text(), QStringLiteral("15-06"));
    Escribir(0, QStringLiteral("01-01"));
    Escribir(1, QStringLiteral("28-02"));
    // No incident falls in 01-01 to 28-02, so the empty-period message is shown and nothing
    // prints.
    prompter().expect(kSinRegistros);
    w.CmOp[1]->click();
    EXPECT_TRUE(t->impresion->jobs.empty());
    Escribir(1, QStringLiteral("31-03"));
    w.CmOp[1]->click();
    ASSERT_EQ(t->impresion->jobs.size(), 1u);
    EXPECT_EQ(t->impresion->jobs[0].rows, 1);
}

TEST_F(LimitesListadosTest, TheMainWindowOptionsOpenTheThreeWindows)
{
    // Each option's slot is wired to open its window modally, so the options open the real
    // windows.
    VentanasPrincipal v;
    v.LimitesDiario = AbrirModal<LimitesDiario>;
    v.LimitesResumen = AbrirModal<LimitesResumen>;
    v.LimitesIncidencias = AbrirModal<LimitesIncidencias>;
    Principal principal(app(), v);
    principal.CierreProgramado = false;
    QStringList abiertas;
    for (const QString& nombre : {LimitesDiario::Nombre, LimitesResumen::Nombre, LimitesIncidencias::Nombre})
        prompter().onDialog(nombre, [&abiertas](QDialog& d) {
            abiertas << d.objectName();
            return 0;
        });
    for (int opcion : {9, 10, 11})
        principal.LbOp_Click(opcion);
    // Three clicks must open the three windows, one each, in exactly this order.
    EXPECT_EQ(abiertas, (QStringList{LimitesDiario::Nombre, LimitesResumen::Nombre, LimitesIncidencias::Nombre}));
}

}  // namespace
