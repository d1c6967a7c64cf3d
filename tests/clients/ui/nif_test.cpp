// The tax-number boxes of the firm's, the banks' and the clients' windows, driven alike: typed or
// pasted, a NIF is stored upper-cased without blanks, dashes or dots, so that its nine characters
// fit the box; Enter on it checks a DNI's letter.

#include "clients/ui/asesoria.h"
#include "clients/ui/bancos.h"
#include "clients/ui/entrada_datos.h"
#include "tests/clients/clientes_fixture.h"
#include "tests/support/ui/mostrar_ventana.h"
#include "tests/support/ui/teclear.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <optional>
#include <memory>

namespace {

class NifTest : public clientes_fixture::ClientesTest {
protected:
    void SetUp() override
    {
        ClientesTest::SetUp();
        Alta({QStringLiteral("C1")});
        Fac().execute(QStringLiteral("INSERT INTO [Asesoria] (Asesor, Nombre, Siglas, NumeroCopias, MostrarCantidad) "
                                     "VALUES (0, 'Asesoría', 'CL', 1, 'No')"));
        Fac().execute(QStringLiteral("INSERT INTO [Bancos] (Asesor, CodigoBanco, Nif, NombreBanco, Siglas, "
                                     "BancoEntidad, BancoOficina, BancoDC, BancoCuenta, BancoIBAN) VALUES "
                                     "(0, 1, 'b12345674', 'Uno', 'CL', '2100', '0418', '45', '0200051332', 'ES91')"));
    }
    void TearDown() override
    {
        ventana.reset();
        ClientesTest::TearDown();
    }

    // One of the three windows: how it is opened and saved, its NIF box and the NIF it stored.
    struct Ventana {
        const char* nombre;
        int campo;
        std::function<std::unique_ptr<FormularioMnt>(AppState&)> crear;
        std::function<void(NifTest&)> grabar;
        std::function<QString(NifTest&)> guardado;
    };
    static std::vector<Ventana> Ventanas()
    {
        const auto ctrlG = [](NifTest& t) {
            QWidget* foco = t.ventana->focusWidget();
            QTest::keyClick(foco ? foco : t.ventana.get(), Qt::Key_G, Qt::ControlModifier);
        };
        return {
            {"Asesoria", 0, [](AppState& a) { return std::make_unique<Asesoria>(a); },
             [](NifTest& t) { static_cast<Asesoria&>(*t.ventana).CmOp[1]->click(); },
             [](NifTest& t) {
                 return t.Fac().scalar(QStringLiteral("SELECT Nif FROM [Asesoria] WHERE Asesor=0")).toString();
             }},
            {"Bancos", 1, [](AppState& a) { return std::make_unique<Bancos>(a); }, ctrlG,
             [](NifTest& t) {
                 return t.Fac().scalar(QStringLiteral("SELECT Nif FROM [Bancos] WHERE CodigoBanco=1")).toString();
             }},
            {"EntradaDatos", 1, [](AppState& a) { return std::make_unique<EntradaDatos>(a); }, ctrlG,
             [](NifTest& t) { return t.CampoCliente(QStringLiteral("C1"), QStringLiteral("Nif")).toString(); }},
        };
    }
    QLineEdit* Abrir(const Ventana& v)
    {
        ventana.reset();
        ventana = v.crear(app());
        MostrarVentana(*ventana);
        return qobject_cast<QLineEdit*>(ventana->Campo(v.campo));
    }

    std::unique_ptr<FormularioMnt> ventana;
};

}  // namespace

TEST_F(NifTest, TypedAndPastedTaxNumbersAreStoredInOneForm)
{
    const struct {
        const char* texto;
        bool pegado;
        bool intro;
        const char* pregunta;  // Enter's question on a DNI's letter, answered `respuesta`
        MsgAnswer respuesta;
        const char* guardado;
    } casos[] = {
        {"b-12345678", false, false, nullptr, MsgAnswer::Ok, "B12345678"},
        {" a 0866 3619", false, false, nullptr, MsgAnswer::Ok, "A08663619"},
        {"x-1234567-l", false, false, nullptr, MsgAnswer::Ok, "X1234567L"},
        {"12.345.678-z", false, true, nullptr, MsgAnswer::Ok, "12345678Z"},
        {"12345678", false, true, nullptr, MsgAnswer::Ok, "12345678Z"},
        {"12345678a", false, true, "El dígito de control  'A'  de este Dni es erróneo, el correcto es  'Z'.",
         MsgAnswer::No, "12345678A"},
        {"12345678a", false, true, "El dígito de control  'A'  de este Dni es erróneo, el correcto es  'Z'.",
         MsgAnswer::Yes, "12345678Z"},
        {"b-12.345.678", true, false, nullptr, MsgAnswer::Ok, "B12345678"},
        {" b 1234 5678\n", true, false, nullptr, MsgAnswer::Ok, "B12345678"},
    };
    for (const Ventana& v : Ventanas()) {
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(v.nombre) + (c.pegado ? " pasted '" : " typed '") + c.texto + "'");
            QLineEdit* nif = Abrir(v);
            ASSERT_TRUE(nif);
            nif->setFocus(Qt::OtherFocusReason);
            nif->selectAll();
            if (c.pegado) {
                QApplication::clipboard()->setText(QString::fromUtf8(c.texto));
                QTest::keyClick(nif, Qt::Key_V, Qt::ControlModifier);
            } else {
                Teclear(nif, QString::fromUtf8(c.texto));
            }
            if (c.pregunta)
                prompter().expect(QString::fromUtf8(c.pregunta), c.respuesta);
            if (c.intro)
                QTest::keyClick(nif, Qt::Key_Return);
            v.grabar(*this);
            EXPECT_TRUE(prompter().allAnswered());
            EXPECT_EQ(v.guardado(*this), QString::fromUtf8(c.guardado));
        }
    }
}

