// The invoice generation window: its defaults, the Enter checks of the date and series fields, the
// checks of "&Generar", the client pickers, and a run started from it.

#include "invoicing/ui/generacion_fac.h"

#include "foundation/rutinas_gen_ini.h"
#include "platform/core/ini_file.h"
#include "tests/invoicing/ui/generacion_ventanas_fixture.h"
#include "tests/support/ui/mostrar_ventana.h"
#include "tests/support/ui/teclear.h"
#include "tests/support/test_env.h"
#include "foundation/ui/selectores.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace GeneracionFac;
namespace gv = generacion_ventanas;

namespace {

// Fields that pass every check.
TextosCampos CamposCorrectos()
{
    TextosCampos c;
    c[kCodigoI] = QStringLiteral("C001");
    c[kCodigoF] = QStringLiteral("C999");
    c[kFechaFactura] = QStringLiteral("30-06");
    c[kCanal] = QStringLiteral("A");
    c[kNumeroFactura] = QStringLiteral("7");
    for (int i = 0; i < 5; ++i)
        c[kCodigoSeleccion1 + i] = QStringLiteral("No");
    return c;
}

TEST(GeneracionFacRutinas, DatesAreDaysAndMonthsOfTheFiscalYear)
{
    const std::pair<const char*, const char*> intro[] = {
        {"3103", "31-03"}, {"0103", "01-03"}, {"31-03", "31-03"}, {"1/3", "01-03"}, {"", ""},
        {"  ", ""},        {"3102", nullptr}, {"2902", nullptr},  {"31-13", nullptr},
        {"abc", nullptr},  {"15-06-2023", nullptr},
    };
    for (const auto& [texto, esperado] : intro) {
        const std::optional<QString> r = CompletarFecha(QString::fromUtf8(texto));
        if (esperado) {
            ASSERT_TRUE(r.has_value()) << texto;
            EXPECT_EQ(*r, QString::fromUtf8(esperado)) << texto;
        } else {
            EXPECT_FALSE(r.has_value()) << texto;
        }
    }
    EXPECT_EQ(FechaEjercicio(QStringLiteral("3103")), QDate(2023, 3, 31));
    EXPECT_FALSE(FechaEjercicio(QString()).has_value());
}

TEST(GeneracionFacRutinas, StartsFromTheFirmsRecordAndTheLastCode)
{
    DatosAsesoria a;
    a.Existe = true;
    a.CanalFactura1 = QStringLiteral("A");
    a.NumeroFactura1 = 41;
    a.Seleccion = {QStringLiteral("Moroso"), QStringLiteral("  "), QString(), QStringLiteral("VIP"), QString()};
    ValoresIniciales v = CalcularValoresIniciales(a, QStringLiteral("C005"), QDate(2023, 6, 15));
    EXPECT_EQ(v.Campos[kCodigoI], QStringLiteral("C005"));
    EXPECT_TRUE(v.Campos[kCodigoF].isEmpty());
    EXPECT_EQ(v.Campos[kFechaFactura], QStringLiteral("15-06"));
    EXPECT_EQ(v.Campos[kCanal], QStringLiteral("A"));
    EXPECT_EQ(v.Campos[kNumeroFactura], QStringLiteral("41"));
    const std::array<bool, 5> activos{true, false, false, true, false};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(v.CriterioActivo[i], activos[i]) << i;
        EXPECT_EQ(v.Campos[kCodigoSeleccion1 + i], activos[i] ? QStringLiteral("No") : QString()) << i;
    }
    EXPECT_EQ(v.Campos[kSeleccion1], QStringLiteral("Moroso"));
    EXPECT_EQ(v.Campos[kSeleccion1 + 1], kCriterioSinAsignar);
    EXPECT_EQ(v.Campos[kSeleccion1 + 3], QStringLiteral("VIP"));

