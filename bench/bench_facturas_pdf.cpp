// 200 invoices of two to five lines (one page each) printed to one PDF file through the program's
// batch print: "Listado de Facturas" by series and number (LimitesFacturas::Listar, A 1 to 200),
// the printer dialog answered with a PDF file, the firm printing one copy. Every invoice's
// header, lines and layout are read and placed as the program does, and all pages go into the
// batch's one file.
//
// Against it, a baseline that draws the same pages straight with QPdfWriter and QPainter in one
// document: the same texts in the same fonts and boxes, the same lines and shapes, page by page,
// from a list of drawing steps made before any timing; inside its time it also reads the rows the
// pages are made from (the range's keys, the firm's row once, then each invoice's header and its
// lines, by bare prepared statements of the C API in autocommit, as the program reads). After the
// rounds both files are compared: the same number of pages and the same text (pdftotext), or the
// benchmark fails. Per round: the batch's time, the baseline's and their ratio (goal: at most
// 1.5), with the medians and the range. Neither times the opening of the database.

#include "foundation/app_state.h"
#include "foundation/bases_datos.h"
#include "foundation/esquema.h"
#include "invoicing/imprimir_factura.h"
#include "invoicing/limites_facturas.h"
#include "invoicing/rpt_fac.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "platform/report/report_render.h"
#include "platform/report/ui/qt_print_service.h"

#include "bench/bench_apoyo.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// A 1 to 200, one page each, so both files must have exactly 200 pages for the check at the end to
// pass.
constexpr int kFacturas = 200;
constexpr double kObjetivo = 1.5;
// Only messages starting with this text are expected: the closing message that names the saved
// file.
const QString kGuardado = QStringLiteral("La impresión se ha guardado en el fichero:");

// Answers the printer dialog with the PDF file and the closing message with OK; any other
// message is a fault of the run.
class PrompterPdf : public Prompter {
public:
    QString fichero;
    // Counts every other message and every error. It is never reset, so once it is above zero
    // every later round stops at the check in BM_FacturasPdf.
    int otros = 0;

    MsgAnswer ask(const MsgRequest& r) override
    {
        if (!r.text.startsWith(kGuardado)) {
            ++otros;
            std::fprintf(stderr, "message during the run: %s\n", qPrintable(r.text.left(200)));
        }
        return MsgAnswer::Ok;
    }
    void reportError(const ErrorReport& r) override
    {
        ++otros;
        std::fprintf(stderr, "error during the run: %d %s\n", r.number, qPrintable(r.description));
    }
    // Dialogs other than the print dialog are rejected. The print dialog's printer is turned to
    // PDF output at fichero and accepted, so no real printer is used.
    int exec(QDialog& d) override
    {
        auto* dialogo = qobject_cast<QPrintDialog*>(&d);
        if (!dialogo)
            return QDialog::Rejected;
        dialogo->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialogo->printer()->setOutputFileName(fichero);
        return QDialog::Accepted;
    }
};

// ---- The firm: 200 invoices of series A, of 100 clients, with and without discount, withholding,
// disbursements and provisions, so that the totals shown change from one invoice to the next.

const char* kConceptos[] = {"Contabilidad mensual", "Confección de nóminas", "Declaración trimestral de IVA",
                            "Asesoramiento laboral", "Inscripción en el Registro Mercantil",
                            "Modelo 200, impuesto sobre sociedades"};

