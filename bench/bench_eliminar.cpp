// The deletion of invoices by range ("Eliminación de facturas", option by series and number) on a
// billing database of 40,000 invoices of three lines (series A 1 to 30,000 and B 1 to 10,000):
// A 1 to 1,000 and A 1 to 30,000, each on a fresh copy of the file. Against it, a bare
// prepared-statement loop of the C API on another fresh copy, with the same key and settings, that
// runs the same statements (the range's headers read, then each invoice's lines and header
// deleted by its key) in one transaction, as the run does.
// Prints per range the run's time, the loop's, their ratio (goal: at most 1.5) and the rows left.

#include "foundation/app_state.h"
#include "foundation/bases_datos.h"
#include "foundation/esquema.h"
#include "invoicing/limites_facturas.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"

#include "bench/bench_apoyo.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kSerieA = 30000;
constexpr int kSerieB = 10000;
constexpr int kLineas = 3;
constexpr double kObjetivo = 1.5;

// Answers OK to the warning; any other message is a fault of the run.
class PrompterMudo : public Prompter {
public:
    // Texts with "ATENCION" (the deletion warning) or starting with "Se han eliminado" pass
    // silently. Any other text is printed to stderr, yet still answered Ok so that the run goes on
    // to its end.
    MsgAnswer ask(const MsgRequest& r) override
    {
        if (!r.text.contains(QStringLiteral("ATENCION")) && !r.text.startsWith(QStringLiteral("Se han eliminado")))
            std::fprintf(stderr, "message during the run: %s\n", qPrintable(r.text.left(200)));
        return MsgAnswer::Ok;
    }
    // Errors are only printed, so the run keeps going; a wrong result then shows up as different
    // rows left at the check against the loop.
    void reportError(const ErrorReport& r) override
    {
        std::fprintf(stderr, "error during the run: %d %s\n", r.number, qPrintable(r.description));
    }
    // Any dialog gets 0, the value QDialog treats as Rejected.
    int exec(QDialog&) override { return 0; }
};

// Shared by every round of both ranges: the temporary folder holds both files and is removed with
// the Entorno.
struct Entorno {
    QTemporaryDir dir;
    QString modelo;   // the filled file, never changed
    QString trabajo;  // the copy each round works on
    // The same key opens the file through Database and through the bare C API.
    QString clave;
};

// Builds the model file once: the firm's row, then 40,000 headers and 120,000 lines, all inside
// one transaction committed at the end.
std::unique_ptr<Entorno> Preparar()
{
    auto e = std::make_unique<Entorno>();
    // A local AppState, used only to get the database key.
    AppState app;
    e->clave = RutinasGen::ClaveBD(app);
    e->modelo = e->dir.filePath(QStringLiteral("modelo.mdb"));
    // Each round removes and recopies this path, so the model itself is never written after
    // Preparar.
    e->trabajo = e->dir.filePath(QStringLiteral("QOX23.MDB"));
    Esquema::CrearBaseDatos(e->modelo, e->clave, Esquema::TablasFacturas());
    Database bd = Database::open(e->modelo, e->clave);
    Transaction t(bd);
    // Firm 0 with series A and B and their next numbers, the count plus one: 30001 for A and 10001
    // for B.
    bd.execute(QStringLiteral("INSERT INTO Asesoria (Asesor, Nombre, CanalFactura1, NumeroFactura1, CanalFactura2, "
                              "NumeroFactura2) VALUES (0, 'Asesoria', 'A', ?, 'B', ?)"),
               {DbValue(kSerieA + 1), DbValue(kSerieB + 1)});
    const QString cabecera = QStringLiteral(
        "INSERT INTO Cabeceras (Asesor, CanalFactura, NumeroFactura, FechaFactura, Codigo, NombreEnvio, BaseImponible, "
        "TotalFactura) VALUES (0, ?, ?, ?, ?, ?, ?, ?)");
    const QString linea = QStringLiteral(
        "INSERT INTO Lineas (Asesor, Codigo, CanalFactura, NumeroFactura, FechaLinea, CodigoConcepto, "
        "DescripcionConcepto, ImporteConcepto, AplicaRetencion, AplicaIva) VALUES (0, ?, ?, ?, ?, ?, ?, ?, 'Sí', 'Sí')");
    // Series A first, numbered 1 to 30,000, then series B, numbered 1 to 10,000, each from its own
    // counter n.
    for (const auto& [canal, cuantas] : {std::pair{"A", kSerieA}, std::pair{"B", kSerieB}}) {
        for (int n = 1; n <= cuantas; ++n) {
            // Client codes repeat every 8,000 invoices and are padded to five digits, e.g. n =
            // 12345 gives 12345 % 8000 = 4345 and the code "C04345".
            const QString codigo = QStringLiteral("C%1").arg(n % 8000, 5, 10, QLatin1Char('0'));
            // Dates cycle through 365 days, so n = 365 falls on the same day as n = 0 would.
            const QDate fecha = QDate(2023, 1, 1).addDays(n % 365);
            bd.execute(cabecera, {DbValue(QString::fromLatin1(canal)), DbValue(n), DbValue(fecha), DbValue(codigo),
                                  DbValue(QStringLiteral("Cliente ") + codigo), DbValue(Currency::fromRaw(3000000)),
                                  DbValue(Currency::fromRaw(3630000))});
            // Every invoice gets the same three concepts, C1 to C3, each with the same amount.
            for (int l = 1; l <= kLineas; ++l)
                bd.execute(linea, {DbValue(codigo), DbValue(QString::fromLatin1(canal)), DbValue(n), DbValue(fecha),
                                   DbValue(QStringLiteral("C%1").arg(l)), DbValue(QStringLiteral("Concepto %1").arg(l)),
                                   DbValue(Currency::fromRaw(1000000))});
        }
    }
    t.commit();
    return e;
}

