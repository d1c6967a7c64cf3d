/*
 * Builds and shows the client list, the client card's sections and cover, and the bank and
 * general-concept master lists. ResultadoLimitesCod writes the LimitesCod answer as fixed-width
 * text and LeerLimitesCod reads it back. FilasContribuyentes turns that range into rows, which
 * ListarContribuyentes previews. For the card, ConsultaDe and InformeDe map a kind number to its
 * query and its report, FilasSubFicha reads the rows, and ListarSubFicha shows or prints them and
 * then parks report and rows in AppState::informesFicha, which Cargados creates on first use.
 * ImprimirFicha runs the printer choice, the optional cover and the ticked sections inside one
 * PrintBatch.
 */
#include "collections/listados_ficha.h"

#include "collections/informes_clientes.h"
#include "foundation/app_state.h"
#include "foundation/de_qox.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/rutinas_imp_informes.h"
#include "foundation/rutinas_mnt_busquedas.h"
#include "platform/core/cursor.h"
#include "platform/core/ignorar_errores.h"
#include "platform/db/recordset.h"
#include "platform/report/print_service.h"

namespace RutinasImp {
namespace {

// Module name given to the error handler, together with the name of the routine that failed.
const QString kModulo = QStringLiteral("Rutinas Impreso");

// Pads a code with nine blanks and keeps the first nine characters, so a short code is filled and
// a long one is cut: "A" becomes "A" plus eight blanks, and "ABCDEFGHIJK" becomes "ABCDEFGHI".
// LeerLimitesCod relies on this fixed width to read the fields back by position.
QString Relleno(const QString& codigo)
{
    return (codigo + QString(9, QLatin1Char(' '))).left(9);
}

// Returns null when either the section or the control is absent. Every caller tests the result, so
// a report without that label is simply left unchanged.
ReportControl* Control(Report& r, const QString& seccion, const QString& nombre)
{
    ReportSection* s = r.section(seccion);
    return s ? s->control(nombre) : nullptr;
}

// The query of one card kind: its connection, its SQL, and whether the client code is bound as its
// single parameter.
struct Consulta {
    DeQox::Conexion conexion;
    QString sql;
    bool conCodigo;
};

// Kinds 0 to 2 belong to one client and bind the code; the bank list and the general concepts read
// their whole table. Any other kind gets an empty SQL, which FilasSubFicha turns into no rows.
Consulta ConsultaDe(int tipo)
{
    switch (tipo) {
    case kFichaDatos:
        return {DeQox::Conexion::ConGen, QStringLiteral("SELECT * FROM [Contribuyentes] WHERE Codigo = ?"), true};
    case kFichaConceptos:
        return {DeQox::Conexion::ConQox,
                QStringLiteral("SELECT * FROM [ConceptosCliente] WHERE Asesor=0 AND Codigo = ? ORDER BY Concepto"), true};
    case kFichaIncidencias:
        return {DeQox::Conexion::ConQox,
                QStringLiteral("SELECT * FROM [Incidencias] WHERE Asesor=0 AND Codigo = ? ORDER BY Concepto"), true};
    case kListaBancos:
        return {DeQox::Conexion::ConQox, QStringLiteral("SELECT * FROM [Bancos] ORDER BY CodigoBanco"), false};
    case kListaConceptosGen:
        return {DeQox::Conexion::ConQox, QStringLiteral("SELECT * FROM [ConceptosGenerales] ORDER BY Concepto"),
                false};
    default:
        return {DeQox::Conexion::ConQox, QString(), false};
    }
}

// Returns null for an unknown kind, so ListarSubFicha returns false before anything is read.
std::unique_ptr<Report> InformeDe(int tipo)
{
    switch (tipo) {
    case kFichaDatos: return InformesClientes::FContribuyentes();
    case kFichaConceptos: return InformesClientes::FConceptosCli();
    case kFichaIncidencias: return InformesClientes::FIncidencias();
    case kListaBancos: return InformesClientes::RptBancos();
    case kListaConceptosGen: return InformesClientes::RptConceptosGen();
    default: return nullptr;
    }
}

// Creates the holder of loaded card reports on first use, so callers can index apartados without
// checking; DescargarInformesFicha sets it back to null.
InformesFicha& Cargados(AppState& app)
{
    if (!app.informesFicha)
        app.informesFicha = std::make_shared<InformesFicha>();
    return *app.informesFicha;
}

// A card section: colours, code label, firm, title "Ficha - ..." and print date.
void PrepararApartado(AppState& app, Report& r, int tipo, const QString& codigo, const QString& texto)
{
    ColorearControlesInforme(app, r, QStringLiteral("#"));
    // The client-data section (kind 0) shows the bare code; the concepts and incidents sections
    // show the "code - name" text passed in.
    if (ReportControl* c = Control(r, QStringLiteral("Pagina"), QStringLiteral("LbCodigo")))
        c->caption = QStringLiteral("Código  ") + (tipo == kFichaDatos ? codigo : texto);
    if (ReportControl* c = Control(r, QStringLiteral("PiePagina"), QStringLiteral("LbEmpresa")))
        c->caption = app.NombreEmpresa;
    // The title is copied from the caption of LbTitulo as it stands now. Without that label the
    // report title keeps its previous value.
    if (ReportControl* c = Control(r, QStringLiteral("Pagina"), QStringLiteral("LbTitulo")))
        r.title = QStringLiteral("Ficha - ") + c->caption;
    ColorearInforme(app, r);
    // The print date comes from the application clock rather than the system time.
    r.printDate = app.clock().now();
}

}  // namespace

// ---- Client list ---------------------------------------------------------------------------------

QString CampoOrden(OrdenClientes orden)
{
    // Codigo breaks out to the return below. A value outside the enum reaches that return as well
    // and also yields "Codigo".
    switch (orden) {
    case OrdenClientes::Nif: return QStringLiteral("Nif");
    case OrdenClientes::Apellido1: return QStringLiteral("Apellido1");
    case OrdenClientes::Codigo: break;
    }
    return QStringLiteral("Codigo");
}

QString ResultadoLimitesCod(const LimitesClientes& l)
{
    // Example: Desde "A", Hasta "ZZZZZZZZZ", order Nif give "A        ,ZZZZZZZZZ,Nif". The first
    // code fills positions 0-8, a comma sits at 9, the second code fills 10-18, a comma sits at
    // 19, and the order field starts at 20.
    return Relleno(l.Desde) + QLatin1Char(',') + Relleno(l.Hasta) + QLatin1Char(',') + CampoOrden(l.Orden);
}

LimitesClientes LeerLimitesCod(const QString& resultado)
{
    LimitesClientes l;
    // These positions mirror ResultadoLimitesCod, and trimming removes the padding. A shorter
    // string yields empty parts through mid instead of failing.
    l.Desde = resultado.mid(0, 9).trimmed();
    l.Hasta = resultado.mid(10, 9).trimmed();
    const QString campo = resultado.mid(20).trimmed();
    // Only Nif and Apellido1 are matched, ignoring case. Any other text, "Codigo" included, leaves
    // the default Codigo in place.
    for (OrdenClientes o : {OrdenClientes::Nif, OrdenClientes::Apellido1})
        if (campo.compare(CampoOrden(o), Qt::CaseInsensitive) == 0)
            l.Orden = o;
    return l;
}

bool FaltaLimite(const QString& desde, const QString& hasta)
{
    // The limits are refused only when both are blank after trimming; a single filled limit
    // passes.
    return desde.trimmed().isEmpty() && hasta.trimmed().isEmpty();
}

ReportData FilasContribuyentes(AppState& app, const LimitesClientes& l)
{
    QString menor = l.Desde;
    QString mayor = l.Hasta;
    RutinasMnt::OrdenarLimites(menor, mayor);
    // After OrdenarLimites, a lower bound that differs from Desde means the pair was swapped, so
    // the ORDER BY runs descending. Example: Desde "Z", Hasta "A" reads A to Z but lists Z first.
    const QString sentido = menor != l.Desde ? QStringLiteral(" DESC") : QString();
    QString orden = CampoOrden(l.Orden) + sentido;
    // When the order is by NIF or surname, the code breaks ties, in the same direction.
    if (l.Orden != OrdenClientes::Codigo)
        orden += QStringLiteral(", Codigo") + sentido;
    Recordset rs = DeQox::Abrir(app, DeQox::Conexion::ConGen,
                                QStringLiteral("SELECT * FROM [Contribuyentes] WHERE Codigo BETWEEN ? AND ? "
                                               "AND Apl3=1 ORDER BY ")
                                    + orden,
                                {DbValue(menor), DbValue(mayor)});
    // The name as it prints everywhere: a blank or missing part leaves no run of blanks.
    QStringList columnas;
    // The columns are every recordset field plus vNom last, so each row must push its values in
    // exactly this order.
    for (int i = 0; i < rs.fieldCount(); ++i)
        columnas << rs.fieldName(i);
    ReportData filas(columnas + QStringList{QStringLiteral("vNom")});
    // A null field reads as empty text, so NombreApellidos never receives a null part.
    const auto texto = [&](const char* campo) {
        const DbValue v = rs.field(QLatin1String(campo));
        return v.isNull() ? QString() : v.toString();
    };
    // An empty selection still returns the column list, which HayDatosQueListar then reports as
    // nothing to list.
    if (rs.recordCount() == 0)
        return filas;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        DbValues fila;
        for (int i = 0; i < rs.fieldCount(); ++i)
            fila.push_back(rs.field(i));
        fila.push_back(DbValue(RutinasMnt::NombreApellidos(texto("Apellido1"), texto("Apellido2"), texto("Nombre"))));
        filas.addRow(std::move(fila));
    }
    return filas;
}

