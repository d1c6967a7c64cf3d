#include "foundation/rutinas_prot_excel.h"

#include "foundation/app_state.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/rutinas_gen_general.h"
#include "platform/core/cursor.h"
#include "platform/core/legacy_error.h"
#include "platform/process/process_launcher.h"

#include <QFile>
#include <QUrl>
#include <xlsxwriter.h>

#include <algorithm>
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

    std::vector<int> anchos(datos.columnas.size(), 0);
    for (qsizetype c = 0; c < datos.columnas.size(); ++c) {
        const QByteArray texto = datos.columnas[c].toUtf8();
        worksheet_write_string(h, kFilaCaptions, lxw_col_t(c), texto.constData(), caption);
        anchos[c] = int(datos.columnas[c].size());
        for (qsizetype f = 0; f < datos.filas.size(); ++f) {
            const QString valor = datos.filas[f].value(c);
            if (!valor.isEmpty()) {
                const QByteArray v = valor.toUtf8();
                worksheet_write_string(h, lxw_row_t(kPrimeraFila + f), lxw_col_t(c), v.constData(), nullptr);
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
        app.launcher().openUrl(QUrl::fromLocalFile(ruta));
        return true;
    } catch (const LegacyError& e) {
        Cursor::Normal();
        RutinasGen::TratarError(app, e, QStringLiteral("Rutinas Impreso"), QStringLiteral("GridToExcel()"));
        return false;
    }
}

}  // namespace RutinasProt
