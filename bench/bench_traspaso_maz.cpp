// The transfer of invoices to the estimates-and-VAT program: 8,000 clients with one invoice each
// (distinct tax ids, one series) staged and transferred into an empty MAZ23.MDB made from its
// model, then staged and transferred again (the repeat question answered Yes: every invoice written
// again, every customer found). Against it, a bare prepared-statement loop of the C API on another
// copy of the empty model, with the same key and settings, runs the first transfer's statements in
// its order and transaction, its reads timed with it: the staged invoices, the sibling's invoices
// under the code (before and under the lock), its customers; the customer and income-row inserts.
// Each round also injects a failure at invoice 4,000 of a transfer into a third copy and checks
// that a dump of the file is unchanged afterwards.
// Prints the staging and transfer times, the time per invoice, the repeated transfer, the bare
// loop, the ratio transfer / loop (goal: at most 2; transfer under 5 seconds) and the peak memory.

#include "foundation/app_state.h"
#include "foundation/bases_datos.h"
#include "foundation/esquema.h"
#include "foundation/rutinas_gen_tablas.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "utilities/esquema_maz.h"
#include "utilities/traspaso_maz.h"

#include "bench/bench_apoyo.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kClientes = 8000;
constexpr int kFallo = 4000;

using BenchApoyo::LeerStatusKb;

// Answers Yes to the repeat question and counts the error reports.
class PrompterMudo : public Prompter {
public:
    MsgAnswer ask(const MsgRequest& r) override
    {
        ++preguntas;
        return r.buttons == MsgButtons::YesNo ? MsgAnswer::Yes : MsgAnswer::Ok;
    }
    void reportError(const ErrorReport&) override { ++errores; }
    int exec(QDialog&) override { return 0; }
    int preguntas = 0;
    int errores = 0;
};

struct Entorno {
    QTemporaryDir dir;
    std::unique_ptr<AppState> app;
    PrompterMudo* prompter = nullptr;
    QString modeloMaz;
};

QString Nif(int i) { return QStringLiteral("%1T").arg(10000000 + i, 8, 10, QLatin1Char('0')); }

std::unique_ptr<Entorno> Preparar()
{
    auto e = std::make_unique<Entorno>();
    const QString raiz = e->dir.path() + QLatin1Char('/');
    qputenv("FENDRAL_WINDOWS_DIR", (raiz + "windows/").toUtf8());
    qputenv("FENDRAL_TEMP_DIR", (raiz + "temp/").toUtf8());
    QDir().mkpath(raiz + "windows");
    QDir().mkpath(raiz + "temp");
    QFile::setPermissions(raiz + "temp", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    e->app = std::make_unique<AppState>();
    auto p = std::make_unique<PrompterMudo>();
    e->prompter = p.get();
    e->app->setPrompter(std::move(p));
    AppState& app = *e->app;
    app.PathAplicacion = raiz + "programa/";
    app.PathDatos = raiz + "Datos/";
    QDir().mkpath(app.PathAplicacion + "2023");
    QDir().mkpath(app.PathDatos);
    const QString clave = RutinasGen::ClaveBD(app);
    e->modeloMaz = app.PathAplicacion + "2023/_MAZ23.MDB";
    Esquema::CrearBaseDatos(e->modeloMaz, RutinasGen::ClaveBDPredeterminada(), EsquemaMaz::Tablas());
    Esquema::CrearBaseDatos(app.PathDatos + "QOX23.MDB", clave, Esquema::TablasFacturas());
    app.BDFacturas = std::make_shared<Database>(Database::open(app.PathDatos + "QOX23.MDB", clave));
    RutinasGen::AbrirBDTemp(app, RutinasGen::RutaBDTemporal(app), app.BDTemporal);

    Transaction t(*app.BDFacturas);
    const QStringList apellidos{"García", "Fernández", "González", "Rodríguez", "López", "Martínez", "Pérez"};
    for (int i = 1; i <= kClientes; ++i) {
        const QDate fecha = QDate(2023, 1, 1).addDays(i % 360);
        app.BDFacturas->execute(
            QStringLiteral("INSERT INTO [Cabeceras] (Asesor, CanalFactura, NumeroFactura, FechaFactura, Codigo, Nif, "
                           "Apellido1, Apellido2, Nombre, Domicilio, Numero, CodigoPostal, Poblacion, Provincia, "
                           "Telefono, BaseIva, PorcentajeIVA, CuotaIva, Retencion, TotalFactura) VALUES (0, 'A', ?, "
                           "?, ?, ?, ?, 'Sánchez', 'María', 'Calle Mayor', '12', '26001', 'Logroño', 'La Rioja', "
                           "'941000000', ?, ?, ?, ?, ?)"),
            {DbValue(i), DbValue(fecha), DbValue(QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'))),
             DbValue(Nif(i)), DbValue(apellidos[i % apellidos.size()]), DbValue(Currency::fromUnits(100 + i % 50)),
             DbValue(Currency::fromUnits(21)), DbValue(Currency::fromCents(2100 + 21 * (i % 50))),
             DbValue(Currency::fromUnits(15)), DbValue(Currency::fromUnits(106 + i % 50))});
    }
    t.commit();
    return e;
}

// A fresh MAZ23.MDB made from the model (the previous one removed).
void SiblingVacio(const AppState& app)
{
    QFile::remove(TraspasoMaz::RutaBDMaz(app));
    TraspasoMaz::PrepararBDMaz(app, TraspasoMaz::RutaBDMaz(app));
}

QByteArray Volcado(Database& maz)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const TableDef& t : EsquemaMaz::Tablas())
        maz.forEachRow(QStringLiteral("SELECT * FROM [%1] ORDER BY rowid").arg(t.name), {}, [&](const Recordset& r) {
            for (int i = 0; i < r.fieldCount(); ++i)
                h.addData(r.field(i).toString().toUtf8() + '|');
            return true;
        });
    return h.result();
}

