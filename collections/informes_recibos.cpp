/*
 * Builds the receipt and remittance-summary layouts. RptRecibo lays out one receipt per row in a
 * single detail band a third of a page high. Its captions are grey boxes from Rotulo and its
 * values come from Campo, with Destacar enlarging the key ones. RptResumenRecibo lists one invoice
 * per line under a page header of the firm and bank. The rows are grouped on the Apartado column
 * into parts, each opened by a heading that can collapse to nothing. Each part closes with a
 * footer whose captions come from the rows themselves, next to the part's sum and count.
 */
#include "collections/informes_recibos.h"

#include <iterator>
#include <tuple>

namespace InformesRecibos {
namespace {

constexpr int kFila = 240;
// The positive;negative;zero sections print a zero as nothing. A line whose rate or amount is zero
// therefore shows only its caption text box.
const QString kImporte = QStringLiteral("#,##0.00");
// A zero amount or rate prints nothing, so a receipt shows only the amounts it has.
const QString kImporteSinCero = QStringLiteral("#,##0.00;-#,##0.00;#");

// Captions are 7-point bold on an opaque light grey with a solid border.
ReportControl& Rotulo(ReportSection& s, const char* nombre, QRect g, const char* texto)
{
    ReportControl& c = s.addLabel(QString::fromLatin1(nombre), g, QString::fromUtf8(texto));
    c.font.pointSize = 7;
    c.font.bold = true;
    c.backStyle = BackStyle::Opaque;
    c.backColor = QColor(0xE4, 0xE4, 0xE4);
    c.borderStyle = BorderStyle::Solid;
    return c;
}

ReportControl& Campo(ReportSection& s, QRect g, const char* campo, const QString& formato = {})
{
    // The number follows the count of every control already in the section, labels and shapes
    // included, so the numbers skip. In RptRecibo, Marco1, LbEmpresa and Etiqueta1–4 come first,
    // so the Factura box is Texto7 and TotalFactura is Texto8.
    const QString nombre = QStringLiteral("Texto%1").arg(s.controlCount() + 1);
    ReportControl& c = s.addTextBox(nombre, g, QString::fromLatin1(campo), formato);
    c.font.pointSize = 9;
    return c;
}

// A value under its caption: larger, centred and framed.
void Destacar(ReportControl& c)
{
    c.font.pointSize = 10;
    c.font.bold = true;
    c.alignment = Alignment::Center;
    c.borderStyle = BorderStyle::Solid;
}

}  // namespace

std::unique_ptr<Report> RptRecibo()
{
    auto r = std::make_unique<Report>();
    r->dataMember = QStringLiteral("Cabeceras");
    // No top or bottom margin: the three receipts fill the sheet and the cuts fall between them.
    r->topMargin = 0;
    r->bottomMargin = 0;
    const int ancho = r->bandWidth();
    // x2, x3 and x4 are the left edges of the second to fourth caption columns. Each caption box
    // stops 100 twips short of the next column.
    const int x2 = 2600, x3 = 5200, x4 = 7700;
    // The last column ends 200 twips short of the right edge, matching the 200-twip left inset of
    // the first.
    const int a4 = ancho - 200 - x4;

    ReportSection& s = r->addSection(SectionKind::Detail, QStringLiteral("Section1"), kAltoRecibo);
    // The frame leaves 280 twips above and below inside each receipt, since its height is 5612 −
    // 560 = 5052. The margin between the three receipts on a sheet therefore comes from the band
    // itself.
    ReportControl& marco = s.addShape(QStringLiteral("Marco1"), {0, 280, ancho, kAltoRecibo - 560});
    marco.borderStyle = BorderStyle::Solid;

    ReportControl& empresa = s.addLabel(QStringLiteral("LbEmpresa"), {200, 400, ancho - 400, 300}, QString());
    empresa.font.pointSize = 11;
    empresa.font.bold = true;

    Rotulo(s, "Etiqueta1", {200, 820, x2 - 300, kFila}, " NUMERO FACTURA");
    Rotulo(s, "Etiqueta2", {x2, 820, x3 - x2 - 100, kFila}, " IMPORTE");
    Rotulo(s, "Etiqueta3", {x3, 820, x4 - x3 - 100, kFila}, " VENCIMIENTO");
    Rotulo(s, "Etiqueta4", {x4, 820, a4, kFila}, " FECHA EXPEDICION");
    Destacar(Campo(s, {200, 1060, x2 - 300, 320}, "Factura"));
    Destacar(Campo(s, {x2, 1060, x3 - x2 - 100, 320}, "TotalFactura", kImporte));
    // The two dates are labels rather than fields, and they start empty. They still get the same
    // enlarged, framed look as the invoice number and amount.
    for (auto [nombre, x, w] : {std::tuple{"LbFVencimiento", x3, x4 - x3 - 100}, std::tuple{"LbFExpedicion", x4, a4}}) {
        ReportControl& l = s.addLabel(QString::fromLatin1(nombre), {x, 1060, w, 320}, QString());
        Destacar(l);
    }

    Rotulo(s, "Etiqueta5", {200, 1540, x4 - 300, kFila}, " NOMBRE Y DOMICILIO DEL PAGADOR");
    Rotulo(s, "Etiqueta6", {x4, 1540, a4, kFila}, " LOCALIDAD EXPEDICION");
    Campo(s, {200, 1800, x4 - 300, 260}, "NombreEnvio").font.bold = true;
    Campo(s, {200, 2060, x4 - 300, 260}, "DireccionEnvio");
    Campo(s, {200, 2320, 700, 260}, "CodigoPostalEnvio");
    Campo(s, {950, 2320, x4 - 1050, 260}, "PoblacionEnvio");
    Campo(s, {200, 2580, x4 - 300, 260}, "ProvinciaEnvio");
    Campo(s, {x4, 1800, a4, 260}, "Poblacion");

    // The breakdown: each amount with the caption the invoice gives it (and the rate of VAT and
    // withholding).
    struct Linea {
        const char* rotulo;
        const char* porcentaje;
        const char* importe;
    };
    // Each line reads its caption text from a column of the row (for example HonorariosTxt) rather
    // than a fixed text. Only VAT and withholding have a rate column.
    const Linea lineas[] = {{"HonorariosTxt", nullptr, "BaseImponible"},
                            {"DescuentoTxt", nullptr, "ImporteDescuento"},
                            {"IvaTxt", "PorcentajeIva", "CuotaIVA"},
                            {"RetencionTxt", "PorcentajeRetencion", "Retencion"},
                            {"SuplidosTxt", nullptr, "Suplidos"},
                            {"ProvisionesTxt", nullptr, "ProvisionFondos"}};
    // The lines step down by 240 from 3000. The sixth sits at 4200 and ends at 4440, above LbTexto
    // at 4640.
    int y = 3000;
    for (const Linea& l : lineas) {
        Campo(s, {200, y, 2600, kFila}, l.rotulo);
        if (l.porcentaje)
            Campo(s, {2850, y, 900, kFila}, l.porcentaje,
                  kImporteSinCero)
                .alignment = Alignment::Right;
        Campo(s, {3800, y, 1600, kFila}, l.importe,
              kImporteSinCero)
            .alignment = Alignment::Right;
        y += kFila;
    }

    ReportControl& texto = s.addLabel(QStringLiteral("LbTexto"), {200, 4640, ancho - 400, 480}, QString());
    texto.font.pointSize = 10;
    return r;
}

std::unique_ptr<Report> RptResumenRecibo()
{
    auto r = std::make_unique<Report>();
    r->dataMember = QStringLiteral("Cabeceras");
    r->title = QStringLiteral("Listado Remesas");
    // The rows are grouped on Apartado, so a new part starts each time that column changes from
    // one row to the next.
    r->groupFields = {kColumnaApartado};
    const int ancho = r->bandWidth();

    ReportSection& p = r->addSection(SectionKind::PageHeader, QStringLiteral("Pagina"), 1500);
    p.addShape(QStringLiteral("Forma2"), {0, 0, ancho, 1420});
    ReportControl& t = p.addLabel(QStringLiteral("LbTitulo"), {0, 0, ancho, 360}, r->title);
    t.font.pointSize = 12;
    t.font.bold = true;
    t.alignment = Alignment::Center;
    p.addLabel(QStringLiteral("LbEmpresa"), {120, 440, ancho - 240, kFila}, QString()).font.bold = true;

    // The bank of the remittance: its name and its account, each behind its strip.
    auto tira = [&](const char* nombre, int x, const char* texto) {
        // Each strip is 1100 wide, opaque and bold, and sits at y = 740. The value label to its
        // right starts with placeholder text.
        ReportControl& e = p.addLabel(QString::fromLatin1(nombre), {x, 740, 1100, kFila}, QString::fromUtf8(texto));
        e.backStyle = BackStyle::Opaque;
        e.font.bold = true;
    };
    tira("Etiqueta3", 120, "Entidad");
    p.addLabel(QStringLiteral("LbBanco"), {1300, 740, 4000, kFila}, QStringLiteral("Banco"));
    tira("Etiqueta6", 5500, "Nº Cuenta");
    p.addLabel(QStringLiteral("LbCuenta"), {6680, 740, ancho - 6800, kFila}, QStringLiteral("CuentaBancaria"));

    // The heading of a part, on the rows left out only: for the remittance's it is empty and its
    // band has no height.
    ReportSection& g = r->addSection(SectionKind::GroupHeader, QStringLiteral("CabeceraApartado"), 0);
    // Both the band and the text box are 0 high and can grow. An empty Apartado adds no height,
    // and a filled one grows to fit its text.
    ReportControl& apartado = g.addTextBox(QStringLiteral("LbApartado"), {60, 0, ancho - 120, 0}, kColumnaApartado);
    apartado.canGrow = true;
    apartado.font.pointSize = 10;
    apartado.font.bold = true;

    ReportSection& d = r->addSection(SectionKind::Detail, QStringLiteral("Detalle"), kFila);
    struct Columna {
        const char* cabecera;  // none: the column before carries it
        const char* campo;
        int x;
        int w;
        const char* formato;
        bool derecha;
    };
    // The account number is four columns under one heading. Its label runs from 6600 to the end of
    // BancoCuenta at 7790 + 1100 = 8890, so it is 2290 wide. Importe runs to 60 twips short of the
    // right edge.
    const Columna columnas[] = {
        {"Fecha ", "FechaFactura", 60, 900, "dd-MM-yyyy", false},
        {"Código", "Codigo", 1020, 1000, "", false},
        {"Nº Factura", "CanalFactura", 2080, 300, "", false},
        {nullptr, "NumeroFactura", 2380, 800, "", false},
        {"Nombre Cliente", "NombreEnvio", 3240, 3300, "", false},
        {"Número de Cuenta", "BancoEntidad", 6600, 450, "", false},
        {nullptr, "BancoOficina", 7060, 450, "", false},
        {nullptr, "BancoDC", 7520, 260, "", false},
        {nullptr, "BancoCuenta", 7790, 1100, "", false},
        {"Importe", "TotalFactura", 8950, ancho - 9010, "#,##0.00", true},
    };
    int etiqueta = 0;
    int texto = 0;
    const int nColumnas = static_cast<int>(std::size(columnas));
    for (int i = 0; i < nColumnas; ++i) {
        const Columna& c = columnas[i];
        // A null heading means this column is covered by the heading of the last headed column
        // before it. The loop below stretches that label to the end of the run.
        if (c.cabecera) {
            int fin = c.x + c.w;
            for (int k = i + 1; k < nColumnas && !columnas[k].cabecera; ++k)
                fin = columnas[k].x + columnas[k].w;
            ReportControl& l = p.addLabel(QStringLiteral("Label%1").arg(++etiqueta), {c.x, 1120, fin - c.x, kFila},
                                          QString::fromUtf8(c.cabecera));
            l.font.bold = true;
            l.alignment = c.derecha ? Alignment::Right : Alignment::Left;
        }
        ReportControl& tb = d.addTextBox(QStringLiteral("Texto%1").arg(++texto), {c.x, 0, c.w, kFila},
                                         QString::fromLatin1(c.campo), QString::fromLatin1(c.formato));
        tb.alignment = c.derecha ? Alignment::Right : Alignment::Left;
    }

    // Why a row is left out, on a line of its own under its name; none takes no room.
    ReportControl& motivo = d.addTextBox(QStringLiteral("Texto%1").arg(++texto), {3240, kFila, ancho - 3300, 0},
                                         kColumnaMotivo);
    // The box sits one row down, under the client name at 3240, and is 0 high. A row without a
    // reason keeps its single 240-twip height, while one with a reason grows to fit it.
    motivo.canGrow = true;
    motivo.font.italic = true;

    ReportSection& pp = r->addSection(SectionKind::PageFooter, QStringLiteral("PiePagina"), 360);
    pp.addLabel(QStringLiteral("LbPagina"), {0, 60, ancho, kFila}, QStringLiteral("Página %p")).alignment =
        Alignment::Right;

    // This footer closes each Apartado group, so every part gets its own sum and count.
    ReportSection& pie = r->addSection(SectionKind::GroupFooter, kPieApartado, 900);
    pie.addLine(QStringLiteral("Linea1"), {0, 40, ancho, 0});
    const int xRotulo = 3240;
    const int xValor = 8950;
    const int wValor = ancho - 9010;
    // The captions are text boxes bound to row columns, so each part prints the caption its own
    // rows carry. They span from 3240 to 60 twips before the value column.
    auto rotulo = [&](const char* nombre, int y, const QString& columna) {
        pie.addTextBox(QString::fromLatin1(nombre), {xRotulo, y, xValor - xRotulo - 60, kFila}, columna).font.bold =
            true;
    };
    rotulo("FuncionRemesa", 120, kColumnaRotuloTotal);
    // This sums TotalFactura over the rows of the current part only.
    ReportControl& suma = pie.addFunction(QStringLiteral("Función1"), {xValor, 120, wValor, kFila},
                                          QStringLiteral("TotalFactura"), FunctionType::Sum, kImporte);
    suma.alignment = Alignment::Right;
    suma.font.bold = true;
    rotulo("FuncionRecibo", 420, kColumnaRotuloNumero);
    // A Count with no field counts the part's rows. "#,###" prints that count without decimals.
    ReportControl& numero = pie.addFunction(QStringLiteral("LbNumero"), {xValor, 420, wValor, kFila}, QString(),
                                            FunctionType::Count, QStringLiteral("#,###"));
    numero.alignment = Alignment::Right;
    numero.font.bold = true;
    return r;
}

}  // namespace InformesRecibos
