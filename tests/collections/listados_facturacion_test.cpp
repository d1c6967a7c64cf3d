// The billing listings: the journal by client and by date, the summary by client and the incident
// listing, from their checks to the printed PDF (read back with pdftotext).

#include "collections/informes_listados.h"
#include "collections/listados_facturacion.h"
#include "foundation/bases_datos.h"
#include "foundation/colores.h"
#include "foundation/rutinas_gen_tablas.h"
#include "platform/db/database.h"
#include "platform/report/report_export.h"
#include "tests/foundation/bd_fixture.h"
#include "tests/support/palabras_pdf.h"
#include "tests/support/test_env.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <map>

namespace {

using namespace ListadosFacturacion;

// Runs an external tool and waits up to 60 s for it. Only stdout is kept, decoded as UTF-8. A tool
// that cannot start yields an empty string.
QString RunTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The amounts of a line of pdftotext output, in cents.
std::vector<qint64> Importes(const QString& linea)
{
    // Matches amounts in Spanish format: an optional minus, thousands grouped by dots, and two
    // decimals after a comma. For example "-1.234,56" becomes -123456 once the dots and the comma
    // are removed.
    static const QRegularExpression importe(QStringLiteral("-?\\d{1,3}(?:\\.\\d{3})*,\\d\\d"));
    std::vector<qint64> r;
    for (auto it = importe.globalMatch(linea); it.hasNext();) {
        QString t = it.next().captured(0);
        t.remove(QLatin1Char('.')).remove(QLatin1Char(','));
        r.push_back(t.toLongLong());
    }
    return r;
}

// The clients of this test. Their second surname is always written as 'Ruiz'.
struct Cliente {
    const char* codigo;
    const char* nif;
    const char* apellido1;
    const char* nombre;
};

// Fixture for the billing listings. It fills both databases, opens them and the temporary database
// as the program does, and captures every preview as a PDF, its layout text and the geometry of
// its amount columns.
class ListadosTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Clearing the variable keeps the run independent of the caller's environment.
        qunsetenv("FENDRAL_DB_KEY");
        bd_fixture::CrearDatos(app(), t->folders.root() + QStringLiteral("Datos/"));
        {
            Database gen = bd_fixture::AbrirGeneral(app());
            for (const Cliente& c : kClientes)
                gen.execute(QStringLiteral("INSERT INTO [Contribuyentes] (Codigo, Nif, Apellido1, Apellido2, "
                                           "Nombre, Apl1, Apl2, Apl3, Apl4, Apl5) VALUES (?, ?, ?, 'Ruiz', ?, 0, 0, 1, 0, 0)"),
                            {DbValue(c.codigo), DbValue(c.nif), DbValue(c.apellido1), DbValue(c.nombre)});
            Database qox = bd_fixture::AbrirFacturas(app());
            // Only banks 1 to 3 exist. The invoices written with bank 0 name no bank of the table.
            qox.execute(QStringLiteral("INSERT INTO [Bancos] (Asesor, CodigoBanco, NombreBanco) "
                                       "VALUES (0, 1, 'Uno'), (0, 2, 'Dos'), (0, 3, 'Tres')"));
            EscribirFacturas(qox);
            EscribirIncidencias(qox);
        }
        // AbrirBDs returns -1 on success.
        ASSERT_EQ(RutinasGen::AbrirBDs(app()), -1);
        // The temporary database is needed by the incident listing, which builds IncidenciasTMP in
        // it.
        ASSERT_TRUE(RutinasGen::AbrirBDTemp(app(), RutinasGen::RutaBDTemporal(app()), app().BDTemporal));
        app().NombreEmpresa = QStringLiteral("Asesoría Peña");
        Tema::AsignaColorAPL(app(), 1);
        // Every preview is written to a PDF and read back.
        t->impresion->onPreview = [this](Report& r, const ReportData& d) {
            const QString pdf = t->folders.root() + QStringLiteral("listado%1.pdf").arg(++pdfs_);
            ASSERT_TRUE(ReportExport::writePdf(r, d, pdf));
            ultimoPdf_ = pdf;
            columnasImporte_.clear();
            puntos_.clear();
            // Controls are numbered from 1 to controlCount. A report without a Detalle section
            // leaves both lists empty.
            if (const ReportSection* det = r.section(QStringLiteral("Detalle")))
                for (int i = 1; i <= det->controlCount(); ++i)
                    if (const ReportControl* c = det->control(i); c->dataFormat == QStringLiteral("#,##0.00")) {
                        // The margin plus the control's position is divided by 20 to give points,
                        // the unit of the -bbox coordinates compared in ComprobarImportesDentro.
                        columnasImporte_.push_back({(r.leftMargin + c->geometry.left()) / 20.0,
                                                    (r.leftMargin + c->geometry.left() + c->geometry.width()) / 20.0});
                        puntos_[c->dataField] = c->font.pointSize;
                    }
            texto_ = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        };
    }
    void TearDown() override
    {
        // The temporary database is released before the other databases are closed.
        app().BDTemporal.reset();
        RutinasGen::CerrarBDs(app());
        AppTest::TearDown();
    }

    // C2 and C3 share a NIF but have different names, so the summary, which has one line per name
    // and NIF, keeps them apart.
    static constexpr Cliente kClientes[] = {
        {"C1", "11111111H", "Ibáñez", "Ana"},
        {"C2", "22222222J", "Ocaña", "Luis"},
        {"C3", "22222222J", "Ocaña", "Marta"},  // shares the NIF of C2
        {"C4", "44444444A", "Zapata", "Eva"},
    };

    // 24 invoices of the firm, January to June, in the series "A", "b" and "Ñ", banks 0 to 3; the
    // invoices of C1 carry two spellings of its surname; one more of another firm and one in July.
    static void EscribirFacturas(Database& qox)
    {
        // The series are used in turn, and each series numbers its invoices from 1 to 8 on its
        // own.
        const char* series[] = {"A", "b", "Ñ"};
        int numeros[3] = {0, 0, 0};
        for (int i = 0; i < 24; ++i) {
            const Cliente& c = kClientes[i % 4];
            // The condition holds for i = 4, 12 and 20, so half of C1's six invoices say "Ibañes"
            // and the other half "Ibáñez".
            const QString apellido = i % 4 == 0 && i % 8 == 4 ? QStringLiteral("Ibañes") : QString::fromUtf8(c.apellido1);
            // The base grows by 37,25 per invoice, from 100,00 at i = 0 to 956,75 at i = 23. Every
            // third invoice (i = 0, 3, …) gets a discount of 5,00 plus i cents.
            const qint64 base = 10000 + i * 3725;
            const qint64 descuento = i % 3 == 0 ? 500 + i : 0;
            const qint64 neto = base - descuento;
            // Integer division truncates. For i = 1: base 13725, IVA 2882, retention on odd i
            // 2058, suplidos 1000, no provision, total 15549.
            const qint64 iva = neto * 21 / 100;
            const qint64 retencion = i % 2 ? neto * 15 / 100 : 0;
            const qint64 suplidos = (i % 4) * 1000;
            const qint64 provision = i % 5 == 0 ? 2500 : 0;
            // The month is 1 + i / 4, so there are four invoices per month from January to June,
            // on days 1 to 4. The client and the bank are both i % 4, so banks 0 to 3 get six
            // invoices each.
            Insertar(qox, 0, series[i % 3], ++numeros[i % 3], QDate(2023, 1 + i / 4, 1 + i % 4), c.codigo, c.nif,
                     apellido, c.nombre, i % 4, {base, descuento, iva, retencion, suplidos, provision,
                                                 neto + iva - retencion + suplidos - provision});
        }
        // An invoice of firm 1 that must never appear in the firm's listings.
        Insertar(qox, 1, "A", 1, QDate(2023, 2, 1), "C1", "11111111H", QStringLiteral("Ibáñez"), "Ana", 1,
                 {99900, 0, 0, 0, 0, 0, 99900});
        // The July invoice, A 99, lies outside any range that ends before July. It brings series A
        // to 9 invoices.
        Insertar(qox, 0, "A", 99, QDate(2023, 7, 1), "C1", "11111111H", QStringLiteral("Ibáñez"), "Ana", 0,
                 {88800, 0, 0, 0, 0, 0, 88800});
    }

    static void Insertar(Database& qox, int asesor, const char* serie, int numero, QDate fecha, const char* codigo,
                         const char* nif, const QString& apellido1, const char* nombre, int banco,
                         std::array<qint64, 7> importes)
    {
        // The values follow the placeholders in order: Apellido2 is the literal 'Ruiz',
        // NombreEnvio is "Envío " plus the code, and the seven amounts are appended from
        // BaseImponible to TotalFactura.
        DbValues v{DbValue(asesor), DbValue(serie), DbValue(numero), DbValue(fecha), DbValue(codigo),
                   DbValue(nif), DbValue(apellido1), DbValue(nombre), DbValue(QStringLiteral("Envío ") + codigo),
                   DbValue(banco)};
        for (qint64 c : importes)
            v.push_back(DbValue(Currency::fromCents(c)));
        qox.execute(QStringLiteral("INSERT INTO [Cabeceras] (Asesor, CanalFactura, NumeroFactura, FechaFactura, "
                                   "Codigo, Nif, Apellido1, Apellido2, Nombre, NombreEnvio, BancoAsesorRemesa, "
                                   "BaseImponible, ImporteDescuento, CuotaIva, Retencion, Suplidos, "
                                   "ProvisionFondos, TotalFactura) VALUES (?, ?, ?, ?, ?, ?, ?, 'Ruiz', ?, ?, ?, "
                                   "?, ?, ?, ?, ?, ?, ?)"),
                    v);
    }

    static void EscribirIncidencias(Database& qox)
    {
        // ZZ9 is not a client of Contribuyentes, the Asesor 1 row belongs to another firm, and the
        // May row is the only one outside March.
        const struct { int asesor; const char* codigo; QDate fecha; const char* desc; qint64 c, p, s; } inc[] = {
            {0, "C2", QDate(2023, 3, 10), "Recurso", 5000, 1000, 250},
            {0, "C1", QDate(2023, 3, 20), "Alegaciones", 12050, 0, 300},
            {0, "ZZ9", QDate(2023, 3, 5), "Cliente dado de baja", 700, 200, 0},
            {0, "C1", QDate(2023, 3, 1), "Consulta", 3000, 0, 0},
            {1, "C1", QDate(2023, 3, 2), "Otra asesoría", 99900, 0, 0},
            {0, "C4", QDate(2023, 5, 2), "Mayo", 4000, 500, 100},
        };
        for (const auto& i : inc)
            qox.execute(QStringLiteral("INSERT INTO [Incidencias] (Asesor, Codigo, Concepto, FechaIncidencia, "
                                       "DescripcionConcepto, ImporteConcepto, ImporteProvision, ImporteSuplidos) "
                                       "VALUES (?, ?, 'X', ?, ?, ?, ?, ?)"),
                        {DbValue(i.asesor), DbValue(i.codigo), DbValue(i.fecha), DbValue(i.desc),
                         DbValue(Currency::fromCents(i.c)), DbValue(Currency::fromCents(i.p)),
                         DbValue(Currency::fromCents(i.s))});
    }

    QStringList Lineas() const { return texto_.split(QLatin1Char('\n')); }

    // The detail lines' amounts, and each "Totales" line checked against the lines before it
    // (since the last one when `porBloques`).
    std::vector<std::vector<qint64>> ComprobarSumas(bool porBloques, int columnas = 7)
    {
        std::vector<std::vector<qint64>> detalles;
        std::vector<qint64> suma(columnas, 0);
        int totales = 0;
        for (const QString& l : Lineas()) {
            if (l.contains(QStringLiteral("Totales . . ."))) {
                ++totales;
                EXPECT_EQ(Importes(l), suma) << l.toStdString();
                if (porBloques)
                    suma.assign(columnas, 0);
            } else if (const auto a = Importes(l); static_cast<int>(a.size()) == columnas) {
                for (int k = 0; k < columnas; ++k)
                    suma[k] += a[k];
                detalles.push_back(a);
            }
        }
        EXPECT_GT(totales, 0);
        return detalles;
    }

    // Runs pdfinfo on the last PDF and returns the trimmed text after "clave:". It returns an
    // empty string when the key is absent.
    QString PdfInfo(const QString& clave) const
    {
        for (const QString& l : RunTool(QStringLiteral("pdfinfo"), {ultimoPdf_}).split(QLatin1Char('\n')))
            if (l.startsWith(clave + QLatin1Char(':')))
                return l.mid(clave.size() + 1).trimmed();
        return {};
    }

    // Every amount drawn on the first page lies inside one of the amount columns (in points), not
    // beyond its edge where the column would cut it.
    void ComprobarImportesDentro() const
    {
        // Matches -bbox word elements whose text is an amount and captures their xMin and xMax.
        static const QRegularExpression palabra(
            QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"[\\d.]+\" xMax=\"([\\d.]+)\" yMax=\"[\\d.]+\">"
                           "(-?\\d{1,3}(?:\\.\\d{3})*,\\d\\d)</word>"));
        // Only page 1 is read, so the check does not depend on how many pages the listing has.
        const QString html = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"),
                                                                    QStringLiteral("1"), QStringLiteral("-l"),
                                                                    QStringLiteral("1"), ultimoPdf_, QStringLiteral("-")});
        int importes = 0;
        for (auto it = palabra.globalMatch(html); it.hasNext(); ++importes) {
            const auto m = it.next();
            const double desde = m.captured(1).toDouble(), hasta = m.captured(2).toDouble();
            bool dentro = false;
            for (const auto& [izquierda, derecha] : columnasImporte_)
                dentro = dentro || (desde >= izquierda - 0.5 && hasta <= derecha + 0.5);
            EXPECT_TRUE(dentro) << m.captured(3).toStdString() << " drawn from " << desde << " to " << hasta;
        }
        // Requires at least one amount, so that a page without amounts cannot pass.
        EXPECT_GT(importes, 0);
    }

    int pdfs_ = 0;
    std::vector<std::pair<double, double>> columnasImporte_;
    // Read through operator[], so a field that is not an amount column of the detail reads as 0.
    std::map<QString, double> puntos_;  // the size each amount column of the detail is printed in
    QString ultimoPdf_;
    QString texto_;
};

