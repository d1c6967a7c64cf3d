// Inserting invoice lines through the db layer against a bare prepared-statement loop on files
// with the same settings (keyed, rollback journal, synchronous FULL, the same table with its
// collation and size checks). Prints the time per row and the layer/bare ratio for each mode.

#include "platform/db/database.h"
#include "platform/db/detail/collation_weights.h"
#include "platform/db/transaction.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

const QString kKey = QStringLiteral("clave de prueba");
constexpr int kRowsInTransaction = 100000;
constexpr int kRowsAutocommit = 300;

TableDef lineas()
{
    TableDef t;
    t.name = "Lineas";
    t.fields << FieldDef::ofType("Asesor", JetType::Short) << FieldDef::text("Codigo", 9) << FieldDef::text("CanalFactura", 2)
             << FieldDef::ofType("NumeroFactura", JetType::Long) << FieldDef::ofType("FechaLinea", JetType::DateTime)
             << FieldDef::counter("ContadorLineas") << FieldDef::text("CodigoConcepto", 4)
             << FieldDef::memo("DescripcionConcepto") << FieldDef::ofType("Cantidad", JetType::Currency)
             << FieldDef::ofType("Precio", JetType::Currency) << FieldDef::ofType("ImporteConcepto", JetType::Currency)
             << FieldDef::ofType("ImporteSuplidos", JetType::Currency) << FieldDef::ofType("ImporteProvision", JetType::Currency)
             << FieldDef::text("AplicaRetencion", 2) << FieldDef::text("AplicaIva", 2);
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

Line lineFor(int i)
{
    return Line{QString::number(i / 3 % 5000).rightJustified(6, u'0'), QStringLiteral("A"),
                QStringLiteral("C%1").arg(i % 40, 3, 10, QLatin1Char('0')),
                QStringLiteral("Honorarios por asesoramiento fiscal, período %1").arg(i % 12 + 1),
                QStringLiteral("Sí"), QStringLiteral("No"), i / 3, QDate(2023, 1, 1).addDays(i % 365),
                Currency::fromUnits(1), Currency::fromCents(12050 + i % 100), Currency::fromCents(12050 + i % 100),
                Currency(), Currency()};
}

const QString kInsert = QStringLiteral(
    "INSERT INTO Lineas (Asesor, Codigo, CanalFactura, NumeroFactura, FechaLinea, CodigoConcepto, DescripcionConcepto, "
    "Cantidad, Precio, ImporteConcepto, ImporteSuplidos, ImporteProvision, AplicaRetencion, AplicaIva) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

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

void insertThroughExecute(Database& db, int first, int count)
{
    for (int i = first; i < first + count; ++i) {
        const Line l = lineFor(i);
        db.execute(kInsert, {0, l.codigo, l.canal, l.numero, l.fecha, l.concepto, l.descripcion, l.cantidad, l.precio,
                             l.importe, l.suplidos, l.provision, l.retencion, l.iva});
    }
}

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

sqlite3* openBare(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    const QByteArray k = kKey.toUtf8();
    sqlite3_key(db, k.constData(), int(k.size()));
    sqlite3_busy_timeout(db, 2000);
    sqlite3_create_collation_v2(db, "ES", SQLITE_UTF8, nullptr, collate, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
    return db;
}

void bindText(sqlite3_stmt* st, int i, const QString& s)
{
    const QByteArray u = s.toUtf8();
    sqlite3_bind_text(st, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

void insertBare(sqlite3* db, sqlite3_stmt* st, int first, int count)
{
    for (int i = first; i < first + count; ++i) {
        const Line l = lineFor(i);
        sqlite3_bind_int64(st, 1, 0);
        bindText(st, 2, l.codigo);
        bindText(st, 3, l.canal);
        sqlite3_bind_int64(st, 4, l.numero);
        bindText(st, 5, l.fecha.toString(Qt::ISODate));
        bindText(st, 6, l.concepto);
        bindText(st, 7, l.descripcion);
        sqlite3_bind_int64(st, 8, l.cantidad.raw());
        sqlite3_bind_int64(st, 9, l.precio.raw());
        sqlite3_bind_int64(st, 10, l.importe.raw());
        sqlite3_bind_int64(st, 11, l.suplidos.raw());
        sqlite3_bind_int64(st, 12, l.provision.raw());
        bindText(st, 13, l.retencion);
        bindText(st, 14, l.iva);
        if (sqlite3_step(st) != SQLITE_DONE)
            std::fprintf(stderr, "bare insert failed: %s\n", sqlite3_errmsg(db));
        sqlite3_reset(st);
    }
}

void setRows(benchmark::State& state, int rows)
{
    state.SetItemsProcessed(state.iterations() * rows);
    // Seconds per row (shown with an SI prefix: 6.4u is 6.4 microseconds).
    state.counters["time_per_row"] =
        benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// ---- Inside one transaction.
void BM_Layer_Execute_Transaction(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Fixture f;
        Database db = Database::open(f.path, kKey);
        state.ResumeTiming();
        Transaction t(db);
        insertThroughExecute(db, 0, kRowsInTransaction);
        t.commit();
    }
    setRows(state, kRowsInTransaction);
}

void BM_Layer_Recordset_Transaction(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Fixture f;
        Database db = Database::open(f.path, kKey);
        Recordset rs = db.openTable("Lineas");
        state.ResumeTiming();
        Transaction t(db);
        insertThroughRecordset(rs, 0, kRowsInTransaction);
        t.commit();
    }
    setRows(state, kRowsInTransaction);
}

void BM_Bare_Transaction(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Fixture f;
        sqlite3* db = openBare(f.path);
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        state.ResumeTiming();
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = kInsert.toUtf8();
        sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        insertBare(db, st, 0, kRowsInTransaction);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_finalize(st);
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
    setRows(state, kRowsInTransaction);
}

// ---- Autocommit: every row made durable on its own.
void BM_Layer_Execute_Autocommit(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Fixture f;
        Database db = Database::open(f.path, kKey);
        state.ResumeTiming();
        insertThroughExecute(db, 0, kRowsAutocommit);
    }
    setRows(state, kRowsAutocommit);
}

void BM_Layer_Recordset_Autocommit(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Fixture f;
        Database db = Database::open(f.path, kKey);
        Recordset rs = db.openTable("Lineas");
        state.ResumeTiming();
        insertThroughRecordset(rs, 0, kRowsAutocommit);
    }
    setRows(state, kRowsAutocommit);
}

void BM_Bare_Autocommit(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Fixture f;
        sqlite3* db = openBare(f.path);
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        state.ResumeTiming();
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = kInsert.toUtf8();
        sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        insertBare(db, st, 0, kRowsAutocommit);
        sqlite3_finalize(st);
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
    setRows(state, kRowsAutocommit);
}

BENCHMARK(BM_Bare_Transaction)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Layer_Execute_Transaction)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Layer_Recordset_Transaction)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Bare_Autocommit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Layer_Execute_Autocommit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Layer_Recordset_Autocommit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Keeps each run's time per row, then prints the ratios to the bare loop.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            const auto it = r.counters.find("time_per_row");
            if (it != r.counters.end())
                perRow[r.benchmark_name()] = it->second.value * 1e6;
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const char* mode : {"Transaction", "Autocommit"}) {
            const double bare = find(std::string("BM_Bare_") + mode);
            for (const char* path : {"Execute", "Recordset"}) {
                const double layer = find(std::string("BM_Layer_") + path + "_" + mode);
                if (bare > 0 && layer > 0)
                    std::printf("%-12s %-10s layer %8.3f us/row, bare %8.3f us/row, ratio %.2f\n", mode, path, layer,
                                bare, layer / bare);
            }
        }
    }

private:
    double find(const std::string& prefix) const
    {
        for (const auto& [name, value] : perRow) {
            if (name.rfind(prefix, 0) == 0)
                return value;
        }
        return 0;
    }
    std::map<std::string, double> perRow;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
