/*
 * Builds the preview dialog around a QPrintPreviewWidget that draws onto a private PDF-format
 * printer. Whenever the widget asks for pages, paint paginates the report again in the dialog's
 * fixed orientation and renders every page. The toolbar's print goes back to the service as a
 * one-job batch with the same orientation. Export writes through ReportExport to a file chosen in
 * a dialog that the prompter shows. The page label follows the widget's previewChanged signal and
 * each page move.
 */
#include "platform/report/ui/report_preview.h"

#include "platform/report/report_export.h"
#include "platform/report/report_render.h"
#include "platform/report/screen_twips.h"
#include "platform/report/ui/qt_print_service.h"
#include "platform/core/prompter.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QToolBar>
#include <QVBoxLayout>

ReportPreview::ReportPreview(Report& report, const ReportData& data, QPageLayout::Orientation orientation,
                             QtPrintService& service, QWidget* parent)
    : QDialog(parent),
      report_(report),
      data_(data),
      orientation_(orientation),
      service_(service),
      printer_(QPrinter::HighResolution)
{
    setObjectName(QStringLiteral("VistaPreviaInforme"));
    setWindowTitle(report.caption.isEmpty() ? report.title : report.caption);
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    // This printer only feeds the preview widget, so PDF output needs no system printer; its
    // layout is the one print will use.
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setFullPage(true);
    printer_.setPageLayout(pageLayoutOf(report, orientation));
    printer_.setDocName(report.title);

    auto* bar = new QToolBar(this);
    view_ = new QPrintPreviewWidget(&printer_, this);
    pageLabel_ = new QLabel(this);
    // The object name is what action() finds an action by; connecting with the dialog as context
    // ties each slot's lifetime to the dialog.
    auto add = [&](const char* name, const QString& text, auto slot) {
        QAction* a = bar->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add("Imprimir", QStringLiteral("&Imprimir"), [this] { imprimir(); });
    add("Exportar", QStringLiteral("&Exportar"), [this] { exportar(); });
    bar->addSeparator();
    add("Primera", QStringLiteral("|<"), [this] { setCurrentPage(1); });
    // Previous and next may step past either end; setCurrentPage clamps them.
    add("Anterior", QStringLiteral("<"), [this] { setCurrentPage(currentPage() - 1); });
    bar->addWidget(pageLabel_);
    add("Siguiente", QStringLiteral(">"), [this] { setCurrentPage(currentPage() + 1); });
    add("Ultima", QStringLiteral(">|"), [this] { setCurrentPage(pageCount()); });
    bar->addSeparator();
    add("Acercar", QStringLiteral("Acercar"), [this] { view_->zoomIn(); });
    add("Alejar", QStringLiteral("Alejar"), [this] { view_->zoomOut(); });
    add("PaginaEntera", QStringLiteral("Página entera"), [this] { view_->fitInView(); });
    bar->addSeparator();
    add("Cerrar", QStringLiteral("&Cerrar"), [this] { accept(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(view_, 1);

    // Each request paginates and draws the whole report afresh.
    connect(view_, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* p) { paint(p); });
    connect(view_, &QPrintPreviewWidget::previewChanged, this, [this] { updatePageLabel(); });

    // The saved geometry is in twips; an invalid or empty one gives a 900 x 700 pixel window where
    // the window system places it.
    if (report.previewGeometry.isValid() && !report.previewGeometry.isEmpty()) {
        const QRect px = ScreenTwips::toPixels(report.previewGeometry);
        resize(px.size());
        move(px.topLeft());
    } else {
        resize(900, 700);
    }
    // Rendering now gives pageCount a value before the dialog is shown, so the label and any
    // reader see the real count.
    view_->updatePreview();
    updatePageLabel();
}

void ReportPreview::paint(QPrinter* printer)
{
    // The painter begins on the printer the widget passes and ends when it leaves scope.
    const ReportLayout layout = ReportLayout::paginate(report_, data_, orientation_);
    QPainter p(printer);
    renderPages(report_, data_, layout, p, *printer);
}

int ReportPreview::pageCount() const
{
    return view_->pageCount();
}

int ReportPreview::currentPage() const
{
    return view_->currentPage();
}

void ReportPreview::setCurrentPage(int page)
{
    // Clamped to 1..pageCount, and to page 1 when there are no pages: with 3 pages, asking for 5
    // gives 3 and asking for 0 gives 1.
    view_->setCurrentPage(qBound(1, page, qMax(1, pageCount())));
    updatePageLabel();
}

void ReportPreview::updatePageLabel()
{
    pageLabel_->setText(QStringLiteral(" Página %1 de %2 ").arg(currentPage()).arg(pageCount()));
}

QAction* ReportPreview::action(const QString& objectName) const
{
    return findChild<QAction*>(objectName);
}

QStringList ReportPreview::exportDescriptions() const
{
    QStringList list;
    for (const ExportFormat& f : report_.exportFormats)
        list << f.description;
    return list;
}

void ReportPreview::imprimir()
{
    PrintJobOptions options;
    options.showDialog = true;
    // A batch of one job: printed into a file, the user is told where it went.
    const PrintBatch batch(service_);
    // The result is not needed here, because the service shows its own failures.
    service_.printOriented(report_, data_, options, orientation_);
}

void ReportPreview::exportar()
{
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("ExportarInforme"));
    dialog.setWindowTitle(QStringLiteral("Exportar"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(exportDescriptions());
    dialog.setDirectory(service_.exportFolder());
    // Cancelling, or accepting with no file, does nothing.
    if (service_.prompter().exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString file;
    if (!exportTo(dialog.selectedFiles().constFirst(), dialog.selectedNameFilter(), &file))
        return;
    service_.rememberExport(file);
    service_.prompter().info(savedToFileMessage(file));
}

bool ReportPreview::exportTo(const QString& path, const QString& description, QString* written)
{
    const ExportFormat* format = ReportExport::formatByDescription(report_, description);
    // An unknown description falls back to the report's first format; a report with no formats
    // cannot export.
    if (!format && !report_.exportFormats.empty())
        format = &report_.exportFormats.front();
    if (!format)
        return false;
    QString file = path;
    // The extension is the filter with every asterisk removed, so a filter "*.pdf" gives ".pdf".
    // It is added only to a name with no suffix: "ventas" becomes "ventas.pdf", while "ventas.txt"
    // stays as it is.
    const QString ext = QString(format->filter).remove(QLatin1Char('*'));
    if (QFileInfo(file).suffix().isEmpty() && ext.startsWith(QLatin1Char('.')))
        file += ext;
    QString error;
    // Written in the preview's orientation, so the file has the same orientation as the pages
    // shown.
    if (!ReportExport::write(report_, data_, *format, file, orientation_, &error)) {
        service_.prompter().info(error);
        return false;
    }
    if (written)
        *written = file;
    return true;
}