// The columns are base, discount, IVA, retention, suplidos, provision and total, the same formula
// as EscribirFacturas. For i = 1: 13725 - 0 + 2882 - 2058 + 1000 - 0 = 15549.
void ComprobarTotalDeCadaFactura(const std::vector<std::vector<qint64>>& detalles)
{
    for (const auto& a : detalles)
        EXPECT_EQ(a[0] - a[1] + a[2] - a[3] + a[4] - a[5], a[6]);
}

// ---- Dates and checks ---------------------------------------------------------------------------

TEST(LimitesFechas, CompletionChecksAndFirstEndDate)
{
    // A date typed with the fiscal year is brought to "dd-mm"; another year would list another
    // period than the one typed, and is refused.
    const struct { const char* texto; const char* completada; } completar[] = {
        {"0103", "01-03"},       {"1/3", "01-03"},         {"31-12", "31-12"},       {"", ""},
        {"3102", nullptr},       {"29-02", nullptr},       {"ab-cd", nullptr},       {"1-3-2023", "01-03"},
        {"01/03/2023", "01-03"}, {"01-03/23", "01-03"},    {"31-12-2023", "31-12"},  {"01-03-2022", nullptr},
        {"29-02-2024", nullptr}, {"31-04-2023", nullptr},  {"01-03-", nullptr},      {"01-03-2023-1", nullptr},
        {"01-03-02023", nullptr},
    };
    // A null completada means the text must be refused. value_or shows a refused text as "?" in
    // the failure message.
    for (const auto& c : completar) {
        const auto r = CompletarFechaLimite(QString::fromUtf8(c.texto));
        if (c.completada)
            EXPECT_EQ(r.value_or(QStringLiteral("?")), QString::fromUtf8(c.completada)) << c.texto;
        else
            EXPECT_FALSE(r) << c.texto;
    }
    // Without a separator the checks refuse the text; with the year the listing reads its day.
    EXPECT_FALSE(FechaLimite(QStringLiteral("0103")));
    // With the year in the text, the listing reads the full date.
    EXPECT_EQ(FechaLimite(QStringLiteral("15/06/2023")), QDate(2023, 6, 15));

    // Focus 0 is the initial date and 1 the final one. Equal dates pass, and "01/03" is accepted
    // because it completes to the same day.
    const struct { const char* ini; const char* fin; const char* mensaje; int foco; } casos[] = {
        {"", "31-12", "La fecha inicial no es correcta.", 0},
        {"31-02", "31-12", "La fecha inicial no es correcta.", 0},
        {"01-01", "32-01", "La fecha final no es correcta.", 1},
        {"02-03", "01-03", "La fecha inicial no puede ser mayor que la fecha final.", 0},
        {"01/03", "01-03", "", -1},
        {"01-03-2023", "31/12/2023", "", -1},
        {"01-03-2022", "31-12", "La fecha inicial no es correcta.", 0},
        {"02-03-2023", "01-03", "La fecha inicial no puede ser mayor que la fecha final.", 0},
    };
    for (const auto& c : casos) {
        const Comprobacion r = ComprobarFechas(QString::fromUtf8(c.ini), QString::fromUtf8(c.fin));
        EXPECT_EQ(r.Mensaje, QString::fromUtf8(c.mensaje)) << c.ini << " " << c.fin;
        EXPECT_EQ(r.Foco, c.foco);
    }

    // On these two days the default final date is 31-12. On 15-03-2023 below it is today's day and
    // month instead.
    for (const QDate hoy : {QDate(2024, 2, 29), QDate(2025, 6, 1)}) {
        EXPECT_EQ(ValoresInicialesDiario(hoy)[kFechaFinal], QStringLiteral("31-12"));
        EXPECT_EQ(ValoresInicialesResumen(hoy)[kResumenFechaFinal], QStringLiteral("31-12"));
        EXPECT_EQ(ValoresInicialesIncidencias(hoy)[kIncFechaFinal], QStringLiteral("31-12"));
    }
    const QDate marzo(2023, 3, 15);
    // The journal starts at 01-01 and runs to today, with a client range from empty to ZZZZZZZZZ,
    // which selects the by-client layout.
    EXPECT_EQ(ValoresInicialesDiario(marzo),
              (TextosDiario{QStringLiteral("01-01"), QStringLiteral("15-03"), QString(), QStringLiteral("ZZZZZZZZZ"),
                            QString(), QString()}));
    EXPECT_EQ(ValoresInicialesResumen(marzo)[kResumenFechaFinal], QStringLiteral("15-03"));
    // The summary's initial date starts blank, so ComprobarResumen refuses it until a date is
    // typed (see below).
    EXPECT_EQ(ValoresInicialesResumen(marzo)[kResumenFechaInicial], QString());
    EXPECT_EQ(ValoresInicialesIncidencias(marzo)[kIncFechaFinal], QStringLiteral("15-03"));
}