// ---- The bare loop: the transfer's statements by the C API, in its order and transaction, its
// reads timed with it: the staged invoices, the sibling's invoices under the code (before the
// lock and again under it), its customers; then per invoice a customer when its tax id is new and
// the income row with every field of Movimientos. Nothing else: no fold, no conversion, no check.

using BenchApoyo::Fila;
using BenchApoyo::Valor;

// The staged columns the transfer writes: the invoice, the customer's tax id and names, the address.
const char* const kStaged[] = {"Serie", "NumeroFactura", "FechaFactura", "BaseIva", "PorcentajeIVA", "CuotaIva",
                               "TotalFactura", "Retencion", "NifClienteProveedor", "Apellido1", "Apellido2", "Nombre",
                               "Siglas", "Domicilio", "Numero", "Escalera", "Piso", "Puerta", "CodigoPostal",
                               "Poblacion", "Provincia", "Telefono"};
enum { SSerie, SNumero, SFecha, SBase, SPorcentaje, SCuota, STotal, SRet, SNif, SAp1, SAp2, SNom, SDireccion };
constexpr int kColumnasDireccion = 10;

Valor Texto(const QByteArray& t)
{
    Valor v;
    v.tipo = SQLITE_TEXT;
    v.t = t;
    return v;
}

Valor Entero(std::int64_t i)
{
    Valor v;
    v.tipo = SQLITE_INTEGER;
    v.i = i;
    return v;
}

sqlite3_stmt* Preparar(sqlite3* db, const QByteArray& sql)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "bare prepare failed: %s\n", sqlite3_errmsg(db));
    return st;
}

// The rows of a query on a code, each as its values.
std::vector<Fila> Leer(sqlite3* db, const QByteArray& sql, int columnas, const QByteArray& codigo = {})
{
    std::vector<Fila> filas;
    sqlite3_stmt* st = Preparar(db, sql);
    if (!codigo.isNull())
        sqlite3_bind_text(st, 1, codigo.constData(), int(codigo.size()), SQLITE_STATIC);
    while (sqlite3_step(st) == SQLITE_ROW)
        filas.push_back(BenchApoyo::LeerFila(st, columnas));
    sqlite3_finalize(st);
    return filas;
}

void Paso(sqlite3* db, sqlite3_stmt* st, const Fila& f)
{
    BenchApoyo::Enlazar(st, f);
    if (sqlite3_step(st) != SQLITE_DONE)
        std::fprintf(stderr, "bare step failed: %s\n", sqlite3_errmsg(db));
    sqlite3_reset(st);
}