// Fills the firm in one committed transaction: the firm's row, with series A, next number 201 and
// one copy, then each invoice's lines, then its header with the totals worked out from those
// lines.
void LlenarFirma(Database& bd)
{
    Transaction t(bd);
    bd.execute(QStringLiteral(
        "INSERT INTO Asesoria (Asesor, Nif, Nombre, Siglas, Domicilio, Numero, Piso, Puerta, CodigoPostal, "
        "Poblacion, Provincia, Telefono, Email, NumeroCopias, CanalFactura1, NumeroFactura1, MostrarCantidad) "
        "VALUES (0, 'B00000000', 'Asesoría Fernández S.L.', 'C', 'Mayor', '10', '2', 'B', '44001', 'Teruel', "
        "'Teruel', '978000000', 'oficina@example.com', 1, 'A', 201, 'No')"));
    for (int n = 1; n <= kFacturas; ++n) {
        // 37 and 100 share no factor, so n = 1 to 100 reaches each client 1 to 100 once, and n =
        // 101 to 200 does so again. E.g. n = 3 gives 111 % 100 + 1 = 12.
        const int cliente = (n * 37) % 100 + 1;
        // Two to five lines: n = 4 gives 2, n = 3 gives 5.
        const int lineas = 2 + n % 4;
        qint64 honorarios = 0, suplidos = 0, provision = 0;
        for (int l = 0; l < lineas; ++l) {
            // The amount ranges from 100000 to 2099999 in raw units. E.g. n = 1, l = 0 gives
            // 100000 + 7919 = 107919.
            const qint64 importe = 100000 + ((n * 7919 + l * 104729) % 2000000);
            // Disbursements fall only on the second line of every third invoice, and provisions
            // only on the first line of every fifth.
            const qint64 sup = (l == 1 && n % 3 == 0) ? 254000 : 0;
            const qint64 pro = (l == 0 && n % 5 == 0) ? 1000000 : 0;
            honorarios += importe;
            suplidos += sup;
            provision += pro;
            bd.execute(QStringLiteral("INSERT INTO Lineas (Asesor, Codigo, CanalFactura, NumeroFactura, FechaLinea, "
                                      "DescripcionConcepto, ImporteConcepto, ImporteSuplidos, ImporteProvision) "
                                      "VALUES (0, ?, 'A', ?, ?, ?, ?, ?, ?)"),
                       {DbValue(QString::number(cliente)), DbValue(n), DbValue(QDate(2023, 6, 1 + l * 7)),
                        DbValue(QString::fromUtf8(kConceptos[(n + l) % 6])), DbValue(Currency::fromRaw(importe)),
                        DbValue(Currency::fromRaw(sup)), DbValue(Currency::fromRaw(pro))});
        }
        // Every fourth invoice has a discount, and every odd one a withholding.
        const bool descuento = n % 4 == 0;
        const bool retencion = n % 2 == 1;
        // The discount is a twentieth of the fees, and the tax and withholding are percentages of
        // the base, all in integer arithmetic. E.g. fees 2000000 with a discount give dto 100000,
        // base 1900000 and iva 399000.
        const qint64 dto = descuento ? honorarios / 20 : 0;
        const qint64 base = honorarios - dto;
        const qint64 iva = base * 21 / 100;
        const qint64 ret = retencion ? base * 15 / 100 : 0;
        const qint64 total = base + iva - ret + suplidos - provision;
        // The *Txt captions are filled only when their amount applies, and are an empty string
        // otherwise.
        const auto texto = [](bool si, const char* t) { return si ? DbValue(QString::fromUtf8(t)) : DbValue(QString()); };
        bd.execute(
            QStringLiteral(
                "INSERT INTO Cabeceras (Asesor, CanalFactura, NumeroFactura, FechaFactura, Codigo, Nif, Apellido1, "
                "Apellido2, Nombre, Siglas, Domicilio, Numero, CodigoPostal, Poblacion, Provincia, Email, "
                "PorcentajeRetencion, PorcentajeIVA, PorcentajeDescuento, BancoIBAN, BancoEntidad, BancoOficina, "
                "BancoDC, BancoCuenta, NombreEnvio, DireccionEnvio, CodigoPostalEnvio, PoblacionEnvio, "
                "ProvinciaEnvio, Notas, BaseImponible, ProvisionFondos, Suplidos, BaseIva, CuotaIva, BaseRetencion, "
                "Retencion, BaseDescuento, ImporteDescuento, TotalFactura, HonorariosTxt, ProvisionesTxt, "
                "SuplidosTxt, IvaTxt, RetencionTxt, DescuentoTxt) VALUES (0, 'A', ?, ?, ?, ?, ?, ?, ?, 'AV', ?, ?, "
                "?, 'Teruel', 'Teruel', ?, ?, 210000, ?, 'ES91', '2100', '0418', '45', ?, ?, ?, '44002', ?, "
                "'Teruel', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'Honorarios', ?, ?, 'IVA', ?, ?)"),
            {DbValue(n), DbValue(QDate(2023, 6, 30)), DbValue(QString::number(cliente)),
             DbValue(QStringLiteral("%1R").arg(10000000 + cliente)), DbValue(QStringLiteral("Apellido%1").arg(cliente)),
             DbValue(QStringLiteral("Segundo%1").arg(cliente % 17)), DbValue(QStringLiteral("Nombre%1").arg(cliente)),
             DbValue(QStringLiteral("Calle %1").arg(cliente)), DbValue(QString::number(n % 90 + 1)),
             DbValue(QStringLiteral("44%1").arg(cliente, 3, 10, QLatin1Char('0'))),
             DbValue(QStringLiteral("cliente%1@example.com").arg(cliente)),
             DbValue(Currency::fromRaw(retencion ? 150000 : 0)), DbValue(Currency::fromRaw(descuento ? 50000 : 0)),
             DbValue(QStringLiteral("02000513%1").arg(cliente % 100, 2, 10, QLatin1Char('0'))),
             DbValue(QStringLiteral("Apellido%1 Segundo%2, Nombre%1").arg(cliente).arg(cliente % 17)),
             DbValue(QStringLiteral("AV Calle %1 %2").arg(cliente).arg(n % 90 + 1)),
             DbValue(QStringLiteral("Teruel %1").arg(cliente % 7)),
             DbValue(n % 3 == 0 ? QStringLiteral("Pago por banco") : QString()), DbValue(Currency::fromRaw(honorarios)),
             DbValue(Currency::fromRaw(provision)), DbValue(Currency::fromRaw(suplidos)), DbValue(Currency::fromRaw(base)),
             DbValue(Currency::fromRaw(iva)), DbValue(Currency::fromRaw(retencion ? base : 0)),
             DbValue(Currency::fromRaw(ret)), DbValue(Currency::fromRaw(descuento ? honorarios : 0)),
             DbValue(Currency::fromRaw(dto)), DbValue(Currency::fromRaw(total)),
             texto(provision != 0, "Provisión de fondos"), texto(suplidos != 0, "Suplidos"),
             texto(retencion, "Retención"), texto(descuento, "Descuento")});
    }
    t.commit();
}

