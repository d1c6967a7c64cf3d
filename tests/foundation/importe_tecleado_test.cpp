// The amount rule without a window: which number a typed or pasted text stands for, and what the
// keys that are not digits do to a field's text, caret and selection.

#include "foundation/importe_tecleado.h"

#include <gtest/gtest.h>

using namespace ImporteTecleado;

namespace {

Currency C(const char* texto) { return *Currency::parse(QString::fromLatin1(texto)); }

}  // namespace

TEST(ImporteTecleado, ReadsTheNumberMeantOrRefusesTheText)
{
    const struct {
        const char* texto;
        const char* importe;  // nullptr: refused
        Rechazo rechazo;
    } casos[] = {
        {"12,5", "12.5", Rechazo::Ninguno},
        {"12.5", "12.5", Rechazo::Ninguno},
        {"1.000", "1", Rechazo::Ninguno},  // one separator is the decimal comma
        {"1.000,50", "1000.5", Rechazo::Ninguno},
        {"1,000.50", "1000.5", Rechazo::Ninguno},
        {"1.000.000", "1000000", Rechazo::Ninguno},
        {"12.345.678,9", "12345678.9", Rechazo::Ninguno},
        {" -7,25 \xe2\x82\xac", "-7.25", Rechazo::Ninguno},
        {"\xe2\x82\xac 3", "3", Rechazo::Ninguno},
        {",5", "0.5", Rechazo::Ninguno},
        {"12,", "12", Rechazo::Ninguno},
        {"", "0", Rechazo::Ninguno},
        {"-", "0", Rechazo::Ninguno},
        {"-,", "0", Rechazo::Ninguno},
        {"0,33335", "0.3334", Rechazo::Ninguno},
        {"12,5a", nullptr, Rechazo::NoEsImporte},
        {"1.2.3", nullptr, Rechazo::NoEsImporte},
        {"12,5,7", nullptr, Rechazo::NoEsImporte},
        {"1.000,000,5", nullptr, Rechazo::NoEsImporte},
        {"1234.567,8", nullptr, Rechazo::NoEsImporte},
        {".000,5", nullptr, Rechazo::NoEsImporte},
        {"1 000", nullptr, Rechazo::NoEsImporte},
        {"5-", nullptr, Rechazo::NoEsImporte},
        {"--5", nullptr, Rechazo::NoEsImporte},
        {"99999999999999999999", nullptr, Rechazo::NoEsImporte},
    };
    for (const auto& c : casos) {
        const Lectura l = Leer(QString::fromUtf8(c.texto), true);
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
        {"12|", '.', "12,"},          // inserted where the caret is
        {"|12,5", ',', "12,|5"},      // a caret before the comma jumps after it
        {"1,000|", ',', "1000,|"},    // three decimals: the comma was a thousands mark
        {"-1,000|", '.', "-1000,|"},
        {"12,5|", ',', "refused"},
        {"1,00|0", ',', "refused"},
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