// A bank's NIF stored before in another form is stored in the one form at the next save.
TEST_F(NifTest, AStoredNifIsStoredInTheOneFormAtTheNextSave)
{
    Fac().execute(QStringLiteral("UPDATE [Bancos] SET Nif='b-1234567'"));
    const Ventana bancos = Ventanas()[1];
    Abrir(bancos);
    bancos.grabar(*this);
    EXPECT_EQ(bancos.guardado(*this), QStringLiteral("B1234567"));
}

// A DNI's letter is checked however the box is left, not only on Enter: Tab, a click on another
// field, and the save itself (Grabar, Aceptar) ask as Enter does, and "No" keeps the letter. The
// user is asked once for a text: a letter answered on Enter or on leaving is not asked again when
// the record is saved. A right letter, a company's or a foreigner's number asks nothing.
TEST_F(NifTest, TheLetterIsCheckedHoweverTheBoxIsLeftAndOnceForEachText)
{
    const QString kPregunta =
        QStringLiteral("El dígito de control  'A'  de este Dni es erróneo, el correcto es  'Z'.");
    enum class Salida { Intro, Tab, Clic, Ninguna };
    const struct {
        const char* texto;
        Salida salida;
        std::optional<MsgAnswer> respuesta;  // the one question, wherever it comes
        const char* guardado;
    } casos[] = {
        {"12345678a", Salida::Tab, MsgAnswer::No, "12345678A"},
        {"12345678a", Salida::Clic, MsgAnswer::Yes, "12345678Z"},
        {"12345678a", Salida::Ninguna, MsgAnswer::No, "12345678A"},
        {"12345678a", Salida::Ninguna, MsgAnswer::Yes, "12345678Z"},
        {"12345678a", Salida::Intro, MsgAnswer::No, "12345678A"},
        {"12345678", Salida::Tab, std::nullopt, "12345678Z"},
        {"12345678z", Salida::Clic, std::nullopt, "12345678Z"},
        {"b12345678", Salida::Tab, std::nullopt, "B12345678"},
        {"x1234567l", Salida::Ninguna, std::nullopt, "X1234567L"},
    };
    for (const Ventana& v : Ventanas()) {
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(v.nombre) + " '" + c.texto + "' left by " + std::to_string(int(c.salida)));
            QLineEdit* nif = Abrir(v);
            ASSERT_TRUE(nif);
            EscribirSobre(nif, QString::fromUtf8(c.texto));
            if (c.respuesta)
                prompter().expect(kPregunta, *c.respuesta);
            QWidget* otro = ventana->Campo(v.campo + 1);
            switch (c.salida) {
            case Salida::Intro: QTest::keyClick(nif, Qt::Key_Return); break;
            case Salida::Tab: QTest::keyClick(nif, Qt::Key_Tab); break;
            case Salida::Clic: QTest::mouseClick(otro, Qt::LeftButton); break;
            case Salida::Ninguna: break;
            }
            if (c.salida != Salida::Ninguna) {
                EXPECT_FALSE(nif->hasFocus());
                EXPECT_TRUE(prompter().allAnswered()) << "asked on leaving the box";
            }
            v.grabar(*this);
            EXPECT_TRUE(prompter().allAnswered());
            EXPECT_EQ(v.guardado(*this), QString::fromUtf8(c.guardado));
        }
    }
}

// A wrong letter stored before is asked about at the next save, once while the record is shown.
TEST_F(NifTest, AStoredWrongLetterIsAskedAboutOnceAtTheNextSave)
{
    Gen().execute(QStringLiteral("UPDATE [Contribuyentes] SET Nif='12345678A'"));
    const Ventana clientes = Ventanas()[2];
    Abrir(clientes);
    prompter().expect(QStringLiteral("El dígito de control  'A'"), MsgAnswer::No);
    clientes.grabar(*this);
    clientes.grabar(*this);
    EXPECT_TRUE(prompter().allAnswered());
    EXPECT_EQ(clientes.guardado(*this), QStringLiteral("12345678A"));
}