// The app lives here for the whole benchmark, so the prompter, the print service and the open
// database carry over from one round to the next.
struct Entorno {
    QTemporaryDir dir;
    AppState app;
    // Not owning: the app owns the prompter after setPrompter, and this pointer reads its
    // counters.
    PrompterPdf* prompter = nullptr;
    QString base;  // the billing database
    QString clave;
    QString pdfLote;
    QString pdfDirecto;
};

// Builds a fresh environment and database each time BM_FacturasPdf runs.
std::unique_ptr<Entorno> Preparar()
{
    auto e = std::make_unique<Entorno>();
    AppState& app = e->app;
    auto prompter = std::make_unique<PrompterPdf>();
    e->prompter = prompter.get();
    app.setPrompter(std::move(prompter));
    // The print service reaches the dialog through the app's prompter, that is PrompterPdf. The
    // lambda holds a reference to app, which stays valid because the Entorno lives on the heap as
    // long as e.
    app.setImpresion(std::make_unique<QtPrintService>([&app]() -> Prompter& { return app.prompter(); }));
    const QString raiz = e->dir.path() + QLatin1Char('/');
    app.PathDatos = raiz;
    app.PathAplicacion = raiz + QStringLiteral("app/");
    QDir().mkpath(app.PathAplicacion);
    // Copies the program's QOXMOD.INI from the source tree into the application folder.
    QFile::copy(QStringLiteral(FENDRAL_SOURCE_DIR "/data/programa/QOXMOD.INI"),
                app.PathAplicacion + QStringLiteral("QOXMOD.INI"));
    QDir().mkpath(app.locations.windowsDir);
    // Writes a [Fabricante] section into the app's ini file, resolved in the prepared windows
    // folder.
    QFile vro(app.locations.resolve(app.FicheroIni));
    if (vro.open(QIODevice::WriteOnly))
        vro.write("[Fabricante]\r\nNombre=Programas de Gestión\r\nTelefono=900000000\r\nWeb=www.example.com\r\n");
    vro.close();
    e->clave = RutinasGen::ClaveBD(app);
    e->base = raiz + QStringLiteral("QOX23.MDB");
    Esquema::CrearBaseDatos(e->base, e->clave, Esquema::TablasFacturas());
    // Opened once, outside any timing; both ImprimirLote and Directo then work on this same file.
    app.BDFacturas = std::make_shared<Database>(Database::open(e->base, e->clave));
    LlenarFirma(*app.BDFacturas);
    e->pdfLote = raiz + QStringLiteral("lote.pdf");
    e->pdfDirecto = raiz + QStringLiteral("directo.pdf");
    // The batch's printer dialog will write to lote.pdf.
    e->prompter->fichero = e->pdfLote;
    return e;
}