void ListarContribuyentes(AppState& app, const QString& resultado)
{
    ReportData filas;
    try {
        CursorEspera reloj;
        // The wait cursor lasts only while the rows are read. Only LegacyError is caught; it goes
        // to the handler once, with no retry.
        filas = FilasContribuyentes(app, LeerLimitesCod(resultado));
    } catch (const LegacyError& e) {
        RutinasGen::TratarError(app, e, kModulo, QStringLiteral("ListadoContribuyentes()"));
        return;
    }
    if (!HayDatosQueListar(app, filas))
        return;
    std::unique_ptr<Report> rpt = InformesClientes::RptContribuyentes();
    PasosInforme pasos;
    pasos.prefijos = false;
    pasos.etiquetasCabecera = 8;
    // Step specific to this report: the footer's page label is painted in the white colour.
    pasos.propios = [&app](Report& r) {
        if (ReportControl* c = Control(r, QStringLiteral("PiePagina"), QStringLiteral("LbPagina")))
            c->setForeColor(app.ColorBlanco);
    };
    MostrarInforme(app, *rpt, filas, pasos);
}

// ---- Card and master lists -------------------------------------------------------------------------

ReportData FilasSubFicha(AppState& app, int tipo, const QString& codigo)
{
    const Consulta c = ConsultaDe(tipo);
    if (c.sql.isEmpty())
        return {};
    // Only queries marked conCodigo receive the code as a parameter.
    Recordset rs = DeQox::Abrir(app, c.conexion, c.sql, c.conCodigo ? DbValues{DbValue(codigo)} : DbValues{});
    return ReportData::fromRecordset(rs);
}

