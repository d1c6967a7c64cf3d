// The amount rule without a window: which number a typed or pasted text stands for, and what the
// keys that are not digits do to a field's text, caret and selection.

#include "foundation/importe_tecleado.h"

#include <gtest/gtest.h>

using namespace ImporteTecleado;

namespace {

Currency C(const char* texto) { return *Currency::parse(QString::fromLatin1(texto)); }

}  // namespace

// The Spanish reading: "," is the decimal comma and "." the thousands point, unless a point cannot
// be one; in a field of four decimals a point before three digits could be either.
TEST(ImporteTecleado, ReadsTheNumberMeantOrRefusesTheText)
{
    const struct {
        const char* texto;
        int decimales;
        const char* importe;  // nullptr: refused
        Rechazo rechazo;
    } casos[] = {
        {"1.000", 2, "1000", Rechazo::Ninguno},
        {"12.500", 2, "12500", Rechazo::Ninguno},
        {"100.000", 2, "100000", Rechazo::Ninguno},
        {"1.000", 0, "1000", Rechazo::Ninguno},
        {"12.5", 2, "12.5", Rechazo::Ninguno},
        {"12.50", 2, "12.5", Rechazo::Ninguno},
        {"7,5", 2, "7.5", Rechazo::Ninguno},
        {",5", 2, "0.5", Rechazo::Ninguno},
        {".5", 2, "0.5", Rechazo::Ninguno},
        {"0.500", 4, "0.5", Rechazo::Ninguno},      // a group of 0 is no thousand
        {"1234.567", 2, "1234.567", Rechazo::Ninguno},  // nor a group of four digits
        {"1,000", 2, "1", Rechazo::Ninguno},        // a lone comma is the decimal one
        {"1.234.567", 2, "1234567", Rechazo::Ninguno},
        {"1.000.000", 2, "1000000", Rechazo::Ninguno},
        {"1.000,50", 2, "1000.5", Rechazo::Ninguno},
        {"1,234.56", 2, "1234.56", Rechazo::Ninguno},
        {"1.234,56 \xe2\x82\xac", 2, "1234.56", Rechazo::Ninguno},
        {"12.345.678,9", 2, "12345678.9", Rechazo::Ninguno},
        {" -7,25 \xe2\x82\xac", 2, "-7.25", Rechazo::Ninguno},
        {"\xe2\x82\xac 3", 2, "3", Rechazo::Ninguno},
        {"45.335", 4, nullptr, Rechazo::Ambiguo},
        {"45,335", 4, "45.335", Rechazo::Ninguno},
        {"45335", 4, "45335", Rechazo::Ninguno},
        {"-5", 2, "-5", Rechazo::Ninguno},
        {"- 5", 2, "-5", Rechazo::Ninguno},
        {"--5", 2, "5", Rechazo::Ninguno},  // each sign turns it over, as the key does
        {"-", 2, "0", Rechazo::Ninguno},
        {"12,", 2, "12", Rechazo::Ninguno},
        {"", 2, "0", Rechazo::Ninguno},
        {"-,", 2, "0", Rechazo::Ninguno},
        {"0,33335", 2, "0.3334", Rechazo::Ninguno},
        {"12,5a", 2, nullptr, Rechazo::NoEsImporte},
        {"1.2.3", 2, nullptr, Rechazo::NoEsImporte},
        {"12,5,7", 2, nullptr, Rechazo::NoEsImporte},
        {"1,000,000", 2, nullptr, Rechazo::NoEsImporte},  // commas alone never mark thousands
        {"1.000,000,5", 2, nullptr, Rechazo::NoEsImporte},
        {"1234.567,8", 2, nullptr, Rechazo::NoEsImporte},
        {"1.000.", 2, nullptr, Rechazo::NoEsImporte},
        {".000,5", 2, nullptr, Rechazo::NoEsImporte},
        {"1 000", 2, nullptr, Rechazo::NoEsImporte},
        {"5-", 2, nullptr, Rechazo::NoEsImporte},
        {"999999999999999", 2, nullptr, Rechazo::NoCabe},
        {"99999999999999999999", 2, nullptr, Rechazo::NoCabe},
    };
    for (const auto& c : casos) {
        const Lectura l = Leer(QString::fromUtf8(c.texto), true, c.decimales);
        EXPECT_EQ(l.rechazo, c.rechazo) << c.texto;
        if (c.importe)
            EXPECT_EQ(l.importe, C(c.importe)) << c.texto;
        else
            EXPECT_FALSE(l.importe.has_value()) << c.texto;
    }
    // A field without negatives refuses a negative number, not a minus zero.
    EXPECT_EQ(Leer(QStringLiteral("-50,25"), false).rechazo, Rechazo::Negativo);
    EXPECT_EQ(Leer(QStringLiteral("-0"), false).importe, Currency());
    EXPECT_EQ(Leer(QStringLiteral("-x"), false).rechazo, Rechazo::NoEsImporte);

    // What a field's text gives its record: the plain number, blank as blank, or the refusal.
    Reglas precio;
    precio.decimales = 4;
    EXPECT_EQ(Terminar(QStringLiteral("1.000"), {}).texto, QStringLiteral("1000"));
    EXPECT_EQ(Terminar(QStringLiteral("12.50"), {}).texto, QStringLiteral("12,5"));
    EXPECT_EQ(Terminar(QStringLiteral("  "), {}).texto, QString());
    EXPECT_EQ(Terminar(QStringLiteral("45.335"), precio).rechazo, Rechazo::Ambiguo);
    EXPECT_EQ(Mensaje(Rechazo::Ambiguo, QStringLiteral("Precio"), QStringLiteral("45.335")),
              QStringLiteral("El texto «45.335» del campo Precio puede ser 45,335 o 45.335,00: escriba la coma "
                             "decimal (45,335) o el importe sin punto (45335)."));
}