double ImprimirLote(Entorno& e)
{
    using namespace LimitesFacturas;
    TextosCampos campos;
    campos[kCanal1] = campos[kCanal2] = QStringLiteral("A");
    campos[kNumero1] = QStringLiteral("1");
    campos[kNumero2] = QString::number(kFacturas);
    // The old file is removed before timing, so the check after each round only finds a file
    // written by that round.
    QFile::remove(e.pdfLote);
    QElapsedTimer reloj;
    reloj.start();
    Listar(e.app, Opcion::Canal, campos);
    return reloj.nsecsElapsed() / 1e9;
}

// ---- The baseline's drawing steps: what the pages hold, taken once from the program's own
// layout and rows, so that both files show the same.

struct Paso {
    // Texto is the default; AñadirPasos changes the type only for shapes and lines.
    enum Tipo { Texto, Caja, Elipse, Redondeada, Linea } tipo = Texto;
    QRectF caja;
    QLineF linea;
    // No border unless Borde gives one.
    QPen pen = QPen(Qt::NoPen);
    QBrush fondo;        // filled under a text, or a shape's brush
    bool conFondo = false;
    // -1 for steps that draw no text.
    int fuente = -1;     // index into Plano::fuentes
    QColor color;
    // The Qt alignment and wrap flags passed to drawText.
    int banderas = 0;
    QString texto;
};

// pagina comes from the first invoice. fuentes holds each distinct font once, and paginas holds
// one list of steps per page in print order.
struct Plano {
    QPageLayout pagina;
    std::vector<QFont> fuentes;
    std::vector<std::vector<Paso>> paginas;

    // Linear search by QFont equality: two controls with equal fonts share one index, and a new
    // font is appended.
    int Fuente(const QFont& f)
    {
        for (std::size_t i = 0; i < fuentes.size(); ++i)
            if (fuentes[i] == f)
                return int(i);
        fuentes.push_back(f);
        return int(fuentes.size()) - 1;
    }
};

// Transparent borders draw nothing. Dash and dot map to Qt's styles, and every other style is
// solid. The width of 10 is in the painter's units, which Directo scales to twips.
QPen Borde(const ReportControl& c)
{
    if (c.borderStyle == BorderStyle::Transparent)
        return QPen(Qt::NoPen);
    const Qt::PenStyle estilo = c.borderStyle == BorderStyle::Dash  ? Qt::DashLine
                                : c.borderStyle == BorderStyle::Dot ? Qt::DotLine
                                                                    : Qt::SolidLine;
    return QPen(c.borderColor, 10, estilo);
}

