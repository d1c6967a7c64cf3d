#include "foundation/rutinas_prot_excel.h"

#include "foundation/app_state.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/rutinas_gen_general.h"
#include "platform/core/cursor.h"
#include "platform/core/legacy_error.h"
#include "platform/core/spanish_format.h"
#include "platform/process/process_launcher.h"

#include <QFile>
#include <QRegularExpression>
#include <xlsxwriter.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace RutinasProt {

namespace {

constexpr int kFilaCaptions = 2;  // row 3
constexpr int kPrimeraFila = 3;   // row 4
constexpr double kAnchoMaximo = 255;

// A name a sheet can take: none of []:*?/\, no apostrophe at either end, at most 31 characters.
QString NombreHoja(const QString& hoja)
{
    QString n;
    for (QChar c : hoja)
        n += QStringLiteral("[]:*?/\\").contains(c) ? QLatin1Char('_') : c;
    while (n.startsWith(QLatin1Char('\'')))
        n.remove(0, 1);
    n.truncate(31);
    while (n.endsWith(QLatin1Char('\'')))
        n.chop(1);
    return n.trimmed();
}

lxw_color_t ColorExcel(const QColor& c) { return (lxw_color_t(c.red()) << 16) | (c.green() << 8) | c.blue(); }

// Beyond this many digits a double no longer holds a number exactly (an account number, not an amount).
constexpr int kDigitosExactos = 15;

// A shown value that reads as a number the way the program writes one ("1.234,56", "-12,50", "3").
std::optional<Currency> Numero(const QString& texto)
{
    int digitos = 0;
    for (QChar c : texto)
        digitos += c.isDigit() ? 1 : 0;
    if (digitos > kDigitosExactos)
        return std::nullopt;
    return SpanishFormat::parseAmount(texto);
}

// A shown date as the program writes one: "dd-mm-yyyy".
std::optional<QDate> Fecha(const QString& texto)
{
    static const QRegularExpression forma(QStringLiteral("^\\d{2}-\\d{2}-\\d{4}$"));
    if (!forma.match(texto).hasMatch())
        return std::nullopt;
    return SpanishFormat::parseDate(texto, 0);
}

// A code with leading zeros ("007") is text: as a number it would lose them, and so would every
// other code of its column.
bool EsCodigo(const QString& texto)
{
    return texto.size() > 1 && texto.startsWith(QLatin1Char('0')) && SpanishFormat::isAsciiDigits(texto);
}

// The number format of a column, from what its numbers show: as many decimals as the most shown,
// thousands grouped when they are (or, with decimals, when no large number shows them ungrouped).
QString FormatoNumeros(const QStringList& valores)
{
    int decimales = 0;
    bool agrupados = false, sinAgrupar = false;
    for (const QString& v : valores) {
        const QString t = v.trimmed();
        const qsizetype coma = t.indexOf(QLatin1Char(','));
        if (coma >= 0)
            decimales = std::max(decimales, int(t.size() - coma - 1));
        QString entera = coma >= 0 ? t.left(coma) : t;
        entera.remove(QLatin1Char('-'));
        if (entera.contains(QLatin1Char('.')))
            agrupados = true;
        else if (entera.size() > 3)
            sinAgrupar = true;
    }
    const bool miles = agrupados || (decimales > 0 && !sinAgrupar);
    QString formato = miles ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decimales > 0)
        formato += QLatin1Char('.') + QString(decimales, QLatin1Char('0'));
    return formato;
}

// How a column's values go into the sheet: a code column (any value with leading zeros) all as
// text; otherwise each number as a number in the column's format, each date as a date.
struct Columna {
    bool codigos = false;
    QString formatoNumero;
};

Columna AnalizarColumna(const QStringList& valores)
{
    Columna c;
    QStringList numeros;
    for (const QString& v : valores) {
        if (EsCodigo(v.trimmed())) {
            c.codigos = true;
            return c;
        }
        if (!Fecha(v.trimmed()) && Numero(v))
            numeros << v;
    }
    c.formatoNumero = FormatoNumeros(numeros);
    return c;
}

}  // namespace

