#pragma once
// The invoice report RptFac and its layout file (QOXMOD.INI, or QOXMOD2.INI in quantity mode).
//
// RptFac has five sections, numbered as the layout file addresses them: 1 CabRpt (report
// header), 2 CabPag (page header), 3 DetPag (one band per invoice line), 4 PiePag (page footer),
// 5 PieRpt (report footer). Every control is hidden until the layout file places it.
//
// Layout file grammar (every value a list of items separated by "|"):
//   [Listado]    Valores = data member | - | - | report width | preview left | top | width | height
//                          | left margin | right margin | top margin | bottom margin   (twips)
//   [Secciones]  NumSec = n; "1".."n" = page break (0 none, 1 before, 2 after, 3 both)
//                          | keep together (0, 1)
//   [Elementos]  NumElem = m; "1".."m" = section | control name | items of its kind:
//     lb: left|top|width|height|alignment|back colour|back style|border colour|border style|
//         can grow|fore colour|font|size|bold|italic|underline|caption[|condition]
//         (a condition is a caption too: the label prints only when it is not blank, so
//         "@=C,D,Retencion|@=C,A,RetencionTxt" prints the withholding only beside its caption)
//     tx: as lb, with data field | data format instead of the caption
//     im: picture file (from the program folder)|left|top|width|height|border colour|border style|
//         picture alignment|size mode
//     ln: left|top|width|height|border colour|border style|slant
//     sh: left|top|width|height|back colour|back style|border colour|border style|shape
//   The kind is the name's first two characters, in lower case; other names are skipped.
//   Codes: alignment 0 left, 1 right, 2 centre; back style 0 transparent, 1 opaque; border style
//   0 none, 1 solid, 2 dashes, 3 dots; slant 0 "\", 1 "/"; shape 0 rectangle, 1 square, 2 oval,
//   3 circle, 4 rounded rectangle, 5 rounded square; picture alignment 0..8 over a 3 x 3 grid from
//   the top left; size mode 0 clip, 1 stretch, 2 zoom. A code outside these takes the property's
//   default: 0, but border style 1 for lines and shapes. Colours are Windows colour values (red in
//   the low byte); other numbers are 16-bit. NumSec and NumElem count at most 9999 entries.
//   Captions: plain text, or "@=" source "," format "," field with source A (the firm), C (the
//   invoice header) or E (a keyword: NUMEROFACTURA, DIRASE, DIRCLI, NOMCLI, POBCLI, POBENVIO,
//   POBASE, VRO) and format A (as is), D "#,##0.00", N "#,##0", n "#", F "dd-mm-yyyy", % ("%"
//   appended).

#include "platform/db/row_set.h"
#include "platform/report/report.h"
#include "platform/report/report_data.h"

#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class AppState;

namespace RutinasImp {

// The report with its five sections and all their controls, hidden.
std::unique_ptr<Report> RptFac();

// False for "0", true for any other text.
bool TextoABooleano(const QString& texto);

// The texts of a layout file, as read.
struct DiseñoFac {
    QString Valores;
    QString NumSec;
    std::vector<QString> Secciones;  // entry i + 1
    QString NumElem;
    std::vector<QStringList> Elementos;  // entry i + 1, split at "|" (a blank entry has no items)
};
// Reads the file once: [Listado] and [Secciones] as LeerIni gives them, [Elementos] as LeerIniLargo
// does; the entries only when their count is one a layout can hold.
DiseñoFac LeerDiseñoFac(const AppState& app, const QString& fichero);

// What the captions and pictures draw on besides the layout.
struct FuenteDiseñoFac {
    RowSet Asesoria;   // the firm's row (the first row is used)
    RowSet Cabecera;   // the invoice header's row
    QString Fabricante;       // the maker's contact line (keyword VRO)
    QString PathAplicacion;   // pictures are relative to it
};

enum class ResultadoDiseño { Correcto, ErrorDiseño };

// Places, styles, captions and binds the controls of `informe` (a fresh RptFac) as the layout
// says. ErrorDiseño when Valores, NumSec or NumElem is empty or a count is beyond any layout; any
// other fault (a count or a value that is not a number, a control the section lacks, a missing
// item, a value beyond 16 bits, a field the row lacks) throws LegacyError naming it.
ResultadoDiseño ColocarDiseñoFac(Report& informe, const DiseñoFac& diseño, const FuenteDiseñoFac& fuente);

// Makes every amount of the placed invoice show whole: each amount box of the lines (a number
// format) and each caption that is a number (the totals) that cannot show its widest text on one
// line over these lines is set smaller, a quarter point at a time, down to 5 points, keeping its
// baseline. Boxes whose texts fit are left as they are.
void AjustarImportesFactura(Report& informe, const ReportData& lineas);

// A caption of the caption language, resolved (throws LegacyError for a missing field).
QString TextoCaption(const QString& caption, const FuenteDiseñoFac& fuente);

// The maker's contact line: VRO.INI [Fabricante] Nombre, Telefono, Web and Email, the ones set
// joined by " - ".
QString LineaFabricante(const AppState& app);

// DatosFactura: 0 the firm's name, 1 the client's e-mail, 2 the copies (at least 1), 3 the mail
// folder (the user's documents folder when the firm's is blank), 4 unused.
using DatosFactura = std::array<QString, 5>;

// A layout file that could not be placed: its path and, when there is one, what is wrong in it.
struct FalloDiseño {
    QString fichero;
    QString detalle;
};

// What the invoices of one batch share: the firm's row, each layout file and the maker's contact
// line, each read once, on the first invoice that needs it. Every invoice is still placed on a
// fresh report from its own header, so its captions, hidden totals and DatosFactura are its own.
// Made for one batch and dropped after it, so the next batch sees an edited firm or layout file.
// A layout that cannot be placed is kept here instead of being told: every invoice of the batch
// would fail on it, so the batch stops at the first and says so once.
class LoteFacturas {
public:
    const RowSet& Asesoria(AppState& app);  // throws LegacyError
    const DiseñoFac& Diseño(const AppState& app, const QString& fichero);
    const QString& Fabricante(const AppState& app);
    const std::optional<FalloDiseño>& Fallo() const { return fallo_; }
    void AnotarFallo(FalloDiseño fallo) { fallo_ = std::move(fallo); }

private:
    std::optional<RowSet> asesoria_;
    std::map<QString, DiseñoFac> diseños_;  // by the file's resolved path
    std::optional<QString> fabricante_;
    std::optional<FalloDiseño> fallo_;
};

// Loads the invoice's layout into `informe`. False, with nothing to print, when the invoice or the
// firm is missing (silently), on a design error ("Error en el diseño del listado:") or on any
// other error (through the error handler). With `lote`, the firm, the layout file and the maker's
// line are the batch's, and a layout that cannot be read or placed goes to lote->Fallo() unsaid.
bool RptCargarDiseñoFac(AppState& app, const QString& canal, std::int64_t numero, Report& informe,
                        DatosFactura& datos, LoteFacturas* lote = nullptr);

}  // namespace RutinasImp