TEST(LimitesFechas, JournalChecksTheDatesBeforeTheBank)
{
    TextosDiario c = ValoresInicialesDiario(QDate(2023, 6, 15));
    int preguntas = 0;
    // Counts how often the bank check is called and accepts only bank 2.
    const auto banco = [&](int n) { ++preguntas; return n == 2; };
    c[kBanco] = QStringLiteral("A1");
    c[kFechaInicial] = QStringLiteral("20-06");
    EXPECT_EQ(ComprobarDiario(c, banco).Mensaje, QStringLiteral("La fecha inicial no puede ser mayor que la fecha final."));
    // Wrong dates are refused before the bank callback is ever called.
    EXPECT_EQ(preguntas, 0);
    c[kFechaInicial] = QStringLiteral("01-01");
    const Comprobacion r = ComprobarDiario(c, banco);
    // "A1" is not a number, so it is reported as a remittance number that does not exist, under
    // the title Información and with the focus on the bank field.
    EXPECT_EQ(r.Mensaje, QStringLiteral("El número de remesa informado no existe."));
    EXPECT_EQ(r.Titulo, QStringLiteral("Información"));
    EXPECT_EQ(r.Foco, kBanco);
    c[kBanco] = QStringLiteral("7");
    EXPECT_FALSE(ComprobarDiario(c, banco).Correcta());
    c[kBanco] = QStringLiteral("2");
    EXPECT_TRUE(ComprobarDiario(c, banco).Correcta());
    EXPECT_EQ(TextoRemesa(c), QStringLiteral("Número de remesa :  2"));
    c[kBanco].clear();
    EXPECT_EQ(TextoRemesa(c), QStringLiteral("Todas las remesas"));
}

