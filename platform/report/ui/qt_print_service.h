#pragma once
// The program's print service on QPrinter: the program's printer, the modal preview
// ("VistaPreviaInforme"), the printer dialog ("DialogoImprimir") and printing. Every window goes
// through the ui layer (Prompter), so a test answers it from its script.
//
// Tests point the printer at a PDF file (printer().setOutputFileName(...)) and read the pages
// back; they replace systemPrinters() to act as if the system had printers.
//
// A batch whose printer writes a file keeps one painter open on it from the batch's first job to
// its end, each job starting on a new page.

#include "platform/report/print_service.h"

#include <QPrinter>
#include <functional>
#include <optional>
#include <vector>

class Prompter;
class QPainter;

class QtPrintService : public PrintService {
public:
    explicit QtPrintService(std::function<Prompter&()> prompter);
    ~QtPrintService() override;

    void preview(Report& report, const ReportData& data) override;
    bool print(const Report& report, const ReportData& data, const PrintJobOptions& options) override;
    void setNextJob(QPageLayout::Orientation orientation, Duplex duplex) override;
    QString printerName() const override;
    QStringList printers() const override;
    bool selectPrinter(const QString& name) override;
    QString printerEntry(const QString& name) const override;
    bool isTractorFeed() const override;
    bool choosePrinter() override;
    std::unique_ptr<RawPrintJob> openJob(const QString& documentName, const QString& printerName) override;
    void beginBatch() override;
    void endBatch(bool tell) override;
    QString lastBatchFile() const override { return lastBatchFile_; }

    // The program's printer (made on first use, so the service can exist before the application).
    QPrinter& printer() const;

    // Prints with a fixed orientation (the preview's own print button).
    bool printOriented(const Report& report, const ReportData& data, const PrintJobOptions& options,
                       QPageLayout::Orientation orientation);

    struct SystemPrinter {
        QString name;
        QString makeAndModel;
    };
    // The printers of the system (QPrinterInfo).
    virtual std::vector<SystemPrinter> systemPrinters() const;

    Prompter& prompter() { return prompter_(); }

    // Where the export dialog starts: the folder of the last export of this run, else the user's
    // documents folder (the home folder when there is none); never the folder the program was
    // started from.
    QString exportFolder() const;
    void rememberExport(const QString& file);

private:
    // The orientation of a job of this report: the one set for the next job, or the report's.
    QPageLayout::Orientation jobOrientation(const Report& report) const;
    void endJob();
    // The job's copies appended to the batch's file (opened by the first of them).
    bool printIntoBatch(const Report& report, const ReportData& data, const PrintJobOptions& options,
                        QPageLayout::Orientation orientation);

    std::function<Prompter&()> prompter_;
    mutable std::unique_ptr<QPrinter> printer_;
    std::optional<QPageLayout::Orientation> nextOrientation_;
    Duplex nextDuplex_ = Duplex::Simplex;

    int batchDepth_ = 0;
    std::unique_ptr<QPainter> batchPainter_;  // on the batch's file, once its first job is printed
    QString batchFile_;
    bool batchFailed_ = false;  // told once; the batch's later jobs print nothing
    QString lastBatchFile_;
    QString exportFolder_;
};
