// The withholding rate conversion, run directly (no option of the program opens it): only exactly
// 19 % becomes 15 %, for every client of the suite, invoices keep their rates, the settings file
// remembers it, and a later run asks "de nuevo".

#include "clients/ui/cambiar_tipo_ret.h"
#include "tests/clients/ui/sub_ventanas_fixture.h"

#include <QLabel>
#include <QPushButton>

using namespace sub_ventanas;

namespace {

// Question of a first run, asked while the settings mark read by Marca is still empty; the second
// test checks that CambioRetencion::Pregunta(false) builds exactly this text.
const QString kPrimera = QStringLiteral(
    "El tipo de retención de los profesionales autónomos a cambiado a partir de Julio del 2015. \n\n"
    "¿Desea realizar la conversión del tipo retención 19% al 15% para TODOS los clientes?");
// Question of any later run, once Marca reads "Sí"; the first and third tests expect it on their
// second run.
const QString kDeNuevo = QStringLiteral("¿Desea realizar de nuevo  la conversión del tipo retención 19% al 15%");
const QString kTitulo = QStringLiteral("Cambio tipo Retención");

class CambiarTipoRetTest : public SubVentanaTest {
protected:
    void SetUp() override
    {
        SubVentanaTest::SetUp();
        // Five clients around the exact value: 1800 and 2100 hundredths must stay, 1901 (19.01)
        // must not be treated as 19, and OTRA19 is created with apl3 0 yet still expected to
        // become 15.
        const struct {
            const char* codigo;
            std::int64_t centesimas;
            int apl3;
        } clientes[] = {{"R18", 1800, 1}, {"R19", 1900, 1}, {"R1901", 1901, 1}, {"R21", 2100, 1}, {"OTRA19", 1900, 0}};
        for (const auto& c : clientes) {
            Cliente(QString::fromLatin1(c.codigo), QStringLiteral("Apellido"), QStringLiteral(" "),
                    QStringLiteral("Nombre"), c.apl3);
            // Cliente creates the row first, so the rate is set afterwards with an UPDATE on the
            // general database, the same one Tipo reads.
            Gen().execute(QStringLiteral("UPDATE [Contribuyentes] SET PorcentajeRetencion=? WHERE Codigo=?"),
                          {DbValue(Currency::fromCents(c.centesimas)), DbValue(QString::fromLatin1(c.codigo))});
        }
        // An invoice header of R19 at 19 in the company database; the first test expects it still
        // at 19 after the conversion.
        Bd().execute(QStringLiteral("INSERT INTO [Cabeceras] (Asesor, CanalFactura, NumeroFactura, Codigo, "
                                    "PorcentajeRetencion) VALUES (0, 'A', 1, 'R19', ?)"),
                     {DbValue(Currency::fromUnits(19))});
    }
    Currency Tipo(const char* codigo)
    {
        return Gen()
            .scalar(QStringLiteral("SELECT PorcentajeRetencion FROM [Contribuyentes] WHERE Codigo=?"),
                    {DbValue(QString::fromLatin1(codigo))})
            .toCurrency();
    }
    // Reads key QOX of section CambiarTipoRET2 through LeerVro: "Sí" after a run answered Yes, an
    // empty string after No.
    QString Marca()
    {
        return principal_fixture::LeerVro(app(), QStringLiteral("CambiarTipoRET2"), QStringLiteral("QOX"));
    }
    // Shows the dialog and lets it run; true when it closed by itself.
    bool Ejecutar()
    {
        // The checks made before show pin the dialog's name, title, label and hidden first button.
        // The whole exchange with the prompter must happen during show and the single
        // processEvents pass, because visibility is read right after it.
        CambiarTipoIVA d(app());
        EXPECT_EQ(d.objectName(), QStringLiteral("CambiarTipoIVA"));
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Cambio tipo retención"));
        EXPECT_EQ(d.cLbOper->text(), QStringLiteral("Proceso para cambiar los tipos de IVA ..."));
        EXPECT_TRUE(d.cCmOp[0]->isHidden());
        d.show();
        QCoreApplication::processEvents();
        return !d.isVisible();
    }
};

}  // namespace

// The prompter answers Yes to the first question and Ok to the closing message; shown()[0] proves
// the first question came first.
TEST_F(CambiarTipoRetTest, OnlyExactly19Becomes15ForEveryClientAndInvoicesStay)
{
    prompter()
        .expect(kPrimera, MsgAnswer::Yes, kTitulo)
        .expect(QStringLiteral("La conversión del tipo de retención ha finalizado."), MsgAnswer::Ok, kTitulo);
    EXPECT_TRUE(Ejecutar());
    EXPECT_EQ(t->prompter->shown()[0].request.text, kPrimera);
    EXPECT_EQ(Tipo("R18"), Currency::fromUnits(18));
    EXPECT_EQ(Tipo("R19"), Currency::fromUnits(15));
    EXPECT_EQ(Tipo("R1901"), Currency::fromCents(1901));
    EXPECT_EQ(Tipo("R21"), Currency::fromUnits(21));
    EXPECT_EQ(Tipo("OTRA19"), Currency::fromUnits(15)) << "clients of other programs too";
    EXPECT_EQ(Bd().scalar(QStringLiteral("SELECT PorcentajeRetencion FROM [Cabeceras]")).toCurrency(),
              Currency::fromUnits(19));
    EXPECT_EQ(Marca(), QStringLiteral("Sí"));

    // Asked again later, with " de nuevo "; No changes nothing.
    Gen().execute(QStringLiteral("UPDATE [Contribuyentes] SET PorcentajeRetencion=? WHERE Codigo='R19'"),
                  {DbValue(Currency::fromUnits(19))});
    // R19 is put back to 19 so a second run has something to convert; answering No to the repeated
    // question must leave it at 19.
    prompter().expect(kDeNuevo, MsgAnswer::No, kTitulo);
    EXPECT_TRUE(Ejecutar());
    EXPECT_EQ(Tipo("R19"), Currency::fromUnits(19));
}

TEST_F(CambiarTipoRetTest, NoLeavesEverythingAndTheQuestionStaysTheFirstOne)
{
    prompter().expect(kPrimera, MsgAnswer::No, kTitulo);
    EXPECT_TRUE(Ejecutar());
    EXPECT_EQ(Tipo("R19"), Currency::fromUnits(19));
    EXPECT_EQ(Marca(), QString());
    EXPECT_EQ(CambioRetencion::Pregunta(false), kPrimera);
}

TEST_F(CambiarTipoRetTest, AFailedUpdateKeepsTheMarkSoTheNextRunAsksAgain)
{
    // The general database handle is kept aside and reset, so the Yes answer reaches no database.
    // One error report is expected, yet the mark already reads "Sí", and R19 is still 19 once the
    // handle is restored.
    auto general = app().BDGeneral;
    app().BDGeneral.reset();
    prompter().expect(kPrimera, MsgAnswer::Yes);
    prompter().allowErrorReports();
    EXPECT_TRUE(Ejecutar());
    EXPECT_EQ(prompter().errorReports().size(), 1u);
    EXPECT_EQ(Marca(), QStringLiteral("Sí"));
    app().BDGeneral = general;
    EXPECT_EQ(Tipo("R19"), Currency::fromUnits(19));

    // With the mark set, the next run asks the repeated question; Yes now reaches the database and
    // R19 becomes 15.
    prompter().expect(kDeNuevo, MsgAnswer::Yes).expect(QStringLiteral("ha finalizado"));
    EXPECT_TRUE(Ejecutar());
    EXPECT_EQ(Tipo("R19"), Currency::fromUnits(15));
}