    // A blank series shows two blanks; a counter of 0 shows nothing.
    a.CanalFactura1 = QStringLiteral(" ");
    a.NumeroFactura1 = 0;
    v = CalcularValoresIniciales(a, {}, QDate(2023, 6, 15));
    EXPECT_EQ(v.Campos[kCanal], QStringLiteral("  "));
    EXPECT_TRUE(v.Campos[kNumeroFactura].isEmpty());

    // Without the firm's record: no series, no number, no criterion can be set.
    v = CalcularValoresIniciales(DatosAsesoria{}, {}, QDate(2023, 6, 15));
    EXPECT_TRUE(v.Campos[kCanal].isEmpty());
    EXPECT_TRUE(v.Campos[kNumeroFactura].isEmpty());
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(v.CriterioActivo[i]);
        EXPECT_EQ(v.Campos[kSeleccion1 + i], kCriterioSinAsignar);
    }
}

TEST(GeneracionFacRutinas, TheSeriesGivesItsNextNumber)
{
    DatosAsesoria a;
    a.Existe = true;
    a.CanalFactura1 = QStringLiteral("A");
    a.NumeroFactura1 = 41;
    a.CanalFactura2 = QStringLiteral("B ");
    a.NumeroFactura2 = 300;
    EXPECT_EQ(NumeroDeCanal(a, QStringLiteral("A")), QStringLiteral("41"));
    EXPECT_EQ(NumeroDeCanal(a, QStringLiteral("B")), QStringLiteral("300"));
    EXPECT_FALSE(NumeroDeCanal(a, QStringLiteral("C")).has_value());
    a.CanalFactura1.clear();
    EXPECT_EQ(NumeroDeCanal(a, QStringLiteral("  ")), QStringLiteral("41")) << "the blank series as shown";
    EXPECT_FALSE(NumeroDeCanal(DatosAsesoria{}, QStringLiteral("A")).has_value());
}

TEST(GeneracionFacRutinas, GenerarChecksTheFieldsInOrder)
{
    struct Caso {
        int campo;
        const char* texto;
        const char* mensaje;  // nullptr: passes
        int foco;
        bool pitido;
        int campo2 = -1;
        const char* texto2 = "";
    };
    const char* codigos = "El código de cliente final a de ser mayor que el código cliente final.";
    const char* numero = "Número factura incorrecto.";
    const char* decimales = "El número de factura ha de ser un número entero, sin decimales.";
    const Caso casos[] = {
        {kCodigoI, "D001", codigos, kCodigoI, true},
        {kCodigoF, "", codigos, kCodigoI, true},  // the comparison comes first
        {kCodigoI, "", "El código de cliente final a de estar informado", kCodigoF, true, kCodigoF, ""},
        {kCodigoI, "c999", nullptr, -1, false},  // codes compare without regard to case
        {kFechaInicial, "3102", "La fecha incidencia inicial no es correcta.", kFechaInicial, false},
        {kFechaFinal, "29-02", "La fecha incidencia final no es correcta.", kFechaFinal, false},
        {kFechaInicial, "01-04", "La fecha inicial no puede ser mayor que la fecha final.", kFechaInicial,
         false, kFechaFinal, "31-03"},
        {kFechaInicial, "01-04", nullptr, -1, false},  // one period field alone passes
        {kFechaFinal, "3103", nullptr, -1, false},
        {kFechaFactura, "", "La fecha factura no es correcta.", kFechaFactura, false},
        {kFechaFactura, "31-04", "La fecha factura no es correcta.", kFechaFactura, false},
        {kNumeroFactura, "", numero, kCanal, false},
        {kNumeroFactura, " 0 ", numero, kCanal, false},
        {kNumeroFactura, "0,00", numero, kCanal, false},
        {kNumeroFactura, "-5", numero, kCanal, false},
        {kNumeroFactura, "3000000000", numero, kCanal, false},
        {kNumeroFactura, "12,5", decimales, kNumeroFactura, false},
        {kNumeroFactura, "12,50", decimales, kNumeroFactura, false},
        {kNumeroFactura, "1.234,00", nullptr, -1, false},
        {kCanal, "Z", nullptr, -1, false},  // the series is checked only by Enter in its field
    };
    for (const Caso& c : casos) {
        TextosCampos campos = CamposCorrectos();
        campos[c.campo] = QString::fromUtf8(c.texto);
        if (c.campo2 >= 0)
            campos[c.campo2] = QString::fromUtf8(c.texto2);
        const Comprobacion r = ComprobarCampos(campos);
        const std::string caso = std::to_string(c.campo) + " '" + c.texto + "'";
        if (!c.mensaje) {
            EXPECT_TRUE(r.Correcta()) << caso << ": " << r.Mensaje.toStdString();
            continue;
        }
        EXPECT_EQ(r.Mensaje, QString::fromUtf8(c.mensaje)) << caso;
        EXPECT_EQ(r.Foco, c.foco) << caso;
        EXPECT_EQ(r.Pitido, c.pitido) << caso;
    }
}

