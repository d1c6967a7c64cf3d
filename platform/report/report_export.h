#pragma once
// The report as a file: PDF (drawn with QPdfWriter, page for page as printed), HTML and plain
// text (the bands in reading order, with the page header once at the start and the page footer
// once at the end).
//
// HTML: the export format's page template with Report::TemplateTitle replaced by the report's
// title and Report::TemplateBody by one table: one row per band, one cell per visible text
// control in the order of their places (top, then left), right-aligned or centred as the control
// is. Every character outside ASCII is written as a numeric entity, so the file reads the same
// in any program whatever encoding it assumes.
//
// Plain text: one line per band, each control's text starting at the column of its place (one
// column per 120 twips, a character of a 10-point fixed font), never overwriting the text before
// it; UTF-8 with CR LF line ends.
//
// Every writer writes a temporary file beside the target and renames it into place, so a failed
// export leaves no half file and an earlier file stays whole.

#include "platform/report/report.h"
#include "platform/report/report_data.h"

#include <QByteArray>
#include <QString>

namespace ReportExport {

QByteArray html(const Report& report, const ReportData& data, const QString& pageTemplate);
QByteArray text(const Report& report, const ReportData& data);

// False, with a Spanish message in `error`, when the file cannot be written.
bool writePdf(const Report& report, const ReportData& data, const QString& path, QString* error = nullptr);
bool writePdf(const Report& report, const ReportData& data, const QString& path,
              QPageLayout::Orientation orientation, QString* error = nullptr);
bool writeHtml(const Report& report, const ReportData& data, const QString& path,
               const QString& pageTemplate, QString* error = nullptr);
bool writeText(const Report& report, const ReportData& data, const QString& path, QString* error = nullptr);
// By the kind of one of the report's export formats (a PDF in the given orientation).
bool write(const Report& report, const ReportData& data, const ExportFormat& format, const QString& path,
           QPageLayout::Orientation orientation, QString* error = nullptr);

// The export format whose file-dialog description is `description`; nullptr when none.
const ExportFormat* formatByDescription(const Report& report, const QString& description);
const ExportFormat* formatByKey(const Report& report, const QString& key);

}  // namespace ReportExport