bool EscribirLibroExcel(const QString& ruta, const QString& titulo, const QString& hoja, const DatosGrid& datos,
                        const QColor& colorTitulo, const std::function<void(const QString&)>& progreso)
{
    const QString temporal = ruta + QStringLiteral(".tmp");
    QFile::remove(temporal);
    const QByteArray rutaTemporal = QFile::encodeName(temporal);
    lxw_workbook* libro = workbook_new(rutaTemporal.constData());
    if (!libro)
        return false;
    const QByteArray nombre = NombreHoja(hoja).toUtf8();
    lxw_worksheet* h = workbook_add_worksheet(libro, nombre.isEmpty() ? nullptr : nombre.constData());
    if (!h)
        h = workbook_add_worksheet(libro, nullptr);
    lxw_format* negrita = workbook_add_format(libro);
    format_set_bold(negrita);
    lxw_format* caption = workbook_add_format(libro);
    format_set_bold(caption);
    if (colorTitulo.isValid()) {
        format_set_pattern(caption, LXW_PATTERN_SOLID);
        format_set_bg_color(caption, ColorExcel(colorTitulo));
    }

    lxw_format* fecha = workbook_add_format(libro);
    format_set_num_format(fecha, "dd-mm-yyyy");

    std::vector<int> anchos(datos.columnas.size(), 0);
    for (qsizetype c = 0; c < datos.columnas.size(); ++c) {
        const QByteArray texto = datos.columnas[c].toUtf8();
        worksheet_write_string(h, kFilaCaptions, lxw_col_t(c), texto.constData(), caption);
        anchos[c] = int(datos.columnas[c].size());
        QStringList valores;
        for (const QStringList& fila : datos.filas)
            valores << fila.value(c);
        const Columna columna = AnalizarColumna(valores);
        lxw_format* numero = workbook_add_format(libro);
        format_set_num_format(numero, columna.formatoNumero.toUtf8().constData());
        for (qsizetype f = 0; f < datos.filas.size(); ++f) {
            const QString valor = datos.filas[f].value(c);
            const auto fila = lxw_row_t(kPrimeraFila + f);
            const auto col = lxw_col_t(c);
            // A number or a date is written as one, so that the sheet adds up as the grid does.
            const std::optional<QDate> d = columna.codigos ? std::nullopt : Fecha(valor.trimmed());
            const std::optional<Currency> n = columna.codigos || d ? std::nullopt : Numero(valor);
            if (d) {
                lxw_datetime dt{d->year(), d->month(), d->day(), 0, 0, 0};
                worksheet_write_datetime(h, fila, col, &dt, fecha);
            } else if (n) {
                worksheet_write_number(h, fila, col, n->toDouble(), numero);
            } else if (!valor.isEmpty()) {
                const QByteArray v = valor.toUtf8();
                worksheet_write_string(h, fila, col, v.constData(), nullptr);
            }
            anchos[c] = std::max(anchos[c], int(valor.size()));
            if (progreso)
                progreso(valor);
        }
    }
    for (size_t c = 0; c < anchos.size(); ++c)
        worksheet_set_column(h, lxw_col_t(c), lxw_col_t(c), std::min(kAnchoMaximo, anchos[c] + 2.0), nullptr);
    if (!titulo.isEmpty()) {
        const QByteArray t = titulo.toUpper().toUtf8();
        worksheet_write_string(h, 0, 0, t.constData(), negrita);
    }
    if (workbook_close(libro) != LXW_NO_ERROR) {
        QFile::remove(temporal);
        return false;
    }
    QFile::remove(ruta);
    return QFile::rename(temporal, ruta);
}

bool GridToExcel(AppState& app, const DatosGrid& datos, const QString& titulo, const QString& hoja,
                 const std::function<void(const QString&)>& progreso)
{
    CursorEspera reloj;
    if (datos.filas.isEmpty()) {
        Cursor::Normal();
        app.prompter().info(kSinDatosExcel);
        return false;
    }
    try {
        QString nombre = NombreHoja(hoja);
        if (nombre.isEmpty())
            nombre = QStringLiteral("Exportacion");
        const QString ruta = RutinasGen::DirectorioTemporal(app) + nombre + QStringLiteral(".xlsx");
        const auto aviso = [&](const QString& valor) {
            if (progreso)
                progreso(QStringLiteral(" Traspasando ... ") + valor);
        };
        if (!EscribirLibroExcel(ruta, titulo, hoja, datos, app.ColorTitulo, aviso))
            throw LegacyError(75, QStringLiteral("Error de acceso a la ruta o el archivo"));
        RutinasGen::AbrirConEscritorio(app, ruta, QStringLiteral("la hoja de cálculo exportada"));
        return true;
    } catch (const LegacyError& e) {
        Cursor::Normal();
        RutinasGen::TratarError(app, e, QStringLiteral("Rutinas Impreso"), QStringLiteral("GridToExcel()"));
        return false;
    }
}

}  // namespace RutinasProt