// Paginates the report as the program does and turns every visible control of every placed band
// into one step, page by page.
void AñadirPasos(Plano& plano, const Report& r, const ReportData& d)
{
    const ReportLayout layout = ReportLayout::paginate(r, d);
    for (int i = 0; i < layout.pageCount(); ++i) {
        std::vector<Paso> pasos;
        for (const PlacedBand& band : layout.pages()[i].bands) {
            for (int k = 0; k < band.section->controlCount(); ++k) {
                // Controls are numbered from 1 here, while controlHeights is indexed from 0, hence
                // k + 1 against k.
                const ReportControl& c = *band.section->control(k + 1);
                if (!c.visible)
                    continue;
                // The box's height is the control's height as placed in this band, not its
                // designed height.
                const QRectF rc(r.leftMargin + c.geometry.x(), band.top + c.geometry.y(), c.geometry.width(),
                                band.controlHeights[std::size_t(k)]);
                Paso p;
                p.caja = rc;
                p.pen = Borde(c);
                switch (c.kind()) {
                case ControlKind::Label:
                case ControlKind::TextBox:
                case ControlKind::Function: {
                    // Text controls fill their background only when opaque. Their text comes from
                    // controlText with the page number counted from 1 and the layout's page count.
                    p.conFondo = c.backStyle == BackStyle::Opaque;
                    p.fondo = QBrush(c.backColor);
                    p.texto = controlText(r, d, c, band, i + 1, layout.pageCount());
                    QFont f(c.font.family);
                    // The size is set in pixels, the points times Twips::PerPoint, because the
                    // painter draws in twips; it is at least 1.
                    f.setPixelSize(qMax(1, qRound(c.font.pointSize * Twips::PerPoint)));
                    f.setBold(c.font.bold);
                    f.setItalic(c.font.italic);
                    f.setUnderline(c.font.underline);
                    f.setHintingPreference(QFont::PreferNoHinting);
                    p.fuente = plano.Fuente(f);
                    p.color = c.foreColor;
                    // Text is top-aligned with word wrap, plus the control's horizontal alignment,
                    // left by default.
                    p.banderas = Qt::AlignTop | Qt::TextWordWrap
                                 | (c.alignment == Alignment::Right    ? Qt::AlignRight
                                    : c.alignment == Alignment::Center ? Qt::AlignHCenter
                                                                       : Qt::AlignLeft);
                    break;
                }
                case ControlKind::Shape:
                    // Ovals and circles become ellipses, and rounded rectangles and squares become
                    // rounded boxes; everything else is a plain box.
                    p.tipo = c.shape == ShapeKind::Oval || c.shape == ShapeKind::Circle ? Paso::Elipse
                             : c.shape == ShapeKind::RoundedRectangle || c.shape == ShapeKind::RoundedSquare
                                 ? Paso::Redondeada
                                 : Paso::Caja;
                    p.fondo = c.backStyle == BackStyle::Opaque ? QBrush(c.backColor) : QBrush(Qt::NoBrush);
                    break;
                case ControlKind::Line:
                    p.tipo = Paso::Linea;
                    // A slash runs from bottom-left to top-right; any other slant runs from
                    // top-left to bottom-right.
                    p.linea = c.lineSlant == LineSlant::Slash ? QLineF(rc.bottomLeft(), rc.topRight())
                                                              : QLineF(rc.topLeft(), rc.bottomRight());
                    break;
                case ControlKind::Image:
                    // The continue skips the push, so images leave no step at all.
                    continue;  // the invoice layout places none
                }
                pasos.push_back(std::move(p));
            }
        }
        plano.paginas.push_back(std::move(pasos));
    }
}