// Returns the time and sets `escritas` to the income rows written.
double BucleDesnudo(const QString& ruta, const QString& clave, const QString& rutaTemporal, int* escritas)
{
    // The connections are open before, as the window has them (not timed in either).
    sqlite3* db = BenchApoyo::AbrirDirecto(ruta, clave);
    sqlite3* temporal = nullptr;
    sqlite3_open_v2(QFile::encodeName(rutaTemporal).constData(), &temporal, SQLITE_OPEN_READONLY, nullptr);

    // Movimientos as the transfer writes it: every field but the counter, those it does not set
    // with the values a new record starts with.
    QStringList columnas;
    Fila plantilla;
    for (const TableDef& t : EsquemaMaz::Tablas()) {
        if (t.name != QLatin1String("Movimientos"))
            continue;
        for (const FieldDef& f : t.fields) {
            if (f.isCounter())
                continue;
            columnas << f.name;
            const auto v = RutinasGen::ValorNuloCampo(f);
            plantilla.push_back(!v ? Valor() : v->kind() == DbValue::Kind::Text ? Texto(v->toString().toUtf8())
                                                                                 : Entero(v->toInt64()));
        }
    }
    auto posicion = [&](const char* nombre) { return columnas.indexOf(QString::fromLatin1(nombre), 0); };
    const QByteArray si = QStringLiteral("Sí").toUtf8(), codigo("MAZ1");
    plantilla[posicion("Codigo")] = Texto(codigo);
    plantilla[posicion("TipoActividad")] = Texto("D");
    plantilla[posicion("NumeroActividad")] = Entero(1);
    plantilla[posicion("TipoIG")] = Texto("I");
    plantilla[posicion("NumConcepto")] = Entero(1);
    plantilla[posicion("Concepto")] = Texto("Honorarios");
    plantilla[posicion("ClaseMov")] = Texto("+");
    plantilla[posicion("Comentario")] = Texto("Trimestre");
    plantilla[posicion("RegimenIVA")] = Texto("G");
    for (const char* c : {"IvaDeducible1", "IvaDeducible2", "IvaDeducible3", "IRPF1", "IRPF2", "IRPF3", "C3471",
                          "C3472", "C3473"})
        plantilla[posicion(c)] = Texto(si);
    const int pFecha = posicion("Fecha"), pFechaFactura = posicion("FechaFactura"), pImporte = posicion("ImporteFactura"),
              pSerie = posicion("SerieFactura"), pNumero = posicion("NumeroFactura"),
              pBase = posicion("BaseImponible1"), pPorcentaje = posicion("PorcentajeIva1"),
              pRetencion = posicion("Retencion"), pCuota = posicion("CuotaIva1"), pNif = posicion("NifClienteProveedor"),
              pContador = posicion("ContadorClienteProveedor");
    QStringList staged;
    for (const char* c : kStaged)
        staged << QString::fromLatin1(c);
    const QByteArray leerStaged =
        QStringLiteral("SELECT %1 FROM [TraspasoMov3] ORDER BY Contador").arg(staged.join(QStringLiteral(", "))).toUtf8();
    const QByteArray leerFacturas("SELECT SerieFactura, NumeroFactura FROM [Movimientos] WHERE Codigo = ?");

    QElapsedTimer reloj;
    reloj.start();
    const std::vector<Fila> filas = Leer(temporal, leerStaged, int(std::size(kStaged)));
    const std::vector<Fila> vistas = Leer(db, leerFacturas, 2, codigo);
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    const std::vector<Fila> ahora = Leer(db, leerFacturas, 2, codigo);
    std::map<QByteArray, std::int64_t> clientes;
    for (const Fila& f : Leer(db,
                              "SELECT NIF, Contador FROM [ClientesProveedores] WHERE Codigo = ? AND NIF IS NOT NULL "
                              "ORDER BY Contador",
                              2, codigo))
        clientes.emplace(f[0].t, f[1].i);
    sqlite3_stmt* cli = Preparar(db, "INSERT INTO [ClientesProveedores] (Codigo, NIF, Nombre, Siglas, Domicilio, Numero, "
                                     "Escalera, Piso, Puerta, CodigoPostal, Poblacion, Provincia, Telefono, Metalico) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    sqlite3_stmt* mov = Preparar(db, QStringLiteral("INSERT INTO [Movimientos] ([%1]) VALUES (?%2)")
                                         .arg(columnas.join(QStringLiteral("],[")),
                                              QStringLiteral(",?").repeated(columnas.size() - 1))
                                         .toUtf8());
    Fila movimiento = plantilla;
    Fila cliente(3 + kColumnasDireccion + 1);
    cliente[0] = Texto(codigo);
    cliente.back() = Texto(si);
    int n = 0;
    for (const Fila& f : filas) {
        std::int64_t contador = 0;
        if (const auto it = clientes.find(f[SNif].t); it != clientes.end()) {
            contador = it->second;
        } else {
            cliente[1] = f[SNif];
            cliente[2] = Texto(f[SAp1].t + ' ' + f[SAp2].t + ' ' + f[SNom].t);
            for (int c = 0; c < kColumnasDireccion; ++c)
                cliente[3 + c] = f[SDireccion + c];
            Paso(db, cli, cliente);
            contador = sqlite3_last_insert_rowid(db);
            clientes.emplace(f[SNif].t, contador);
        }
        movimiento[pFecha] = movimiento[pFechaFactura] = f[SFecha];
        movimiento[pImporte] = f[STotal];
        movimiento[pSerie] = f[SSerie];
        movimiento[pNumero] = f[SNumero];
        movimiento[pBase] = f[SBase];
        movimiento[pPorcentaje] = f[SPorcentaje];
        movimiento[pRetencion] = f[SRet];
        movimiento[pCuota] = f[SCuota];
        movimiento[pNif] = f[SNif];
        movimiento[pContador] = Entero(contador);
        Paso(db, mov, movimiento);
        ++n;
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "bare commit failed: %s\n", sqlite3_errmsg(db));
    const double segundos = reloj.nsecsElapsed() / 1e9;
    benchmark::DoNotOptimize(vistas.size() + ahora.size());
    sqlite3_finalize(cli);
    sqlite3_finalize(mov);
    sqlite3_close(temporal);
    sqlite3_close(db);
    *escritas = n;
    return segundos;
}