// QFile::copy does not overwrite an existing file, so the old copy is removed first. A failed copy
// is only printed.
void CopiaNueva(const Entorno& e)
{
    QFile::remove(e.trabajo);
    if (!QFile::copy(e.modelo, e.trabajo))
        std::fprintf(stderr, "the copy of the file failed\n");
}

// The rows left, as "headers+lines".
QString Quedan(Database& bd)
{
    // Both counts joined into one string, e.g. "40000+120000" on a fresh copy, and "39000+117000"
    // after A 1 to 1,000.
    return bd.scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM Cabeceras) || '+' || (SELECT COUNT(*) FROM Lineas)"))
        .toString();
}

// The run's statements through the C API: the range's headers read, then each invoice's lines and
// header deleted, then the firm's series and the series' highest number left read (and its counter
// brought back when the range took its last numbers), all in one immediate transaction.
double BucleDesnudo(const Entorno& e, int hasta)
{
    // Opened before the timer starts, so opening the file and preparing the statements are not
    // timed.
    sqlite3* db = BenchApoyo::AbrirDirecto(e.trabajo, e.clave);
    sqlite3_stmt *sel = nullptr, *lin = nullptr, *cab = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT CanalFactura, NumeroFactura FROM [Cabeceras] WHERE Asesor=0 AND CanalFactura=? AND "
                       "NumeroFactura BETWEEN ? AND ? ORDER BY CanalFactura, NumeroFactura",
                       -1, &sel, nullptr);
    sqlite3_prepare_v2(db, "DELETE FROM [Lineas] WHERE Asesor=0 AND CanalFactura=? AND NumeroFactura=?", -1, &lin,
                       nullptr);
    sqlite3_prepare_v2(db, "DELETE FROM [Cabeceras] WHERE Asesor=0 AND CanalFactura=? AND NumeroFactura=?", -1, &cab,
                       nullptr);
    // Statements for the closing step: the firm's series, the highest number left in a series, and
    // the counter update.
    sqlite3_stmt *serie = nullptr, *mayor = nullptr, *contador = nullptr;
    sqlite3_prepare_v2(db, "SELECT CanalFactura1, CanalFactura2 FROM [Asesoria] WHERE Asesor=0", -1, &serie, nullptr);
    sqlite3_prepare_v2(db, "SELECT MAX(NumeroFactura) FROM [Cabeceras] WHERE Asesor=0 AND CanalFactura=?", -1, &mayor,
                       nullptr);
    // The WHERE clause only ever lowers NumeroFactura1, to the bound value, and never raises it.
    sqlite3_prepare_v2(db, "UPDATE [Asesoria] SET NumeroFactura1=? WHERE Asesor=0 AND NumeroFactura1>?", -1, &contador,
                       nullptr);
    // A failed step is printed and its code returned. The read loop below ends on any code other
    // than SQLITE_ROW.
    auto paso = [&](sqlite3_stmt* st) {
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            std::fprintf(stderr, "bare step failed: %s\n", sqlite3_errmsg(db));
        return rc;
    };

    QElapsedTimer reloj;
    reloj.start();
    // IMMEDIATE takes the write lock at the start, so that every delete below runs inside this one
    // transaction.
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_bind_text(sel, 1, "A", 1, SQLITE_STATIC);
    sqlite3_bind_int64(sel, 2, 1);
    sqlite3_bind_int64(sel, 3, hasta);
    // Every key is read before any delete runs, so the select has finished before the table
    // changes under it.
    std::vector<std::pair<QByteArray, qint64>> claves;
    // The text is copied into a QByteArray at once, because the pointer from sqlite3_column_text
    // is only valid until the next step.
    while (paso(sel) == SQLITE_ROW)
        claves.emplace_back(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(sel, 0)),
                                       sqlite3_column_bytes(sel, 0)),
                            sqlite3_column_int64(sel, 1));
    for (const auto& [canal, numero] : claves) {
        // The lines are deleted first, then the header, for each invoice in key order.
        for (sqlite3_stmt* st : {lin, cab}) {
            // SQLITE_STATIC is enough here because canal lives in claves until the loop ends.
            sqlite3_bind_text(st, 1, canal.constData(), int(canal.size()), SQLITE_STATIC);
            sqlite3_bind_int64(st, 2, numero);
            paso(st);
            // The reset lets each statement be bound and stepped again for the next key.
            sqlite3_reset(st);
        }
    }
    paso(serie);
    sqlite3_bind_text(mayor, 1, "A", 1, SQLITE_STATIC);
    paso(mayor);
    // SQLite reads NULL as 0. If the range took all of A, MAX is NULL, so queda is 0.
    const qint64 queda = sqlite3_column_int64(mayor, 0);
    // The counter is only brought back when the last deleted number lies above every number left.
    // For 1 to 30,000: 30000 > 0, so the counter becomes 1. For 1 to 1,000: 1000 is not above
    // 30000, so nothing is updated.
    if (!claves.empty() && claves.back().second > queda) {
        sqlite3_bind_int64(contador, 1, queda + 1);
        sqlite3_bind_int64(contador, 2, queda + 1);
        paso(contador);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    // The time stops after COMMIT, so it includes writing the transaction to the file.
    const double segundos = reloj.nsecsElapsed() / 1e9;
    for (sqlite3_stmt* st : {sel, lin, cab, serie, mayor, contador})
        sqlite3_finalize(st);
    sqlite3_close(db);
    return segundos;
}