// ---- Journal ------------------------------------------------------------------------------------

TEST_F(ListadosTest, FirstValuesGiveTheJournalGroupedByClientWithItsSums)
{
    const TextosDiario c = ValoresInicialesDiario(app().clock().now().date());
    // Bank 3 is in the table and bank 4 is not.
    EXPECT_TRUE(ExisteBanco(app(), 3));
    EXPECT_FALSE(ExisteBanco(app(), 4));
    ASSERT_TRUE(ComprobarDiario(c, [&](int n) { return ExisteBanco(app(), n); }).Correcta());
    ASSERT_TRUE(ListarDiario(app(), c));
    ASSERT_EQ(t->impresion->jobs.size(), 1u);
    EXPECT_EQ(t->impresion->jobs[0].orientation, QPageLayout::Portrait);
    EXPECT_EQ(t->impresion->jobs[0].title, QStringLiteral("Diario de Cobrix"));
    EXPECT_EQ(t->impresion->jobs[0].rows, 24);  // up to 15-06: every invoice of the firm but July's
    // The journal by client prints a total per client, so the sums are checked block by block.
    const auto detalles = ComprobarSumas(true);
    EXPECT_EQ(detalles.size(), 24u);
    ComprobarTotalDeCadaFactura(detalles);
    EXPECT_TRUE(texto_.contains(QStringLiteral("Todas las remesas")));
    EXPECT_TRUE(texto_.contains(QStringLiteral("Ejercicio 2023")));
    EXPECT_TRUE(texto_.contains(QStringLiteral("Asesoría Peña")));
    EXPECT_TRUE(texto_.contains(QStringLiteral("Envío C3")));
    EXPECT_TRUE(texto_.contains(QStringLiteral("Nº Factura")));
    // The page is portrait A4 in points.
    EXPECT_EQ(PdfInfo(QStringLiteral("Page size")).left(9), QStringLiteral("595 x 842"));
}

