#pragma once
// The routines every listing uses around its report: the size and place of the preview, the two
// extra export formats, the theme colouring of the controls by name, the rebinding to another
// data member, and the preview sequence itself (MostrarInforme).
//
// A listing builds its report (platform/report/report.h) with the section and control names
// below, reads its rows through its own query function, and calls MostrarInforme:
//
//     auto rpt = RptIncidencias();                   // the listing's layout, in its library
//                                                    // (landscape: rpt->orientation = Landscape,
//                                                    // so its PDF and its print agree)
//     ReportData filas = ReportData::fromRecordset(rs);
//     RutinasImp::PasosInforme pasos;
//     pasos.ancho = true;                            // landscape listing
//     pasos.etiquetasCabecera = 7;                   // Label1..Label7 in the accent colour
//     RutinasImp::ConfigurarImpresora(app, 1, 2);    // this job in landscape
//     RutinasImp::MostrarInforme(app, *rpt, filas, pasos);
//
// Section names: "Informe", "Pagina", "GrupoCodigo", "Detalle", "PieGrupoCodigo", "PiePagina",
// "PieInforme". Controls coloured by name: "LbTitulo", "LbCodigo", "Forma1", "Forma2",
// "Etiqueta9", "Etiqueta10", "LbEmpresa", "LbEjer"; by prefix: "For...", "LbC...", "Label...",
// "Eti...", "LbE...", "Tex...", "Txt...", "Fun...". A missing section or control, or a property a
// control lacks, is skipped.
//
// Tests without windows get a recording print service in TestApp (tests/support): each preview
// is recorded with its title, pages, orientation and rows.

#include "platform/report/report.h"
#include "platform/report/report_data.h"

#include <QSize>
#include <functional>
#include <QString>

class AppState;

namespace RutinasImp {

// Preview size: height = screen height - 800 twips, width 13000 (17500 when wide). Only on a
// screen taller than 8000 twips is it placed: left = left offset + (screen width - width) \ 2,
// top = top offset + (screen height - height) \ 2 (integer division); otherwise it keeps its place.
void AjustarVentanaInforme(Report& informe, int arriba, int izquierda, bool ancho, QSize pantallaTwips);
// The same on the screen the program runs on.
void AjustarVentanaInforme(Report& informe, int arriba, int izquierda, bool ancho);

// Adds the formats "RptXls" (HTML page from the template, "Documento Excel (*.xls)") and "RptDoc"
// (plain text, "Documento Word (*.doc)"); a format already there is not added twice.
void AñadirFormatosExportacion(Report& informe);
// The page template of "RptXls", lines joined by CR LF.
QString PlantillaRptXls();

// The colours of the theme by name prefix; `marcador` completes the prefixes "lb" and "tx"
// (every caller passes "#", which no name holds).
void ColorearControlesInforme(const AppState& app, Report& informe, const QString& marcador);
// The colours of the title, code, frame and footer controls by name; runs after the above.
void ColorearInforme(const AppState& app, Report& informe);

// The data member of the report and of every control that has one.
void AsignarDataMember(Report& informe, const QString& miembro);

// What a listing's preview sequence does besides the fixed steps.
struct PasosInforme {
    bool prefijos = true;         // the colouring by name prefix (ColorearControlesInforme)
    bool empresa = true;          // firm name into LbEmpresa, fiscal year into LbEjer
    bool titulo = true;           // title and tag from LbTitulo's caption
    bool ajustar = true;          // size and place the preview
    bool ancho = false;           // wide preview (landscape listings)
    QString seccionCabecera = QStringLiteral("Pagina");  // where the column headings are
    int etiquetasCabecera = 0;    // Label1..LabelN of that section in the accent colour
    bool formatos = true;         // the two extra export formats
    // The listing's own labels and colours, after the theme's colouring and the headings (so
    // they win over both).
    std::function<void(Report&)> propios;
};

// The kinds of the client card's sections and master lists (RutinasImp::ListarSubFicha, in the
// listings' library; the maintenance windows ask for them through Selectores::ListarSubFicha).
enum TipoFicha : int {
    kFichaDatos = 0,         // the client's data
    kFichaConceptos = 1,     // the client's concepts
    kFichaIncidencias = 2,   // the client's incidents
    kListaBancos = 10,       // the firm's banks
    kListaConceptosGen = 50  // the general concepts
};

// A listing whose limits select no row says so instead of previewing a blank page.
inline const QString kSinDatosQueListar = QStringLiteral("No hay datos para listar con estos límites.");
// True when `filas` holds a row; otherwise kSinDatosQueListar is shown (title "Información").
bool HayDatosQueListar(AppState& app, const ReportData& filas);

// The preview sequence: hourglass; colouring by prefix; firm and year labels; title and tag;
// colouring by name; preview size; heading colours; export formats; print date from the
// program's clock; the listing's own labels and colours; default pointer; the modal preview. The rows are read by the caller.
void MostrarInforme(AppState& app, Report& informe, const ReportData& filas, const PasosInforme& pasos);

}  // namespace RutinasImp
