#pragma once
// The modal preview of a report ("VistaPreviaInforme"): the pages as printed, with print,
// export, zoom and page moves. Shown by QtPrintService::preview through the ui layer; a test's
// callback gets this dialog and may read what it shows or press its buttons.

#include "platform/report/report.h"
#include "platform/report/report_data.h"

#include <QDialog>
#include <QPrinter>

class QAction;
class QLabel;
class QPrintPreviewWidget;
class QtPrintService;

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    ReportPreview(Report& report, const ReportData& data, QPageLayout::Orientation orientation,
                  QtPrintService& service, QWidget* parent = nullptr);

    const Report& report() const { return report_; }
    QPageLayout::Orientation orientation() const { return orientation_; }
    int pageCount() const;
    int currentPage() const;
    void setCurrentPage(int page);
    QPrintPreviewWidget* previewWidget() const { return view_; }
    // The descriptions the export dialog offers, in order.
    QStringList exportDescriptions() const;

    // The toolbar's actions (print, export, first, previous, next, last, zoom in, zoom out,
    // whole page, close).
    QAction* action(const QString& objectName) const;

    // Writes the report in the format of that description to the file (adding the format's
    // extension when the name has none; `written` gets the file's name). False, after telling the
    // user, on failure. The toolbar's export then tells where the file went.
    bool exportTo(const QString& path, const QString& description, QString* written = nullptr);

private:
    void imprimir();
    void exportar();
    void paint(QPrinter* printer);
    void updatePageLabel();

    Report& report_;
    const ReportData& data_;
    QPageLayout::Orientation orientation_;
    QtPrintService& service_;
    QPrinter printer_;
    QPrintPreviewWidget* view_ = nullptr;
    QLabel* pageLabel_ = nullptr;
};
