#pragma once
// The program's printer and its report jobs, as the routines see them. The program's service
// (platform/report/ui/qt_print_service.h) keeps a QPrinter and shows the preview and the printer
// dialog through the ui layer; tests use the same service with the printer writing a PDF file,
// and answer its windows from the script.
//
// Orientation and duplex belong to one job: setNextJob() applies to the next preview or print
// only, and every job, also one that fails or throws, leaves the printer in portrait and
// simplex. Nothing here changes the system's printer settings or its default printer.
//
// A batch (PrintBatch) is what the user asked for with one printer dialog: the invoices of a
// list, the sections of a client's card. On a printer each job stays a job of its own; when the
// printer writes a file (the system has no printer, or the user printed to a file), every job of
// the batch goes into that one file, one after the other (without a printer dialog of its own once
// the file is open), and the user is told where it is.

#include "platform/report/report.h"
#include "platform/report/report_data.h"

#include <QDir>
#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <exception>
#include <memory>

// What the user is told once a print or an export went into a file.
inline QString savedToFileMessage(const QString& file)
{
    return QStringLiteral("La impresión se ha guardado en el fichero:\n\n") + QDir::toNativeSeparators(file);
}

// The codes are the ones of the printer settings the routines pass on.
enum class Duplex { Simplex = 1, Vertical = 2, Horizontal = 3 };

struct PrintJobOptions {
    bool showDialog = false;    // the printer dialog first (cancel prints nothing)
    int copies = 1;             // each copy is a job of its own
    QStringList documentNames;  // one per copy; missing ones take the report's title
};

// A job opened on a printer by name for the caller's own drawing (a raw job).
class RawPrintJob {
public:
    virtual ~RawPrintJob() = default;
    // Ends the page and the document; false when the printer refused it.
    virtual bool close() = 0;
};

class PrintService {
public:
    virtual ~PrintService() = default;

    // Shows the report in the modal preview, from which the user prints or exports it.
    virtual void preview(Report& report, const ReportData& data) = 0;
    // Prints the report; false when cancelled in the dialog or when the printer fails.
    virtual bool print(const Report& report, const ReportData& data, const PrintJobOptions& options) = 0;

    // Orientation and duplex of the next job (see above).
    virtual void setNextJob(QPageLayout::Orientation orientation, Duplex duplex) = 0;

    // The program's printer.
    virtual QString printerName() const = 0;
    // The printers the system reports.
    virtual QStringList printers() const = 0;
    // A printer the system reports becomes the program's printer; false, nothing changed, for a
    // blank or unknown name.
    virtual bool selectPrinter(const QString& name) = 0;
    // "driver,port" of a printer the system reports ("" for an unknown one): its make and model
    // (or "CUPS") and its name.
    virtual QString printerEntry(const QString& name) const = 0;
    // True when the program's printer feeds its paper by tractor.
    virtual bool isTractorFeed() const = 0;
    // The printer dialog on the program's printer; false when cancelled.
    virtual bool choosePrinter() = 0;
    // Whether PDF files can be written (always: the report layer writes them itself).
    virtual bool pdfAvailable() const { return true; }
    // Opens a job named `documentName` on the named printer with its first page started; nullptr
    // when the printer cannot be opened.
    virtual std::unique_ptr<RawPrintJob> openJob(const QString& documentName, const QString& printerName) = 0;

    // The jobs printed from beginBatch() to the matching endBatch() are one batch (see above);
    // batches may nest, the outermost one counts. `tell`: say where a written file is.
    virtual void beginBatch() {}
    virtual void endBatch(bool tell) { (void)tell; }
    // The file the last (outermost) batch was written to; "" when its jobs went to a printer.
    virtual QString lastBatchFile() const { return {}; }
};

// A batch for the lifetime of the object. Left by an exception, the file is closed without a word.
class PrintBatch {
public:
    explicit PrintBatch(PrintService& service) : service_(service), exceptions_(std::uncaught_exceptions())
    {
        service_.beginBatch();
    }
    ~PrintBatch() { service_.endBatch(std::uncaught_exceptions() == exceptions_); }
    PrintBatch(const PrintBatch&) = delete;
    PrintBatch& operator=(const PrintBatch&) = delete;

private:
    PrintService& service_;
    int exceptions_;
};
