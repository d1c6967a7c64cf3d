#pragma once
// A print service for tests without windows: each preview and print is recorded (title, pages,
// orientation, duplex, rows, options) instead of shown or printed, and the one-job orientation
// rule holds as in the program's service. TestApp installs one; window tests that need the real
// preview install QtPrintService instead.

#include "platform/report/print_service.h"

#include <functional>
#include <optional>
#include <vector>

class RecordingPrintService : public PrintService {
public:
    struct Job {
        bool preview = false;
        QString title;
        QPageLayout::Orientation orientation = QPageLayout::Portrait;
        Duplex duplex = Duplex::Simplex;
        int pages = 0;
        int rows = 0;
        PrintJobOptions options;
    };
    std::vector<Job> jobs;
    // Runs inside each preview (to read the report as shown, or to throw).
    std::function<void(Report&, const ReportData&)> onPreview;
    // Runs inside each print that is not cancelled (to read the report as printed).
    std::function<void(const Report&, const ReportData&)> onPrint;
    // What the "system" reports and how the dialogs answer.
    std::vector<std::pair<QString, QString>> systemPrinters;  // name, "driver,port" entry
    QString current;
    bool tractorFeed = false;
    bool dialogAccepted = true;

    void preview(Report& report, const ReportData& data) override;
    bool print(const Report& report, const ReportData& data, const PrintJobOptions& options) override;
    void setNextJob(QPageLayout::Orientation orientation, Duplex duplex) override;
    QString printerName() const override { return current; }
    QStringList printers() const override;
    bool selectPrinter(const QString& name) override;
    QString printerEntry(const QString& name) const override;
    bool isTractorFeed() const override { return tractorFeed; }
    bool choosePrinter() override { return dialogAccepted; }
    std::unique_ptr<RawPrintJob> openJob(const QString& documentName, const QString& printerName) override;

private:
    Job record(const Report& report, const ReportData& data, bool preview);
    std::optional<QPageLayout::Orientation> nextOrientation_;
    Duplex nextDuplex_ = Duplex::Simplex;
};