// Loads each invoice's layout and rows through the program's own routines. If any load fails, it
// returns an empty Plano, which BM_FacturasPdf reports as a failure.
Plano HacerPlano(Entorno& e)
{
    Plano plano;
    for (int n = 1; n <= kFacturas; ++n) {
        auto informe = RutinasImp::RptFac();
        RutinasImp::DatosFactura datos;
        if (!RutinasImp::RptCargarDiseñoFac(e.app, QStringLiteral("A"), n, *informe, datos))
            return {};
        if (n == 1)
            plano.pagina = pageLayoutOf(*informe, informe->orientation);
        AñadirPasos(plano, *informe, RutinasImp::LineasFactura(e.app, QStringLiteral("A"), n));
    }
    return plano;
}

// Steps every row of a statement, reading each column.
int LeerFilas(sqlite3_stmt* st)
{
    int filas = 0;
    const int columnas = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        benchmark::DoNotOptimize(BenchApoyo::LeerFila(st, columnas));
        ++filas;
    }
    sqlite3_reset(st);
    return filas;
}

double Directo(Entorno& e, const Plano& plano)
{
    QFile::remove(e.pdfDirecto);
    // The file is opened before the timer; preparing the statements is timed, as are all the
    // reads.
    sqlite3* db = BenchApoyo::AbrirDirecto(e.base, e.clave);
    QElapsedTimer reloj;
    reloj.start();
    sqlite3_stmt *claves = nullptr, *asesoria = nullptr, *cabecera = nullptr, *lineas = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT CanalFactura, NumeroFactura FROM Cabeceras WHERE Asesor = 0 AND CanalFactura = 'A' "
                       "AND NumeroFactura BETWEEN 1 AND ?1 ORDER BY CanalFactura, NumeroFactura",
                       -1, &claves, nullptr);
    sqlite3_prepare_v2(db, "SELECT * FROM Asesoria WHERE Asesor = 0", -1, &asesoria, nullptr);
    sqlite3_prepare_v2(db, "SELECT * FROM Cabeceras WHERE Asesor = 0 AND CanalFactura = ?1 AND NumeroFactura = ?2",
                       -1, &cabecera, nullptr);
    sqlite3_prepare_v2(db,
                       "SELECT * FROM Lineas WHERE Asesor = 0 AND CanalFactura = ?1 AND NumeroFactura = ?2 "
                       "ORDER BY FechaLinea, ContadorLineas",
                       -1, &lineas, nullptr);
    // ?1 bound to 200 reads the keys A 1 to 200 in order.
    sqlite3_bind_int(claves, 1, kFacturas);
    std::vector<int> numeros;
    while (sqlite3_step(claves) == SQLITE_ROW)
        numeros.push_back(sqlite3_column_int(claves, 1));
    // The firm's row is read once for the whole document.
    int filas = LeerFilas(asesoria);

    QPdfWriter pdf(e.pdfDirecto);
    pdf.setResolution(1200);
    // The page layout is the one taken from the program's first invoice.
    pdf.setPageLayout(plano.pagina);
    QPainter p(&pdf);
    // Device units per twip, so the steps' twip coordinates land where the program places them.
    const double escala = pdf.logicalDpiX() / double(Twips::PerInch);
    // Stops at the shorter of the keys read and the pages planned.
    for (std::size_t i = 0; i < numeros.size() && i < plano.paginas.size(); ++i) {
        // Each page first reads its own invoice's header and lines, and adds their rows to filas.
        for (sqlite3_stmt* st : {cabecera, lineas}) {
            sqlite3_bind_text(st, 1, "A", 1, SQLITE_STATIC);
            sqlite3_bind_int(st, 2, numeros[i]);
            filas += LeerFilas(st);
        }
        // QPdfWriter starts with one page open, so a new page is only added from the second on.
        if (i > 0)
            pdf.newPage();
        // The save and restore keep each page's scaling from piling onto the next.
        p.save();
        p.scale(escala, escala);
        p.setRenderHint(QPainter::Antialiasing);
        for (const Paso& s : plano.paginas[i]) {
            switch (s.tipo) {
            case Paso::Texto:
                // A text step draws in order: the background, then the border, then the text,
                // clipped to its box and inset 15 twips on each side.
                if (s.conFondo)
                    p.fillRect(s.caja, s.fondo);
                if (s.pen.style() != Qt::NoPen) {
                    p.setPen(s.pen);
                    p.setBrush(Qt::NoBrush);
                    p.drawRect(s.caja);
                }
                if (s.texto.isEmpty())
                    break;
                p.save();
                p.setClipRect(s.caja);
                p.setFont(plano.fuentes[std::size_t(s.fuente)]);
                p.setPen(s.color);
                p.drawText(s.caja.adjusted(15, 0, -15, 0), s.banderas, s.texto);
                p.restore();
                break;
            case Paso::Caja:
                p.setPen(s.pen);
                p.setBrush(s.fondo);
                p.drawRect(s.caja);
                break;
            case Paso::Elipse:
                p.setPen(s.pen);
                p.setBrush(s.fondo);
                p.drawEllipse(s.caja);
                break;
            case Paso::Redondeada:
                p.setPen(s.pen);
                p.setBrush(s.fondo);
                // The corners' radius is 12% of the box's width and height.
                p.drawRoundedRect(s.caja, 12, 12, Qt::RelativeSize);
                break;
            case Paso::Linea:
                // Lines with no pen draw nothing.
                if (s.pen.style() == Qt::NoPen)
                    break;
                p.setPen(s.pen);
                p.drawLine(s.linea);
                break;
            }
        }
        p.restore();
    }
    // end() writes out the file, and it falls inside the timed span.
    p.end();
    const double segundos = reloj.nsecsElapsed() / 1e9;
    sqlite3_finalize(claves);
    sqlite3_finalize(asesoria);
    sqlite3_finalize(cabecera);
    sqlite3_finalize(lineas);
    sqlite3_close(db);
    // Keeps the row count alive, so the reads are not optimized away.
    benchmark::DoNotOptimize(filas);
    return segundos;
}

