#include "foundation/rutinas_prot.h"

#include "platform/core/spanish_format.h"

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

}  // namespace RutinasProt
