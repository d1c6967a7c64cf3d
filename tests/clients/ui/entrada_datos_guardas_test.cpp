// The clients window's checks of what a clerk types, however the field is left: the remittance bank
// on saving as on Enter.

#include "tests/clients/ui/entrada_datos_fixture.h"

#include <QTest>

using namespace entrada_datos;

namespace {

class GuardasClientes : public EntradaDatosTest {
protected:
    void Tecla(int tecla, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget* destino = ventana->focusWidget() ? ventana->focusWidget() : ventana.get();
        QTest::keyClick(destino, static_cast<Qt::Key>(tecla), mods);
    }
};

}  // namespace

// A remittance bank the firm does not have is refused on saving, as Enter refuses it: the client
// would be remitted through nothing. 0, an empty field and a bank of the firm are saved.
TEST_F(GuardasClientes, GrabarChecksTheRemittanceBankAsEnterDoes)
{
    Alta({QStringLiteral("C1")});
    Fac().execute(QStringLiteral("INSERT INTO [Bancos] (Asesor, CodigoBanco, NombreBanco) VALUES (0, 3, 'Banco')"));
    Abrir();
    const struct {
        const char* banco;
        int guardado;  // -1: refused, the stored bank stays
    } casos[] = {
        {"3", 3}, {"7", -1}, {"0", 0}, {"3", 3}, {"12", -1}, {"", 0},
    };
    int previo = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.banco);
        Escribir(25, QString::fromLatin1(c.banco));
        Linea(4)->setFocus(Qt::OtherFocusReason);  // a click away, not Enter
        if (c.guardado < 0)
            prompter().expect(QStringLiteral("Verificar los siguientes datos:\n\n=> El banco de remesa no existe.\n"),
                              MsgAnswer::Ok, QStringLiteral("Validaciones"));
        Tecla(Qt::Key_G, Qt::ControlModifier);
        EXPECT_TRUE(prompter().allAnswered());
        previo = c.guardado < 0 ? previo : c.guardado;
        EXPECT_EQ(CampoCliente(QStringLiteral("C1"), QStringLiteral("BancoAsesorRemesa")).toInt(), previo);
        if (c.guardado < 0)
            EXPECT_TRUE(Linea(25)->hasFocus());
    }
}
