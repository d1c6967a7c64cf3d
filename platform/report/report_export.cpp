/*
 * Turns a report and its data into PDF, HTML or plain-text bytes or files. PDF is drawn by
 * renderReport on a QPdfWriter. HTML and text both read the single page of ReportLayout::stream,
 * turning each band's visible text controls into cells via cellsOf. The write functions choose a
 * writer by format kind and report failure through an optional error string. ExportFormat lookups
 * hand back pointers into the report's own exportFormats list, valid while that list is unchanged.
 */
#include "platform/report/report_export.h"

#include "platform/report/report_render.h"

#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QSaveFile>
#include <algorithm>

namespace ReportExport {

namespace {

constexpr int TwipsPerColumn = 120;

// Points at a control of the report, so a Cell lives no longer than the Report it was built from.
struct Cell {
    const ReportControl* control;
    QString text;
};

// The visible text controls of a band in reading order, with their texts.
std::vector<Cell> cellsOf(const Report& r, const ReportData& d, const PlacedBand& band)
{
    std::vector<Cell> cells;
    const ReportSection& s = *band.section;
    for (int i = 1; i <= s.controlCount(); ++i) {
        const ReportControl& c = *s.control(i);
        if (!c.visible || (c.kind() != ControlKind::Label && c.kind() != ControlKind::TextBox &&
                           c.kind() != ControlKind::Function))
            continue;
        // Texts are taken as on page 1 of 1, so labels using %p or %P show 1 in these exports.
        cells.push_back({&c, controlText(r, d, c, band, 1, 1)});
    }
    // Sorts by top, then left; stable_sort keeps the section's own control order for controls at
    // the same place.
    std::stable_sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) {
        const QRect& ga = a.control->geometry;
        const QRect& gb = b.control->geometry;
        return ga.top() != gb.top() ? ga.top() < gb.top() : ga.left() < gb.left();
    });
    return cells;
}

QString escapeHtml(const QString& text)
{
    QString out;
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == '<') out += QStringLiteral("&lt;");
        else if (u == '>') out += QStringLiteral("&gt;");
        else if (u == '&') out += QStringLiteral("&amp;");
        else if (u == '"') out += QStringLiteral("&quot;");
        else if (u == '\n') out += QStringLiteral("<BR>");
        else if (u == '\r') continue;
        else if (u < 128) out += ch;
        else out += QStringLiteral("&#%1;").arg(int(u));
    }
    return out;
}

bool saveBytes(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile f(path);
    // QSaveFile writes beside the target and replaces it only on commit; a short write counts as
    // failure and nothing is committed.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = QStringLiteral("No se puede escribir el fichero %1.").arg(path);
        return false;
    }
    return true;
}

}  // namespace

QByteArray html(const Report& r, const ReportData& d, const QString& pageTemplate)
{
    const ReportLayout layout = ReportLayout::stream(r, d);
    QString body = QStringLiteral("<TABLE>\r\n");
    // Stream layout never breaks pages, so the first page holds every band.
    for (const PlacedBand& band : layout.pages().front().bands) {
        const std::vector<Cell> cells = cellsOf(r, d, band);
        // Bands with no visible text control (only shapes, lines or images) produce no table row.
        if (cells.empty())
            continue;
        body += QStringLiteral("<TR>");
        for (const Cell& cell : cells) {
            QString td = QStringLiteral("<TD");
            if (cell.control->alignment == Alignment::Right)
                td += QStringLiteral(" ALIGN=\"RIGHT\"");
            else if (cell.control->alignment == Alignment::Center)
                td += QStringLiteral(" ALIGN=\"CENTER\"");
            td += QLatin1Char('>');
            QString text = escapeHtml(cell.text);
            // Empty text gets no bold tags, so an empty cell stays empty.
            if (cell.control->font.bold && !text.isEmpty())
                text = QStringLiteral("<B>%1</B>").arg(text);
            body += td + text + QStringLiteral("</TD>");
        }
        body += QStringLiteral("</TR>\r\n");
    }
    body += QStringLiteral("</TABLE>");
    QString page = pageTemplate;
    // A template without the body placeholder is replaced whole by a minimal page that has both
    // placeholders, so the table is never lost.
    if (!page.contains(Report::TemplateBody))
        page = QStringLiteral("<HTML>\r\n<HEAD>\r\n<TITLE>%1</TITLE>\r\n</HEAD>\r\n<BODY>\r\n%2\r\n</BODY>\r\n</HTML>")
                   .arg(Report::TemplateTitle, Report::TemplateBody);
    // The title is put in before the body, so placeholder text that happens to be in the data is
    // not replaced.
    page.replace(Report::TemplateTitle, escapeHtml(r.title));
    page.replace(Report::TemplateBody, body);
    return page.toUtf8();
}

