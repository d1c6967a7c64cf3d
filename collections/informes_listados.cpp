/*
 * Builds the layouts of the billing listings as Report objects. A listing starts from Nuevo with
 * its orientation and adds a page or group header (Encabezado, plus the year and a right-hand
 * label in the landscape ones). It then adds one detail row whose columns Columnas lays out
 * together with their headings, a footer of sums from Totales, and the shared page footer from
 * PiePagina. Each amount column carries the "#,##0.00" format and takes its field from
 * ColumnasImportes. AjustarImportes later relies on that format to find those columns, together
 * with their sums, when it narrows their font against the actual rows.
 */
#include "collections/informes_listados.h"

#include "platform/report/report_render.h"

#include <map>
#include <vector>

namespace InformesListados {
namespace {

constexpr int kAnchoVertical = 10466;     // A4 portrait inside the margins
constexpr int kAnchoApaisado = 15398;     // A4 landscape inside the margins
constexpr int kFila = kFilaListado;
// Besides formatting, this exact string is how AjustarImportes tells amount text boxes and sums
// apart from every other control, so a column printed with another format is never shrunk.
const QString kImporte = QStringLiteral("#,##0.00");
const QString kTotales = QStringLiteral("Totales . . . . . . . . . . . . . . . .");

// The seven amounts from `x` on, each `ancho` wide, with their headings.
std::vector<Columna> Importes(int x, int ancho)
{
    // The headings pair by index with the fields of ColumnasImportes, so the two lists must keep
    // the same order.
    static const QStringList cabeceras{QStringLiteral("Honorarios"), QStringLiteral("Descuento"),
                                       QStringLiteral("Cuota IVA"),  QStringLiteral("Retención"),
                                       QStringLiteral("Suplidos"),   QStringLiteral("Provisión"),
                                       QStringLiteral("TOTAL")};
    std::vector<Columna> c;
    // Each column is `ancho` wide with its box 60 twips narrower, which leaves a gap between
    // neighbours. Example: Importes(2066, 1200) puts Honorarios at 2066 and TOTAL at 2066 + 6 ×
    // 1200 = 9266, and that last box ends at 9266 + 1140 = 10406. The columns are right-aligned.
    for (int i = 0; i < 7; ++i)
        c.push_back({cabeceras[i], ColumnasImportes()[i], x + i * ancho, ancho - 60, kImporte, true});
    return c;
}

std::unique_ptr<Report> Nuevo(bool apaisado)
{
    auto r = std::make_unique<Report>();
    // Each layout sets the orientation here before it reads its band width through Ancho.
    r->orientation = apaisado ? QPageLayout::Landscape : QPageLayout::Portrait;
    return r;
}

int Ancho(const Report& r) { return r.bandWidth(); }

// "Totales . . ." and the sums of the amount columns.
void Totales(ReportSection& s, const std::vector<Columna>& importes)
{
    // The rule runs from the left edge of the first amount box to the right edge of the last. For
    // Importes(2066, 1200) that is 9266 + 1140 − 2066 = 8340 twips.
    s.addLine(QStringLiteral("Linea1"), {importes.front().x, 30, importes.back().x + importes.back().ancho
                                                                     - importes.front().x, 0});
    // The caption fills the space left of the amounts and stops 60 twips short of the first one.
    ReportControl& e = s.addLabel(QStringLiteral("Etiqueta1"), {0, 80, importes.front().x - 60, kFila}, kTotales);
    e.font.bold = true;
    int n = 0;
    for (const Columna& c : importes) {
        // Each sum is named Funcion1, Funcion2 and so on, and is given the same field and format
        // as its column. AjustarImportes therefore groups it with that column's text boxes and
        // shrinks both together.
        ReportControl& f = s.addFunction(QStringLiteral("Funcion%1").arg(++n), {c.x, 80, c.ancho, kFila},
                                         c.campo, FunctionType::Sum, kImporte);
        f.alignment = Alignment::Right;
        f.font.bold = true;
    }
}

// The page header of a landscape listing: frame, title, the year on the left and a label of the
// listing on the right.
ReportSection& CabeceraApaisada(Report& r, const QString& titulo, const QString& etiquetaDerecha)
{
    const int ancho = Ancho(r);
    // The header band is 1140 high and its frame 1060.
    ReportSection& p = r.addSection(SectionKind::PageHeader, QStringLiteral("Pagina"), 1140);
    Encabezado(p, ancho, 1060, titulo);
    p.addLabel(QStringLiteral("LbEjer"), {120, 420, 3000, kFila}, QStringLiteral("Ejercicio XXXX"));
    // The right-hand label is 5000 wide and ends 120 twips from the right edge, mirroring LbEjer's
    // 120 on the left. It starts empty.
    p.addLabel(etiquetaDerecha, {ancho - 5120, 420, 5000, kFila}, QString()).alignment = Alignment::Right;
    return p;
}

}  // namespace

// Headings Label1..LabelN at `y` of `cab` and one text box per column in `det`.
void Columnas(ReportSection& cab, int y, ReportSection& det, const std::vector<Columna>& columnas)
{
    int etiqueta = 0;
    int texto = 0;
    for (std::size_t i = 0; i < columnas.size(); ++i) {
        const Columna& c = columnas[i];
        // A column with an empty heading gets no label, and its space goes to the heading of the
        // nearest headed column before it.
        if (!c.cabecera.isEmpty()) {
            // The heading spans the columns it carries.
            int fin = c.x + c.ancho;
            // Example: "Nº Factura" at 800, 300 wide, is followed by NumeroFactura with no heading
            // at 1100, 900 wide. The heading therefore spans from 800 to 2000.
            for (std::size_t k = i + 1; k < columnas.size() && columnas[k].cabecera.isEmpty(); ++k)
                fin = columnas[k].x + columnas[k].ancho;
            ReportControl& l = cab.addLabel(QStringLiteral("Label%1").arg(++etiqueta),
                                            {c.x, y, fin - c.x, kFilaListado}, c.cabecera);
            l.font.bold = true;
            // A heading that spans several columns takes the alignment of its first column.
            l.alignment = c.derecha ? Alignment::Right : Alignment::Left;
        }
        // Text boxes are counted separately from headings, so TextoN is always the N-th column,
        // while LabelN counts only the headed ones.
        ReportControl& t = det.addTextBox(QStringLiteral("Texto%1").arg(++texto), {c.x, 0, c.ancho, kFilaListado},
                                          c.campo, c.formato);
        t.alignment = c.derecha ? Alignment::Right : Alignment::Left;
    }
}

// The frame and the title across the band.
void Encabezado(ReportSection& s, int ancho, int alto, const QString& titulo)
{
    s.addShape(QStringLiteral("Forma2"), {0, 0, ancho, alto});
    // The title takes the top 360 twips of the frame, so the content below it must start lower.
    ReportControl& t = s.addLabel(QStringLiteral("LbTitulo"), {0, 0, ancho, 360}, titulo);
    t.font.pointSize = 12;
    t.font.bold = true;
    t.alignment = Alignment::Center;
}

// The frame, the print date and the firm's name at the foot of every page.
void PiePagina(Report& r)
{
    const int ancho = Ancho(r);
    ReportSection& s = r.addSection(SectionKind::PageFooter, QStringLiteral("PiePagina"), 420);
    s.addShape(QStringLiteral("Forma1"), {0, 60, ancho, 330});
    s.addLabel(QStringLiteral("Etiqueta9"), {120, 100, 3000, kFila}, QStringLiteral("%d"));
    // LbEmpresa runs from 3200 to 120 twips short of the right edge and starts empty.
    ReportControl& empresa = s.addLabel(QStringLiteral("LbEmpresa"), {3200, 100, ancho - 3320, kFila}, QString());
    empresa.alignment = Alignment::Right;
    empresa.font.bold = true;
}

const QStringList& ColumnasImportes()
{
    static const QStringList c{QStringLiteral("BaseImponible"), QStringLiteral("ImporteDescuento"),
                               QStringLiteral("CuotaIVA"),      QStringLiteral("Retencion"),
                               QStringLiteral("Suplidos"),      QStringLiteral("ProvisionFondos"),
                               QStringLiteral("TotalFactura")};
    return c;
}

void AjustarImportes(Report& r, const ReportData& filas)
{
    // The map is keyed by the lowercased field name. A field's text boxes and its Sum function
    // therefore land in one group, whatever their case and whichever section holds them.
    std::map<QString, std::vector<ReportControl*>> columnas;
    // Sections and controls are numbered from 1 up to and including their counts.
    for (int i = 1; i <= r.sectionCount(); ++i) {
        ReportSection& s = *r.section(i);
        for (int k = 1; k <= s.controlCount(); ++k) {
            ReportControl& c = *s.control(k);
            // Only text boxes and functions whose format is exactly kImporte are kept, so date and
            // text columns are never touched.
            if ((c.kind() == ControlKind::TextBox || c.kind() == ControlKind::Function) && c.dataFormat == kImporte)
                columnas[c.dataField.toLower()].push_back(&c);
        }
    }
    std::vector<std::vector<ReportControl*>> grupos;
    for (auto& [campo, controles] : columnas)
        grupos.push_back(std::move(controles));
    // Each group is shrunk as a unit against the rows in `filas`, and 5 is the smallest point size
    // allowed.
    shrinkToFit(r, filas, grupos, 5);
}

std::unique_ptr<Report> RptLisResDni()
{
    auto r = Nuevo(false);
    r->dataMember = QStringLiteral("CabecerasGrupos");
    // The group breaks on the client, so the title, the client line, the headings and the sums
    // below repeat for each client instead of for each page.
    r->groupFields = {QStringLiteral("Codigo"), QStringLiteral("Nif"), QStringLiteral("NombreEnvio")};
    const int ancho = Ancho(*r);

    ReportSection& g = r->addSection(SectionKind::GroupHeader, QStringLiteral("GrupoCodigo"), 1440);
    // The frame and title sit in the group header, not the page header, so each client begins with
    // its own framed heading.
    Encabezado(g, ancho, 1340, QStringLiteral("Diario de Cobrix"));
    g.addLabel(QStringLiteral("LbEjer"), {120, 420, 3000, kFila}, QStringLiteral("Ejercicio XXXX"));
    g.addLabel(QStringLiteral("LbRemesa"), {ancho - 4120, 420, 4000, kFila}, QString()).alignment =
        Alignment::Right;
    // The client: code, tax number and shipping name on one shaded line.
    const struct { const char* nombre; const char* campo; int x; int w; } cliente[] = {
        {"Texto11", "Codigo", 120, 1300}, {"Texto9", "Nif", 1480, 1300}, {"Texto10", "NombreEnvio", 2840, ancho - 2960}};
    // These names are fixed and belong to the group header. The detail's text boxes are numbered
    // separately by Columnas, starting at Texto1.
    for (const auto& c : cliente) {
        ReportControl& t = g.addTextBox(QString::fromLatin1(c.nombre), {c.x, 720, c.w, 260}, QString::fromLatin1(c.campo));
        t.backStyle = BackStyle::Opaque;
        t.font.bold = true;
    }

    ReportSection& d = r->addSection(SectionKind::Detail, QStringLiteral("Detalle"), kFila);
    // The invoice number is two columns, the channel and the number, under a single heading "Nº
    // Factura". The date prints as day and month only.
    std::vector<Columna> columnas{
        {QStringLiteral("Fecha "), QStringLiteral("FechaFactura"), 60, 700, QStringLiteral("dd-MM")},
        {QStringLiteral("Nº Factura"), QStringLiteral("CanalFactura"), 800, 300},
        {QString(), QStringLiteral("NumeroFactura"), 1100, 900},
    };
    const std::vector<Columna> importes = Importes(2066, 1200);
    columnas.insert(columnas.end(), importes.begin(), importes.end());
    // The headings go into the group header at y = 1080, below the client line at 720, so they
    // repeat under each client.
    Columnas(g, 1080, d, columnas);

    ReportSection& pg = r->addSection(SectionKind::GroupFooter, QStringLiteral("PieGrupoCodigo"), 480);
    // The sums sit in the group footer, so they total each client's invoices only.
    Totales(pg, importes);
    PiePagina(*r);
    return r;
}

std::unique_ptr<Report> RptLisResFecha()
{
    auto r = Nuevo(true);
    r->dataMember = QStringLiteral("Cabeceras");
    // This layout is not grouped, so the headings and frame repeat on each page from the page
    // header.
    ReportSection& p = CabeceraApaisada(*r, QStringLiteral("Diario de Cobrix"), QStringLiteral("LbRemesa"));

    ReportSection& d = r->addSection(SectionKind::Detail, QStringLiteral("Detalle"), kFila);
    std::vector<Columna> columnas{
        {QStringLiteral("Fecha "), QStringLiteral("FechaFactura"), 60, 640, QStringLiteral("dd-MM")},
        {QStringLiteral("Nº Factura"), QStringLiteral("CanalFactura"), 700, 300},
        {QString(), QStringLiteral("NumeroFactura"), 1000, 740},
        {QStringLiteral("Código"), QStringLiteral("Codigo"), 1800, 1100},
        {QStringLiteral("N.I.F."), QStringLiteral("Nif"), 2960, 1100},
        {QStringLiteral("Apellidos y Nombre"), QStringLiteral("vNombre"), 4120, 2820},
    };
    // The amounts start at 7000 in steps of 1199. The last box starts at 7000 + 6 × 1199 = 14194
    // and ends at 14194 + 1139 = 15333.
    const std::vector<Columna> importes = Importes(7000, 1199);
    columnas.insert(columnas.end(), importes.begin(), importes.end());
    Columnas(p, 800, d, columnas);

    PiePagina(*r);
    // The totals go in the report footer, so they sum every row of the listing once, at its end.
    ReportSection& pi = r->addSection(SectionKind::ReportFooter, QStringLiteral("PieInforme"), 480);
    Totales(pi, importes);
    return r;
}

std::unique_ptr<Report> RptLisResumen()
{
    auto r = Nuevo(true);
    r->dataMember = QStringLiteral("Cabeceras");
    ReportSection& p = CabeceraApaisada(*r, QStringLiteral("Resumen de Cobrix"), QStringLiteral("LbPeriodo"));

    ReportSection& d = r->addSection(SectionKind::Detail, QStringLiteral("Detalle"), kFila);
    std::vector<Columna> columnas{
        {QStringLiteral("Código"), QStringLiteral("Codigo"), 60, 1040},
        {QStringLiteral("Nif"), QStringLiteral("Nif"), 1160, 1040},
        {QStringLiteral("Apellidos y Nombre"), QStringLiteral("vNombre"), 2260, 4580},
    };
    std::vector<Columna> importes = Importes(6900, 1214);
    // The prefix is added before the columns are laid out and before Totales, so the text boxes
    // and the sums both read vBaseImponible … vTotalFactura.
    for (Columna& c : importes)
        c.campo = QLatin1Char('v') + c.campo;
    columnas.insert(columnas.end(), importes.begin(), importes.end());
    Columnas(p, 800, d, columnas);

    PiePagina(*r);
    ReportSection& pi = r->addSection(SectionKind::ReportFooter, QStringLiteral("PieInforme"), 480);
    Totales(pi, importes);
    return r;
}

std::unique_ptr<Report> RptIncidencias()
{
    auto r = Nuevo(true);
    r->dataMember = QStringLiteral("IncidenTMP");
    const int ancho = Ancho(*r);

    // There is no year or right-hand label here: the band is 840 high with a 760 frame, and the
    // headings sit at y = 500.
    ReportSection& p = r->addSection(SectionKind::PageHeader, QStringLiteral("Pagina"), 840);
    Encabezado(p, ancho, 760, QStringLiteral("Listado de Incidencias"));

    ReportSection& d = r->addSection(SectionKind::Detail, QStringLiteral("Detalle"), kFila);
    std::vector<Columna> columnas{
        {QStringLiteral("Fecha "), QStringLiteral("FechaIncidencia"), 60, 700, QStringLiteral("dd-MM")},
        {QStringLiteral("Código"), QStringLiteral("Codigo"), 820, 1100},
        {QStringLiteral("Apellidos y Nombre"), QStringLiteral("NombreCliente"), 1980, 4800},
        {QStringLiteral("Descripción del Concepto"), QStringLiteral("DescripcionConcepto"), 6840, 4700},
    };
    std::vector<Columna> importes;
    const QStringList campos{QStringLiteral("ImporteConcepto"), QStringLiteral("ImporteProvision"),
                             QStringLiteral("ImporteSuplidos")};
    const QStringList cabeceras{QStringLiteral("Honorarios"), QStringLiteral("Provisión"), QStringLiteral("Suplidos")};
    // There are three amounts in steps of 1266 with 1206-wide boxes: 11600, 12866 and 14132, the
    // last ending at 15338.
    for (int i = 0; i < 3; ++i)
        importes.push_back({cabeceras[i], campos[i], 11600 + i * 1266, 1206, kImporte, true});
    columnas.insert(columnas.end(), importes.begin(), importes.end());
    Columnas(p, 500, d, columnas);

    PiePagina(*r);
    ReportSection& pi = r->addSection(SectionKind::ReportFooter, QStringLiteral("PieInforme"), 480);
    Totales(pi, importes);
    return r;
}

}  // namespace InformesListados