TEST_F(ListadosTest, BothClientFieldsBlankGiveTheLandscapeJournalByDate)
{
    TextosDiario c = ValoresInicialesDiario(app().clock().now().date());
    // An empty "to" client field turns the journal into the by-date layout.
    c[kCodigoD].clear();
    ASSERT_FALSE(DiarioPorCliente(c));
    ASSERT_TRUE(ListarDiario(app(), c));
    ASSERT_EQ(t->impresion->jobs.size(), 1u);
    EXPECT_EQ(t->impresion->jobs[0].orientation, QPageLayout::Landscape);
    EXPECT_EQ(t->impresion->jobs[0].rows, 24);
    EXPECT_EQ(PdfInfo(QStringLiteral("Page size")).left(9), QStringLiteral("842 x 595"));
    const auto detalles = ComprobarSumas(false);
    EXPECT_EQ(detalles.size(), 24u);
    ComprobarTotalDeCadaFactura(detalles);
    // By date, each row shows the surname spelled as on the invoice, so "Ibañes" appears.
    EXPECT_TRUE(texto_.contains(QStringLiteral("Ibañes Ruiz Ana")));

    // A later job is portrait again.
    c[kCodigoD] = QStringLiteral("ZZZZZZZZZ");
    // The landscape orientation of the previous job is not kept.
    ASSERT_TRUE(ListarDiario(app(), c));
    EXPECT_EQ(t->impresion->jobs.back().orientation, QPageLayout::Portrait);
}

// A journal that cannot read the invoices names their table in the report, not the query.
TEST_F(ListadosTest, AFailedJournalNamesTheInvoicesTable)
{
    // After the rename, every read of Cabeceras fails. allowErrorReports lets the test collect the
    // reports instead of treating them as unexpected.
    app().BDFacturas->execute(QStringLiteral("ALTER TABLE [Cabeceras] RENAME TO [CabecerasFuera]"));
    prompter().allowErrorReports();
    TextosDiario c = ValoresInicialesDiario(app().clock().now().date());
    for (const bool porCliente : {false, true}) {
        SCOPED_TRACE(porCliente);
        c[kCodigoD] = porCliente ? QStringLiteral("ZZZZZZZZZ") : QString();
        // Each attempt must add exactly one report, for both layouts, and neither may print.
        const std::size_t antes = prompter().errorReports().size();
        EXPECT_FALSE(ListarDiario(app(), c));
        ASSERT_EQ(prompter().errorReports().size(), antes + 1);
        const QString descripcion = prompter().errorReports().back().description;
        EXPECT_TRUE(descripcion.startsWith(QStringLiteral("Fichero: Cabeceras\n"))) << descripcion.toStdString();
    }
    EXPECT_TRUE(t->impresion->jobs.empty());
}

TEST_F(ListadosTest, JournalFiltersBySeriesBankAndClient)
{
    // Builds "series/bank/code" for each row from the row functions directly, without printing, so
    // that the selection can be checked alone.
    const auto filas = [&](const TextosDiario& c, bool porCliente) {
        const auto p = ParametrosDiario(c);
        const ReportData d = porCliente ? FilasDiarioPorCliente(app(), p) : FilasDiarioPorFecha(app(), p);
        QStringList r;
        for (int i = 0; i < d.rowCount(); ++i)
            r << d.value(i, QStringLiteral("CanalFactura")).toString() + QLatin1Char('/')
                    + d.value(i, QStringLiteral("BancoAsesorRemesa")).toString() + QLatin1Char('/')
                    + d.value(i, QStringLiteral("Codigo")).toString();
        return r;
    };
    // Today is 31-12, so the range reaches the July invoice as well.
    TextosDiario c = ValoresInicialesDiario(QDate(2023, 12, 31));
    c[kCodigoD].clear();
    const QStringList todas = filas(c, false);
    EXPECT_EQ(todas.size(), 25);  // July too
    for (const char* serie : {"A/", "b/", "Ñ/"})
        EXPECT_EQ(todas.filter(QRegularExpression(QStringLiteral("^") + QString::fromUtf8(serie))).size(), serie[0] == 'A' ? 9 : 8);
    EXPECT_FALSE(todas.filter(QStringLiteral("/0/")).isEmpty());  // no bank: bank 0 included

    // A lower-case "ñ" selects the "Ñ" series, so the series comparison ignores case for non-ASCII
    // letters too.
    c[kCodigoG] = QStringLiteral("ñ");
    EXPECT_EQ(filas(c, false).filter(QStringLiteral("Ñ/")).size(), 8);
    EXPECT_EQ(filas(c, false).size(), 8);
    c[kCodigoG].clear();
    c[kBanco] = QStringLiteral("2");
    // Bank 2 is i % 4 == 2, which gives six invoices, all of C3.
    const QStringList banco2 = filas(c, false);
    EXPECT_EQ(banco2.size(), 6);
    EXPECT_EQ(banco2.filter(QStringLiteral("/2/")).size(), 6);

    // Grouped by client: the client range applies, in blocks of code.
    c[kCodigoF] = QStringLiteral("C2");
    c[kCodigoD] = QStringLiteral("c3");
    c[kBanco].clear();
    const QStringList porCliente = filas(c, true);
    EXPECT_EQ(porCliente.size(), 12);
    EXPECT_EQ(porCliente.filter(QStringLiteral("/C2")).size(), 6);
    EXPECT_TRUE(porCliente.first().endsWith(QStringLiteral("/C2")));
    EXPECT_TRUE(porCliente.last().endsWith(QStringLiteral("/C3")));
}