// ---- Checks of the two files: pages (pdfinfo) and text (pdftotext), when the tools are there.

QString Salida(const QString& programa, const QStringList& args)
{
    QProcess p;
    p.start(programa, args);
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Returns -1 when pdfinfo prints no "Pages:" line, which includes when the tool is absent.
int Paginas(const QString& pdf)
{
    for (const QString& l : Salida(QStringLiteral("pdfinfo"), {pdf}).split(QLatin1Char('\n')))
        if (l.startsWith(QLatin1String("Pages:")))
            return l.mid(6).trimmed().toInt();
    return -1;
}

// -layout keeps the placement in the text, and "-" sends it to standard output.
QString Texto(const QString& pdf) { return Salida(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}); }

struct Medida {
    double lote = 0;
    double directo = 0;
};
// Filled by BM_FacturasPdf and printed by main: one Medida per round, and the page counts and text
// check of the last files.
std::vector<Medida> gMedidas;
int gPaginasLote = 0, gPaginasDirecto = 0;
bool gMismoTexto = false;

void BM_FacturasPdf(benchmark::State& state)
{
    auto e = Preparar();
    const Plano plano = HacerPlano(*e);
    if (plano.paginas.empty()) {
        state.SkipWithError("the invoices' layout could not be loaded");
        return;
    }
    // A first pass of each, not timed: the fonts found and the file system warmed for both.
    ImprimirLote(*e);
    Directo(*e, plano);
    int ronda = 0;
    for (auto _ : state) {
        Medida m;
        // Taking turns, so that neither always runs on the other's warm caches.
        if (ronda++ % 2 == 0) {
            m.lote = ImprimirLote(*e);
            m.directo = Directo(*e, plano);
        } else {
            m.directo = Directo(*e, plano);
            m.lote = ImprimirLote(*e);
        }
        // Any message or error since setup, including those of the warm-up pass, stops the rounds.
        if (e->prompter->otros > 0 || !QFile::exists(e->pdfLote)) {
            state.SkipWithError("the batch showed a message or wrote no file");
            break;
        }
        // Only the batch's time is the benchmark's own time; the baseline's time and the ratio go
        // to the counters.
        state.SetIterationTime(m.lote);
        state.counters["lote_ms"] = m.lote * 1e3;
        state.counters["directo_ms"] = m.directo * 1e3;
        state.counters["ratio"] = m.directo > 0 ? m.lote / m.directo : 0;
        gMedidas.push_back(m);
    }
    // FENDRAL_GUARDAR_PDF=<folder> keeps both files for a look.
    const QString guardar = qEnvironmentVariable("FENDRAL_GUARDAR_PDF");
    if (!guardar.isEmpty())
        for (const QString& f : {e->pdfLote, e->pdfDirecto}) {
            const QString destino = QDir(guardar).filePath(QFileInfo(f).fileName());
            QFile::remove(destino);
            QFile::copy(f, destino);
        }
    // The checks look at the files of the last round only.
    gPaginasLote = Paginas(e->pdfLote);
    gPaginasDirecto = Paginas(e->pdfDirecto);
    const QString texto = Texto(e->pdfLote);
    // An empty text counts as a difference, so the check fails when pdftotext is missing or fails.
    gMismoTexto = !texto.isEmpty() && texto == Texto(e->pdfDirecto);
    if (gPaginasLote != kFacturas || gPaginasDirecto != gPaginasLote || !gMismoTexto)
        state.SkipWithError("the batch's file and the baseline's differ in pages or text");
}