struct Medida {
    double eliminar = 0, bucle = 0;
    QString quedanRun, quedanBucle;
};
// Keyed by the range's last number; each repetition adds one Medida, and the map prints the ranges
// in ascending order.
std::map<int, std::vector<Medida>> gMedidas;

void BM_Eliminar(benchmark::State& state)
{
    // Static, so the 40,000-invoice model is built once and shared by both ranges and all
    // repetitions.
    static std::unique_ptr<Entorno> e = Preparar();
    const int hasta = static_cast<int>(state.range(0));
    using namespace LimitesFacturas;
    // The form's fields as the option by series and number reads them: series A to A, numbers 1 to
    // hasta.
    TextosCampos campos;
    campos[kCanal1] = campos[kCanal2] = QStringLiteral("A");
    campos[kNumero1] = QStringLiteral("1");
    campos[kNumero2] = QString::number(hasta);
    for (auto _ : state) {
        Medida m;
        CopiaNueva(*e);
        {
            // Scoped, so the app and its handle on the copy are dropped before the next CopiaNueva
            // removes and replaces that file.
            AppState app;
            app.setPrompter(std::make_unique<PrompterMudo>());
            app.BDFacturas = std::make_shared<Database>(Database::open(e->trabajo, e->clave));
            // The series are read before the timer, so only Eliminar itself is timed.
            const CanalesAsesoria canales = LeerCanales(*app.BDFacturas);
            QElapsedTimer reloj;
            reloj.start();
            Eliminar(app, Opcion::Canal, campos, canales);
            m.eliminar = reloj.nsecsElapsed() / 1e9;
            // The rows left are counted after the time is taken.
            m.quedanRun = Quedan(*app.BDFacturas);
        }
        CopiaNueva(*e);
        m.bucle = BucleDesnudo(*e, hasta);
        {
            Database bd = Database::open(e->trabajo, e->clave);
            m.quedanBucle = Quedan(bd);
        }
        // A mismatch marks the benchmark as failed, yet the round's numbers are still recorded
        // below.
        if (m.quedanRun != m.quedanBucle)
            state.SkipWithError("the run and the loop left different rows");
        // Only the run's time is the benchmark's own time; the loop's time and the ratio go to the
        // counters.
        state.SetIterationTime(m.eliminar);
        state.counters["eliminar_ms"] = m.eliminar * 1e3;
        state.counters["bucle_ms"] = m.bucle * 1e3;
        // The guard avoids a division by zero when the loop's time is 0.
        state.counters["ratio"] = m.bucle > 0 ? m.eliminar / m.bucle : 0;
        gMedidas[hasta].push_back(m);
    }
}