bool ListarSubFicha(AppState& app, int tipo, const QString& codigo, const QString& texto, bool dialogo, bool vista)
{
    // The report is made before the read, so an unknown kind fails without touching the database.
    std::unique_ptr<Report> rpt = InformeDe(tipo);
    if (!rpt)
        return false;
    ReportData filas;
    // ConReintento runs the read and lets the error handler repeat it. When it finally fails,
    // every loaded card report is released and nothing is shown.
    if (!RutinasGen::ConReintento(app, kModulo, QStringLiteral("ListarSubFicha()"), QString(),
                                  [&] { filas = FilasSubFicha(app, tipo, codigo); })) {
        DescargarInformesFicha(app);
        return false;
    }

    // The master lists always go to MostrarInforme and ignore dialogo and vista. They are not kept
    // loaded. The general concepts use 7 header labels and the banks none.
    if (tipo == kListaBancos || tipo == kListaConceptosGen) {
        PasosInforme pasos;
        pasos.etiquetasCabecera = tipo == kListaConceptosGen ? 7 : 0;
        MostrarInforme(app, *rpt, filas, pasos);
        return true;
    }

    PrepararApartado(app, *rpt, tipo, codigo, texto);
    bool hecho = true;
    // The preview path copies the title into the tag, fits the window, adds export formats and
    // restores the normal cursor before opening. The print path takes its return value from print.
    if (vista) {
        rpt->tag = rpt->title;
        AjustarVentanaInforme(*rpt, 0, 0, false);
        AñadirFormatosExportacion(*rpt);
        Cursor::Normal();
        app.impresion().preview(*rpt, filas);
    } else {
        PrintJobOptions opciones;
        opciones.showDialog = dialogo;
        hecho = app.impresion().print(*rpt, filas, opciones);
    }
    // Kinds 0 to 2 index apartados directly. Storing the report and rows here keeps them alive
    // after the preview or print returns, and replaces whatever that section held before.
    InformesFicha::Apartado& a = Cargados(app).apartados[static_cast<std::size_t>(tipo)];
    a.informe = std::move(rpt);
    a.filas = std::move(filas);
    return hecho;
}