// One run of five rounds.
BENCHMARK(BM_FacturasPdf)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);


}  // namespace

int main(int argc, char** argv)
{
    QTemporaryDir entorno;
    BenchApoyo::PrepararProceso(entorno, false);
    QApplication qapp(argc, argv);  // the batch answers a printer dialog, a widget
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (gMedidas.empty())
        return 0;
    std::vector<double> lote, directo, ratio;
    for (const Medida& m : gMedidas) {
        lote.push_back(m.lote * 1e3);
        directo.push_back(m.directo * 1e3);
        // Each round's own ratio, whose median is printed below.
        ratio.push_back(m.lote / m.directo);
    }
    const double r = BenchApoyo::Mediana(ratio);
    std::printf("\n%-9s %9s %11s %7s %-10s %8s %9s %11s\n", "facturas", "lote_ms", "directo_ms", "ratio", "objetivo",
                "paginas", "pag_dir", "mismo_txt");
    // The row reads LENTO when the median ratio is above the goal, and NO when the texts differ.
    std::printf("%-9d %9.0f %11.0f %7.2f <=%.1f %-5s %8d %9d %11s\n", kFacturas, BenchApoyo::Mediana(lote),
                BenchApoyo::Mediana(directo), r, kObjetivo, r <= kObjetivo ? "ok" : "LENTO", gPaginasLote,
                gPaginasDirecto, gMismoTexto ? "sí" : "NO");
    std::printf("%-9s %9s %11s %7s\n", "  range", qPrintable(BenchApoyo::Rango(lote, 0)), qPrintable(BenchApoyo::Rango(directo, 0)),
                qPrintable(BenchApoyo::Rango(ratio, 2)));
    // The round count printed is the number of rounds actually recorded.
    std::printf("\nMedians of %d rounds, and their range. lote_ms: \"Listado de Facturas\" by series and number,\n"
                "A 1 to %d, printed to one PDF file through the program's batch (rows read, layouts placed, pages\n"
                "drawn); directo_ms: the same pages drawn straight with QPdfWriter in one document, with the same\n"
                "rows read by bare prepared statements; ratio = lote/directo, the median of the rounds' own ratios\n"
                "(goal: at most %.1f); paginas, pag_dir: pages of each file; mismo_txt: the same text in both.\n",
                int(gMedidas.size()), kFacturas, kObjetivo);
    return 0;
}
