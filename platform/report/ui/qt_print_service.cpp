/*
 * Implements the print service on one QPrinter made on first use. Each preview or print job reads
 * the orientation and duplex queued by setNextJob, and a JobEnd guard clears them and returns the
 * printer to portrait simplex when the job returns or throws. printOriented renders each copy as
 * its own document, except inside a batch whose printer writes a file. There it hands off to
 * printIntoBatch, which keeps one painter open on that file across jobs and starts each copy on a
 * new page. endBatch closes that painter at the outermost level and records or announces the file.
 */
#include "platform/report/ui/qt_print_service.h"

#include "platform/report/report_render.h"
#include "platform/report/ui/report_preview.h"
#include "platform/core/prompter.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <utility>

namespace {

const QString kNoSePuedeEscribir = QStringLiteral("No se puede escribir el informe en la salida elegida.");
const QString kNoSePuedeTerminar = QStringLiteral("No se ha podido terminar el informe.");

// Every job ends with the printer in portrait and simplex, also when it fails or throws.
class JobEnd {
public:
    explicit JobEnd(std::function<void()> f) : f_(std::move(f)) {}
    // Runs the callback on every way out of the scope, stack unwinding included.
    ~JobEnd() { f_(); }
    // Copying is forbidden because each copy would run the reset again when destroyed.
    JobEnd(const JobEnd&) = delete;
    JobEnd& operator=(const JobEnd&) = delete;

private:
    std::function<void()> f_;
};

// Vertical binds on the long side and Horizontal on the short side; Simplex and any other value
// print one-sided.
QPrinter::DuplexMode duplexModeOf(Duplex d)
{
    switch (d) {
    case Duplex::Vertical: return QPrinter::DuplexLongSide;
    case Duplex::Horizontal: return QPrinter::DuplexShortSide;
    default: return QPrinter::DuplexNone;
    }
}

// A raw job owns its own printer and painter, apart from the service's printer; close() is true
// when the painter was never active or ends without error.
class QtRawPrintJob : public RawPrintJob {
public:
    QPrinter printer{QPrinter::HighResolution};
    QPainter painter;
    bool close() override { return !painter.isActive() || painter.end(); }
    // Ends a painter still open, so a job whose close() was never called still finishes its
    // document.
    ~QtRawPrintJob() override
    {
        if (painter.isActive())
            painter.end();
    }
};

}  // namespace

QtPrintService::QtPrintService(std::function<Prompter&()> prompter)
    : prompter_(std::move(prompter))
{
}

QtPrintService::~QtPrintService()
{
    if (batchPainter_ && batchPainter_->isActive())
        batchPainter_->end();
}

// The member is mutable so const methods such as printerName can create the printer on their first
// call.
QPrinter& QtPrintService::printer() const
{
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setPageOrientation(QPageLayout::Portrait);
        printer_->setDuplex(QPrinter::DuplexNone);
    }
    return *printer_;
}

// Makes setNextJob's settings last for one job only and puts an existing printer back in portrait
// simplex; a printer not yet made stays unmade.
void QtPrintService::endJob()
{
    nextOrientation_.reset();
    nextDuplex_ = Duplex::Simplex;
    if (printer_) {
        printer_->setPageOrientation(QPageLayout::Portrait);
        printer_->setDuplex(QPrinter::DuplexNone);
    }
}

QPageLayout::Orientation QtPrintService::jobOrientation(const Report& report) const
{
    return nextOrientation_.value_or(report.orientation);
}

void QtPrintService::setNextJob(QPageLayout::Orientation orientation, Duplex duplex)
{
    nextOrientation_ = orientation;
    nextDuplex_ = duplex;
}

void QtPrintService::preview(Report& report, const ReportData& data)
{
    // The guard exists before the dialog, so the next-job settings are cleared even if the dialog
    // throws; the preview reads the orientation once, here.
    const JobEnd end([this] { endJob(); });
    ReportPreview dialog(report, data, jobOrientation(report), *this);
    prompter().exec(dialog);
}

bool QtPrintService::print(const Report& report, const ReportData& data, const PrintJobOptions& options)
{
    return printOriented(report, data, options, jobOrientation(report));
}

bool QtPrintService::printOriented(const Report& report, const ReportData& data, const PrintJobOptions& options,
                                   QPageLayout::Orientation orientation)
{
    const JobEnd end([this] { endJob(); });
    if (batchPainter_)  // the batch's file is open: this job's pages follow the others
        return printIntoBatch(report, data, options, orientation);
    // Full page puts the painter's origin at the paper's corner, matching the margin-free layout
    // of pageLayoutOf.
    printer().setFullPage(true);
    printer().setPageLayout(pageLayoutOf(report, orientation));
    printer().setDuplex(duplexModeOf(nextDuplex_));
    // Copies come from rendering the report repeatedly below, so the driver is asked for one.
    printer().setCopyCount(1);
    if (options.showDialog) {
        QPrintDialog dialog(&printer());
        dialog.setObjectName(QStringLiteral("DialogoImprimir"));
        if (prompter().exec(dialog) != QDialog::Accepted)
            return false;
        // Set again in case the dialog changed it.
        printer().setFullPage(true);
    }
    // A batch switches to one shared file only when the chosen printer writes a file; on a
    // physical printer each job is its own document.
    if (batchDepth_ > 0 && !printer().outputFileName().isEmpty())
        return printIntoBatch(report, data, options, orientation);
    // At least one copy, even for zero or negative copies. Copy n is named by the nth document
    // name when there is one, else by the title: 3 copies with names {A, B} give A, B and the
    // title.
    for (int copy = 0; copy < qMax(1, options.copies); ++copy) {
        const QString name = copy < options.documentNames.size() ? options.documentNames.at(copy) : report.title;
        printer().setDocName(name);
        QString error;
        // The first copy that fails stops the job after its message; earlier copies stay printed.
        if (!renderReport(report, data, printer(), orientation, &error)) {
            prompter().info(error);
            return false;
        }
    }
    return true;
}

