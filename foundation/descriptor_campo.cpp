/*
 * Reads a field's tag (five type characters, then an optional list part) into a descriptor, and
 * converts a field's value between what a record holds and what its box shows. The first tag
 * character picks the kind: text (A, M), date (F), amounts (N, D, S), whole number (n) or list
 * (L). TextoDeValor turns a stored value into box text, ValorDeTexto turns typed text into the
 * value to write, and TextoFormateado tidies typed text without storing it. A list is a run of
 * "shown|stored" pairs; named lists come from RetornaLista, and ListaSQL turns one into a CASE
 * column for a query.
 */
#include "foundation/descriptor_campo.h"

#include "foundation/app_state.h"
#include "foundation/importe_tecleado.h"
#include "platform/core/spanish_format.h"

#include <QRegularExpression>
#include <QStringList>
#include <limits>

namespace {

const QString& ListaSiNo()
{
    // Pairs of shown text and stored value; in this list each shown text equals its stored value.
    static const QString s = QStringLiteral("No|No|Sí|Sí");
    return s;
}

const QString& ListaTipoAdeudo()
{
    // Each shown text is followed by its stored value, which begins with the scheme's number, as
    // in "19154-COR1 19154".
    static const QString s = QStringLiteral(
        "Estándar 19143|19143-Estándar 19143|COR1 19154|19154-COR1 19154");
    return s;
}

// The value of a run of leading digits, as reading "0" & text as a number gives it: blanks are
// skipped, anything else ends the number.
qint64 EnteroInicial(const QString& texto)
{
    qint64 n = 0;
    for (QChar c : texto) {
        // Blanks between digits are skipped, so "1 2a5" gives 12.
        if (c == QLatin1Char(' '))
            continue;
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        // Stops before n * 10 + 9 could pass qint64's maximum, so a very long run of digits gives
        // the value of the digits read so far instead of overflowing.
        if (n > (std::numeric_limits<qint64>::max() - 9) / 10)
            break;
        n = n * 10 + (c.unicode() - '0');
    }
    return n;
}

// Two characters of the tag read as a number ("  " and non-digits as 0).
int Digitos(const QString& tag, int desde, int cuantos)
{
    // For example "A10" read from 1 for 2 gives 10, and "  " gives 0.
    return static_cast<int>(EnteroInicial(tag.mid(desde, cuantos)));
}

QString Ceros(int n) { return QString(qMax(0, n), QLatin1Char('0')); }

QString FormatoImporte(int decimales, bool miles)
{
    // Two decimals with thousands gives "#,##0.00"; zero decimals gives no decimal point at all.
    QString f = miles ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decimales > 0)
        f += QLatin1Char('.') + Ceros(decimales);
    return f;
}

// A number typed, pasted or shown in a box, read by the one rule for what a user typed.
std::optional<Currency> ImporteDeTexto(const QString& texto, int decimales)
{
    return ImporteTecleado::Leer(texto, true, decimales).importe;
}

bool NuloOBlanco(const DbValue& v)
{
    // A text of blanks only counts as empty, like a null, because a record keeps " " for an empty
    // text (see ValorDeTexto).
    return v.isNull() || (v.kind() == DbValue::Kind::Text && v.toString().trimmed().isEmpty());
}

// The list part's first six characters hold the width (4) and the rows (2); the pairs follow.
// "004005No|No|Sí|Sí" gives width 40, 5 rows and the pairs "No|No|Sí|Sí".
QStringList Pares(const QString& parteLista) { return parteLista.mid(6).split(QLatin1Char('|')); }

}  // namespace

DescriptorCampo DescriptorCampo::Leer(const QString& tag)
{
    DescriptorCampo d;
    // Padding to five characters makes a short tag read its missing digits as 0: "D08" gives
    // Longitud 8 and Decimales 0.
    const QString tipo = tag.left(5).leftJustified(5, QLatin1Char(' '));
    d.Tipo = tipo[0];
    d.ParteLista = tag.mid(5);
    // A list tag keeps the kind of stored value (A or N) in its second character and the number of
    // characters compared in its third.
    if (d.Tipo == QLatin1Char('L')) {
        d.TipoValor = tipo[1];
        d.LongitudComparacion = Digitos(tipo, 2, 1);
    } else {
        d.Longitud = Digitos(tipo, 1, 2);
        if (d.Tipo == QLatin1Char('D') || d.Tipo == QLatin1Char('S'))
            d.Decimales = Digitos(tipo, 3, 2);
    }
    if (d.TieneLista()) {
        const QString ancho = d.ParteLista.left(4);
        // A width of "****" is kept as -1; any other width is read as its digits.
        d.AnchoLista = ancho == QLatin1String("****") ? -1 : Digitos(ancho, 0, 4);
        d.FilasLista = Digitos(d.ParteLista, 4, 2);
    }
    return d;
}