// Five repetitions of one round each for A 1 to 1,000 and for A 1 to 30,000; each round adds one
// Medida to gMedidas.
BENCHMARK(BM_Eliminar)->Arg(1000)->Arg(kSerieA)->Iterations(1)->Repetitions(5)->UseManualTime()->Unit(
    benchmark::kMillisecond);


}  // namespace

int main(int argc, char** argv)
{
    QTemporaryDir entorno;
    BenchApoyo::PrepararProceso(entorno, false);
    QGuiApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // When no benchmark ran, for example when a filter selected none, no table is printed.
    if (gMedidas.empty())
        return 0;
    std::printf("\n%-9s %12s %10s %7s %-10s %14s %14s\n", "facturas", "eliminar_ms", "bucle_ms", "ratio", "objetivo",
                "quedan", "quedan_bucle");
    for (const auto& [hasta, medidas] : gMedidas) {
        std::vector<double> eli, buc, rat;
        for (const Medida& m : medidas) {
            eli.push_back(m.eliminar * 1e3);
            buc.push_back(m.bucle * 1e3);
            // Each round's own ratio is kept, and their median is printed, not the ratio of the
            // two medians; e.g. ratios of 1.2, 1.4 and 1.3 print 1.30.
            rat.push_back(m.eliminar / m.bucle);
        }
        const double ratio = BenchApoyo::Mediana(rat);
        // The rows left are those of the last round only. Above the goal, the status reads LENTO.
        std::printf("%-9d %12.0f %10.0f %7.2f <=%.1f %-5s %14s %14s\n", hasta, BenchApoyo::Mediana(eli),
                    BenchApoyo::Mediana(buc), ratio, kObjetivo, ratio <= kObjetivo ? "ok" : "LENTO",
                    qPrintable(medidas.back().quedanRun), qPrintable(medidas.back().quedanBucle));
        // The range of each column over the rounds, times with no decimals and the ratio with two.
        std::printf("%-9s %12s %10s %7s\n", "  range", qPrintable(BenchApoyo::Rango(eli, 0)), qPrintable(BenchApoyo::Rango(buc, 0)),
                    qPrintable(BenchApoyo::Rango(rat, 2)));
    }
    std::printf("\nMedians of the rounds, and their range. eliminar_ms: \"&Eliminar\" by series and number, A 1 to the\n"
                "number shown (the warning answered OK), on a fresh copy of a file of %d invoices of %d lines;\n"
                "bucle_ms: the same statements (the range's headers read, each invoice's lines and header deleted\n"
                "by its key, the series' highest number left read and its counter brought back) by a bare C API\n"
                "loop in one transaction on another fresh copy; ratio = eliminar/bucle,\n"
                "the median of the rounds' own ratios (goal: at most %.1f); quedan: headers+lines left.\n",
                kSerieA + kSerieB, kLineas, kObjetivo);
    return 0;
}