QByteArray text(const Report& r, const ReportData& d)
{
    const ReportLayout layout = ReportLayout::stream(r, d);
    QString out;
    for (const PlacedBand& band : layout.pages().front().bands) {
        const std::vector<Cell> cells = cellsOf(r, d, band);
        if (cells.empty())
            continue;
        QString line;
        for (const Cell& cell : cells) {
            const QString t = QString(cell.text).replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
            // A control at left 1440 twips with width 1200 starts at column 12 and spans 10
            // columns.
            const int col = cell.control->geometry.left() / TwipsPerColumn;
            const int width = cell.control->geometry.width() / TwipsPerColumn;
            int start = col;
            if (cell.control->alignment == Alignment::Right)
                start = col + width - int(t.size());
            else if (cell.control->alignment == Alignment::Center)
                start = col + (width - int(t.size())) / 2;
            // Never earlier than one space past the text already on the line, so texts never
            // overlap.
            start = qMax(start, line.isEmpty() ? 0 : int(line.size()) + 1);
            // A text wider than its box could give a negative start; it is held at column 0.
            start = qMax(start, 0);
            // leftJustified only pads, since start is at least the line's length here; it never
            // cuts earlier text.
            line = line.leftJustified(start, QLatin1Char(' ')) + t;
        }
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        out += line + QStringLiteral("\r\n");
    }
    return out.toUtf8();
}

bool writePdf(const Report& r, const ReportData& d, const QString& path, QString* error)
{
    return writePdf(r, d, path, r.orientation, error);
}

bool writePdf(const Report& r, const ReportData& d, const QString& path, QPageLayout::Orientation orientation,
              QString* error)
{
    // Renders into a file beside the target; the target is touched only after rendering succeeds.
    const QString tmp = path + QStringLiteral(".tmp");
    bool ok;
    {
        QPdfWriter writer(tmp);
        writer.setTitle(r.title);
        writer.setCreator(QStringLiteral("Cobrix 2023"));
        // 1200 dpi; renderPages scales its twip coordinates by the device's dpi, so the resolution
        // sets precision, not size.
        writer.setResolution(1200);
        // On failure renderReport has already set the error message.
        ok = renderReport(r, d, writer, orientation, error);
    }
    if (ok) {
        // QFile::rename does not overwrite an existing file, so the old target is removed first.
        QFile::remove(path);
        ok = QFile::rename(tmp, path);
        if (!ok && error)
            *error = QStringLiteral("No se puede escribir el fichero %1.").arg(path);
    }
    // Any failure, while rendering or while renaming, removes the temporary file.
    if (!ok)
        QFile::remove(tmp);
    return ok;
}

bool writeHtml(const Report& r, const ReportData& d, const QString& path, const QString& pageTemplate,
               QString* error)
{
    return saveBytes(path, html(r, d, pageTemplate), error);
}

bool writeText(const Report& r, const ReportData& d, const QString& path, QString* error)
{
    return saveBytes(path, text(r, d), error);
}

bool write(const Report& r, const ReportData& d, const ExportFormat& f, const QString& path,
           QPageLayout::Orientation orientation, QString* error)
{
    switch (f.kind) {
    case ExportFormat::Kind::Pdf: return writePdf(r, d, path, orientation, error);
    case ExportFormat::Kind::Html: return writeHtml(r, d, path, f.pageTemplate, error);
    case ExportFormat::Kind::Text: return writeText(r, d, path, error);
    }
    // Reached only for a kind value outside the three handled.
    return false;
}

const ExportFormat* formatByDescription(const Report& r, const QString& description)
{
    // Matches the description exactly, case included, unlike formatByKey.
    for (const ExportFormat& f : r.exportFormats)
        if (f.description == description)
            return &f;
    return nullptr;
}

const ExportFormat* formatByKey(const Report& r, const QString& key)
{
    // The first format whose key matches ignoring case wins.
    for (const ExportFormat& f : r.exportFormats)
        if (f.key.compare(key, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

}  // namespace ReportExport
