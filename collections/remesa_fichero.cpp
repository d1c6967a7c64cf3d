#include "collections/remesa_fichero.h"

#include "platform/core/spanish_format.h"
#include "platform/core/text_codec.h"

#include <QDateTime>

namespace Remesa {

std::optional<FicheroRemesa> ComprobarRemesa(const DatosRemesa& remesa,
                                             const std::vector<Adeudo>& adeudos,
                                             Currency limiteAdeudo, Currency limiteTotal,
                                             Currency& total)
{
    const Currency centimo = Currency::fromCents(1);
    const QString formato = QStringLiteral("#,##0.00");
    FicheroRemesa rechazo;
    if (!SufijoCorrecto(remesa.Sufijo)) {
        rechazo.Rechazo = QStringLiteral(
            "No se ha generado el fichero. El sufijo del NIF debe estar en blanco o tener de uno a "
            "tres caracteres entre 0-9 y A-Z.");
        return rechazo;
    }

    __int128 suma = 0;
    for (const Adeudo& a : adeudos) {
        suma += a.TotalFactura.raw();
        if (a.TotalFactura < centimo || a.TotalFactura >= limiteAdeudo)
            rechazo.Rechazados.push_back(a);
    }
    if (!rechazo.Rechazados.empty()) {
        QString m = QStringLiteral("No se ha generado el fichero. El importe de estas facturas no "
                                   "cabe en el formato de la remesa (de ")
                    + SpanishFormat::formatNumber(centimo, formato) + QStringLiteral(" a ")
                    + SpanishFormat::formatNumber(limiteAdeudo - centimo, formato) + QStringLiteral("):\n");
        for (const Adeudo& a : rechazo.Rechazados)
            m += u'\n' + QStringLiteral("Factura ") + NombreFactura(a)
                 + QStringLiteral(" - Cliente ") + a.Codigo.trimmed() + QStringLiteral(" : ")
                 + SpanishFormat::formatNumber(a.TotalFactura, formato);
        rechazo.Rechazo = m;
        return rechazo;
    }
    if (suma >= limiteTotal.raw()) {
        rechazo.Rechazo = QStringLiteral("No se ha generado el fichero. El total de la remesa no "
                                         "cabe en el formato (hasta ")
                          + SpanishFormat::formatNumber(limiteTotal - centimo, formato)
                          + QStringLiteral(").");
        return rechazo;
    }
    total = Currency::fromRaw(static_cast<std::int64_t>(suma));
    return std::nullopt;
}

void RegistroAnchoFijo::Poner(int desde, int ancho, const QString& texto)
{
    const qsizetype n = qMin<qsizetype>(ancho, texto.size());
    for (qsizetype k = 0; k < n && desde - 1 + k < texto_.size(); ++k)
        texto_[desde - 1 + k] = texto[k];
}

QByteArray RegistroAnchoFijo::Bytes() const
{
    return TextCodec::encodeWindows1252(texto_) + "\r\n";
}

QString Importe(Currency importe, int enteros)
{
    return RutinasImp::FormatearAnchoFijo(DbValue(importe), QStringLiteral("D"), enteros, 2,
                                          QStringLiteral("0.00"));
}

QString Contador(qint64 numero, int digitos)
{
    return RutinasImp::FormatearAnchoFijo(DbValue(static_cast<std::int64_t>(numero)),
                                          QStringLiteral("N"), digitos, 0, QStringLiteral("#"));
}

QString HoraMinutoSegundo(const QDateTime& momento)
{
    const QTime t = momento.time();
    const int partes[3] = {t.hour(), t.minute(), t.second()};
    QString r(6, u'0');
    for (int k = 0; k < 3; ++k) {
        r[2 * k] = QChar(u'0' + partes[k] / 10);
        r[2 * k + 1] = QChar(u'0' + partes[k] % 10);
    }
    return r;
}

}  // namespace Remesa
