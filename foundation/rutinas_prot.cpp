/*
 * Builds IBAN prefixes for Spanish accounts and checks the parts of an account. PrefijoDeCuenta
 * decides which prefix an account keeps, IBANDeCuenta turns that decision into the value stored in
 * BancoIBAN, and CalcularIBAN applies it to every record of a recordset, running each step under
 * the central error handler. ParteIncompleta and its two text functions report the first account
 * part that has the wrong length.
 */
#include "foundation/rutinas_prot.h"

#include "foundation/app_state.h"
#include "foundation/digitos_control.h"
#include "foundation/rutinas_gen_errores.h"
#include "platform/core/spanish_format.h"
#include "platform/db/recordset.h"

namespace RutinasProt {

QString ValidarIBAN(AppState& /*app*/, const QString& pais, const QString& cuenta)
{
    // The application state is not used. The prefix comes from DigitosControl alone.
    return DigitosControl::PrefijoIBAN(pais, cuenta);
}

QString CodigoPaisIBAN(const QString& texto)
{
    if (texto.size() != 2 || SpanishFormat::isAsciiDigits(texto))
        return QString();
    // After upper-casing, any character outside A–Z rejects the text, so lower-case letters pass
    // the check.
    for (QChar c : texto.toUpper())
        if (c < u'A' || c > u'Z')
            return QString();
    return DigitosControl::LetrasADigitos(texto) + QStringLiteral("00");
}

PrefijoCuenta PrefijoDeCuenta(AppState& app, const QString& veinte, const QString& actual)
{
    // Computed first because the first return gives it back for any account that is not a
    // well-formed one with wrong control digits.
    const QString calculado = ValidarIBAN(app, QStringLiteral("ES"), veinte);
    // Three cases return the computed prefix with no warning: a length other than 20, a non-digit,
    // or correct control digits. Only 20 digits with wrong control digits go on.
    if (veinte.size() != 20 || !SpanishFormat::isAsciiDigits(veinte) || DigitosControl::CCCCorrecta(veinte))
        return {calculado, false};
    const QString tecleado = actual.trimmed();
    // Fewer than four characters cannot hold a whole prefix such as "ES91". A held prefix equal to
    // the one computed over the wrong digits is dropped too. Both cases give no prefix and set
    // SinIBAN.
    if (tecleado.size() < 4 || tecleado == calculado)
        return {QString(), true};
    // Any other held prefix of four or more characters is kept as the user's own.
    return {tecleado, false};
}

QString AvisoSinIBAN(const QString& digitos)
{
    return QStringLiteral("El dígito de control de la cuenta bancaria %1 no es correcto: de una cuenta con los dígitos "
                          "erróneos no se puede calcular el IBAN.\nSi la cuenta es así, escriba su IBAN en la casilla "
                          "IBAN.")
        .arg(digitos.trimmed());
}

QString IBANDeCuenta(AppState& app, const QString& entidad, const QString& oficina, const QString& dc,
                     const QString& cuenta, const QString& actual)
{
    const QString iban =
        PrefijoDeCuenta(app, entidad.trimmed() + oficina.trimmed() + dc.trimmed() + cuenta.trimmed(), actual).Iban;
    return iban.isEmpty() ? QStringLiteral(" ") : iban;
}

std::optional<ParteCuenta> ParteIncompleta(const QString& entidad, const QString& oficina, const QString& cuenta)
{
    const auto entera = [](const QString& parte, int cifras) {
        const QString t = parte.trimmed();
        // For example, an entity "123" or "12A4" is not whole.
        return t.size() == cifras && SpanishFormat::isAsciiDigits(t);
    };
    // The parts are checked in this order, so only the first faulty one is reported. The control
    // digits are not checked here.
    if (!entera(entidad, 4))
        return ParteCuenta::Entidad;
    if (!entera(oficina, 4))
        return ParteCuenta::Oficina;
    if (!entera(cuenta, 10))
        return ParteCuenta::Numero;
    return std::nullopt;
}

QString TextoParteIncompleta(ParteCuenta parte)
{
    switch (parte) {
    case ParteCuenta::Entidad: return QStringLiteral("La entidad de la cuenta ha de tener 4 dígitos.");
    case ParteCuenta::Oficina: return QStringLiteral("La oficina de la cuenta ha de tener 4 dígitos.");
    case ParteCuenta::Numero: return QStringLiteral("El número de cuenta ha de tener 10 dígitos.");
    }
    // Reached only for a value outside the three enumerators.
    return {};
}

QString LineaParteIncompleta(ParteCuenta parte) { return QStringLiteral("=> ") + TextoParteIncompleta(parte); }

void CalcularIBAN(AppState& app, Recordset& registros)
{
    const QString modulo = QStringLiteral("Rutinas de Protección");
    const QString rutina = QStringLiteral("CalcularIBAN()");
    auto paso = [&](const std::function<void()>& f) {
        // Every step stores the handler's answer directly in app.UltimaRespuesta.RutinasProt.
        return RutinasGen::ConReintento(app, modulo, rutina, {}, f, &app.UltimaRespuesta.RutinasProt);
    };
    if (!paso([&] { registros.moveFirst(); }))
        return;
    while (!registros.eof()) {
        const bool bien = paso([&] {
            auto parte = [&](const char* campo) { return registros.field(QString::fromLatin1(campo)).toString(); };
            const QString iban = IBANDeCuenta(app, parte("BancoEntidad"), parte("BancoOficina"), parte("BancoDC"),
                                              parte("BancoCuenta"), parte("BancoIBAN"));
            registros.edit();
            registros.setField(QStringLiteral("BancoIBAN"), DbValue(iban));
            registros.update();
            // moveNext sits inside the retried step, after update, so a repeat redoes the whole
            // record from reading its fields.
            registros.moveNext();
        });
        // A step the user did not repeat stops the walk. The recordset is then left on the failing
        // record, not the first one.
        if (!bien)
            return;
    }
    paso([&] { registros.moveFirst(); });
}

}  // namespace RutinasProt
