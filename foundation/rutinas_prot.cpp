#include "foundation/rutinas_prot.h"

#include "foundation/app_state.h"
#include "foundation/rutinas_gen_errores.h"
#include "platform/core/spanish_format.h"
#include "platform/db/recordset.h"

namespace RutinasProt {

QString ValidarIBAN(AppState& /*app*/, const QString& pais, const QString& cuenta)
{
    const QString cc = pais.toUpper();
    const QString digitosPais = CodigoPaisIBAN(cc);
    if (digitosPais.isEmpty())
        return QString();
    const QString a = QString(cuenta).remove(u' ');
    if (a.size() < 20 || !SpanishFormat::isAsciiDigits(a))
        return QString();

    // ISO 7064 mod 97-10 taken seven digits at a time, so no step exceeds nine digits.
    const QString numero = a + digitosPais;
    int resto = 0;
    for (int i = 0; i < numero.size(); i += 7)
        resto = static_cast<int>(
            (QString::number(resto) + numero.mid(i, 7)).toLongLong() % 97);
    return cc + QString::number(98 - resto).rightJustified(2, u'0');
}

QString CodigoPaisIBAN(const QString& texto)
{
    if (texto.size() != 2 || SpanishFormat::isAsciiDigits(texto))
        return QString();
    QString resultado;
    for (QChar c : texto.toUpper()) {
        if (c < u'A' || c > u'Z')
            return QString();
        resultado += QString::number(c.unicode() - 'A' + 10);
    }
    return resultado + QStringLiteral("00");
}

void CalcularIBAN(AppState& app, Recordset& registros)
{
    const QString modulo = QStringLiteral("Rutinas de Protección");
    const QString rutina = QStringLiteral("CalcularIBAN()");
    auto paso = [&](const std::function<void()>& f) {
        return RutinasGen::ConReintento(app, modulo, rutina, {}, f, &app.UltimaRespuesta.RutinasProt);
    };
    if (!paso([&] { registros.moveFirst(); }))
        return;
    while (!registros.eof()) {
        const bool bien = paso([&] {
            auto parte = [&](const char* campo) {
                return registros.field(QString::fromLatin1(campo)).toString().trimmed();
            };
            const QString cuenta = parte("BancoEntidad") + parte("BancoOficina") + parte("BancoDC")
                                   + parte("BancoCuenta");
            QString iban = ValidarIBAN(app, QStringLiteral("ES"), cuenta);
            if (iban.isEmpty())
                iban = QStringLiteral(" ");
            registros.edit();
            registros.setField(QStringLiteral("BancoIBAN"), DbValue(iban));
            registros.update();
            registros.moveNext();
        });
        if (!bien)
            return;
    }
    paso([&] { registros.moveFirst(); });
}

}  // namespace RutinasProt