void DescargarInformesFicha(AppState& app) { app.informesFicha.reset(); }

std::unique_ptr<Report> PortadaFicha(AppState& app, const QString& codigo, const QString& nombre)
{
    std::unique_ptr<Report> r = InformesClientes::FPortada();
    // Sets the caption and ink of a cover label; a label the report lacks is skipped.
    auto poner = [&](const char* nombreControl, const QString& caption, const QColor& tinta) {
        if (ReportControl* c = Control(*r, QStringLiteral("Informe"), QString::fromLatin1(nombreControl))) {
            c->caption = caption;
            c->setForeColor(tinta);
        }
    };
    if (ReportControl* c = Control(*r, QStringLiteral("Informe"), QStringLiteral("Forma2")))
        c->setBackColor(app.ColorBorde);
    if (ReportControl* c = Control(*r, QStringLiteral("Informe"), QStringLiteral("Forma1")))
        c->setBackColor(app.ColorFondo);
    if (ReportControl* c = Control(*r, QStringLiteral("Informe"), QStringLiteral("Etiqueta5")))
        c->setForeColor(app.ColorBlanco);
    poner("LbApli", AppState::TituloAplicacion, app.ColorAcento);
    poner("LbCodigo", QStringLiteral("Código  ") + codigo, app.ColorAcento);
    poner("LbNombre", nombre, app.ColorAcento);
    poner("LbEmpresa", app.NombreEmpresa, app.ColorBlanco);
    // LbEmpresa also gets the accent colour as background, so the firm name shows in white on
    // accent.
    if (ReportControl* c = Control(*r, QStringLiteral("Informe"), QStringLiteral("LbEmpresa")))
        c->setBackColor(app.ColorAcento);
    if (ReportControl* c = Control(*r, QStringLiteral("PiePagina"), QStringLiteral("LbFecha")))
        c->setForeColor(app.ColorAcento);
    r->title = QStringLiteral("Ficha - Portada");
    r->printDate = app.clock().now();
    return r;
}

ResultadoFicha ImprimirFicha(AppState& app, const QString& codigo, const QString& nombre, const ApartadosFicha& que)
{
    // Only the section ticks count here, so a cover ticked alone is still treated as nothing
    // selected.
    if (!que.Apartados[0] && !que.Apartados[1] && !que.Apartados[2]) {
        app.prompter().info(kSinApartados);
        return ResultadoFicha::SinApartados;
    }
    // Cancelling the printer choice returns before any cursor, batch or job.
    if (!app.impresion().choosePrinter())
        return ResultadoFicha::Cancelada;

    {
        CursorEspera reloj;
        // The batch lives until the closing brace, so every job of this run belongs to it,
        // including on the early return of a failed section.
        const PrintBatch lote(app.impresion());
        if (que.Portada) {
            // The cover is a courtesy page: when it fails the sections still go.
            IgnorarErrores("the cover carries no data; the sections are printed all the same", [&] {
                InformesFicha& cargados = Cargados(app);
                cargados.portada = PortadaFicha(app, codigo, nombre);
                app.impresion().print(*cargados.portada, ReportData(), PrintJobOptions());
            });
        }
        // Sections run in the order 0, 1, 2, each printed without a dialog. The first failure
        // skips the remaining sections and the final message.
        for (int i = 0; i < 3; ++i)
            if (que.Apartados[static_cast<std::size_t>(i)]
                && !ListarSubFicha(app, i, codigo, codigo + QStringLiteral(" - ") + nombre, false, false))
                return ResultadoFicha::Fallida;
    }
    // A printer that wrote a file has said where it is; "sent to the printer" would not be true.
    if (app.impresion().lastBatchFile().isEmpty())
        app.prompter().info(kFichaEnviada);
    return ResultadoFicha::Impresa;
}

std::vector<std::pair<QString, QString>> ClientesFicha(AppState& app, const QString& respuesta)
{
    std::vector<std::pair<QString, QString>> clientes;
    // Empty pieces and unknown codes are dropped; repeated codes are kept, each as its own entry.
    for (const QString& pieza : respuesta.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString codigo = pieza.trimmed();
        if (codigo.isEmpty() || !RutinasMnt::ExisteContribuyente(app, codigo))
            continue;
        // The name is read from app.TablaContribuyentes right after ExisteContribuyente has looked
        // up the same code.
        clientes.emplace_back(codigo, RutinasMnt::NombreCompleto(*app.TablaContribuyentes));
    }
    return clientes;
}

}  // namespace RutinasImp