// Keys other than digits, on a text with a caret ("|") or a selection ("[...]").
TEST(ImporteTecleado, SeparatorAndSignKeys)
{
    const auto campo = [](const QString& dibujo) {
        Campo c;
        const int abre = int(dibujo.indexOf(u'['));
        if (abre >= 0) {
            const int cierra = int(dibujo.indexOf(u']'));
            c.texto = QString(dibujo).remove(u'[').remove(u']');
            c.inicioSeleccion = abre;
            c.largoSeleccion = cierra - abre - 1;
            c.cursor = cierra - 1;
        } else {
            const int caret = int(dibujo.indexOf(u'|'));
            c.texto = QString(dibujo).remove(u'|');
            c.cursor = caret;
        }
        return c;
    };
    const auto dibujo = [](const Resultado& r, const Campo& antes, QChar tecla) -> QString {
        switch (r.accion) {
        case Resultado::Accion::Rechazar: return QStringLiteral("refused");
        case Resultado::Accion::Insertar:
            return QString(antes.texto).insert(antes.cursor, r.caracter == tecla ? tecla : r.caracter);
        case Resultado::Accion::Cambiar: break;
        }
        QString t = r.campo.texto;
        if (r.campo.inicioSeleccion >= 0 && r.campo.largoSeleccion > 0)
            return t.insert(r.campo.inicioSeleccion + r.campo.largoSeleccion, u']')
                .insert(r.campo.inicioSeleccion, u'[');
        return t.insert(r.campo.cursor, u'|');
    };
    Reglas dosDecimales;
    dosDecimales.decimales = 2;
    const struct {
        const char* antes;
        char tecla;
        const char* despues;
    } casos[] = {
        {"|", '.', "0,[00]"},
        {"[12,50]", ',', "0,[00]"},  // typing over the selection
        {"-|", ',', "-0,[00]"},
        {"12|", '.', "12."},         // the point stays a point: "12.5" and "12.500" alike
        {"12|", ',', "12,"},
        {"1.000|", '.', "1.000."},
        {"1.000|", ',', "1.000,"},
        {"1,234|", '.', "1,234."},
        {"|12,5", ',', "12,|5"},      // a caret before the comma jumps after it
        {"1,000|", ',', "refused"},   // a comma is never a thousands mark by itself
        {"12,5|", ',', "refused"},
        {"12,5|", '.', "refused"},
        {"12.5|", '.', "refused"},
        {"12.5|", ',', "refused"},
        {"1,00|0", ',', "refused"},
        {"1.000.000|", '0', "refused"},  // the group of three is full
        {"1.000|", '0', "1.0000"},      // a point before four digits is the decimal one
        {"-[0,00]", '-', "[0,00]"},      // the sign turned back keeps the selection
        {"|", '-', "-|"},
        {"[0,00]", '-', "-[0,00]"},
        {"[-3,00]", '-', "-[3,00]"},  // over the whole text the number becomes negative
        {"12,5|0", '-', "-12,5|0"},
        {"-12,5|0", '-', "12,5|0"},
        {"12", 'a', "refused"},
    };
    for (const auto& c : casos) {
        const Campo antes = campo(QString::fromLatin1(c.antes));
        const QChar tecla = QLatin1Char(c.tecla);
        EXPECT_EQ(dibujo(Teclear(antes, tecla, dosDecimales), antes, tecla), QString::fromLatin1(c.despues))
            << c.antes << " + " << c.tecla;
    }
    // In a field without negatives the sign is refused, and the refusal says why.
    Reglas sinSigno;
    sinSigno.negativos = false;
    const Resultado r = Teclear(campo(QStringLiteral("5|")), u'-', sinSigno);
    EXPECT_EQ(r.accion, Resultado::Accion::Rechazar);
    EXPECT_EQ(r.rechazo, Rechazo::Negativo);
    EXPECT_EQ(Teclear(campo(QStringLiteral("|")), u',', sinSigno).campo.texto, QStringLiteral("0,"));
    // A digit that takes the number past the amounts' range does not fit.
    EXPECT_EQ(Teclear(campo(QStringLiteral("99999999999999|")), u'9', sinSigno).rechazo, Rechazo::NoCabe);
    EXPECT_EQ(Teclear(campo(QStringLiteral("9999999999999|")), u'9', sinSigno).accion, Resultado::Accion::Insertar);
}