TEST(GeneracionFacRutinas, TheRunTakesTheFieldsAsTheyMeanIt)
{
    TextosCampos campos = CamposCorrectos();
    campos[kFechaInicial] = QStringLiteral("0104");
    campos[kFechaFinal] = QStringLiteral("30/6");
    campos[kFechaFactura] = QStringLiteral("3006");
    campos[kNumeroFactura] = QStringLiteral("1.234");
    campos[kCodigoSeleccion1 + 1] = QStringLiteral("Sí");
    campos[kPeriodicidad1] = QStringLiteral("m");
    campos[kPeriodicidad1 + 4] = QStringLiteral("T");
    const ParametrosGeneracion p = ParametrosDeCampos(campos);
    EXPECT_EQ(p.CodigoI, QStringLiteral("C001"));
    EXPECT_EQ(p.CodigoF, QStringLiteral("C999"));
    EXPECT_EQ(p.FechaInicial, QStringLiteral("01-04"));
    EXPECT_EQ(p.FechaFinal, QStringLiteral("30-06"));
    EXPECT_EQ(p.FechaFactura, QStringLiteral("30-06"));
    EXPECT_EQ(p.Canal, QStringLiteral("A"));
    EXPECT_EQ(p.NumeroFactura, 1234);
    EXPECT_EQ(p.CodigoSeleccion[1], QStringLiteral("Sí"));
    EXPECT_EQ(p.CodigoSeleccion[0], QStringLiteral("No"));
    EXPECT_EQ(p.Periodicidad[0], QStringLiteral("m"));
    EXPECT_EQ(p.Periodicidad[4], QStringLiteral("T"));
    EXPECT_TRUE(p.Periodicidad[2].isEmpty());
}

// ---- The window -----------------------------------------------------------------------------------

class GeneracionFacTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        gv::AbrirFirma(app(), t->folders.root());
        principal_fixture::EscribirVro(app(), QStringLiteral("General"), QStringLiteral("UltimoCodigoQox"),
                                       QStringLiteral("C002"));
    }

    GeneracionFac::GeneracionFac& Abrir()
    {
        ventana = std::make_unique<GeneracionFac::GeneracionFac>(app());
        MostrarVentana(*ventana);
        return *ventana;
    }
    void Escribir(int i, const QString& texto)
    {
        QLineEdit* c = ventana->Cmp[i];
        c->setFocus(Qt::OtherFocusReason);
        c->selectAll();
        QTest::keyClick(c, Qt::Key_Delete);
        Teclear(c, texto);
    }
    QLineEdit* Foco() const { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }

    std::unique_ptr<GeneracionFac::GeneracionFac> ventana;
};

