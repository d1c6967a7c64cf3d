/*
 * Spanish identity and bank-account helpers. NormalizarNif and ValidadorNif strip separators and
 * upper-case NIF text, and the validator keeps the cursor on the same character. LetraDni computes
 * the DNI letter from the first eight digits and asks before it replaces a letter that differs.
 * ValidarDCBanco pads the bank, branch and account parts, computes the two control digits, and
 * either asks the user before replacing a wrong pair or marks it "**".
 */
#include "foundation/rutinas_gen_digitos.h"

#include "foundation/app_state.h"
#include "foundation/digitos_control.h"
#include "platform/core/spanish_format.h"
#include "platform/core/cursor.h"

namespace RutinasGen {

namespace {

bool SeparaNif(QChar c) { return c.isSpace() || c == u'-' || c == u'.'; }

}  // namespace

QString NormalizarNif(const QString& nif)
{
    QString r;
    for (QChar c : nif)
        if (!SeparaNif(c))
            r += c.toUpper();
    return r;
}

// The cursor is placed by counting the characters kept before it. For example, "12.345" with the
// cursor at 4 keeps "123", so the cursor moves to 3 in "12345". Every text is Acceptable.
QValidator::State ValidadorNif::validate(QString& texto, int& posicion) const
{
    int antes = 0;
    for (int i = 0; i < posicion && i < texto.size(); ++i)
        if (!SeparaNif(texto[i]))
            ++antes;
    texto = NormalizarNif(texto);
    posicion = antes;
    return Acceptable;
}

QString LetraDni(AppState& app, QString& t)
{
    static const QString letras = QStringLiteral("TRWAGMYFPDXBNJZSQVHLCKE");
    t = t.trimmed().toUpper();
    // A text shorter than 8 characters, or whose first eight are not all digits, comes back
    // trimmed and upper-cased with no letter added.
    if (t.size() <= 7 || !SpanishFormat::isAsciiDigits(QStringView(t).left(8)))
        return t;
    // For example, 12345678 % 23 = 14, which selects 'Z'.
    const QChar letra = letras[t.left(8).toInt() % 23];
    QChar final = letra;
    // Only a 9-character text is compared. Eight digits get the letter appended, and anything
    // after the ninth character is dropped.
    if (t.size() == 9 && t[8] != letra) {
        app.prompter().beep();
        const QString pregunta = QStringLiteral("El dígito de control  '") + t[8]
                                 + QStringLiteral("'  de este Dni es erróneo, el correcto es  '")
                                 + letra + QStringLiteral("'. ¿Desea cambiarlo?");
        // Answering No keeps the letter that was typed.
        if (!app.prompter().yesNo(pregunta, MsgIcon::Information))
            final = t[8];
    }
    t = t.left(8) + final;
    return t;
}

QString ValidarDCBanco(AppState& app, QString& entidad, QString& oficina, const QString& dc,
                       QString& cuenta, bool preguntar)
{
    entidad = entidad.trimmed();
    oficina = oficina.trimmed();
    cuenta = cuenta.trimmed();
    // The parts are trimmed even when dc is returned unchanged.
    if (!SpanishFormat::isAsciiDigits(entidad) || !SpanishFormat::isAsciiDigits(oficina)
        || !SpanishFormat::isAsciiDigits(cuenta))
        return dc;

    // Short codes are completed with zeros on the right; stored accounts rely on it.
    const QString ocho = (entidad + QStringLiteral("0000")).left(4)
                         + (oficina + QStringLiteral("0000")).left(4);
    const QString diez = (cuenta + QStringLiteral("0000000000")).left(10);
    const QString calculado = DigitosControl::DigitosCCC(ocho, diez);

    // A blank dc takes the computed value and so never mismatches. A given dc is compared
    // untrimmed.
    QString resultado = dc.trimmed().isEmpty() ? calculado : dc;
    if (calculado != resultado) {
        if (preguntar) {
            Cursor::Normal();
            const QString pregunta = QStringLiteral("El dígito de control de la cuenta bancaria ")
                                     + resultado + QStringLiteral(" no es correcto.\n¿Desea reemplazarlo por ")
                                     + calculado + u'?';
            if (app.prompter().yesNo(pregunta, MsgIcon::Information))
                resultado = calculado;
        } else {
            // Without asking, a wrong pair is marked "**" rather than corrected.
            resultado = QStringLiteral("**");
        }
    }
    return resultado;
}

}  // namespace RutinasGen
