#pragma once
// Printing an invoice on RptFac: the preview, the copies, a batch with one printer dialog, and the
// invoice file offered to the mail window.

#include "invoicing/rpt_fac.h"
#include "invoicing/ver_factura.h"
#include "platform/report/report_data.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class AppState;

namespace RutinasImp {

// The invoice's lines in the printed order: date, then ContadorLineas. Throws LegacyError.
ReportData LineasFactura(AppState& app, const QString& canal, std::int64_t numero);

enum class ResultadoFactura {
    Hecho,       // shown, printed or written
    SinLineas,   // the header has no lines: nothing is done, nothing said
    NoCargada,   // the invoice, the firm or the layout could not be loaded
    Fallo,       // the printer refused or the dialog was cancelled
};

// An invoice as it prints: its report placed by the layout with the amounts fitted to their
// boxes, its lines and DatosFactura.
struct FacturaCargada {
    std::unique_ptr<Report> informe;
    ReportData lineas;
    DatosFactura datos;
};
// Loads it; Hecho once loaded. Throws LegacyError from the reading of the lines.
ResultadoFactura CargarFactura(AppState& app, const QString& canal, std::int64_t numero, FacturaCargada& f,
                               LoteFacturas* lote = nullptr);

// The preview of one invoice (with the export formats), or its copies printed, one job per copy
// named "<tag> - Copia i"; the printer dialog only with `dialogo`. Errors through the handler.
ResultadoFactura ImprimirFactura(AppState& app, const QString& canal, std::int64_t numero, bool vistaPrevia,
                                 bool dialogo);

// One printer dialog (cancel prints nothing), then every invoice of the list in order on the
// printer chosen. Ends with one message naming the invoices that could not be printed; one
// without lines is not named. The firm and the layout file are read once for the whole list; a
// layout file that is missing or cannot be placed stops the batch before anything is printed,
// with one message that names it and its copy in the weekly backup.
void ImprimirFacturas(AppState& app, const QList<IntercambioFactura::ClaveFactura>& facturas);

// The invoice file: the folder and "<series><number>.<extension>" ("A5.pdf"), the series as the
// invoice's key keeps it (a blank at its start counts, blanks at its end do not) and written so that
// two invoices never share a name and the name stays in the folder: a blank as "_" (" A" 5 gives
// "_A5.pdf"), "/" as "-", any other character but letters and digits as "+" and its four hex digits,
// and "_" between a series ending in a digit and the number ("A1" 5 gives "A1_5.pdf", "A" 15
// "A15.pdf"). Numbers are whole numbers above 0.
QString FicheroFactura(const QString& carpeta, const QString& canal, std::int64_t numero, const QString& extension);

// The mail window with (to, subject, text, attachment).
using EditorCorreo = std::function<void(const QString&, const QString&, const QString&, const QString&)>;

// Writes the invoice as PDF (HTML when PDF cannot be written) in the mail folder, replacing an
// earlier file, then asks "¿Desea generar el E-Mail ahora?": yes opens the mail window with the
// client's e-mail, the firm's name, an empty text and the file; no tells where the file is.
void EnviarFacturaEMail(AppState& app, const QString& canal, std::int64_t numero, const EditorCorreo& correo);

}  // namespace RutinasImp
