// Inserting invoice lines through the db layer (statements, and a table cursor) against a bare
// prepared-statement loop on files with the same settings (keyed, rollback journal, synchronous
// FULL, the same table with its collation and size checks), inside one transaction and in
// autocommit (every row made durable on its own).
//
// The cases are interleaved: each round runs the three paths once, on fresh files, in an order that
// turns from round to round, so that a drift of the disk's sync time touches them alike. Each side
// is timed from its first row to its last (the commit included), never its opening or closing.
// Prints, per mode and path, the median time per row over the rounds and, for the layer, the median
// of its per-round ratios to the bare loop with their range.

#include "platform/db/database.h"
#include "platform/db/detail/collation_weights.h"
#include "platform/db/transaction.h"

// Defined before the include so the SQLCipher header declares sqlite3_key.
#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const QString kKey = QStringLiteral("clave de prueba");

TableDef lineas()
{
    TableDef t;
    t.name = "Lineas";
    // ContadorLineas is a counter field; the inserts leave it out, so every row gets its value
    // from the table.
    t.fields << FieldDef::ofType("Asesor", JetType::Short) << FieldDef::text("Codigo", 9) << FieldDef::text("CanalFactura", 2)
             << FieldDef::ofType("NumeroFactura", JetType::Long) << FieldDef::ofType("FechaLinea", JetType::DateTime)
             << FieldDef::counter("ContadorLineas") << FieldDef::text("CodigoConcepto", 4)
             << FieldDef::memo("DescripcionConcepto") << FieldDef::ofType("Cantidad", JetType::Currency)
             << FieldDef::ofType("Precio", JetType::Currency) << FieldDef::ofType("ImporteConcepto", JetType::Currency)
             << FieldDef::ofType("ImporteSuplidos", JetType::Currency) << FieldDef::ofType("ImporteProvision", JetType::Currency)
             << FieldDef::text("AplicaRetencion", 2) << FieldDef::text("AplicaIva", 2);
    // The Principal index spans Asesor, CanalFactura, NumeroFactura and ContadorLineas, so each
    // insert also updates this index.
    t.indexes << IndexDef{"Principal",
                          {{"Asesor", false}, {"CanalFactura", false}, {"NumeroFactura", false}, {"ContadorLineas", false}},
                          false, false, false};
    return t;
}

// One invoice line's values, made the same way for every path.
struct Line {
    QString codigo, canal, concepto, descripcion, retencion, iva;
    int numero;
    QDate fecha;
    Currency cantidad, precio, importe, suplidos, provision;
};

// The same i always yields the same values on every path. Three consecutive rows share invoice
// number i / 3, as lines of one invoice. The client is i / 3 % 5000, padded to six digits (i = 7
// gives "000002"). Concepts run C000 to C039, the date is day i % 365 of 2023, and price and
// amount are 120.50 plus i % 100 cents.
Line lineFor(int i)
{
    return Line{QString::number(i / 3 % 5000).rightJustified(6, u'0'), QStringLiteral("A"),
                QStringLiteral("C%1").arg(i % 40, 3, 10, QLatin1Char('0')),
                QStringLiteral("Honorarios por asesoramiento fiscal, período %1").arg(i % 12 + 1),
                QStringLiteral("Sí"), QStringLiteral("No"), i / 3, QDate(2023, 1, 1).addDays(i % 365),
                Currency::fromUnits(1), Currency::fromCents(12050 + i % 100), Currency::fromCents(12050 + i % 100),
                Currency(), Currency()};
}

