// What a check of the two year databases at every start would cost: a year of a firm of 8,000
// clients (8,000 clients in GEN23.MDB; in QOX23.MDB about five concepts and four incidents each and
// 60,000 invoices of about five lines), each file opened with the key as start-up opens it, then
// SQLite's quick check ("PRAGMA quick_check") and the full integrity check on it.
// Prints per file its size, the opening (key derivation and first read: the start-up's own cost
// today), the quick check and the integrity check, and the quick check of both files against the
// two openings (`ratio`): the share of start-up time a check at opening would add.

#include "foundation/esquema.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"

#include "bench/bench_apoyo.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace BenchApoyo;

constexpr int kClientes = 8000;
constexpr int kFacturas = 60000;
// The one key both files are created with and reopened with; every round's opening repeats the key
// work with it.
const QString kClave = QStringLiteral("clave del banco de pruebas");

// Owns the temporary directory, and the two file paths point inside it, so both databases go away
// with the Ejercicio.
struct Ejercicio {
    QTemporaryDir dir;
    QString general, facturas;
};

// Pads to six digits, e.g. 42 gives "000042", so the client codes written in GEN23.MDB match those
// used throughout QOX23.MDB.
QString Codigo(int i) { return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')); }

// Creates both schemas with the same key, then fills them: the general file first, in its own
// transaction, then the invoice file in a second one.
std::unique_ptr<Ejercicio> ConstruirEjercicio()
{
    auto e = std::make_unique<Ejercicio>();
    e->general = e->dir.filePath(QStringLiteral("GEN23.MDB"));
    e->facturas = e->dir.filePath(QStringLiteral("QOX23.MDB"));
    Esquema::CrearBaseDatos(e->general, kClave, Esquema::TablasGeneral());
    Esquema::CrearBaseDatos(e->facturas, kClave, Esquema::TablasFacturas());
    // Fixed seed, so each build draws the same amounts, dates, clients and line counts; importe
    // draws whole cents between both bounds inclusive.
    std::mt19937 rng(20231231u);
    const auto importe = [&](int desde, int hasta) {
        return Currency::fromCents(std::uniform_int_distribution<int>(desde, hasta)(rng));
    };
    {
        // The inner block commits and releases the general file's connection before the invoice
        // file is opened.
        Database g = Database::open(e->general, kClave);
        Transaction t(g);
        // One row per client with its own Nif, phone, e-mail, street number 1 to 120 (1 + i % 120)
        // and a ten-digit account number.
        for (int i = 1; i <= kClientes; ++i)
            g.execute(QStringLiteral("INSERT INTO Contribuyentes (Codigo, Nif, Apellido1, Apellido2, Nombre, Telefono, "
                                     "Email, Siglas, Domicilio, Numero, CodigoPostal, Poblacion, Provincia, "
                                     "PorcentajeIVA, BancoEntidad, BancoOficina, BancoDC, BancoCuenta, BancoIBAN) "
                                     "VALUES (?, ?, 'García', 'López', 'Ana', ?, ?, 'CL', 'Mayor', ?, '50001', "
                                     "'Zaragoza', 'Zaragoza', ?, '2100', '0418', '45', ?, 'ES91')"),
                      {Codigo(i), QStringLiteral("%1Z").arg(10000000 + i), QStringLiteral("976%1").arg(100000 + i),
                       QStringLiteral("cliente%1@correo.es").arg(i), QString::number(1 + i % 120),
                       Currency::fromUnits(21), QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0'))});
        // A single commit covers all 8,000 client rows.
        t.commit();
    }
    Database q = Database::open(e->facturas, kClave);
    Transaction t(q);
    // The next invoice number is kFacturas + 1 = 60,001, just past the last invoice inserted
    // below.
    q.execute(QStringLiteral("INSERT INTO Asesoria (Asesor, Nombre, CanalFactura1, NumeroFactura1, MostrarCantidad) "
                             "VALUES (0, 'Asesoría Ejemplo', 'A', ?, 'No')"),
              {kFacturas + 1});
    // 200 general concepts C000 to C199, each priced between 10.00 and 300.00 (1,000 to 30,000
    // cents).
    for (int c = 0; c < 200; ++c)
        q.execute(QStringLiteral("INSERT INTO ConceptosGenerales (Asesor, Concepto, DescripcionConcepto, "
                                 "ImporteConcepto, AplicaIva, Periodicidad, Cantidad) VALUES (0, ?, ?, ?, 'Sí', 'M', 1)"),
                  {QStringLiteral("C%1").arg(c, 3, 10, QLatin1Char('0')),
                   QStringLiteral("Honorarios por servicio %1 del periodo").arg(c), importe(1000, 30000)});
    // Each client gets five concepts, coded (i + 37k) % 200: client 1 gets C001, C038, C075, C112
    // and C149, all within the 200 general ones.
    for (int i = 1; i <= kClientes; ++i) {
        for (int k = 0; k < 5; ++k)
            q.execute(QStringLiteral("INSERT INTO ConceptosCliente (Asesor, Codigo, Concepto, ImporteParticularConcepto, "
                                     "Periodicidad, DescripcionPeriodicidad) VALUES (0, ?, ?, ?, 'M', ' ')"),
                      {Codigo(i), QStringLiteral("C%1").arg((i + 37 * k) % 200, 3, 10, QLatin1Char('0')),
                       importe(2000, 20000)});
        // One incident per quarter: month 1 + 3k (January, April, July, October) plus 0 to 89
        // days.
        for (int k = 0; k < 4; ++k)
            q.execute(QStringLiteral("INSERT INTO Incidencias (Asesor, Codigo, Concepto, FechaIncidencia, "
                                     "DescripcionConcepto, ImporteConcepto, AplicaIVA, AplicaRetencion) VALUES (0, ?, "
                                     "'C001', ?, 'Gestión extraordinaria', ?, 'Sí', 'Sí')"),
                      {Codigo(i), QDate(2023, 1 + 3 * k, 1).addDays(int(rng() % 90)), importe(1000, 15000)});
    }
    // Invoices 1 to 60,000 on channel A, each for a client drawn at random, so some clients get
    // many and some none.
    for (int n = 1; n <= kFacturas; ++n) {
        const QString codigo = Codigo(1 + int(rng() % kClientes));
        // Dates advance evenly over the year: invoice 1 falls on 1 January and invoice 60,000 on
        // day 59,999 × 365 / 60,000 = 364, i.e. 31 December.
        const QDate fecha = QDate(2023, 1, 1).addDays(int((n - 1) * 365LL / kFacturas));
        // Three to seven lines, five on average, matching the "about five lines" the counts
        // assume.
        const int lineas = std::uniform_int_distribution<int>(3, 7)(rng);
        Currency base;
        for (int k = 0; k < lineas; ++k) {
            const Currency i = importe(1000, 30000);
            base += i;
            q.execute(QStringLiteral("INSERT INTO Lineas (Asesor, Codigo, CanalFactura, NumeroFactura, FechaLinea, "
                                     "CodigoConcepto, DescripcionConcepto, ImporteConcepto, AplicaRetencion, AplicaIva) "
                                     "VALUES (0, ?, 'A', ?, ?, 'C001', 'Honorarios del periodo', ?, 'Sí', 'Sí')"),
                      {codigo, n, fecha, i});
        }
        // VAT is 21 % of the summed line amounts, rounded to cents; the header stores the base
        // twice, the VAT and base plus VAT as total.
        const Currency cuota = base.percent(Currency::fromUnits(21)).roundedToCents();
        q.execute(QStringLiteral("INSERT INTO Cabeceras (Asesor, CanalFactura, NumeroFactura, FechaFactura, Codigo, Nif, "
                                 "Apellido1, Apellido2, Nombre, Domicilio, CodigoPostal, Poblacion, Provincia, "
                                 "PorcentajeIVA, BaseImponible, BaseIva, CuotaIva, TotalFactura) VALUES (0, 'A', ?, ?, "
                                 "?, '12345678Z', 'García', 'López', 'Ana', 'CL Mayor 7', '50001', 'Zaragoza', "
                                 "'Zaragoza', ?, ?, ?, ?, ?)"),
                  {n, fecha, codigo, Currency::fromUnits(21), base, base, cuota, base + cuota});
    }
    // One commit for every concept, incident, line and header of the invoice file.
    t.commit();
    return e;
}

// Built on the first call and kept for the process, so both file arguments measure the same two
// files; the build runs before the timed loop.
Ejercicio& EjercicioCompartido()
{
    static std::unique_ptr<Ejercicio> e = ConstruirEjercicio();
    return *e;
}

// Milliseconds of each round, one vector per phase.
struct Medida {
    std::vector<double> abrir, rapida, completa;
};
// Indexed by the benchmark argument: 0 for GEN23.MDB, 1 for QOX23.MDB; main reads them after the
// runs.
Medida g_medidas[2];

// Nanoseconds elapsed, converted to milliseconds.
double Ms(QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// One round on one file: a fresh opening (the key derivation and the first read), then the two checks.
void BM_Comprobacion(benchmark::State& state)
{
    const Ejercicio& e = EjercicioCompartido();
    const int cual = int(state.range(0));
    const QString ruta = cual == 0 ? e.general : e.facturas;
    Medida& m = g_medidas[cual];
    for (auto _ : state) {
        QElapsedTimer reloj;
        reloj.start();
        Database db = Database::open(ruta, kClave);
        // The query makes the first read of the file, so applying the key and reading the schema
        // fall within the opening's time.
        db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        m.abrir.push_back(Ms(reloj));
        reloj.restart();
        // quick_check returns the single row "ok" when it finds nothing wrong; only that first row
        // is read.
        const QString rapida = db.scalar(QStringLiteral("PRAGMA quick_check")).toString();
        m.rapida.push_back(Ms(reloj));
        reloj.restart();
        // The full check returns its messages as a list, which is exactly {"ok"} for a sound file.
        const QStringList completa = db.integrityCheck();
        m.completa.push_back(Ms(reloj));
        // A check that reports anything marks the run as failed instead of timing a damaged file.
        if (rapida != QLatin1String("ok") || completa != QStringList{QStringLiteral("ok")})
            state.SkipWithError("the file is not sound");
    }
    // The counters are medians of every round recorded so far for this file, not only of this
    // call's rounds.
    state.counters["MB"] = double(QFileInfo(ruta).size()) / 1e6;
    state.counters["abrir_ms"] = Mediana(m.abrir);
    state.counters["rapida_ms"] = Mediana(m.rapida);
    state.counters["completa_ms"] = Mediana(m.completa);
}
// Seven rounds per file, timed in wall-clock time, since the opening and both checks wait on the
// file rather than the CPU.
BENCHMARK(BM_Comprobacion)->Arg(0)->Arg(1)->Iterations(7)->Unit(benchmark::kMillisecond)->UseRealTime();

void Rango(const char* nombre, const std::vector<double>& v)
{
    // An empty vector would leave minmax_element pointing at end, so nothing is printed for it.
    if (v.empty())
        return;
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    std::printf("  %-12s %9.1f ms   (%.1f - %.1f)\n", nombre, Mediana(v), *lo, *hi);
}

}  // namespace

int main(int argc, char** argv)
{
    // Kept alive until main returns, so what PrepararProceso prepares in it lasts through all the
    // runs.
    QTemporaryDir entorno;
    PrepararProceso(entorno, false);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const char* nombres[2] = {"GEN23.MDB", "QOX23.MDB"};
    for (int i = 0; i < 2; ++i) {
        // A file whose benchmark did not run, for instance one left out by --benchmark_filter, has
        // no figures and is skipped.
        if (g_medidas[i].abrir.empty())
            continue;
        std::printf("\n%s (8,000 clients, %d invoices in the year): median of the rounds (range)\n", nombres[i], kFacturas);
        Rango("abrir", g_medidas[i].abrir);
        Rango("quick_check", g_medidas[i].rapida);
        Rango("integrity", g_medidas[i].completa);
    }
    // The ratio needs both files' figures.
    if (!g_medidas[0].abrir.empty() && !g_medidas[1].abrir.empty()) {
        // The ratio is the sum of both quick checks over the sum of both openings: openings of 120
        // and 80 ms with quick checks of 30 and 20 ms give 50 / 200 = 0.25.
        const double abrir = Mediana(g_medidas[0].abrir) + Mediana(g_medidas[1].abrir);
        const double rapida = Mediana(g_medidas[0].rapida) + Mediana(g_medidas[1].rapida);
        std::printf("\nboth files: opening %.1f ms, quick_check %.1f ms, ratio quick_check / opening %.2f\n", abrir,
                    rapida, rapida / abrir);
    }
    return 0;
}