// Only the zero a box was given is typed or pasted over at its end; a zero the user typed there
// stays, so that "0,00" typed and then "5" is 0,005, as "0,005" pasted. The sign key leaves the
// zero the box's.
TEST(ImporteTecleado, AZeroTheUserTypedIsNotTheBoxsZero)
{
    Reglas reglas;
    reglas.decimales = 2;
    const struct {
        const char* texto;  // the caret at its end
        bool delUsuario;
        char tecla;          // 0: paste `pegado`
        const char* pegado;
        const char* despues;
        bool delUsuarioDespues;
    } casos[] = {
        {"0,00", false, '5', nullptr, "5", true},
        {"0,00", true, '5', nullptr, "0,005", true},
        {"-0,00", false, '5', nullptr, "-5", true},
        {"-0,00", true, '5', nullptr, "-0,005", true},
        {"0", false, '4', nullptr, "4", true},
        {"0", true, '4', nullptr, "04", true},
        {"0", true, '.', nullptr, "0.", true},
        {"0,00", false, '-', nullptr, "-0,00", false},
        {"0,00", true, '-', nullptr, "-0,00", true},
        {"0,00", false, ',', nullptr, "0,00", false},  // the caret jumps after the comma
        {"0,00", false, 0, "5", "5", true},
        {"0,00", true, 0, "5", "0,005", true},
        {"0", true, 0, "4.002", "4,002", true},
    };
    for (const auto& c : casos) {
        Campo campo;
        campo.texto = QString::fromLatin1(c.texto);
        campo.cursor = int(campo.texto.size());
        campo.delUsuario = c.delUsuario;
        SCOPED_TRACE(std::string(c.texto) + (c.delUsuario ? " typed, then " : " given, then ")
                     + (c.tecla ? std::string(1, c.tecla) : std::string("pasted ") + c.pegado));
        const Resultado r = c.tecla ? Teclear(campo, QLatin1Char(c.tecla), reglas)
                                    : Pegar(campo, QString::fromLatin1(c.pegado), reglas);
        ASSERT_NE(r.accion, Resultado::Accion::Rechazar);
        const QString despues =
            r.accion == Resultado::Accion::Insertar ? campo.texto + r.caracter : r.campo.texto;
        EXPECT_EQ(despues, QString::fromLatin1(c.despues));
        EXPECT_EQ(r.delUsuario, c.delUsuarioDespues);
    }
}

TEST(ImporteTecleado, PastedTextReplacesTheSelectionAndMessagesNameTheField)
{
    Reglas reglas;
    reglas.limite = 8;
    Campo c;
    c.texto = QStringLiteral("12");
    c.cursor = 2;
    EXPECT_EQ(Pegar(c, QStringLiteral("34\n"), reglas).campo.texto, QStringLiteral("1234"));
    c.inicioSeleccion = 0;
    c.largoSeleccion = 2;
    EXPECT_EQ(Pegar(c, QStringLiteral("1.000,50"), reglas).campo.texto, QStringLiteral("1000,5"));
    EXPECT_EQ(Pegar(c, QStringLiteral("123456,78"), reglas).rechazo, Rechazo::NoCabe);
    EXPECT_EQ(Pegar(c, QStringLiteral("7 €x"), reglas).rechazo, Rechazo::NoEsImporte);

    EXPECT_EQ(Mensaje(Rechazo::NoEsImporte, QStringLiteral("Importe"), QStringLiteral(" 7x ")),
              QStringLiteral("El texto «7x» no es un importe válido para el campo Importe."));
    EXPECT_EQ(Mensaje(Rechazo::Negativo, QStringLiteral("Suplidos"), QStringLiteral("-")),
              QStringLiteral("El campo Suplidos no acepta números negativos."));
    EXPECT_EQ(Mensaje(Rechazo::Negativo, QString(), QStringLiteral("-")),
              QStringLiteral("Este campo no acepta números negativos."));
    EXPECT_EQ(Mensaje(Rechazo::NoCabe, QString(), QStringLiteral("123456,78")),
              QStringLiteral("El importe «123456,78» no cabe en este campo."));
    EXPECT_TRUE(Mensaje(Rechazo::Ninguno, QStringLiteral("Importe"), QStringLiteral("x")).isEmpty());
}