// Fourteen placeholders, bound by position in this column order; ContadorLineas is left out so the
// table assigns it.
const QString kInsert = QStringLiteral(
    "INSERT INTO Lineas (Asesor, Codigo, CanalFactura, NumeroFactura, FechaLinea, CodigoConcepto, DescripcionConcepto, "
    "Cantidad, Precio, ImporteConcepto, ImporteSuplidos, ImporteProvision, AplicaRetencion, AplicaIva) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

// Each Fixture is a new directory holding a new file with an empty Lineas table, so no path ever
// inserts into a file another path has written.
struct Fixture {
    QTemporaryDir dir;
    QString path;
    Fixture()
    {
        path = dir.filePath("QOX23.MDB");
        Database db = Database::create(path, kKey);
        db.createTable(lineas());
    }
};

// Each row goes through the layer's execute with the same statement text and a list of fourteen
// values.
void insertThroughExecute(Database& db, int first, int count)
{
    for (int i = first; i < first + count; ++i) {
        const Line l = lineFor(i);
        db.execute(kInsert, {0, l.codigo, l.canal, l.numero, l.fecha, l.concepto, l.descripcion, l.cantidad, l.precio,
                             l.importe, l.suplidos, l.provision, l.retencion, l.iva});
    }
}

// Each row goes through the cursor: a new record, fourteen fields set by name, then update to
// write it.
void insertThroughRecordset(Recordset& rs, int first, int count)
{
    for (int i = first; i < first + count; ++i) {
        const Line l = lineFor(i);
        rs.addNew();
        rs.setField("Asesor", 0);
        rs.setField("Codigo", l.codigo);
        rs.setField("CanalFactura", l.canal);
        rs.setField("NumeroFactura", l.numero);
        rs.setField("FechaLinea", l.fecha);
        rs.setField("CodigoConcepto", l.concepto);
        rs.setField("DescripcionConcepto", l.descripcion);
        rs.setField("Cantidad", l.cantidad);
        rs.setField("Precio", l.precio);
        rs.setField("ImporteConcepto", l.importe);
        rs.setField("ImporteSuplidos", l.suplidos);
        rs.setField("ImporteProvision", l.provision);
        rs.setField("AplicaRetencion", l.retencion);
        rs.setField("AplicaIva", l.iva);
        rs.update();
    }
}

// ---- The bare loop: the C API on a connection opened the same way.
int collate(void*, int na, const void* a, int nb, const void* b) { return CollationWeights::compareUtf8(a, na, b, nb); }

// The first read of the schema is left to timePath, so it can happen before the clock starts.
sqlite3* openBare(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    const QByteArray k = kKey.toUtf8();
    sqlite3_key(db, k.constData(), int(k.size()));
    sqlite3_busy_timeout(db, 2000);
    sqlite3_create_collation_v2(db, "ES", SQLITE_UTF8, nullptr, collate, nullptr);
    // Rollback journal and full sync make each commit wait for the disk, which dominates the
    // autocommit mode.
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
    return db;
}

// The bare loop writes each row's texts as UTF-8 into one stack buffer and binds them without a
// copy: no allocation beyond making the row's values.
void insertBare(sqlite3* db, sqlite3_stmt* st, int first, int count)
{
    // One encoder serves every row.
    QStringEncoder utf8(QStringConverter::Utf8);
    for (int i = first; i < first + count; ++i) {
        const Line l = lineFor(i);
        // SQLITE_STATIC binds the bytes in place without a copy, so the buffer must hold them
        // until sqlite3_step has run; the reset at the end of each row releases them before the
        // buffer is refilled.
        char buffer[2048];
        char* p = buffer;
        const auto bindText = [&](int at, QStringView text) {
            char* start = p;
            p = utf8.appendToBuffer(p, text);
            sqlite3_bind_text(st, at, start, int(p - start), SQLITE_STATIC);
        };
        bindText(2, l.codigo);
        bindText(3, l.canal);
        {
            char* start = p;
            // The date is bound as ISO text, e.g. "2023-01-08": ten characters plus the terminator
            // fit the eleven allowed, and p advances by ten, so the terminator is not bound.
            p += std::snprintf(p, 11, "%04d-%02d-%02d", l.fecha.year(), l.fecha.month(), l.fecha.day());
            sqlite3_bind_text(st, 5, start, int(p - start), SQLITE_STATIC);
        }
        bindText(6, l.concepto);
        bindText(7, l.descripcion);
        bindText(13, l.retencion);
        bindText(14, l.iva);
        // Asesor is always 0; the amounts are bound as the raw integers of their Currency values.
        sqlite3_bind_int64(st, 1, 0);
        sqlite3_bind_int64(st, 4, l.numero);
        sqlite3_bind_int64(st, 8, l.cantidad.raw());
        sqlite3_bind_int64(st, 9, l.precio.raw());
        sqlite3_bind_int64(st, 10, l.importe.raw());
        sqlite3_bind_int64(st, 11, l.suplidos.raw());
        sqlite3_bind_int64(st, 12, l.provision.raw());
        // A failed row is reported and the loop goes on; the reset is needed either way before the
        // statement can run again.
        if (sqlite3_step(st) != SQLITE_DONE)
            std::fprintf(stderr, "bare insert failed: %s\n", sqlite3_errmsg(db));
        sqlite3_reset(st);
    }
}

// Path order is the index used in kPathNames, in times[] and in each mode's round vectors: 0 is
// the bare loop, and the ratios divide by it.
enum class Path { Bare, Execute, Recordset };
constexpr Path kPaths[] = {Path::Bare, Path::Execute, Path::Recordset};
const char* const kPathNames[] = {"bare", "layer (execute)", "layer (cursor)"};

// One path on a fresh file: seconds from the first row to the last (commit included).
double timePath(Path path, bool transaction, int rows)
{
    // Each call builds a new file, so every path in every round starts from an empty table.
    Fixture f;
    QElapsedTimer clock;
    double seconds = 0;
    if (path == Path::Bare) {
        sqlite3* db = openBare(f.path);
        // Reading the schema before the clock starts keeps the key work out of the measurement.
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        // The bare path's clock includes its statement preparation.
        clock.start();
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = kInsert.toUtf8();
        sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        // BEGIN IMMEDIATE takes the write lock before the first row.
        if (transaction)
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        insertBare(db, st, 0, rows);
        if (transaction)
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        seconds = clock.nsecsElapsed() / 1e9;
        sqlite3_finalize(st);
        sqlite3_close(db);
        return seconds;
    }
    // Opening the layer's connection is not timed, and neither is opening the cursor below.
    Database db = Database::open(f.path, kKey);
    if (path == Path::Execute) {
        clock.start();
        std::unique_ptr<Transaction> t;
        // Without a Transaction each row commits on its own, making every row a durable commit.
        if (transaction)
            t = std::make_unique<Transaction>(db);
        insertThroughExecute(db, 0, rows);
        if (t)
            t->commit();
        seconds = clock.nsecsElapsed() / 1e9;
    } else {
        Recordset rs = db.openTable("Lineas");
        clock.start();
        std::unique_ptr<Transaction> t;
        if (transaction)
            t = std::make_unique<Transaction>(db);
        insertThroughRecordset(rs, 0, rows);
        if (t)
            t->commit();
        seconds = clock.nsecsElapsed() / 1e9;
    }
    db.close();
    return seconds;
}

struct Mode {
    const char* name;
    bool transaction;
    int rows;
};
// Autocommit uses only 500 rows because every row waits for its own sync; the 20,000 rows run
// inside one transaction.
const Mode kModes[] = {{"Transaction", true, 20000}, {"Autocommit", false, 500}};

// Per mode: each path's time per row (seconds) in each round.
std::map<std::string, std::array<std::vector<double>, 3>> gRounds;

// One round per iteration: all three paths on fresh files, recorded per row into this mode's
// vectors.
void BM_Round(benchmark::State& state)
{
    const Mode& mode = kModes[state.range(0)];
    auto& rounds = gRounds[mode.name];
    for (auto _ : state) {
        // The round number is the count of rounds already stored for this mode, which also keeps
        // growing across repetitions.
        const std::size_t round = rounds[0].size();
        double times[3] = {};
        for (std::size_t k = 0; k < 3; ++k) {
            // The starting path turns with the round: round 0 runs bare, execute, cursor; round 1
            // runs execute, cursor, bare; round 2 runs cursor, bare, execute.
            const std::size_t p = (round + k) % 3;
            times[p] = timePath(kPaths[p], mode.transaction, mode.rows);
        }
        for (std::size_t p = 0; p < 3; ++p)
            rounds[p].push_back(times[p] / mode.rows);
        // The manual time reported to the library is the sum of the three paths' times.
        state.SetIterationTime(times[0] + times[1] + times[2]);
        state.counters["bare_us_row"] = times[0] / mode.rows * 1e6;
        // Ratios of each layer path to the bare loop of the same round.
        state.counters["ratio_execute"] = times[1] / times[0];
        state.counters["ratio_cursor"] = times[2] / times[0];
    }
    state.SetLabel(mode.name);
}
// One iteration per repetition gives five rounds in a transaction and seven in autocommit.
BENCHMARK(BM_Round)->Arg(0)->Iterations(1)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->ReportAggregatesOnly(false);
BENCHMARK(BM_Round)->Arg(1)->Iterations(1)->Repetitions(7)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->ReportAggregatesOnly(false);

// Works on a copy; returns 0 when empty and averages the two middle values for an even count, e.g.
// {1, 3, 4, 9} gives 3.5.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    if (v.empty())
        return 0;
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void printSummary()
{
    std::printf("\n%-12s %-16s %7s %12s %14s %9s %13s\n", "mode", "path", "rounds", "us/row", "us/row range",
                "ratio", "ratio range");
    for (const Mode& mode : kModes) {
        const auto it = gRounds.find(mode.name);
        if (it == gRounds.end())
            continue;
        const auto& rounds = it->second;
        for (std::size_t p = 0; p < 3; ++p) {
            std::vector<double> us, ratios;
            for (std::size_t r = 0; r < rounds[p].size(); ++r) {
                us.push_back(rounds[p][r] * 1e6);
                // Each round's time is divided by the bare time of that same round, so the bare
                // row's ratios are all 1.
                ratios.push_back(rounds[p][r] / rounds[0][r]);
            }
            const auto [lo, hi] = std::minmax_element(us.begin(), us.end());
            const auto [rlo, rhi] = std::minmax_element(ratios.begin(), ratios.end());
            char range[40], ratio[16] = "", ratioRange[40] = "";
            std::snprintf(range, sizeof range, "%.2f-%.2f", *lo, *hi);
            // The bare row leaves its ratio columns blank.
            if (p > 0) {
                std::snprintf(ratio, sizeof ratio, "%.2f", median(ratios));
                std::snprintf(ratioRange, sizeof ratioRange, "%.2f-%.2f", *rlo, *rhi);
            }
            std::printf("%-12s %-16s %7zu %12.2f %14s %9s %13s\n", mode.name, kPathNames[p], us.size(),
                        median(us), range, ratio, ratioRange);
        }
    }
    std::printf("(%d rows a round inside one transaction, %d in autocommit; ratio: the median of the rounds' own\n"
                " layer/bare ratios)\n",
                kModes[0].rows, kModes[1].rows);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Printed after every benchmark has run, from the rounds stored in gRounds.
    printSummary();
    benchmark::Shutdown();
    return 0;
}
