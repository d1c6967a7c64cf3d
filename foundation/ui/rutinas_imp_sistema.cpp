/*
 * Reads a shared library's version from the numbers after ".so." in its real file name, and finds
 * the file Qt was loaded from. It also prints a window: after the print dialog, a one-section
 * report holds a snapshot of the window, and `renderReport` draws it on the chosen printer.
 */
#include "foundation/ui/rutinas_imp_sistema.h"

#include "foundation/app_state.h"
#include "foundation/rutinas_prot_salida.h"
#include "platform/report/report.h"
#include "platform/report/report_data.h"
#include "platform/report/report_render.h"

#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QWidget>
#include <QtGlobal>
#include <dlfcn.h>

namespace RutinasImp {

QString VersionFichero::texto() const
{
    return QStringLiteral("%1.%2.%3.%4").arg(mayor).arg(menor).arg(compilacion).arg(revision);
}

bool LeerVersionFichero(const QString& fichero, VersionFichero& version)
{
    const QFileInfo fi(fichero);
    if (!fi.exists())
        return false;
    // `canonicalFilePath` follows links, so "libx.so.1" pointing to "libx.so.1.2.3" is read as
    // 1.2.3.
    const QString real = QFileInfo(fi.canonicalFilePath()).fileName();
    static const QRegularExpression re(QStringLiteral("\\.so\\.(\\d+(?:\\.\\d+){0,3})$"));
    const QRegularExpressionMatch m = re.match(real);
    if (!m.hasMatch())
        return false;
    const QStringList partes = m.captured(1).split(QLatin1Char('.'));
    int* const campos[4] = {&version.mayor, &version.menor, &version.compilacion, &version.revision};
    for (int i = 0; i < 4; ++i)
        *campos[i] = i < partes.size() ? partes.at(i).toInt() : 0;
    return true;
}

QString FicheroBibliotecaQt()
{
    Dl_info info{};
    // `dladdr` on `qVersion`'s address names the loaded object that contains it; a failure or a
    // null name gives an empty string.
    if (dladdr(reinterpret_cast<const void*>(&qVersion), &info) == 0 || !info.dli_fname)
        return {};
    return QString::fromLocal8Bit(info.dli_fname);
}

bool ImprimirVentana(AppState& app, QWidget* ventana)
{
    if (!ventana)
        return false;
    QPrinter impresora(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    QPrintDialog dialogo(&impresora, ventana);
    dialogo.setObjectName(QStringLiteral("DialogoImprimir"));
    dialogo.setOption(QAbstractPrintDialog::PrintToFile, true);
    // A cancelled dialog returns false without any message.
    if (app.prompter().exec(dialogo) != QDialog::Accepted)
        return false;

    // The window's size on paper as on a 96 dpi screen, reduced to the page when larger.
    const QPageLayout::Orientation orientacion = impresora.pageLayout().orientation();
    Report informe;
    informe.title = ventana->windowTitle();
    informe.orientation = orientacion;
    // The section is the page height less the top and bottom margins, in twips, so the image fits
    // within one printable page.
    const int alto = informe.pageSizeTwips().height() - informe.topMargin - informe.bottomMargin;
    ReportSection& seccion = informe.addSection(SectionKind::ReportHeader, QStringLiteral("Ventana"), alto);
    ColocarImagenVentana(seccion, ventana->grab().toImage(), QPoint(0, 0), QSize(informe.bandWidth(), alto));
    if (!renderReport(informe, ReportData(), impresora, orientacion)) {
        app.prompter().info(QStringLiteral("No se ha podido imprimir la ventana."));
        return false;
    }
    return true;
}

}  // namespace RutinasImp
