/*
 * Builds report layouts for client data: a column list of clients, forms for a client, a client
 * concept and an incident, a cover page, a form list of banks and a column list of general
 * concepts. Each builder makes a Report bound to its record source and adds a page header. It then
 * adds a detail section through the InformesListados helpers or the local Formulario, and usually
 * ends with the shared page footer. Formulario keeps a running vertical position and counters, so
 * the controls of one detail section are named Etiqueta<n>, Texto<n> and LbCabecera<n> in the
 * order they are created.
 */
#include "collections/informes_clientes.h"

#include "collections/informes_listados.h"

#include <initializer_list>
#include <utility>

namespace InformesClientes {
namespace {

using InformesListados::Columna;
using InformesListados::kFilaListado;

constexpr int kLinea = 280;          // one line of a form
constexpr int kRotulo = 1560;        // width of a caption
constexpr int kSeparacion = 60;      // between two fields
// Thousands separators and two decimals; any field given a format is right-aligned.
const QString kImporte = QStringLiteral("#,##0.00");

// The report's dataMember is the table or record source its detail rows come from.
std::unique_ptr<Report> Nuevo(const QString& miembro)
{
    auto r = std::make_unique<Report>();
    r->dataMember = miembro;
    return r;
}

// A record drawn as a form: block headings across the band and captioned fields, line by line.
// Captions are "Etiqueta<n>", fields "Texto<n>", headings "LbCabecera<n>".
class Formulario {
public:
    Formulario(ReportSection& s, int ancho) : s_(s), ancho_(ancho) {}

    void Bloque(const QString& titulo)
    {
        // Every block except the first gets an 80 gap first. After a heading and one line, y is
        // 320 + 280 = 600, so the next heading is drawn at 680 and the next line starts at 1000.
        if (y_ > 0)
            y_ += 80;
        // The heading spans the whole band, and its text starts with a blank. The counter is
        // incremented first, so the first heading is LbCabecera1.
        ReportControl& c = s_.addLabel(QStringLiteral("LbCabecera%1").arg(++bloques_), {0, y_, ancho_, kFilaListado + 20},
                                       QStringLiteral(" ") + titulo);
        c.font.bold = true;
        y_ += kLinea + 40;
    }

    // A caption at `x` and its fields after it on the current line; the x after the last field.
    int Campos(int x, const QString& rotulo, std::initializer_list<std::pair<const char*, int>> campos,
               const QString& formato = {}, int anchoRotulo = kRotulo)
    {
        // With an empty caption, x still moves by anchoRotulo, so a captionless line lines up with
        // the captioned fields above it. RptBancos passes 0 to start its field at 120 itself.
        if (!rotulo.isEmpty())
            s_.addLabel(QStringLiteral("Etiqueta%1").arg(++etiquetas_), {x, y_, anchoRotulo - kSeparacion, kFilaListado},
                        rotulo);
        x += anchoRotulo;
        // Fields go left to right with kSeparacion between them. In the street line of Domicilio
        // the fields start at 120 + 1560 = 1680: Siglas ends at 2040 and Domicilio starts at 2100.
        // The returned x includes the gap after the last field.
        for (const auto& [campo, ancho] : campos) {
            ReportControl& t = s_.addTextBox(QStringLiteral("Texto%1").arg(++textos_), {x, y_, ancho, kFilaListado},
                                             QString::fromLatin1(campo), formato);
            if (!formato.isEmpty())
                t.alignment = Alignment::Right;
            // Ultimo may be called only after a Campos call that added at least one field.
            ultimo_ = &t;
            x += ancho + kSeparacion;
        }
        return x;
    }