struct Medida {
    double staging = 0, traspaso = 0, repetido = 0, bucle = 0, picoMb = 0;
    int escritas = 0, clientesNuevos = 0, repetidas = 0, escritasBucle = 0;
    bool falloIntacto = false;
};

std::vector<Medida> medidas;

void BM_TraspasoMaz(benchmark::State& state)
{
    static std::unique_ptr<Entorno> e = Preparar();
    AppState& app = *e->app;
    const TraspasoMaz::DatosTraspaso datos{QStringLiteral("MAZ1"), 1, 1, QStringLiteral("Honorarios"),
                                           QStringLiteral("Trimestre")};
    for (auto _ : state) {
        Medida m;
        SiblingVacio(app);
        QElapsedTimer reloj;
        reloj.start();
        const int filas = TraspasoMaz::VerFacturas(app, QStringLiteral("MAZ1"), TraspasoMaz::RangoDeCampos("a", "", ""));
        m.staging = reloj.nsecsElapsed() / 1e9;
        if (filas != kClientes)
            std::fprintf(stderr, "staged %d invoices\n", filas);

        {
            Database maz = TraspasoMaz::AbrirBDMaz(app);
            reloj.restart();
            const TraspasoMaz::ResultadoTraspaso r = TraspasoMaz::Traspasar(app, maz, datos);
            m.traspaso = reloj.nsecsElapsed() / 1e9;
            m.escritas = r.Escritas;
            m.clientesNuevos = r.ClientesNuevos;

            TraspasoMaz::VerFacturas(app, QStringLiteral("MAZ1"), TraspasoMaz::RangoDeCampos("a", "", ""));
            reloj.restart();
            const TraspasoMaz::ResultadoTraspaso r2 = TraspasoMaz::Traspasar(app, maz, datos);
            m.repetido = reloj.nsecsElapsed() / 1e9;
            m.repetidas = r2.Escritas;
        }
        m.picoMb = LeerStatusKb("VmHWM") / 1024.0;

        // The bare loop on another empty copy, from the same staged invoices.
        SiblingVacio(app);
        m.bucle = BucleDesnudo(TraspasoMaz::RutaBDMaz(app), RutinasGen::ClaveBD(app), RutinasGen::RutaBDTemporal(app),
                               &m.escritasBucle);

        // A failure at invoice 4,000 leaves the file as it was.
        SiblingVacio(app);
        {
            Database maz = TraspasoMaz::AbrirBDMaz(app);
            maz.execute(QStringLiteral("CREATE TRIGGER fallo BEFORE INSERT ON [Movimientos] WHEN (SELECT COUNT(*) "
                                       "FROM [Movimientos]) >= %1 BEGIN SELECT RAISE(ABORT, 'fallo'); END")
                            .arg(kFallo - 1));
            const QByteArray antes = Volcado(maz);
            const int errores = e->prompter->errores;
            const bool correcto = TraspasoMaz::Traspasar(app, maz, datos).Correcto;
            m.falloIntacto = !correcto && e->prompter->errores == errores + 1 && Volcado(maz) == antes;
        }

        state.SetIterationTime(m.traspaso);
        state.counters["staging_ms"] = m.staging * 1e3;
        state.counters["traspaso_ms"] = m.traspaso * 1e3;
        state.counters["bucle_ms"] = m.bucle * 1e3;
        state.counters["ratio"] = m.bucle > 0 ? m.traspaso / m.bucle : 0;
        medidas.push_back(m);
    }
}