// ---- Summary ------------------------------------------------------------------------------------

TEST_F(ListadosTest, SummaryHasALinePerNameAndTaxNumberInTheChosenOrder)
{
    // Reads the summary rows from 01-01 to 30-06, optionally for one series, as "code name".
    const auto lineas = [&](OrdenResumen orden, const QString& canal = {}) {
        const ReportData d = FilasResumen(app(), QDate(2023, 1, 1), QDate(2023, 6, 30), canal, orden);
        QStringList r;
        for (int i = 0; i < d.rowCount(); ++i)
            r << d.value(i, QStringLiteral("Codigo")).toString() + QLatin1Char(' ')
                    + d.value(i, QStringLiteral("vNombre")).toString();
        return r;
    };
    // C1 gives two lines because its invoices carry two spellings of the surname, while C2 and C3
    // give one each despite sharing a NIF.
    EXPECT_EQ(lineas(OrdenResumen::Nombre),
              (QStringList{QStringLiteral("C1 Ibañes Ruiz Ana"), QStringLiteral("C1 Ibáñez Ruiz Ana"),
                           QStringLiteral("C2 Ocaña Ruiz Luis"), QStringLiteral("C3 Ocaña Ruiz Marta"),
                           QStringLiteral("C4 Zapata Ruiz Eva")}));
    EXPECT_EQ(lineas(OrdenResumen::Codigo).mid(2, 3),
              (QStringList{QStringLiteral("C2 Ocaña Ruiz Luis"), QStringLiteral("C3 Ocaña Ruiz Marta"),
                           QStringLiteral("C4 Zapata Ruiz Eva")}));
    const QStringList porNif = lineas(OrdenResumen::Nif);
    EXPECT_EQ(porNif.size(), 5);
    EXPECT_TRUE(porNif.last().startsWith(QStringLiteral("C4")));
    EXPECT_TRUE(porNif[2].startsWith(QStringLiteral("C2")) && porNif[3].startsWith(QStringLiteral("C3")));
    // Series b holds i = 1, 4, …, 22: C2, C1 as Ibañes, C4, C3, C2, C1 as Ibáñez, C4 and C3, which
    // makes 5 lines.
    EXPECT_EQ(lineas(OrdenResumen::Codigo, QStringLiteral("b")).size(), 5);
    EXPECT_TRUE(lineas(OrdenResumen::Codigo, QStringLiteral("X")).isEmpty());

    TextosResumen c = ValoresInicialesResumen(app().clock().now().date());
    // The blank initial date is refused before anything is listed.
    EXPECT_EQ(ComprobarResumen(c).Mensaje, QStringLiteral("La fecha inicial no es correcta."));
    c[kResumenFechaInicial] = QStringLiteral("01-01");
    ASSERT_TRUE(ComprobarResumen(c).Correcta());
    ASSERT_TRUE(ListarResumen(app(), c, OrdenResumen::Nombre));
    EXPECT_EQ(t->impresion->jobs.back().orientation, QPageLayout::Landscape);
    EXPECT_EQ(t->impresion->jobs.back().title, QStringLiteral("Resumen de Cobrix"));
    // The header repeats the typed limits, which end at today's 15-06.
    EXPECT_TRUE(texto_.contains(QStringLiteral("Del 01-01 al 15-06")));
    const auto detalles = ComprobarSumas(false);
    EXPECT_EQ(detalles.size(), 5u);
    ComprobarTotalDeCadaFactura(detalles);
}

// ---- Empty ranges -------------------------------------------------------------------------------

