/*
 * Checks shared by the remittance writers and the pieces of their flat records. ComprobarRemesa
 * runs ComprobarAcreedor (bank account, then NIF, name and suffix, stopping at the first failure),
 * then the charge date, then every debit's rounded amount and their sum. It returns a refusal that
 * names the first fault, or nullopt with the creditor and total filled in through its out
 * parameters. RegistroAnchoFijo starts as a line of blanks that Poner fills by 1-based position,
 * and Bytes encodes it. Importe, Contador and HoraMinutoSegundo format the fields that go into it.
 */
#include "collections/remesa_fichero.h"

#include "platform/core/spanish_format.h"
#include "platform/core/text_codec.h"

#include <QDateTime>

namespace Remesa {

namespace {

const QString kNoGenerado = QStringLiteral("No se ha generado el fichero. ");

// Only SinCuenta and IBANIncorrecto get their own text. Any other reason gets one of two messages,
// chosen by the shape of the four domestic parts.
QString MensajeCuentaAcreedor(MotivoExclusion motivo, const DatosBanco& banco, const CuentaBancaria& cuenta)
{
    const QString deBanco = QStringLiteral("del banco ") + QString::number(banco.CodigoBanco)
                            + QStringLiteral(" de la asesoría");
    switch (motivo) {
    case MotivoExclusion::SinCuenta:
        return QStringLiteral("El banco ") + QString::number(banco.CodigoBanco)
               + QStringLiteral(" de la asesoría no tiene número de cuenta corriente: infórmelo en la ventana "
                                "Bancos.");
    case MotivoExclusion::IBANIncorrecto:
        return QStringLiteral("El IBAN ") + cuenta.BancoIBAN.trimmed().toUpper()
               + QStringLiteral(" de la cuenta ") + deBanco
               + QStringLiteral(" no es correcto: revíselo en la ventana Bancos.");
    default:
        break;
    }
    // Four well-formed parts that fail only their control digits are named as such.
    const QString partes[4] = {cuenta.BancoEntidad.trimmed(), cuenta.BancoOficina.trimmed(),
                               cuenta.BancoDC.trimmed(), cuenta.BancoCuenta.trimmed()};
    // These widths are maxima, not exact lengths. An entity "21" still counts as well formed,
    // while "21A0" or an empty office does not.
    const int anchos[4] = {4, 4, 2, 10};
    bool bienFormada = true;
    for (int k = 0; k < 4; ++k)
        bienFormada = bienFormada && !partes[k].isEmpty() && partes[k].size() <= anchos[k]
                      && SpanishFormat::isAsciiDigits(partes[k]);
    if (bienFormada)
        return QStringLiteral("Los dígitos de control (DC) de la cuenta ") + deBanco
               + QStringLiteral(" no son correctos: revíselos en la ventana Bancos.");
    return QStringLiteral("El número de cuenta corriente ") + deBanco
           + QStringLiteral(" no es correcto: revise la entidad, la oficina, el DC y el número de cuenta en la "
                            "ventana Bancos.");
}

// Lower-case letters, blanks and accented capitals all fail. A NIF that passes is still refused
// when its nine-character form is made of zeros only.
bool NifCorrecto(const QString& nif)
{
    for (QChar c : nif)
        if (!(c >= u'0' && c <= u'9') && !(c >= u'A' && c <= u'Z'))
            return false;
    return Nif9(nif) != QString(9, u'0');
}

}  // namespace

// Returns at the first failure with only Cuenta filled in. Nif9, Sufijo and Identificador are set
// only when every check passes.
Acreedor ComprobarAcreedor(const DatosRemesa& remesa)
{
    Acreedor a;
    a.Cuenta = remesa.Banco.Cuenta;
    // The account is checked before the NIF, so a firm with both wrong is first told about the
    // bank.
    if (const std::optional<MotivoExclusion> motivo = ComprobarCuenta(a.Cuenta)) {
        a.Rechazo = kNoGenerado + MensajeCuentaAcreedor(*motivo, remesa.Banco, remesa.Banco.Cuenta);
        return a;
    }
    auto sinInformar = [](const QString& campo) {
        return kNoGenerado + QStringLiteral("El ") + campo
               + QStringLiteral(" de la asesoría no está informado: infórmelo en los Datos de la Asesoría.");
    };
    // The trimmed NIF is both the one checked and the one turned into Nif9, so surrounding blanks
    // never refuse a file.
    const QString nif = remesa.Asesoria.Nif.trimmed();
    if (nif.isEmpty()) {
        a.Rechazo = sinInformar(QStringLiteral("NIF"));
        return a;
    }
    if (!NifCorrecto(nif)) {
        a.Rechazo = kNoGenerado + QStringLiteral("El NIF de la asesoría ") + nif
                    + QStringLiteral(" no es correcto: debe tener solo letras mayúsculas y cifras, y no ser cero "
                                     "(revíselo en los Datos de la Asesoría).");
        return a;
    }
    // The files name the creditor: a blank name makes the XML fail its schema and the flat files
    // carry blanks.
    const QString nombre = remesa.Asesoria.Nombre.trimmed();
    if (nombre.isEmpty()) {
        a.Rechazo = sinInformar(QStringLiteral("nombre"));
        return a;
    }
    if (!TieneNombre(nombre)) {
        a.Rechazo = kNoGenerado + QStringLiteral("El nombre de la asesoría no tiene letras del alfabeto latino ni "
                                                 "cifras, y el fichero lo escribiría en blanco: revíselo en los "
                                                 "Datos de la Asesoría.");
        return a;
    }
    // An empty optional refuses the suffix. A value, even a blank one, is taken as it stands.
    const std::optional<QString> sufijo = Sufijo(remesa.Sufijo);
    if (!sufijo) {
        a.Rechazo = kNoGenerado
                    + QStringLiteral("El sufijo del NIF debe estar en blanco o tener de uno a tres caracteres "
                                     "entre 0-9 y A-Z.");
        return a;
    }
    a.Nif9 = Nif9(nif);
    a.Sufijo = *sufijo;
    a.Identificador = IdentificadorAcreedor(a.Nif9, a.Sufijo);
    return a;
}

// `acreedor` is written even when the remittance is refused. `total` is written only when nullopt
// is returned.
std::optional<FicheroRemesa> ComprobarRemesa(const DatosRemesa& remesa,
                                             const std::vector<Adeudo>& adeudos,
                                             Currency limiteAdeudo, Currency limiteTotal,
                                             Acreedor& acreedor, Currency& total)
{
    const Currency centimo = Currency::fromCents(1);
    const QString formato = QStringLiteral("#,##0.00");
    FicheroRemesa rechazo;
    acreedor = ComprobarAcreedor(remesa);
    if (!acreedor.Correcto()) {
        rechazo.Rechazo = acreedor.Rechazo;
        return rechazo;
    }
    rechazo.Rechazo = RechazoFechaCargo(remesa.FechaCargo);
    if (!rechazo.Generado())
        return rechazo;

    // The raw amounts are summed in 128 bits, so a long list of int64 values cannot wrap before
    // the sum is compared with the limit.
    __int128 suma = 0;
    for (const Adeudo& a : adeudos) {
        const Currency importe = ImporteAdeudo(a);
        suma += importe.raw();
        // The range is [0,01, limiteAdeudo): with a limit of 100.000.000, 99.999.999,99 passes and
        // 100.000.000,00 is refused. Every offending debit is collected, so the message names them
        // all.
        if (importe < centimo || importe >= limiteAdeudo)
            rechazo.Rechazados.push_back(a);
    }
    // The per-debit refusal comes before the total check, so the total is judged only when every
    // debit fits.
    if (!rechazo.Rechazados.empty()) {
        QString m = QStringLiteral("No se ha generado el fichero. El importe de estas facturas no "
                                   "cabe en el formato de la remesa (de ")
                    + SpanishFormat::formatNumber(centimo, formato) + QStringLiteral(" a ")
                    + SpanishFormat::formatNumber(limiteAdeudo - centimo, formato) + QStringLiteral("):\n");
        for (const Adeudo& a : rechazo.Rechazados)
            m += u'\n' + QStringLiteral("Factura ") + NombreFactura(a)
                 + QStringLiteral(" - Cliente ") + a.Codigo.trimmed() + QStringLiteral(" : ")
                 + SpanishFormat::formatNumber(ImporteAdeudo(a), formato);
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
    // The sum is below limiteTotal's raw value and every debit is at least one cent, so the cast
    // to int64 loses nothing.
    total = Currency::fromRaw(static_cast<std::int64_t>(suma));
    return std::nullopt;
}

// A date equal to kFechaMandatos is accepted. The invalid-date test comes first, because comparing
// an invalid QDate would say nothing useful.
QString RechazoFechaCargo(const QDate& fechaCargo, bool fichero)
{
    const QString noHecho = fichero ? kNoGenerado : QStringLiteral("No se han listado las facturas. ");
    if (!fechaCargo.isValid())
        return noHecho + QStringLiteral("La fecha de cargo no es correcta.");
    if (fechaCargo >= kFechaMandatos)
        return QString();
    return noHecho + QStringLiteral("La fecha de cargo ") + SpanishFormat::ddmmyyyy(fechaCargo)
           + QStringLiteral(" es anterior a la fecha de firma de los mandatos (")
           + SpanishFormat::ddmmyyyy(kFechaMandatos) + QStringLiteral("): revísela.");
}

// Rounded once per debit. The files sum these rounded amounts, not the raw totals.
Currency ImporteAdeudo(const Adeudo& adeudo) { return adeudo.TotalFactura.roundedToCents(); }

// Writes at most `ancho` characters and never past the record's end. Characters beyond a shorter
// text keep whatever the record held, blanks when fresh. For example, Poner(5, 9, "B12") fills
// positions 5–7 only.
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

// Each part is written as two digits, so 9:05:07 gives "090507".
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
