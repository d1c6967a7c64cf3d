// The database search for "|" (every row) over a firm of the size of the generation benchmark:
// 8,000 clients with five concepts and one incident each, 30,000 invoices of three lines. Prints
// the lines listed, the time and the peak memory.

#include "foundation/app_state.h"
#include "foundation/bases_datos.h"
#include "foundation/esquema.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "utilities/buscar_valor.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int kClientes = 8000;
constexpr int kFacturas = 30000;

// Reads the process's peak resident size (VmHWM) in kB, or -1 when the line is missing. substr(6)
// drops "VmHWM:", and stol skips the spaces and stops at " kB".
long PicoMemoriaKb()
{
    std::ifstream f("/proc/self/status");
    std::string linea;
    while (std::getline(f, linea))
        if (linea.rfind("VmHWM:", 0) == 0)
            return std::stol(linea.substr(6));
    return -1;
}

// Members are destroyed in reverse order, so the app and its open databases go before the
// temporary folder that holds their files is removed.
struct Firma {
    QTemporaryDir dir;
    std::unique_ptr<AppState> app = std::make_unique<AppState>();
};

std::unique_ptr<Firma> ConstruirFirma()
{
    auto f = std::make_unique<Firma>();
    const QString carpeta = f->dir.path() + QLatin1Char('/');
    // The key comes from the same AppState that later opens the databases, so the files are
    // created and reopened with one key.
    const QString clave = RutinasGen::ClaveBD(*f->app);
    Esquema::CrearBaseDatos(carpeta + QStringLiteral("GEN23.MDB"), clave, Esquema::TablasGeneral());
    Esquema::CrearBaseDatos(carpeta + QStringLiteral("QOX23.MDB"), clave, Esquema::TablasFacturas());
    // Both databases are opened into the app, because BuscarValor::Buscar reads through the
    // AppState and takes no paths.
    f->app->BDGeneral = std::make_shared<Database>(Database::open(carpeta + QStringLiteral("GEN23.MDB"), clave));
    f->app->BDFacturas = std::make_shared<Database>(Database::open(carpeta + QStringLiteral("QOX23.MDB"), clave));
    Database& g = *f->app->BDGeneral;
    Database& q = *f->app->BDFacturas;
    {
        // One transaction per database keeps the roughly 168,000 inserts to two commits.
        Transaction tg(g), tq(q);
        for (int i = 0; i < kClientes; ++i) {
            // Codes run from C00000 to C07999.
            const QString codigo = QStringLiteral("C%1").arg(i, 5, 10, QLatin1Char('0'));
            g.execute(QStringLiteral("INSERT INTO Contribuyentes (Codigo, Nif, Apellido1, Apellido2, Nombre, Domicilio, "
                                     "Poblacion, Provincia, PorcentajeIVA, PorcentajeRetencion, Notas, Apl3) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
                      {DbValue(codigo), DbValue(QStringLiteral("%1Z").arg(10000000 + i)),
                       DbValue(QStringLiteral("García")), DbValue(QStringLiteral("Muñoz")),
                       DbValue(QStringLiteral("Cliente %1").arg(i)), DbValue(QStringLiteral("Calle Mayor 1")),
                       DbValue(QStringLiteral("Logroño")), DbValue(QStringLiteral("La Rioja")),
                       DbValue(Currency::fromUnits(21)), DbValue(Currency::fromUnits(15)),
                       DbValue(QStringLiteral("Nota de prueba"))});
            for (int c = 0; c < 5; ++c)
                q.execute(QStringLiteral("INSERT INTO ConceptosCliente (Asesor, Codigo, Concepto, "
                                         "ImporteParticularConcepto, Periodicidad) VALUES (0, ?, ?, ?, 'M')"),
                          {DbValue(codigo), DbValue(QStringLiteral("C%1").arg(c)), DbValue(Currency::fromRaw(1234500))});
            // The incident's month cycles from 1 to 12 with the client's index.
            q.execute(QStringLiteral("INSERT INTO Incidencias (Asesor, Codigo, Concepto, FechaIncidencia, "
                                     "DescripcionConcepto, ImporteConcepto) VALUES (0, ?, 'I1', ?, 'Visita', ?)"),
                      {DbValue(codigo), DbValue(QDate(2023, 1 + i % 12, 1)), DbValue(Currency::fromUnits(30))});
        }
        for (int n = 1; n <= kFacturas; ++n) {
            // The code wraps with n % kClientes (n = 8000 gives C00000), so each client ends up
            // with 3 or 4 of the 30,000 invoices.
            const QString codigo = QStringLiteral("C%1").arg(n % kClientes, 5, 10, QLatin1Char('0'));
            q.execute(QStringLiteral("INSERT INTO Cabeceras (Asesor, CanalFactura, NumeroFactura, FechaFactura, Codigo, "
                                     "Nif, Apellido1, BaseImponible, CuotaIva, TotalFactura) "
                                     "VALUES (0, 'A', ?, ?, ?, '12345678Z', 'García', ?, ?, ?)"),
                      {DbValue(n), DbValue(QDate(2023, 1 + n % 12, 1 + n % 28)), DbValue(codigo),
                       DbValue(Currency::fromUnits(100)), DbValue(Currency::fromUnits(21)),
                       DbValue(Currency::fromUnits(121))});
            // Three lines per invoice, 90,000 lines in all.
            for (int l = 0; l < 3; ++l)
                q.execute(QStringLiteral("INSERT INTO Lineas (Asesor, Codigo, CanalFactura, NumeroFactura, FechaLinea, "
                                         "CodigoConcepto, DescripcionConcepto, Cantidad, Precio, ImporteConcepto) "
                                         "VALUES (0, ?, 'A', ?, ?, 'C1', 'Honorarios del mes', 1, ?, ?)"),
                          {DbValue(codigo), DbValue(n), DbValue(QDate(2023, 1 + n % 12, 1)),
                           DbValue(Currency::fromRaw(333333)), DbValue(Currency::fromRaw(333333))});
        }
        tq.commit();
        tg.commit();
    }
    return f;
}

void BM_BuscarTodo(benchmark::State& state)
{
    // Static, so the firm is built once on the first call and shared by all three repetitions. Its
    // construction falls outside the timed region.
    static std::unique_ptr<Firma> firma = ConstruirFirma();
    int lineas = 0;
    for (auto _ : state) {
        QElapsedTimer reloj;
        reloj.start();
        // Reset on each pass, so the counter reports the count of the last repetition.
        lineas = 0;
        BuscarValor::Sumidero s;
        s.Linea = [&](const QString& l) {
            benchmark::DoNotOptimize(l);
            ++lineas;
        };
        BuscarValor::Buscar(*firma->app, QStringLiteral("|"), s);
        state.SetIterationTime(static_cast<double>(reloj.nsecsElapsed()) / 1e9);
    }
    state.counters["lineas"] = lineas;
    // VmHWM is the whole process's peak, so it also includes building the firm.
    state.counters["pico_memoria_kb"] = static_cast<double>(PicoMemoriaKb());
}
BENCHMARK(BM_BuscarTodo)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // The Qt application object is created before any benchmark runs.
    QCoreApplication aplicacion(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
