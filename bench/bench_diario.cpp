// The billing journal of 10,000 invoices of 2,000 clients written to PDF, by date (landscape) and
// grouped by client (portrait), from rows already read. Per journal: pages, seconds per PDF and
// pages per second (goal: at least 50 for both).

#include "collections/informes_listados.h"
#include "platform/report/report_export.h"
#include "platform/report/report_render.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// Amounts in cents: base, discount, VAT, withholding, outlays, provision and total, in the order
// of the amount columns added after the fixed ones.
struct Factura {
    QDate fecha;
    QString canal;
    int numero = 0;
    int cliente = 0;
    std::array<qint64, 7> importes{};
};

// The fixed seed gives the same 10,000 invoices on each call. Dates advance evenly, i × 365 /
// 10,000 days into 2023. Each of the three series keeps its own number sequence.
std::vector<Factura> Facturas()
{
    std::mt19937 azar(2023);
    const char* series[] = {"A", "b", "Ñ"};
    std::vector<Factura> f;
    int numeros[3] = {0, 0, 0};
    for (int i = 0; i < 10000; ++i) {
        Factura x;
        x.fecha = QDate(2023, 1, 1).addDays(i * 365 / 10000);
        const int s = static_cast<int>(azar() % 3);
        x.canal = QString::fromUtf8(series[s]);
        x.numero = ++numeros[s];
        x.cliente = static_cast<int>(azar() % 2000);
        const qint64 base = 2000 + static_cast<qint64>(azar() % 500000);
        // One invoice in four gets a 5 % discount, e.g. a base of 100,000 cents has 5,000 taken
        // off.
        const qint64 descuento = azar() % 4 == 0 ? base / 20 : 0;
        const qint64 neto = base - descuento;
        // Integer division truncates: a net of 95,000 gives 19,950 in VAT, and a withholding of 15
        // % on about half the invoices gives 14,250.
        const qint64 iva = neto * 21 / 100;
        const qint64 retencion = azar() % 2 ? neto * 15 / 100 : 0;
        const qint64 suplidos = static_cast<qint64>(azar() % 5000);
        const qint64 provision = azar() % 5 == 0 ? 2500 : 0;
        // The total is net plus VAT minus withholding plus outlays minus provision.
        x.importes = {base, descuento, iva, retencion, suplidos, provision, neto + iva - retencion + suplidos - provision};
        f.push_back(x);
    }
    return f;
}

// Code, Nif and name all derive from the client number, so every invoice of one client carries the
// same values.
QString Codigo(int c) { return QStringLiteral("C%1").arg(c, 5, 10, QLatin1Char('0')); }
QString Nif(int c) { return QStringLiteral("%1T").arg(10000000 + c * 37); }
QString Nombre(int c) { return QStringLiteral("Apellido%1 Segundo%2 Nombre%3").arg(c).arg(c % 97).arg(c % 13); }

void Importes(DbValues& v, const Factura& f)
{
    for (qint64 c : f.importes)
        v.push_back(DbValue(Currency::fromCents(c)));
}

// Rows stay in generation order, which is already date order.
ReportData PorFecha(const std::vector<Factura>& facturas)
{
    QStringList columnas{QStringLiteral("FechaFactura"), QStringLiteral("CanalFactura"), QStringLiteral("NumeroFactura"),
                         QStringLiteral("Codigo"), QStringLiteral("Nif"), QStringLiteral("vNombre")};
    columnas += InformesListados::ColumnasImportes();
    ReportData d(columnas);
    for (const Factura& f : facturas) {
        DbValues v{DbValue(f.fecha), DbValue(f.canal), DbValue(f.numero), DbValue(Codigo(f.cliente)),
                   DbValue(Nif(f.cliente)), DbValue(Nombre(f.cliente))};
        Importes(v, f);
        d.addRow(std::move(v));
    }
    return d;
}

// Takes its own copy; the stable sort groups invoices by client and keeps each client's invoices
// in date order.
ReportData PorCliente(std::vector<Factura> facturas)
{
    std::stable_sort(facturas.begin(), facturas.end(),
                     [](const Factura& a, const Factura& b) { return a.cliente < b.cliente; });
    QStringList columnas{QStringLiteral("Codigo"), QStringLiteral("Nif"), QStringLiteral("NombreEnvio"),
                         QStringLiteral("FechaFactura"), QStringLiteral("CanalFactura"), QStringLiteral("NumeroFactura")};
    columnas += InformesListados::ColumnasImportes();
    ReportData d(columnas);
    for (const Factura& f : facturas) {
        DbValues v{DbValue(Codigo(f.cliente)), DbValue(Nif(f.cliente)), DbValue(Nombre(f.cliente)),
                   DbValue(f.fecha), DbValue(f.canal), DbValue(f.numero)};
        Importes(v, f);
        d.addRow(std::move(v));
    }
    return d;
}

void Diario(benchmark::State& state, bool porCliente)
{
    // The data, the rows and the page count are prepared before the loop, so only writing the PDF
    // is timed.
    const std::vector<Factura> facturas = Facturas();
    const ReportData filas = porCliente ? PorCliente(facturas) : PorFecha(facturas);
    auto informe = porCliente ? InformesListados::RptLisResDni() : InformesListados::RptLisResFecha();
    // A fixed print date keeps the output from depending on the clock.
    informe->printDate = QDateTime(QDate(2023, 6, 15), QTime(10, 0));
    const int paginas = ReportLayout::paginate(*informe, filas).pageCount();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("diario.pdf"));
    for (auto _ : state) {
        QString error;
        if (!ReportExport::writePdf(*informe, filas, pdf, &error))
            state.SkipWithError(qPrintable(error));
    }
    state.counters["paginas"] = paginas;
    // A rate counter with kInvert reports seconds per PDF, and pag/s divides pages written by
    // elapsed time.
    state.counters["seg"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["pag/s"] = benchmark::Counter(static_cast<double>(paginas) * state.iterations(),
                                                 benchmark::Counter::kIsRate);
}

void BM_DiarioPorFecha(benchmark::State& state) { Diario(state, false); }
void BM_DiarioPorCliente(benchmark::State& state) { Diario(state, true); }

// Each journal runs for at least three seconds of wall-clock time.
BENCHMARK(BM_DiarioPorFecha)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();
BENCHMARK(BM_DiarioPorCliente)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    // Falls back to the offscreen platform when none is set, so the benchmark runs without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
