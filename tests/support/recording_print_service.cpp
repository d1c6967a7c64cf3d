/*
 * Stands in for the print service. Each preview and each accepted print becomes a Job in `jobs`,
 * with its page count worked out by paginating the report, and the printer list comes from
 * systemPrinters. setNextJob's orientation and duplex apply to the next preview or print only,
 * which clears them whether or not it is accepted.
 */
#include "tests/support/recording_print_service.h"

#include "platform/report/report_render.h"

RecordingPrintService::Job RecordingPrintService::record(const Report& report, const ReportData& data, bool preview)
{
    Job j;
    j.preview = preview;
    j.title = report.title;
    // The orientation from setNextJob wins over the report's own, and the pages are counted in
    // that orientation.
    j.orientation = nextOrientation_.value_or(report.orientation);
    j.duplex = nextDuplex_;
    j.pages = ReportLayout::paginate(report, data, j.orientation).pageCount();
    j.rows = data.rowCount();
    return j;
}

void RecordingPrintService::preview(Report& report, const ReportData& data)
{
    // The job is stored before onPreview runs, so a callback that throws still leaves it recorded.
    jobs.push_back(record(report, data, true));
    nextOrientation_.reset();
    nextDuplex_ = Duplex::Simplex;
    if (onPreview)
        onPreview(report, data);
}

bool RecordingPrintService::print(const Report& report, const ReportData& data, const PrintJobOptions& options)
{
    Job j = record(report, data, false);
    j.options = options;
    nextOrientation_.reset();
    nextDuplex_ = Duplex::Simplex;
    // A cancelled dialog records nothing, but it has still used up the one-job settings above.
    if (options.showDialog && !dialogAccepted)
        return false;
    jobs.push_back(j);
    if (onPrint)
        onPrint(report, data);
    return true;
}

void RecordingPrintService::setNextJob(QPageLayout::Orientation orientation, Duplex duplex)
{
    nextOrientation_ = orientation;
    nextDuplex_ = duplex;
}

QStringList RecordingPrintService::printers() const
{
    QStringList names;
    for (const auto& p : systemPrinters)
        names << p.first;
    return names;
}

bool RecordingPrintService::selectPrinter(const QString& name)
{
    // A blank or unknown name returns false and leaves `current` as it was.
    if (name.trimmed().isEmpty() || !printers().contains(name))
        return false;
    current = name;
    return true;
}

QString RecordingPrintService::printerEntry(const QString& name) const
{
    for (const auto& p : systemPrinters)
        if (p.first == name)
            return p.second;
    return {};
}

std::unique_ptr<RawPrintJob> RecordingPrintService::openJob(const QString&, const QString& printerName)
{
    struct Recorded : RawPrintJob {
        bool close() override { return true; }
    };
    // An unknown printer gives no job; the document name is not used.
    if (!printers().contains(printerName))
        return nullptr;
    return std::make_unique<Recorded>();
}
