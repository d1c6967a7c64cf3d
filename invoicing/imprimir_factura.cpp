/*
 * Loads an invoice into its report layout and lines, then previews it, prints its copies, prints a
 * list of invoices as one batch, or writes it to a PDF or HTML file for mail. CargarFactura is the
 * shared first step: it places the layout with the invoice's data, reads the lines and fits the
 * amounts. Every other path stops when it returns anything but Hecho. In a batch, a LoteFacturas
 * is passed through to the layout loading and records a layout failure, which ends the loop and
 * replaces the list of failed invoices with one message. A LegacyError goes to
 * RutinasGen::TratarError on the single-invoice paths and counts as a failed invoice in a batch.
 */
#include "invoicing/imprimir_factura.h"

#include "foundation/app_state.h"
#include "foundation/copia_seguridad.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/rutinas_imp_informes.h"
#include "platform/core/cursor.h"
#include "platform/core/legacy_error.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/report/report_export.h"

#include <QDir>
#include <QFileInfo>

namespace RutinasImp {

namespace {

// Module name handed to the error handler together with the failing routine's name.
const QString kModulo = QStringLiteral("Rutinas Impreso");
const QString kTituloCorreo = QStringLiteral("Envio de la Factura por E-Mail");

// The one message of a batch stopped by its layout: what is wrong with which file, that nothing
// was printed, and the weekly copy to put back.
QString MensajeDiseñoLote(const AppState& app, const FalloDiseño& fallo)
{
    // The wording depends on whether the layout file is on disk: present means it could not be
    // placed, absent means it is missing. Messages break lines with "\r".
    QString texto = QFileInfo::exists(fallo.fichero)
                        ? QStringLiteral("El diseño de las facturas está dañado:\r\r") + fallo.fichero
                        : QStringLiteral("No se encuentra el diseño de las facturas:\r\r") + fallo.fichero;
    if (!fallo.detalle.isEmpty())
        texto += QStringLiteral("\r\r(") + fallo.detalle + QLatin1Char(')');
    texto += QStringLiteral("\r\rNo se ha impreso ninguna factura.");
    // When the weekly copy exists, the message says where it is and under which file name to put
    // it back; otherwise it names the backup folder.
    const QString copia = CopiaSeguridad::CopiaDe(app, fallo.fichero);
    if (QFileInfo(copia).isFile())
        texto += QStringLiteral("\r\rLa copia de seguridad semanal del diseño está en:\r\r") + copia
                 + QStringLiteral("\r\rCópiela en la carpeta del programa con el nombre ")
                 + QFileInfo(fallo.fichero).fileName() + QLatin1Char('.');
    else
        texto += QStringLiteral("\r\rLa copia de seguridad semanal (carpeta ") + CopiaSeguridad::CarpetaCopia(app)
                 + QStringLiteral(") todavía no tiene ninguna copia del diseño.");
    return texto;
}

// Throws LegacyError from the reading of the lines.
ResultadoFactura Imprimir(AppState& app, const QString& canal, std::int64_t numero, bool vistaPrevia, bool dialogo,
                          LoteFacturas* lote = nullptr)
{
    FacturaCargada f;
    const ResultadoFactura r = CargarFactura(app, canal, numero, f, lote);
    // SinLineas and NoCargada go back unchanged, so a header without lines is neither previewed
    // nor printed.
    if (r != ResultadoFactura::Hecho)
        return r;
    Report& informe = *f.informe;
    if (vistaPrevia) {
        AjustarVentanaInforme(informe, 0, 0, false);
        AñadirFormatosExportacion(informe);
        app.impresion().preview(informe, f.lineas);
        // The preview returns Hecho whatever the user does in it.
        return ResultadoFactura::Hecho;
    }
    // The copy count comes from the invoice data; 0, a negative number or non-numeric text still
    // prints one copy.
    const int copias = std::max(1, f.datos[2].toInt());
    for (int i = 1; i <= copias; ++i) {
        informe.caption = informe.tag + QStringLiteral(" - Copia ") + QString::number(i);
        PrintJobOptions opciones;
        opciones.showDialog = dialogo;
        opciones.documentNames = {informe.caption};
        // Each copy is its own job. The first refused job ends the loop, so later copies are not
        // printed, while earlier ones are already out.
        if (!app.impresion().print(informe, f.lineas, opciones))
            return ResultadoFactura::Fallo;
    }
    return ResultadoFactura::Hecho;
}

}  // namespace

ResultadoFactura CargarFactura(AppState& app, const QString& canal, std::int64_t numero, FacturaCargada& f,
                               LoteFacturas* lote)
{
    // The report is built anew on each load. The layout is placed before any line is read, so a
    // layout that fails costs no query.
    f.informe = RptFac();
    if (!RptCargarDiseñoFac(app, canal, numero, *f.informe, f.datos, lote))
        return ResultadoFactura::NoCargada;
    f.lineas = LineasFactura(app, canal, numero);
    // A header with no lines gives SinLineas before any amount is fitted.
    if (f.lineas.rowCount() == 0)
        return ResultadoFactura::SinLineas;
    AjustarImportesFactura(*f.informe, f.lineas);
    return ResultadoFactura::Hecho;
}

ReportData LineasFactura(AppState& app, const QString& canal, std::int64_t numero)
{
    // The firm is fixed at 0, and the series is matched without trailing blanks.
    Recordset rs = app.BDFacturas->query(
        QStringLiteral("SELECT * FROM [Lineas] WHERE Asesor = 0 AND CanalFactura = ? AND NumeroFactura = ? "
                       "ORDER BY FechaLinea, ContadorLineas"),
        {IntercambioFactura::SinBlancosFinales(canal), numero});
    return ReportData::fromRecordset(rs);
}

ResultadoFactura ImprimirFactura(AppState& app, const QString& canal, std::int64_t numero, bool vistaPrevia,
                                 bool dialogo)
{
    try {
        return Imprimir(app, canal, numero, vistaPrevia, dialogo);
    } catch (const LegacyError& e) {
        RutinasGen::TratarError(app, e, kModulo, QStringLiteral("ImprimirFactura"));
        return ResultadoFactura::Fallo;
    }
}

void ImprimirFacturas(AppState& app, const QList<IntercambioFactura::ClaveFactura>& facturas)
{
    if (facturas.isEmpty())
        return;
    // A cancelled printer dialog prints nothing and shows no message; an empty list never opens
    // it.
    if (!app.impresion().choosePrinter())
        return;
    QStringList fallidas;
    LoteFacturas lote;
    {
        // The wait cursor is scoped to the loop, so it is gone before either message below.
        CursorEspera reloj;
        for (const IntercambioFactura::ClaveFactura& clave : facturas) {
            ResultadoFactura r = ResultadoFactura::Fallo;
            try {
                r = Imprimir(app, clave.Canal, clave.Numero, false, false, &lote);
            } catch (const LegacyError&) {
                r = ResultadoFactura::Fallo;  // named below with the others
            }
            // The layout is placed before each invoice is printed, and is the same for all of them:
            // the first that fails on it comes before anything was printed.
            if (lote.Fallo())
                break;
            // Only NoCargada and Fallo are listed, as "series-number"; Hecho and SinLineas are
            // not.
            if (r == ResultadoFactura::NoCargada || r == ResultadoFactura::Fallo)
                fallidas << IntercambioFactura::SinBlancosFinales(clave.Canal) + QLatin1Char('-')
                         + QString::number(clave.Numero);
        }
    }
    // When the batch stopped on its layout, that message alone is shown; otherwise the failed
    // invoices are listed, if there are any.
    if (lote.Fallo())
        app.prompter().info(MensajeDiseñoLote(app, *lote.Fallo()));
    else if (!fallidas.isEmpty())
        app.prompter().info(QStringLiteral("No se han podido imprimir las siguientes facturas:\r\r")
                            + fallidas.join(QLatin1Char('\r')));
}

QString FicheroFactura(const QString& carpeta, const QString& canal, std::int64_t numero, const QString& extension)
{
    // The series as the invoice's key keeps it, written so that no two series and numbers give one
    // name: letters and digits as they are, a blank as "_", "/" as "-", any other character as "+"
    // and its four hex digits; after a series ending in a digit, "_" (a series never ends in a
    // blank), so that "A1" 5 is not "A" 15.
    const QString serie = IntercambioFactura::SinBlancosFinales(canal);
    QString nombre;
    // Each UTF-16 unit is tested on its own. For example, series "A.B" and number 5 give
    // "A+002EB5".
    for (const QChar c : serie) {
        if (c.isLetter() || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            nombre += c;
        else if (c == QLatin1Char(' '))
            nombre += QLatin1Char('_');
        else if (c == QLatin1Char('/'))
            nombre += QLatin1Char('-');
        else
            nombre += QStringLiteral("+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    }
    // Series "7" with number 12 gives "7_12", which stays apart from series "71" with number 2,
    // "71_2".
    if (!serie.isEmpty() && serie.back() >= QLatin1Char('0') && serie.back() <= QLatin1Char('9'))
        nombre += QLatin1Char('_');
    return QDir(carpeta).filePath(nombre + QString::number(numero) + QLatin1Char('.') + extension);
}

void EnviarFacturaEMail(AppState& app, const QString& canal, std::int64_t numero, const EditorCorreo& correo)
{
    // Declared outside the try so the error handler can name the file being written.
    QString fichero;
    try {
        FacturaCargada f;
        // Any load result other than Hecho ends here with no message of its own.
        if (CargarFactura(app, canal, numero, f) != ResultadoFactura::Hecho)
            return;
        Report& informe = *f.informe;
        // The folder from the invoice data is created first, with any missing parents.
        QDir().mkpath(f.datos[3]);
        bool escrito = false;  // an earlier file of the invoice stays whole when the write fails
        {
            CursorEspera reloj;
            if (app.impresion().pdfAvailable()) {
                fichero = FicheroFactura(f.datos[3], canal, numero, QStringLiteral("pdf"));
                escrito = ReportExport::writePdf(informe, f.lineas, fichero);
            } else {
                fichero = FicheroFactura(f.datos[3], canal, numero, QStringLiteral("html"));
                QString plantilla;
                // The HTML file takes the page template of the first HTML export format; without
                // one, the template is empty.
                for (const ExportFormat& formato : informe.exportFormats)
                    if (formato.kind == ExportFormat::Kind::Html) {
                        plantilla = formato.pageTemplate;
                        break;
                    }
                escrito = ReportExport::writeHtml(informe, f.lineas, fichero, plantilla);
            }
        }
        // A reported failure and a missing file both end with a message naming the path.
        if (!escrito || !QFileInfo(fichero).isFile()) {
            app.prompter().info(QStringLiteral("No se ha podido generar el fichero:\r\r") + fichero);
            return;
        }
        // On yes, datos[1] goes as the recipient and datos[0] as the subject, with an empty text;
        // on no, only the path is shown.
        if (app.prompter().yesNo(QStringLiteral("¿Desea generar el E-Mail ahora?"), MsgIcon::Question, kTituloCorreo))
            correo(f.datos[1], f.datos[0], QString(), fichero);
        else
            app.prompter().info(QStringLiteral("La factura se ha generado en: \r\r") + fichero, kTituloCorreo);
    } catch (const LegacyError& e) {
        RutinasGen::TratarError(app, e, kModulo, QStringLiteral("EnviarFacturaEMail"), fichero);
    }
}

}  // namespace RutinasImp