    // Campos never moves down, so several Campos calls share a line until Linea is called.
    void Linea() { y_ += kLinea; }
    // The last field added.
    ReportControl& Ultimo() { return *ultimo_; }
    // The section's height: the lines written and a gap before the next record.
    void Cerrar() { s_.height = y_ + kLinea + 120; }

private:
    ReportSection& s_;
    int ancho_;
    int y_ = 0;
    int bloques_ = 0;
    int etiquetas_ = 0;
    int textos_ = 0;
    ReportControl* ultimo_ = nullptr;
};

// The page header of the card's sections: frame and title, the section's code label on the left
// and the card's name on the right.
void CabeceraFicha(Report& r, const QString& titulo)
{
    // The page header is 900 high, and Encabezado draws its frame 820 high inside it.
    const int ancho = r.bandWidth();
    ReportSection& p = r.addSection(SectionKind::PageHeader, QStringLiteral("Pagina"), 900);
    InformesListados::Encabezado(p, ancho, 820, titulo);
    p.addLabel(QStringLiteral("LbCodigo"), {120, 460, ancho / 2, kFilaListado + 20}, QStringLiteral("Código :"))
        .font.bold = true;
    // The title starts 240 past the middle and is ancho/2 - 360 wide, so it ends 120 before the
    // band's right edge.
    p.addLabel(QStringLiteral("Etiqueta10"), {ancho / 2 + 240, 460, ancho / 2 - 360, kFilaListado},
               QStringLiteral("Listado Ficha del Cliente - QOX"))
        .alignment = Alignment::Right;
}

// The address block: street line and town line.
void Domicilio(Formulario& f)
{
    // The town line has no caption but the default caption width, so its fields start under
    // Siglas.
    f.Campos(120, QStringLiteral("Domicilio"),
             {{"Siglas", 360}, {"Domicilio", 3900}, {"Numero", 520}, {"Escalera", 360}, {"Piso", 360}, {"Puerta", 360}});
    f.Linea();
    f.Campos(120, QString(), {{"CodigoPostal", 620}, {"Poblacion", 3600}, {"Provincia", 2800}});
    f.Linea();
    f.Campos(120, QStringLiteral("Código Población"), {{"CodigoPoblacion", 700}});
    f.Linea();
}

// The account: IBAN prefix, entity, office, control digits and number.
void Cuenta(Formulario& f)
{
    // No Linea is called here; callers end the line themselves.
    f.Campos(120, QStringLiteral("Nº Cta. Corriente"),
             {{"BancoIBAN", 560}, {"BancoEntidad", 560}, {"BancoOficina", 560}, {"BancoDC", 360}, {"BancoCuenta", 1400}});
}

}  // namespace

std::unique_ptr<Report> RptContribuyentes()
{
    auto r = Nuevo(QStringLiteral("Contribuyentes"));
    const int ancho = r->bandWidth();
    ReportSection& p = r->addSection(SectionKind::PageHeader, QStringLiteral("Pagina"), 840);
    InformesListados::Encabezado(p, ancho, 760, QStringLiteral("Listado de Clientes"));
    ReportSection& d = r->addSection(SectionKind::Detail, QStringLiteral("Detalle"), kFilaListado);
    // The column captions go at y 500 in the page header, one text box per column in the detail
    // row. Each entry gives a caption, a field, a left x and a width.
    InformesListados::Columnas(p, 500, d,
                               {{QStringLiteral("Código"), QStringLiteral("Codigo"), 60, 900},
                                {QStringLiteral("N.I.F."), QStringLiteral("Nif"), 1000, 1000},
                                {QStringLiteral("Apellidos y Nombre"), QStringLiteral("vNom"), 2060, 2900},
                                {QStringLiteral("Domicilio"), QStringLiteral("Domicilio"), 5020, 2100},
                                {QStringLiteral("Nº"), QStringLiteral("Numero"), 7180, 420},
                                {QStringLiteral("C.Pos."), QStringLiteral("CodigoPostal"), 7660, 560},
                                {QStringLiteral("Población"), QStringLiteral("Poblacion"), 8280, 1200},
                                {QStringLiteral("Teléfono"), QStringLiteral("Telefono"), 9540, 900}});
    InformesListados::PiePagina(*r);
    // PiePagina must have created a section named PiePagina with LbEmpresa and Forma1, and
    // Encabezado must have created Forma2 in `p`, because they are used directly.
    ReportSection& pie = *r->section(QStringLiteral("PiePagina"));
    // The page count is centred between 3200 and 5800.
    pie.addLabel(QStringLiteral("LbPagina"), {3200, 100, 2600, kFilaListado}, QStringLiteral("Página %p de %P"))
        .alignment = Alignment::Center;
    // The firm's name keeps to the right of the page count.
    ReportControl& empresa = *pie.control(QStringLiteral("LbEmpresa"));
    // The firm's name runs from 5900 to ancho - 120, since 5900 + (ancho - 6020) = ancho - 120.
    empresa.geometry = {5900, 100, ancho - 6020, kFilaListado};
    // This list is coloured by name only: its frames are filled by their own style.
    pie.control(QStringLiteral("Forma1"))->backStyle = BackStyle::Opaque;
    p.control(QStringLiteral("Forma2"))->backStyle = BackStyle::Opaque;
    return r;
}

std::unique_ptr<Report> FContribuyentes()
{
    auto r = Nuevo(QStringLiteral("Contribuyentes"));
    const int ancho = r->bandWidth();
    CabeceraFicha(*r, QStringLiteral("Datos del Cliente"));
    // The detail height starts at 0; Cerrar sets it once every line is in place.
    ReportSection& d = r->addSection(SectionKind::Detail, QStringLiteral("Detalle"), 0);
    Formulario f(d, ancho);
    f.Bloque(QStringLiteral("Datos Identificativos"));
    f.Campos(120, QStringLiteral("N.I.F."), {{"Nif", 1300}});
    f.Linea();
    const int x = f.Campos(120, QStringLiteral("Primer Apellido"), {{"Apellido1", 4000}});
    // The second surname starts 120 after the end of the first.
    f.Campos(x + 120, QStringLiteral("Segundo Apellido"), {{"Apellido2", 2400}});
    f.Linea();
    f.Campos(120, QStringLiteral("Nombre"), {{"Nombre", 2400}});
    f.Linea();
    Domicilio(f);
    int xt = f.Campos(120, QStringLiteral("Teléfono"), {{"Telefono", 1500}});
    xt = f.Campos(xt + 120, QStringLiteral("Fax"), {{"Fax", 1500}}, {}, 600);
    // E-mail's field starts at xt + 120 + 840 = xt + 960, so a width of ancho - xt - 960 takes it
    // to the band's right edge.
    f.Campos(xt + 120, QStringLiteral("E-mail"), {{"Email", ancho - xt - 960}}, {}, 840);
    f.Linea();

    f.Bloque(QStringLiteral("Porcentajes"));
    // The three percentages share one line, 240 apart, and are right-aligned through kImporte.
    int xp = f.Campos(120, QStringLiteral("Retención"), {{"PorcentajeRetencion", 900}}, kImporte);
    xp = f.Campos(xp + 240, QStringLiteral("IVA"), {{"PorcentajeIVA", 900}}, kImporte, 600);
    f.Campos(xp + 240, QStringLiteral("Descuento"), {{"PorcentajeDescuento", 900}}, kImporte, 1100);
    f.Linea();

    f.Bloque(QStringLiteral("Bancos"));
    Cuenta(f);
    f.Linea();
    f.Campos(120, QStringLiteral("Remesa"), {{"BancoAsesorRemesa", 500}});
    f.Linea();

    f.Bloque(QStringLiteral("Criterios de Selección"));
    int xs = 120;
    const char* criterios[] = {"CodigoSeleccion1", "CodigoSeleccion2", "CodigoSeleccion3", "CodigoSeleccion4",
                               "CodigoSeleccion5"};
    for (int i = 0; i < 5; ++i)
        xs = f.Campos(xs, QStringLiteral("%1º").arg(i + 1), {{criterios[i], 420}}, {}, 400) + 360;
    f.Linea();

    f.Bloque(QStringLiteral("Datos de envio de la factura"));
    f.Campos(120, QStringLiteral("Nombre"), {{"NombreEnvio", 5600}});
    f.Linea();
    f.Campos(120, QStringLiteral("Dirección"), {{"DireccionEnvio", 5600}});
    f.Linea();
    // The postal code, town and province have no caption and line up under the other fields.
    f.Campos(120, QString(), {{"CodigoPostalEnvio", 620}, {"PoblacionEnvio", 3600}, {"ProvinciaEnvio", 2800}});
    f.Linea();

    f.Bloque(QStringLiteral("Notas"));
    // Starting at 0 with a 120 caption width, the notes field runs from 120 to ancho - 120.
    // canGrow lets long notes take more lines.
    f.Campos(0, QString(), {{"Notas", ancho - 240}}, {}, 120);
    f.Ultimo().canGrow = true;
    f.Cerrar();
    InformesListados::PiePagina(*r);
    return r;
}

std::unique_ptr<Report> FConceptosCli()
{
    auto r = Nuevo(QStringLiteral("ConceptosCli"));
    CabeceraFicha(*r, QStringLiteral("Conceptos"));
    ReportSection& d = r->addSection(SectionKind::Detail, QStringLiteral("Detalle"), 0);
    Formulario f(d, r->bandWidth());
    f.Bloque(QStringLiteral("Datos del Concepto"));
    int x = f.Campos(120, QStringLiteral("Concepto"), {{"Concepto", 700}});
    // The discount is placed 600 after the concept field.
    f.Campos(x + 600, QStringLiteral("% Descuento"), {{"PorcentajeDescuento", 900}}, kImporte);
    f.Linea();
    x = f.Campos(120, QStringLiteral("Imp. Particular"), {{"ImporteParticularConcepto", 1400}}, kImporte);
    f.Campos(x + 600, QStringLiteral("Imp. Suplidos"), {{"ImporteSuplidos", 1400}}, kImporte);
    f.Linea();
    f.Campos(120, QStringLiteral("Clase"), {{"Periodicidad", 420}});
    f.Linea();
    f.Campos(120, QStringLiteral("Descripción"), {{"DescripcionPeriodicidad", 5600}});
    // No Linea follows the last field, because Cerrar adds one line itself.
    f.Cerrar();
    InformesListados::PiePagina(*r);
    return r;
}

std::unique_ptr<Report> FIncidencias()
{
    auto r = Nuevo(QStringLiteral("Incidencias"));
    CabeceraFicha(*r, QStringLiteral("Incidencias"));
    ReportSection& d = r->addSection(SectionKind::Detail, QStringLiteral("Detalle"), 0);
    Formulario f(d, r->bandWidth());
    f.Bloque(QStringLiteral("Datos de la Incidencia"));
    int x = f.Campos(120, QStringLiteral("Concepto"), {{"Concepto", 700}});
    // The date caption is 900 wide, narrower than the default 1560.
    f.Campos(x + 600, QStringLiteral("Fecha"), {{"FechaIncidencia", 1200}}, {}, 900);
    f.Linea();
    f.Campos(120, QStringLiteral("Descripción"), {{"DescripcionConcepto", 5600}});
    f.Linea();
    x = f.Campos(120, QStringLiteral("Honorarios"), {{"ImporteConcepto", 1400}}, kImporte);
    x = f.Campos(x + 240, QStringLiteral("Provisiones"), {{"ImporteProvision", 1400}}, kImporte, 1200);
    f.Campos(x + 240, QStringLiteral("Suplidos"), {{"ImporteSuplidos", 1400}}, kImporte, 1000);
    f.Linea();
    // The IVA and retention flags are narrow 420 fields with no format, so they keep the default
    // alignment.
    x = f.Campos(120, QStringLiteral("IVA"), {{"AplicaIVA", 420}});
    f.Campos(x + 600, QStringLiteral("Retención"), {{"AplicaRetencion", 420}}, {}, 1000);
    f.Cerrar();
    // The date as day, month and year.
    for (int i = 1; i <= d.controlCount(); ++i)
        if (d.control(i)->dataField == QLatin1String("FechaIncidencia"))
            d.control(i)->dataFormat = QStringLiteral("dd-MM-yyyy");
    InformesListados::PiePagina(*r);
    return r;
}

std::unique_ptr<Report> FPortada()
{
    // The cover reads IncidenTMP and has no page header or detail section, only a 14400-high
    // report header and a footer.
    auto r = Nuevo(QStringLiteral("IncidenTMP"));
    const int ancho = r->bandWidth();
    ReportSection& s = r->addSection(SectionKind::ReportHeader, QStringLiteral("Informe"), 14400);
    s.addShape(QStringLiteral("Forma1"), {0, 0, ancho, 14400}).backStyle = BackStyle::Opaque;
    // The second shape is a band from 3600 to 5100 behind the title, which runs from 3960 to 4760.
    s.addShape(QStringLiteral("Forma2"), {0, 3600, ancho, 1500}).backStyle = BackStyle::Opaque;
    // Each label is inset 240 on both sides and centred.
    auto centrada = [&](const char* nombre, int y, int alto, const QString& texto, double puntos, bool negrita) -> ReportControl& {
        ReportControl& c = s.addLabel(QString::fromLatin1(nombre), {240, y, ancho - 480, alto}, texto);
        c.alignment = Alignment::Center;
        c.font.pointSize = puntos;
        c.font.bold = negrita;
        return c;
    };
    centrada("Etiqueta5", 3960, 800, QStringLiteral("FICHA del CLIENTE"), 28, true);
    // These labels get no text here.
    centrada("LbCodigo", 6000, 480, QString(), 16, true);
    centrada("LbNombre", 6600, 480, QString(), 16, true);
    centrada("LbEmpresa", 9600, 520, QString(), 14, true).backStyle = BackStyle::Opaque;
    centrada("LbApli", 13200, 400, QString(), 12, false);
    // The cover's footer shows only the print date, without the shared PiePagina.
    ReportSection& pie = r->addSection(SectionKind::PageFooter, QStringLiteral("PiePagina"), 420);
    pie.addLabel(QStringLiteral("LbFecha"), {120, 100, ancho - 240, kFilaListado}, QStringLiteral("Fecha de impresión: %d"));
    return r;
}

std::unique_ptr<Report> RptBancos()
{
    auto r = Nuevo(QStringLiteral("Bancos"));
    const int ancho = r->bandWidth();
    ReportSection& p = r->addSection(SectionKind::PageHeader, QStringLiteral("Pagina"), 500);
    InformesListados::Encabezado(p, ancho, 420, QStringLiteral("Listado de Bancos"));
    ReportSection& d = r->addSection(SectionKind::Detail, QStringLiteral("Detalle"), 0);
    Formulario f(d, ancho);
    f.Bloque(QStringLiteral("Datos Bancarios"));
    // An empty caption with width 0 puts the bank's name at 120, and Ultimo makes it bold.
    const int x = f.Campos(120, QString(), {{"NombreBanco", 5000}}, {}, 0);
    f.Ultimo().font.bold = true;
    // The NIF follows 240 after the name, with a 900 caption whose text starts with two blanks.
    f.Campos(x + 240, QStringLiteral("  N.I.F."), {{"Nif", 1300}}, {}, 900);
    f.Linea();
    Domicilio(f);
    int xt = f.Campos(120, QStringLiteral("Teléfono"), {{"Telefono", 1500}});
    f.Campos(xt + 120, QStringLiteral("Fax"), {{"Fax", 1500}}, {}, 600);
    f.Linea();
    f.Campos(120, QStringLiteral("E-mail"), {{"Email", 5600}});
    f.Linea();
    f.Campos(120, QStringLiteral("Página Web"), {{"Web", 7000}});
    f.Linea();
    // The account line is left open; Cerrar's extra line covers it.
    Cuenta(f);
    f.Cerrar();
    InformesListados::PiePagina(*r);
    return r;
}

std::unique_ptr<Report> RptConceptosGen()
{
    auto r = Nuevo(QStringLiteral("ConceptosGen"));
    const int ancho = r->bandWidth();
    ReportSection& p = r->addSection(SectionKind::PageHeader, QStringLiteral("Pagina"), 980);
    InformesListados::Encabezado(p, ancho, 900, QStringLiteral("Listado de Conceptos Generales"));
    p.addLabel(QStringLiteral("Etiqueta1"), {120, 380, 3000, kFilaListado}, QStringLiteral("Listado de conceptos"));
    ReportSection& d = r->addSection(SectionKind::Detail, QStringLiteral("Detalle"), kFilaListado);
    // The column captions sit at y 640, below the subtitle at 380. Both amount columns add
    // kImporte and a flag.
    InformesListados::Columnas(p, 640, d,
                               {{QStringLiteral("Código"), QStringLiteral("Concepto"), 60, 700},
                                {QStringLiteral("Concepto"), QStringLiteral("DescripcionConcepto"), 820, 4800},
                                {QStringLiteral("Honorarios"), QStringLiteral("ImporteConcepto"), 5680, 1300, kImporte, true},
                                {QStringLiteral("Suplidos"), QStringLiteral("ImporteSuplidos"), 7040, 1300, kImporte, true},
                                {QStringLiteral("Ret."), QStringLiteral("AplicaRetencion"), 8460, 480},
                                {QStringLiteral("IVA"), QStringLiteral("AplicaIva"), 9000, 480},
                                {QStringLiteral("Clase"), QStringLiteral("Periodicidad"), 9540, 500}});
    // A long description wraps onto more lines.
    d.control(QStringLiteral("Texto2"))->canGrow = true;
    // The shared footer is added last, after the detail section.
    InformesListados::PiePagina(*r);
    return r;
}

}  // namespace InformesClientes