// Limits that select nothing say so instead of previewing a blank page; limits that select
// something are previewed without a word. The incidents keep their own message.
TEST_F(ListadosTest, LimitsThatSelectNothingSaySoInsteadOfABlankPage)
{
    const QString kSinDatos = QStringLiteral("No hay datos para listar con estos límites.");
    // Each helper returns a closure over its own copy of the fields, so the case runs only inside
    // the loop below.
    const auto diario = [&](const char* inicio, const char* fin, const char* desde, const char* hasta) {
        TextosDiario c = ValoresInicialesDiario(QDate(2023, 12, 31));
        c[kFechaInicial] = QString::fromUtf8(inicio);
        c[kFechaFinal] = QString::fromUtf8(fin);
        c[kCodigoF] = QString::fromUtf8(desde);
        c[kCodigoD] = QString::fromUtf8(hasta);
        return [this, c] { return ListarDiario(app(), c); };
    };
    const auto resumen = [&](const char* canal) {
        const TextosResumen c{QStringLiteral("01-01"), QStringLiteral("31-12"), QString::fromUtf8(canal)};
        return [this, c] { return ListarResumen(app(), c, OrdenResumen::Nombre); };
    };
    const auto incidencias = [&](const char* inicio, const char* fin) {
        const TextosIncidencias c{QString::fromUtf8(inicio), QString::fromUtf8(fin)};
        return [this, c] { return ListadoIncidencias(app(), c); };
    };
    const struct {
        const char* que;
        std::function<bool()> listar;
        QString mensaje;  // none: the listing is previewed
    } casos[] = {
        {"journal, clients of no invoice", diario("01-01", "31-12", "X1", "X9"), kSinDatos},
        {"journal, clients of some", diario("01-01", "31-12", "C2", "C3"), {}},
        {"journal by date, a period of no invoice", diario("01-08", "31-12", "", ""), kSinDatos},
        {"journal by date, the year", diario("01-01", "31-12", "", ""), {}},
        {"summary, a series of no invoice", resumen("X"), kSinDatos},
        {"summary, a series of some", resumen("b"), {}},
        {"incidents, a period of none", incidencias("01-01", "28-02"), kSinRegistros},
        {"incidents, March", incidencias("01-03", "31-03"), {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        // Counts the jobs and messages before each case, so that each case adds exactly one job or
        // exactly one message, never both.
        const std::size_t trabajos = t->impresion->jobs.size();
        const std::size_t mensajes = prompter().shown().size();
        if (!c.mensaje.isEmpty())
            prompter().expect(c.mensaje);
        // A listing returns true only when it reaches the preview.
        EXPECT_EQ(c.listar(), c.mensaje.isEmpty());
        EXPECT_EQ(t->impresion->jobs.size(), trabajos + (c.mensaje.isEmpty() ? 1 : 0));
        ASSERT_EQ(prompter().shown().size(), mensajes + (c.mensaje.isEmpty() ? 0 : 1));
        if (!c.mensaje.isEmpty()) {
            EXPECT_EQ(prompter().shown().back().request.title, QStringLiteral("Información"));
        }
    }
}

// ---- Wide amounts -------------------------------------------------------------------------------

// Amounts of thousands of millions are printed whole in every column, lines and totals alike.
TEST_F(ListadosTest, AmountsOfThousandsOfMillionsArePrintedWhole)
{
    const qint64 base = 9876543210000, iva = 2074074074100;  // 98.765.432.100,00 and its 21 %
    // Written through the already opened database as invoice A 50 of C2, dated 10-06, bank 0.
    Insertar(*app().BDFacturas, 0, "A", 50, QDate(2023, 6, 10), "C2", "22222222J", QStringLiteral("Ocaña"), "Luis",
             0, {base, 0, iva, 0, 0, 0, base + iva});
    TextosDiario porCliente = ValoresInicialesDiario(QDate(2023, 6, 30));
    TextosDiario porFecha = porCliente;
    porFecha[kCodigoD].clear();
    // The summary's amount fields carry the prefix "v", as the cases below state.
    const TextosResumen resumen{QStringLiteral("01-01"), QStringLiteral("30-06")};
    const struct {
        const char* listado;
        std::function<bool()> listar;
        bool porBloques;
        const char* prefijo;  // of the amount fields
    } casos[] = {
        {"journal by client", [&] { return ListarDiario(app(), porCliente); }, true, ""},
        {"journal by date", [&] { return ListarDiario(app(), porFecha); }, false, ""},
        {"summary", [&] { return ListarResumen(app(), resumen, OrdenResumen::Codigo); }, false, "v"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.listado);
        ASSERT_TRUE(c.listar());
        const auto detalles = ComprobarSumas(c.porBloques);
        qint64 mayorBase = 0, mayorTotal = 0;
        for (const auto& a : detalles) {
            mayorBase = std::max(mayorBase, a[0]);
            mayorTotal = std::max(mayorTotal, a[6]);
        }
        // The largest amounts read back must reach the inserted ones. A value cut or wrapped by
        // its column would be parsed short or not at all.
        EXPECT_GE(mayorBase, base);
        EXPECT_GE(mayorTotal, base + iva) << texto_.toStdString();
        ComprobarImportesDentro();
        // Only the columns that need it are printed smaller.
        const QString v = QString::fromLatin1(c.prefijo);
        // BaseImponible shrinks below 8 points to fit, while the discount and retention columns
        // stay at 8.
        EXPECT_LT(puntos_[v + QStringLiteral("BaseImponible")], 8);
        EXPECT_EQ(puntos_[v + QStringLiteral("ImporteDescuento")], 8);
        EXPECT_EQ(puntos_[v + QStringLiteral("Retencion")], 8);
    }
}

// ---- Incidents ----------------------------------------------------------------------------------

TEST_F(ListadosTest, IncidentsAreCopiedWithTheClientNameAndListedWithTheirSums)
{
    // IncidenciasTMP does not exist until the first incident listing creates it in the temporary
    // database.
    ASSERT_FALSE(RutinasGen::ExisteTabla(*app().BDTemporal, QStringLiteral("IncidenciasTMP")));
    TextosIncidencias c{QStringLiteral("01-03"), QStringLiteral("31-03")};
    ASSERT_TRUE(ComprobarIncidencias(c).Correcta());
    ASSERT_TRUE(ListadoIncidencias(app(), c));
    EXPECT_TRUE(RutinasGen::ExisteTabla(*app().BDTemporal, QStringLiteral("IncidenciasTMP")));
    ASSERT_EQ(t->impresion->jobs.size(), 1u);
    EXPECT_EQ(t->impresion->jobs[0].orientation, QPageLayout::Landscape);
    EXPECT_EQ(t->impresion->jobs[0].title, QStringLiteral("Listado de Incidencias"));

    // Reads the temporary table back: only the firm's March rows, in code then date order. ZZ9 has
    // no name because it is not in Contribuyentes, and the row of firm 1 is left out.
    const ReportData d = FilasIncidencias(app());
    QStringList filas;
    for (int i = 0; i < d.rowCount(); ++i)
        filas << d.value(i, QStringLiteral("Codigo")).toString() + QLatin1Char('|')
                + d.value(i, QStringLiteral("NombreCliente")).toString() + QLatin1Char('|')
                + d.value(i, QStringLiteral("FechaIncidencia")).toDate().toString(QStringLiteral("dd-MM"));
    EXPECT_EQ(filas, (QStringList{QStringLiteral("C1|Ibáñez Ruiz Ana|01-03"), QStringLiteral("C1|Ibáñez Ruiz Ana|20-03"),
                                  QStringLiteral("C2|Ocaña Ruiz Luis|10-03"), QStringLiteral("ZZ9||05-03")}));
    // The incident listing has three amount columns.
    const auto detalles = ComprobarSumas(false, 3);
    EXPECT_EQ(detalles.size(), 4u);
    EXPECT_TRUE(texto_.contains(QStringLiteral("Cliente dado de baja")));
    EXPECT_TRUE(texto_.contains(QStringLiteral("207,50")));  // 50 + 120,50 + 7 + 30
    // The provisions add up to 10,00 + 2,00.
    EXPECT_TRUE(texto_.contains(QStringLiteral("12,00")));

    // A period without incidents: the message, and the table keeps the last listing.
    prompter().expect(kSinRegistros);
    // January and February hold no incidents: the listing returns false, shows kSinRegistros,
    // prints nothing and leaves the March rows in the table.
    EXPECT_FALSE(ListadoIncidencias(app(), {QStringLiteral("01-01"), QStringLiteral("28-02")}));
    EXPECT_EQ(FilasIncidencias(app()).rowCount(), 4);
    EXPECT_EQ(t->impresion->jobs.size(), 1u);

    // A second listing shows only its own period, in the table made by the first.
    ASSERT_TRUE(ListadoIncidencias(app(), {QStringLiteral("01-05"), QStringLiteral("31-05")}));
    EXPECT_EQ(FilasIncidencias(app()).rowCount(), 1);
    EXPECT_FALSE(texto_.contains(QStringLiteral("Recurso")));
    EXPECT_TRUE(texto_.contains(QStringLiteral("Zapata Ruiz Eva")));
}

// ---- Long names ---------------------------------------------------------------------------------

// A 50-character surname, in the client's name and in the shipping name, keeps to its column's one
// line in every listing: cut with "…" where the column is narrower, never drawn over the next row.
TEST_F(ListadosTest, LongNamesKeepToTheirColumnInEveryListing)
{
    // The surname is exactly 50 characters, written to the invoices' surname and shipping name and
    // to the client's card.
    const QString apellido = QStringLiteral("Fernández de la Torre-Villalobos Martínez de Aragó");
    ASSERT_EQ(apellido.size(), 50);
    app().BDFacturas->execute(QStringLiteral("UPDATE Cabeceras SET Apellido1 = ?, NombreEnvio = ? WHERE Codigo = 'C1'"),
                              {apellido, apellido});
    app().BDGeneral->execute(QStringLiteral("UPDATE Contribuyentes SET Apellido1 = ? WHERE Codigo = 'C1'"), {apellido});
    const QDate hoy = app().clock().now().date();
    const struct {
        const char* listado;
        std::function<bool()> listar;
    } casos[] = {
        {"diario por cliente", [&] { return ListarDiario(app(), ValoresInicialesDiario(hoy)); }},
        {"diario por fecha",
         [&] {
             TextosDiario c = ValoresInicialesDiario(hoy);
             c[kCodigoD].clear();
             return ListarDiario(app(), c);
         }},
        {"resumen",
         [&] {
             TextosResumen c = ValoresInicialesResumen(hoy);
             c[kResumenFechaInicial] = QStringLiteral("01-01");
             return ListarResumen(app(), c, OrdenResumen::Nombre);
         }},
        {"incidencias", [&] { return ListadoIncidencias(app(), {QStringLiteral("01-03"), QStringLiteral("31-03")}); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.listado);
        ASSERT_TRUE(c.listar());
        // PalabrasSolapadas must find nothing among the PDF's words, so no name may run over
        // another row.
        EXPECT_EQ(PalabrasSolapadas(PalabrasPdf(ultimoPdf_)), QStringList());
        // The start of the surname must still be printed even where the column cuts it.
        EXPECT_TRUE(texto_.contains(QStringLiteral("Fernández de la"))) << texto_.toStdString();
    }
}

}  // namespace