TEST_F(GeneracionFacTest, OpensWithTheFirmsSeriesCriteriaAndTheLastClientCode)
{
    app().FicheroIniAyuda = SourceDir() + QStringLiteral("data/2023/QOX23.INI");
    auto& w = Abrir();
    EXPECT_EQ(w.objectName(), QStringLiteral("GeneracionFac"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Generación de Facturas"));
    EXPECT_EQ(w.CmOp[0]->text(), QStringLiteral("&Salir"));
    EXPECT_EQ(w.CmOp[1]->text(), QStringLiteral("&Generar"));
    EXPECT_EQ(w.ImBrw[0]->toolTip(), QStringLiteral(" Ctrl+L  Lista de Códigos "));
    EXPECT_EQ(w.Cmp[kCodigoI]->text(), QStringLiteral("C002"));
    EXPECT_EQ(w.Cmp[kFechaFactura]->text(), QStringLiteral("15-06"));
    EXPECT_EQ(w.Cmp[kCanal]->text(), QStringLiteral("A"));
    EXPECT_EQ(w.Cmp[kNumeroFactura]->text(), QStringLiteral("7"));
    EXPECT_EQ(w.Cmp[kSeleccion1]->text(), QStringLiteral("Moroso"));
    EXPECT_EQ(w.Cmp[kSeleccion1 + 2]->text(), kCriterioSinAsignar);
    EXPECT_TRUE(w.Cmp[kCodigoSeleccion1 + 1]->isEnabled());
    EXPECT_FALSE(w.Cmp[kCodigoSeleccion1 + 2]->isEnabled());
    EXPECT_TRUE(w.Cmp[kCodigoSeleccion1 + 2]->text().isEmpty());
    EXPECT_TRUE(w.List1->isHidden());
    EXPECT_FALSE(w.List1->isEnabled());

    // The focus starts in the first field with its picture and frame; only that picture shows.
    EXPECT_EQ(Foco(), w.Cmp[kCodigoI]);
    EXPECT_FALSE(w.ImBrw[0]->isHidden());
    EXPECT_TRUE(w.ImBrw[1]->isHidden());
    EXPECT_FALSE(w.ShCmp->isHidden());
    QTest::keyClick(w.Cmp[kCodigoI], Qt::Key_Return);
    EXPECT_EQ(Foco(), w.Cmp[kCodigoF]);
    EXPECT_TRUE(w.ImBrw[0]->isHidden());
    EXPECT_FALSE(w.ImBrw[1]->isHidden());

    // Every field has its help text.
    for (int i = 0; i < kNumeroCampos; ++i)
        EXPECT_FALSE(w.Cmp[i]->toolTip().isEmpty()) << i;
}

TEST_F(GeneracionFacTest, EnterChecksTheDatesAndTheSeries)
{
    auto& w = Abrir();
    Escribir(kFechaInicial, QStringLiteral("3103"));
    QTest::keyClick(w.Cmp[kFechaInicial], Qt::Key_Return);
    EXPECT_EQ(w.Cmp[kFechaInicial]->text(), QStringLiteral("31-03"));
    EXPECT_EQ(Foco(), w.Cmp[kFechaFinal]);

    prompter().expect(QStringLiteral("La fecha es incorrecta. "), MsgAnswer::Ok, QStringLiteral("Información"));
    Escribir(kFechaFinal, QStringLiteral("3102"));
    QTest::keyClick(w.Cmp[kFechaFinal], Qt::Key_Return);
    EXPECT_TRUE(w.Cmp[kFechaFinal]->text().isEmpty());
    EXPECT_EQ(Foco(), w.Cmp[kFechaFinal]);

    Escribir(kCanal, QStringLiteral("B"));
    QTest::keyClick(w.Cmp[kCanal], Qt::Key_Return);
    EXPECT_EQ(w.Cmp[kNumeroFactura]->text(), QStringLiteral("300"));
    EXPECT_EQ(Foco(), w.Cmp[kNumeroFactura]);

    prompter().expect(QStringLiteral("El canal indicado no existe"), MsgAnswer::Ok, QStringLiteral("Información"));
    Escribir(kCanal, QStringLiteral("C"));
    QTest::keyClick(w.Cmp[kCanal], Qt::Key_Return);
    EXPECT_EQ(w.Cmp[kNumeroFactura]->text(), QStringLiteral("300"));
    EXPECT_EQ(Foco(), w.Cmp[kCanal]);
}

TEST_F(GeneracionFacTest, FieldsFilterWhatIsTypedAndTheCriteriaOfferTheirList)
{
    auto& w = Abrir();
    Escribir(kCodigoI, QStringLiteral("a1-ñ*/ Ç."));
    EXPECT_EQ(w.Cmp[kCodigoI]->text(), QStringLiteral("a1-ñÇ"));
    Escribir(kCodigoF, QStringLiteral("ABCDEFGHIJK"));
    EXPECT_EQ(w.Cmp[kCodigoF]->text(), QStringLiteral("ABCDEFGHI")) << "nine characters";
    Escribir(kNumeroFactura, QStringLiteral("12x"));
    EXPECT_EQ(w.Cmp[kNumeroFactura]->text(), QStringLiteral("12"));

    // A criterion: its list drops down; Down goes into it and Enter takes the choice.
    w.Cmp[kCodigoSeleccion1]->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    ASSERT_FALSE(w.LsCmp->isHidden());
    EXPECT_EQ(w.LsCmp->count(), 2);
    QTest::keyClick(w.Cmp[kCodigoSeleccion1], Qt::Key_Down);
    ASSERT_TRUE(w.LsCmp->hasFocus());
    w.LsCmp->setCurrentRow(1);
    QTest::keyClick(w.LsCmp, Qt::Key_Return);
    EXPECT_EQ(w.Cmp[kCodigoSeleccion1]->text(), QStringLiteral("Sí"));
    EXPECT_EQ(Foco(), w.Cmp[kCodigoSeleccion1 + 1]);

    // The criteria names are passed over.
    w.Cmp[kNumeroFactura]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.Cmp[kNumeroFactura], Qt::Key_Tab);
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(Foco(), w.Cmp[kPeriodicidad1]);
    QTest::keyClick(w.Cmp[kPeriodicidad1], Qt::Key_Tab, Qt::ShiftModifier);
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(Foco(), w.Cmp[kNumeroFactura]);
}

TEST_F(GeneracionFacTest, GenerarShowsTheFirstFailingCheckAndStays)
{
    app().ValorRetorno = QStringLiteral("anterior");
    auto& w = Abrir();
    prompter().expect(QStringLiteral("El código de cliente final a de estar informado"), MsgAnswer::Ok,
                      QStringLiteral("Validar"));
    Escribir(kCodigoI, QString());
    w.CmOp[1]->click();
    EXPECT_EQ(prompter().beeps, 1);
    EXPECT_EQ(Foco(), w.Cmp[kCodigoF]);
    EXPECT_TRUE(app().ValorRetorno.toString().isEmpty());
    EXPECT_TRUE(w.isVisible());

    prompter().expect(QStringLiteral("sin decimales"), MsgAnswer::Ok, QStringLiteral("Validar"));
    Escribir(kCodigoF, QStringLiteral("C999"));
    Escribir(kNumeroFactura, QStringLiteral("12,5"));
    w.CmOp[1]->click();
    EXPECT_EQ(Foco(), w.Cmp[kNumeroFactura]);
    EXPECT_TRUE(w.isVisible());
}

TEST_F(GeneracionFacTest, SalirAndEscLeaveNoResult)
{
    app().ValorRetorno = QStringLiteral("anterior");
    auto& w = Abrir();
    QTest::keyClick(w.Cmp[kCodigoI], Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_TRUE(app().ValorRetorno.toString().isEmpty());

    app().ValorRetorno = QStringLiteral("anterior");
    auto& w2 = Abrir();
    w2.CmOp[0]->click();
    EXPECT_FALSE(w2.isVisible());
    EXPECT_TRUE(app().ValorRetorno.toString().isEmpty());
}

TEST_F(GeneracionFacTest, AWindowThatCannotOpenItsTablesClosesAndLeavesTheResult)
{
    app().BDFacturas->close();
    app().ValorRetorno = QStringLiteral("anterior");
    prompter().allowErrorReports();
    auto& w = Abrir();
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(app().ValorRetorno.toString(), QStringLiteral("anterior"));
    EXPECT_EQ(prompter().errorReports().size(), 1u);
}

TEST_F(GeneracionFacTest, ClientPickersNeedAClientAndFillTheirField)
{
    auto& w = Abrir();
    QStringList llamadas;
    Selectores::De(app()).Brw = [&](const QString& tipo, const QString& codigo, const QString&) {
        llamadas << tipo + QLatin1Char(' ') + codigo;
        return llamadas.size() == 1 ? QStringLiteral("C010") : QString();
    };
    prompter().expect(QStringLiteral("No hay ningún registro en la dase de datos."));
    w.ImBrw_Click(1);
    EXPECT_TRUE(llamadas.isEmpty());

    gv::InsertarCliente(app(), QStringLiteral("C001"), QStringLiteral("García"));
    w.Cmp[kCodigoF]->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(w.Cmp[kCodigoF], Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(w.Cmp[kCodigoF]->text(), QStringLiteral("C010"));
    w.Cmp[kCodigoI]->setFocus(Qt::OtherFocusReason);
    ASSERT_FALSE(w.ImBrw[0]->isHidden());
    QTest::mouseClick(w.ImBrw[0], Qt::LeftButton);
    EXPECT_EQ(w.Cmp[kCodigoI]->text(), QStringLiteral("C002")) << "a cancelled pick changes nothing";
    EXPECT_EQ(llamadas, (QStringList{"EntradaDatos ", "EntradaDatos C002"}));
}

TEST_F(GeneracionFacTest, GenerarRunsTheGenerationAndHandsOnItsResult)
{
    gv::InsertarConceptoGen(app(), QStringLiteral("IGC"), QStringLiteral("Iguala contable"), Currency::fromUnits(60));
    gv::InsertarCliente(app(), QStringLiteral("C001"), QStringLiteral("García"), QStringLiteral("Ana"));
    gv::InsertarCliente(app(), QStringLiteral("C002"), QStringLiteral("López"), QStringLiteral("Luis"));
    gv::InsertarCliente(app(), QStringLiteral("C003"), QStringLiteral("Moreno"), {}, QStringLiteral("Sí"));
    for (const char* c : {"C001", "C002", "C003"})
        gv::InsertarConceptoCli(app(), QString::fromLatin1(c), QStringLiteral("IGC"), QStringLiteral("M"));

    auto& w = Abrir();
    // No client in the range: the window stays with the focus on the first code.
    prompter().expect(QStringLiteral("No existe ningun código entre los limites requeridos."), MsgAnswer::Ok,
                      QStringLiteral("Validar"));
    Escribir(kCodigoI, QStringLiteral("X"));
    Escribir(kCodigoF, QStringLiteral("Z"));
    w.CmOp[1]->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(Foco(), w.Cmp[kCodigoI]);
    EXPECT_TRUE(app().ValorRetorno.toString().isEmpty());

    // The criterion "Moroso" set to "No" leaves out the client marked "Sí".
    Escribir(kCodigoI, QStringLiteral("C001"));
    Escribir(kCodigoF, QStringLiteral("C999"));
    Escribir(kPeriodicidad1, QStringLiteral("m"));
    w.CmOp[1]->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(app().ValorRetorno.toString(), QStringLiteral("A|7|9"));
    EXPECT_EQ(app().BDFacturas->scalar(QStringLiteral("SELECT COUNT(*) FROM [Cabeceras] WHERE CanalFactura='A'"))
                  .toInt64(),
              2);
    EXPECT_EQ(app().BDFacturas->scalar(QStringLiteral("SELECT NumeroFactura1 FROM [Asesoria]")).toInt64(), 9);
}

}  // namespace
