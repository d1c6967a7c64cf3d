// The clients window's checks of what a clerk types, however the field is left: the remittance bank
// on saving as on Enter, and a town typed over the municipality picked.

#include "tests/clients/ui/entrada_datos_fixture.h"
#include "foundation/ui/selectores.h"
#include "tests/support/ui/rotulos.h"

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

// The municipality code and province belong to the town they were picked with (or shown with): a
// town typed over it takes them away, on leaving the town (Tab, a click) or on saving, so that
// "Leganes" is never stored with Getafe's 28065. The same town written otherwise (case, accents)
// keeps them, as does a change elsewhere.
TEST_F(GuardasClientes, ATownTypedOverThePickedOneLosesItsCodeAndProvince)
{
    Alta({QStringLiteral("C1")});
    Selectores::De(app()).Municipio = [](const QString&, QWidget*) { return QStringLiteral("28074;Leganés;Madrid;"); };
    enum class Salida { Tab, Clic, Grabar };
    const struct {
        bool elegir;         // Leganés picked first
        int campo;           // the field typed
        const char* texto;
        Salida salida;
        const char* codigo;  // stored
        const char* provincia;
    } casos[] = {
        {false, 15, "Leganes", Salida::Tab, "", ""},
        {false, 15, "Leganes", Salida::Grabar, "", ""},
        {false, 15, "GETAFE", Salida::Clic, "28065", "Madrid"},
        {false, 4, "Lucía", Salida::Tab, "28065", "Madrid"},
        {true, 15, "Leganes", Salida::Tab, "28074", "Madrid"},
        {true, 15, "Fuenlabrada", Salida::Grabar, "", ""},
        {true, 15, "Getafe", Salida::Clic, "", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.texto) + (c.elegir ? " after a pick" : ""));
        Gen().execute(QStringLiteral("UPDATE [Contribuyentes] SET Poblacion='Getafe', CodigoPoblacion='28065', "
                                     "Provincia='Madrid'"));
        Abrir();
        if (c.elegir) {
            Linea(15)->setFocus(Qt::OtherFocusReason);
            Tecla(Qt::Key_L, Qt::ControlModifier);
            ASSERT_EQ(ventana->TextoCmp(16), QStringLiteral("28074"));
        }
        Escribir(c.campo, QString::fromUtf8(c.texto));
        switch (c.salida) {
        case Salida::Tab: Tecla(Qt::Key_Tab); break;
        case Salida::Clic: QTest::mouseClick(Linea(2), Qt::LeftButton); break;
        case Salida::Grabar: break;
        }
        if (c.salida != Salida::Grabar)
            EXPECT_EQ(ventana->TextoCmp(16), QString::fromUtf8(c.codigo)) << "on leaving the town";
        if (c.elegir && c.salida == Salida::Tab)
            ComprobarRotulos(*ventana);
        Tecla(Qt::Key_G, Qt::ControlModifier);
        EXPECT_TRUE(prompter().allAnswered());
        EXPECT_EQ(CampoCliente(QStringLiteral("C1"), QStringLiteral("CodigoPoblacion")).toString().trimmed(),
                  QString::fromUtf8(c.codigo));
        EXPECT_EQ(CampoCliente(QStringLiteral("C1"), QStringLiteral("Provincia")).toString().trimmed(),
                  QString::fromUtf8(c.provincia));
        Cerrar();
    }
}