bool QtPrintService::printIntoBatch(const Report& report, const ReportData& data, const PrintJobOptions& options,
                                    QPageLayout::Orientation orientation)
{
    // After one failure the rest of the batch prints nothing; the user was told once.
    if (batchFailed_)
        return false;
    for (int copy = 0; copy < qMax(1, options.copies); ++copy) {
        const ReportLayout layout = ReportLayout::paginate(report, data, orientation);
        // A file's pages may differ in orientation: the layout set now is the next page's.
        printer().setPageLayout(pageLayoutOf(report, orientation));
        bool abierto = false;
        // The batch's first copy opens the painter, which starts the file; every later copy, from
        // this job or later ones, asks for a new page, which takes the layout set just above.
        if (!batchPainter_) {
            printer().setDocName(options.documentNames.value(0, report.title));
            batchPainter_ = std::make_unique<QPainter>();
            abierto = batchPainter_->begin(&printer());
            // Kept for endBatch, which records or announces it once the painter closes.
            batchFile_ = printer().outputFileName();
        } else {
            abierto = printer().newPage();
        }
        if (!abierto) {
            // Marks the whole batch failed so its later jobs return at once.
            batchFailed_ = true;
            prompter().info(kNoSePuedeEscribir);
            return false;
        }
        renderPages(report, data, layout, *batchPainter_, printer());
    }
    return true;
}

void QtPrintService::beginBatch()
{
    // Only the outermost begin clears the last file; nested batches share one painter and the
    // depth counts them.
    if (batchDepth_++ == 0)
        lastBatchFile_.clear();
}

void QtPrintService::endBatch(bool tell)
{
    // An unmatched end is ignored; inner ends only lower the depth.
    if (batchDepth_ == 0 || --batchDepth_ > 0)
        return;
    // The batch state is taken out first, so the service is ready for a new batch whichever way
    // this returns.
    const std::unique_ptr<QPainter> painter = std::move(batchPainter_);
    const QString file = std::exchange(batchFile_, QString());
    const bool failed = std::exchange(batchFailed_, false);
    // No active painter means no job reached a file, so nothing is recorded or told.
    if (!painter || !painter->isActive())
        return;
    const bool ended = painter->end();
    // The last batch file stays empty unless the file closed without error and no job failed.
    if (ended && !failed)
        lastBatchFile_ = file;
    // A failed batch already told the user, so nothing more is said.
    if (!tell || failed)
        return;
    if (ended)
        prompter().info(savedToFileMessage(file));
    else
        prompter().info(kNoSePuedeTerminar);
}

QString QtPrintService::exportFolder() const
{
    // A remembered folder that no longer exists is passed over.
    if (!exportFolder_.isEmpty() && QFileInfo(exportFolder_).isDir())
        return exportFolder_;
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documentos.isEmpty() && QFileInfo(documentos).isDir())
        return documentos;
    return QDir::homePath();
}

void QtPrintService::rememberExport(const QString& file)
{
    exportFolder_ = QFileInfo(file).absolutePath();
}

std::vector<QtPrintService::SystemPrinter> QtPrintService::systemPrinters() const
{
    std::vector<SystemPrinter> list;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
        list.push_back({info.printerName(), info.makeAndModel()});
    return list;
}

QString QtPrintService::printerName() const
{
    return printer().printerName();
}

QStringList QtPrintService::printers() const
{
    QStringList names;
    for (const SystemPrinter& p : systemPrinters())
        names << p.name;
    return names;
}

bool QtPrintService::selectPrinter(const QString& name)
{
    // Blank names are refused before the system's printers are listed; otherwise the name must
    // match one exactly.
    if (name.trimmed().isEmpty() || !printers().contains(name))
        return false;
    printer().setPrinterName(name);
    return true;
}

QString QtPrintService::printerEntry(const QString& name) const
{
    for (const SystemPrinter& p : systemPrinters()) {
        if (p.name != name)
            continue;
        // A printer without make and model is entered with "CUPS" as its driver.
        QString driver = p.makeAndModel.isEmpty() ? QStringLiteral("CUPS") : p.makeAndModel;
        // The entry is split at commas.
        return driver.replace(QLatin1Char(','), QLatin1Char(' ')) + QLatin1Char(',') +
               QString(p.name).replace(QLatin1Char(','), QLatin1Char(' '));
    }
    return {};
}

bool QtPrintService::isTractorFeed() const
{
    return printer().paperSource() == QPrinter::Tractor;
}

bool QtPrintService::choosePrinter()
{
    QPrintDialog dialog(&printer());
    dialog.setObjectName(QStringLiteral("DialogoImprimir"));
    return prompter().exec(dialog) == QDialog::Accepted;
}

std::unique_ptr<RawPrintJob> QtPrintService::openJob(const QString& documentName, const QString& name)
{
    // Same check as selectPrinter; an unknown printer gives no job.
    if (name.trimmed().isEmpty() || !printers().contains(name))
        return nullptr;
    auto job = std::make_unique<QtRawPrintJob>();
    job->printer.setPrinterName(name);
    job->printer.setDocName(documentName);
    // When the painter cannot start, the job is destroyed with an inactive painter and the caller
    // gets nullptr.
    if (!job->painter.begin(&job->printer))
        return nullptr;
    return job;
}
