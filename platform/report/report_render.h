#pragma once
// Pagination and drawing of a banded report.
//
// Pagination (ReportLayout::paginate): the report header opens the first page, above the page
// header; the page header opens every page and the page footer closes every page at its
// bottom; each group (the rows between changes of the report's group columns) gets its header,
// kept on one page with its first detail, and its footer; one detail band per row; the report
// footer follows the last band, on a new page when it does not fit. No band is ever split: one
// that does not fit goes to the next page whole. A control with CanGrow gets the height its
// wrapped text needs and its band grows by as much; a text control without it shows the whole
// lines its box holds (the last one shown ends in "…" when more text follows). The page count is
// known before anything is drawn, so "%P" is right on every page.
//
// Drawing (renderReport) paints the pages onto any paged device (QPdfWriter, QPrinter, the
// preview): the device's page layout is set to the report's paper and orientation with no
// margins (the report keeps its own), and every page is drawn in twips scaled to the device's
// resolution.

#include "platform/db/db_value.h"
#include "platform/report/report.h"
#include "platform/report/report_data.h"

#include <QString>
#include <vector>

class QPainter;
class QPagedPaintDevice;

// One section placed on a page.
struct PlacedBand {
    const ReportSection* section = nullptr;
    int top = 0;      // twips from the top of the paper
    int height = 0;   // after CanGrow
    int row = -1;     // the row its text boxes show; -1 none
    int firstRow = 0;  // the rows its functions cover: [firstRow, lastRow]
    int lastRow = -1;
    std::vector<int> controlHeights;  // per control (by number - 1), after CanGrow
};

struct ReportPage {
    std::vector<PlacedBand> bands;
};

class ReportLayout {
public:
    // The report cut into pages of its paper, in its own orientation or in the job's.
    static ReportLayout paginate(const Report& report, const ReportData& data);
    static ReportLayout paginate(const Report& report, const ReportData& data,
                                 QPageLayout::Orientation orientation);
    // All bands in reading order on one endless page, with the page header once at the start and
    // the page footer once at the end (the HTML and text exports).
    static ReportLayout stream(const Report& report, const ReportData& data);

    int pageCount() const { return static_cast<int>(pages_.size()); }
    const std::vector<ReportPage>& pages() const { return pages_; }

private:
    static ReportLayout build(const Report& report, const ReportData& data, bool paged,
                              QPageLayout::Orientation orientation);
    std::vector<ReportPage> pages_;
};

// The text of a value through a format text of the values layer, whatever the system locale:
// numbers with decimal comma and thousands point ("#,##0.00" → "1.234,56"), dates by a date
// format ("dd-MM-yyyy"). Without a format: dates "dd-mm-yyyy", numbers plain, text as it is.
QString formatReportValue(const DbValue& value, const QString& format);

// What a text control shows in a placed band: a label's caption with its fields filled in, a text
// box's formatted value, a function's formatted sum or count. "" for other kinds.
QString controlText(const Report& report, const ReportData& data, const ReportControl& control,
                    const PlacedBand& band, int pageNumber, int pageCount);

// Makes every control of each group (a column: its lines and its totals) show on one line the
// widest text it has anywhere in the report over these rows: while one of the group cannot, all of
// them are set a quarter point smaller, down to `minimumPointSize`, each moved down so that its
// text keeps the baseline it had. A group that fits is left as it is; controls that are not text
// controls of the report are left alone.
void shrinkToFit(Report& report, const ReportData& data, const std::vector<std::vector<ReportControl*>>& groups,
                 double minimumPointSize);

// Draws the whole report onto the device, in the report's orientation or in the job's. False, with
// a Spanish message in `error`, when the device cannot be painted on.
bool renderReport(const Report& report, const ReportData& data, QPagedPaintDevice& device,
                  QString* error = nullptr);
bool renderReport(const Report& report, const ReportData& data, QPagedPaintDevice& device,
                  QPageLayout::Orientation orientation, QString* error = nullptr);
// The page layout a device gets for the report: its paper, the orientation, no margins.
QPageLayout pageLayoutOf(const Report& report, QPageLayout::Orientation orientation);
// The same onto a painter already active on the device (pages are started with newPage()).
void renderPages(const Report& report, const ReportData& data, const ReportLayout& layout,
                 QPainter& painter, QPagedPaintDevice& device);