BENCHMARK(BM_TraspasoMaz)->Iterations(1)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);

double Mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication aplicacion(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (medidas.empty())
        return 0;
    auto col = [](auto campo) {
        std::vector<double> v;
        for (const Medida& m : medidas)
            v.push_back(campo(m));
        return v;
    };
    const auto tras = col([](const Medida& m) { return m.traspaso; });
    const auto buc = col([](const Medida& m) { return m.bucle; });
    const auto rat = col([](const Medida& m) { return m.traspaso / m.bucle; });
    std::printf("\n%-8s %10s %11s %12s %11s %9s %7s %8s %10s %9s %9s %12s\n", "facturas", "staging_ms",
                "traspaso_ms", "ms/factura", "repetido_ms", "bucle_ms", "ratio", "pico_MB", "clientes", "escritas",
                "escr_bc", "fallo_4000");
    const Medida& ultima = medidas.back();
    bool intacto = true;
    for (const Medida& m : medidas)
        intacto = intacto && m.falloIntacto;
    std::printf("%-8d %10.0f %11.0f %12.3f %11.0f %9.0f %7.2f %8.1f %10d %4d+%-4d %9d %12s\n", kClientes,
                Mediana(col([](const Medida& m) { return m.staging; })) * 1e3, Mediana(tras) * 1e3,
                Mediana(tras) * 1e3 / kClientes, Mediana(col([](const Medida& m) { return m.repetido; })) * 1e3,
                Mediana(buc) * 1e3, Mediana(rat), ultima.picoMb, ultima.clientesNuevos, ultima.escritas,
                ultima.repetidas, ultima.escritasBucle, intacto ? "intacto" : "ALTERADO");
    std::printf("%-8s %10s %11s %12s %11s %9s %7.2f-%.2f\n", "", "", "", "", "", "",
                *std::min_element(rat.begin(), rat.end()), *std::max_element(rat.begin(), rat.end()));
    std::printf("%-8s %10s %11.0f %12s %11s %9s %7.2f\n", "goal", "", 5000.0, "", "", "", 2.0);
    std::printf("\nMedians of %zu rounds. traspaso_ms: the first transfer into an empty MAZ23 (goal under 5,000);\n"
                "repetido_ms: the same invoices again, answering Yes; bucle_ms: a bare C API loop of the first\n"
                "transfer's reads, lookups and inserts in its transaction; ratio = traspaso/bucle (goal at most 2),\n"
                "with its range; escritas: income rows of the transfer and of its repetition, escr_bc: of the bare\n"
                "loop; pico_MB: the process's peak resident size; fallo_4000: a dump of MAZ23 after a failure at\n"
                "invoice 4,000.\n",
                medidas.size());
    return 0;
}