int DescriptorCampo::LongitudMaxima() const
{
    // M and L give 0 and any unknown type gives -1. D and S also count the decimals and one more
    // character, so Longitud 8 with 2 decimals gives 11.
    switch (Tipo.unicode()) {
    case 'M':
    case 'L': return 0;
    case 'A':
    case 'N':
    case 'n':
    case 'F': return Longitud;
    case 'D':
    case 'S': return Longitud + Decimales + 1;
    default: return -1;
    }
}

namespace RutinasMnt {

QString RetornaLista(AppState& app, const QString& nombre)
{
    // Names are compared ignoring case; an unknown name is told to the user and gives "", which
    // ListaSQL takes as no list.
    const QString n = nombre.toUpper();
    if (n == QLatin1String("SINO"))
        return ListaSiNo();
    if (n == QLatin1String("TIPOADEUDO"))
        return ListaTipoAdeudo();
    app.prompter().info(QStringLiteral("Lista ") + nombre + QStringLiteral(" no encontrada."));
    return {};
}

std::optional<QString> LeerSiNo(const QString& texto)
{
    // Accepts "s", "si", "sí", "n" and "no" in any case and with surrounding blanks; anything else
    // gives no value.
    const QString t = texto.trimmed().toLower();
    if (t == u"n" || t == u"no")
        return QStringLiteral("No");
    if (t == u"s" || t == u"sí" || t == u"si")
        return QStringLiteral("Sí");
    return std::nullopt;
}

QString MensajeSiNo(const QString& rotulo)
{
    return QStringLiteral("El campo %1 ha de ser Sí o No (S o N).").arg(rotulo.trimmed());
}

// Only the pairs after the width and rows are compared, so a yes/no list of any width is
// recognised.
bool EsListaSiNo(const QString& parteLista) { return parteLista.mid(6) == ListaSiNo(); }

QString ValorLista(const QString& parteLista, const QString& texto)
{
    if (parteLista.isEmpty())
        return {};
    const QStringList items = Pares(parteLista);
    // Shown texts sit at the even positions, each followed by its stored value. The match is
    // exact, the first match wins, and a last item without a pair is never matched.
    for (qsizetype i = 0; i + 1 < items.size(); i += 2)
        if (items[i] == texto)
            return items[i + 1];
    return {};
}

QString TextoLista(const QString& parteLista, const QString& valor, int n)
{
    if (parteLista.isEmpty())
        return {};
    const QStringList items = Pares(parteLista);
    const QString clave = valor.left(n);
    // Only the first n characters of each stored value are compared: with n = 5, "19154" finds
    // "COR1 19154". With n = 0, every value matches the first pair.
    for (qsizetype i = 1; i < items.size(); i += 2)
        if (items[i].left(n) == clave)
            return items[i - 1];
    return {};
}

std::optional<QString> TextoDeValor(const QString& tag, const DbValue& valor)
{
    const DescriptorCampo d = DescriptorCampo::Leer(tag);
    switch (d.Tipo.unicode()) {
    // The blank a record keeps in an empty text shows as an empty box, so that what is typed
    // never lands behind it.
    case 'A':
    case 'M': return NuloOBlanco(valor) ? QString() : valor.toString();
    case 'F': {
        if (NuloOBlanco(valor))
            return QString();
        // Text that starts with an ISO date, such as "yyyy-MM-dd hh:mm:ss", is shown by its first
        // ten characters in the same form as a date value; any other text is shown trimmed, as it
        // is.
        if (valor.kind() == DbValue::Kind::Date || valor.kind() == DbValue::Kind::DateTime)
            return SpanishFormat::ddmmyyyy(valor.toDate());
        const QString t = valor.toString().trimmed();
        if (auto f = SpanishFormat::fromIsoDate(t.left(10)))
            return SpanishFormat::ddmmyyyy(*f);
        return t;
    }
    case 'N':
    case 'D':
    case 'S': {
        // A blank amount shows as "0", without decimals.
        if (NuloOBlanco(valor))
            return QStringLiteral("0");
        if (auto c = amountOf(valor))
            return SpanishFormat::formatNumber(*c, FormatoImporte(d.Decimales, true));
        return valor.toString();
    }
    case 'n': {
        if (NuloOBlanco(valor))
            return QStringLiteral("0");
        switch (valor.kind()) {
        case DbValue::Kind::Integer: return QString::number(valor.toInt64());
        case DbValue::Kind::Currency:
            // Integer division drops the fraction, so raw 123456 shows as "12".
            return QString::number(valor.toCurrency().raw() / 10000);
        // The cast cuts toward zero: 7.9 shows as 7 and -7.9 as -7.
        case DbValue::Kind::Double: return QString::number(static_cast<qint64>(valor.toDouble()));
        default: return QString::number(EnteroInicial(valor.toString()));
        }
    }
    case 'L': {
        // A yes/no that came in by an import or a transfer ("NO", "S") shows as what it says.
        const QString parte = tag.mid(5);
        const QString guardado = valor.toString();
        const QString leido = EsListaSiNo(parte) ? LeerSiNo(guardado).value_or(guardado) : guardado;
        // The tag's third character is the number of characters compared.
        return TextoLista(parte, leido, Digitos(tag, 2, 1));
    }
    default: return std::nullopt;
    }
}

ValorRegistro ValorDeTexto(const QString& tag, const QString& texto)
{
    using E = ValorRegistro::Estado;
    // The first letter is upper-cased here, so a lower-case "n" tag takes the amount path below.
    const QChar letra = tag.isEmpty() ? QChar() : tag[0].toUpper();
    switch (letra.unicode()) {
    case 'N':
    case 'D':
    case 'S': {
        if (texto.trimmed().isEmpty())
            return {E::Escribir, DbValue(Currency())};
        if (auto c = ImporteDeTexto(texto, DescriptorCampo::Leer(tag).Decimales))
            return {E::Escribir, DbValue(*c)};
        // Invalido carries the typed text back with it.
        return {E::Invalido, DbValue(texto)};
    }
    // An empty text box writes the one blank a record keeps for an empty text.
    case 'A':
    case 'M': return {E::Escribir, DbValue(texto.trimmed().isEmpty() ? QStringLiteral(" ") : texto)};
    case 'F': {
        if (texto.trimmed().isEmpty())
            return {E::Escribir, DbValue()};
        if (auto f = SpanishFormat::parseDate(texto.trimmed(), AppState::Ejercicio))
            return {E::Escribir, DbValue(*f)};
        return {E::Invalido, DbValue(texto)};
    }
    case 'L': {
        // A text that is not in the list stores "", or 0 for an N list. For an N list the leading
        // digits of the stored value are kept, so "19154-COR1 19154" stores 19154. Any other value
        // type returns a default ValorRegistro.
        const QString guardado = ValorLista(tag.mid(5), texto);
        const QChar tipoValor = tag.size() > 1 ? tag[1] : QChar();
        if (tipoValor == QLatin1Char('A'))
            return {E::Escribir, DbValue(guardado)};
        if (tipoValor == QLatin1Char('N'))
            return {E::Escribir, DbValue(static_cast<std::int64_t>(EnteroInicial(guardado)))};
        return {};
    }
    default: return {};
    }
}

QString TextoFormateado(const QString& tag, const QString& texto, bool miles)
{
    const DescriptorCampo d = DescriptorCampo::Leer(tag);
    switch (d.Tipo.unicode()) {
    case 'F': return FormatearFecha(texto);
    case 'N':
    case 'D':
    case 'S': {
        // N always formats with no decimals, whatever its tag says. A blank text shows "0," plus
        // zeros (2 decimals give "0,00"), and text that does not read as an amount is left as it
        // was typed.
        const int decimales = d.Tipo == QLatin1Char('N') ? 0 : d.Decimales;
        if (texto.trimmed().isEmpty())
            return decimales > 0 ? QStringLiteral("0,") + Ceros(decimales) : QStringLiteral("0");
        if (auto c = ImporteDeTexto(texto, decimales))
            return SpanishFormat::formatNumber(*c, FormatoImporte(decimales, miles));
        return texto;
    }
    default: return texto;
    }
}

QString FormatearFecha(const QString& texto) { return SpanishFormat::expandDateDigits(texto); }

QString ListaSQL(AppState& app, const QString& lista, const QString& campo)
{
    static const QRegularExpression identificador(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // The field name goes into the SQL without quotes, so only a plain identifier is accepted; any
    // other name returns "". List values are quoted instead, with each apostrophe doubled.
    if (!identificador.match(campo).hasMatch())
        return {};
    const QString valores = RetornaLista(app, lista);
    if (valores.isEmpty())
        return {};
    auto literal = [](QString s) {
        return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QStringLiteral("''"))
               + QLatin1Char('\'');
    };
    const QStringList items = valores.split(QLatin1Char('|'));
    // The leading comma lets the result be appended to a select list. For "SiNo" and campo Activo
    // it gives ",CASE WHEN Activo='No' THEN 'No' WHEN Activo='Sí' THEN 'Sí' ELSE '' END as
    // vActivo".
    QString sql = QStringLiteral(",CASE");
    for (qsizetype i = 0; i + 1 < items.size(); i += 2)
        sql += QStringLiteral(" WHEN ") + campo + QLatin1Char('=') + literal(items[i + 1])
               + QStringLiteral(" THEN ") + literal(items[i].trimmed());
    sql += QStringLiteral(" ELSE '' END as v") + campo;
    return sql;
}

}  // namespace RutinasMnt
