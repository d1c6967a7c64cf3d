// The transfer of invoices to the estimates-and-VAT program: 8,000 clients with one invoice each
// (distinct tax ids, one series) staged and transferred into an empty MAZ23.MDB made from its
// model, then staged and transferred again (the repeat question answered Yes: every invoice written
// again, every customer found). Against it, a bare prepared-statement loop of the C API doing the
// same lookups (the repeat check and the customer) and inserts (customer and income row) in one
// transaction on another copy of the empty model, with the same key and settings.
// Each round also injects a failure at invoice 4,000 of a transfer into a third copy and checks
// that a dump of the file is unchanged afterwards.
// Prints the staging and transfer times, the time per invoice, the repeated transfer, the bare
// loop, the ratio transfer / loop (goal: at most 2; transfer under 5 seconds) and the peak memory.

#include "foundation/app_state.h"
#include "foundation/bases_datos.h"
#include "foundation/esquema.h"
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

// ---- The bare loop.
struct Fila {
    QByteArray serie, nif, nombre, siglas, domicilio, numero, escalera, piso, puerta, cp, poblacion, provincia,
        telefono, fecha;
    qint64 numeroFactura = 0, base = 0, porcentaje = 0, cuota = 0, total = 0, retencion = 0;
};

std::vector<Fila> FilasPreparadas(AppState& app)
{
    std::vector<Fila> filas;
    const RowSet r = TraspasoMaz::LeerTraspaso(app);
    for (std::size_t i = 0; i < r.rows.size(); ++i) {
        auto t = [&](const char* c) { return r.value(i, QString::fromUtf8(c)).toString().toUtf8(); };
        auto m = [&](const char* c) { return r.value(i, QString::fromUtf8(c)).toCurrency().raw(); };
        Fila f;
        f.serie = t("Serie");
        f.nif = t("NifClienteProveedor");
        f.nombre = TraspasoMaz::NombreCliente(r.value(i, "Apellido1").toString(), r.value(i, "Apellido2").toString(),
                                              r.value(i, "Nombre").toString())
                       .toUtf8();
        f.siglas = t("Siglas");
        f.domicilio = t("Domicilio");
        f.numero = t("Numero");
        f.escalera = t("Escalera");
        f.piso = t("Piso");
        f.puerta = t("Puerta");
        f.cp = t("CodigoPostal");
        f.poblacion = t("Poblacion");
        f.provincia = t("Provincia");
        f.telefono = t("Telefono");
        f.fecha = t("FechaFactura");
        f.numeroFactura = r.value(i, "NumeroFactura").toInt64();
        f.base = m("BaseIva");
        f.porcentaje = m("PorcentajeIVA");
        f.cuota = m("CuotaIva");
        f.total = m("TotalFactura");
        f.retencion = m("Retencion");
        filas.push_back(std::move(f));
    }
    return filas;
}

double BucleDesnudo(const QString& ruta, const QString& clave, const std::vector<Fila>& filas)
{
    sqlite3* db = BenchApoyo::AbrirDirecto(ruta, clave);
    sqlite3_stmt *ya = nullptr, *busca = nullptr, *cli = nullptr, *mov = nullptr;
    sqlite3_prepare_v2(db, "SELECT 1 FROM Movimientos WHERE Codigo=? AND SerieFactura=? AND NumeroFactura=? LIMIT 1",
                       -1, &ya, nullptr);
    sqlite3_prepare_v2(db, "SELECT Contador FROM ClientesProveedores WHERE Codigo=? AND NIF=? ORDER BY Contador LIMIT 1",
                       -1, &busca, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO ClientesProveedores (Codigo, NIF, Nombre, Siglas, Domicilio, Numero, Escalera, "
                       "Piso, Puerta, CodigoPostal, Poblacion, Provincia, Telefono, Metalico) VALUES "
                       "(?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &cli, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO Movimientos (Codigo, TipoActividad, NumeroActividad, Fecha, FechaFactura, TipoIG, "
                       "NumConcepto, Concepto, ClaseMov, Comentario, RegimenIVA, ImporteFactura, SerieFactura, "
                       "NumeroFactura, BaseImponible1, PorcentajeIva1, Retencion, CuotaIva1, IvaDeducible1, "
                       "IvaDeducible2, IvaDeducible3, IRPF1, IRPF2, IRPF3, C3471, C3472, C3473, NifClienteProveedor, "
                       "ContadorClienteProveedor) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &mov, nullptr);
    const QByteArray si = QStringLiteral("Sí").toUtf8();
    const QByteArray codigo("MAZ1"), d("D"), i("I"), mas("+"), g("G"), concepto("Honorarios"), comentario("Trimestre");
    auto texto = [](sqlite3_stmt* st, int i, const QByteArray& v) {
        sqlite3_bind_text(st, i, v.constData(), int(v.size()), SQLITE_STATIC);
    };
    auto paso = [&](sqlite3_stmt* st) {
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            std::fprintf(stderr, "bare step failed: %s\n", sqlite3_errmsg(db));
        return rc;
    };

    QElapsedTimer reloj;
    reloj.start();
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (const Fila& f : filas) {
        texto(ya, 1, codigo);
        texto(ya, 2, f.serie);
        sqlite3_bind_int64(ya, 3, f.numeroFactura);
        paso(ya);
        sqlite3_reset(ya);

        texto(busca, 1, codigo);
        texto(busca, 2, f.nif);
        qint64 contador = 0;
        if (paso(busca) == SQLITE_ROW)
            contador = sqlite3_column_int64(busca, 0);
        sqlite3_reset(busca);
        if (!contador) {
            texto(cli, 1, codigo);
            int c = 2;
            for (const QByteArray* v : {&f.nif, &f.nombre, &f.siglas, &f.domicilio, &f.numero, &f.escalera, &f.piso,
                                        &f.puerta, &f.cp, &f.poblacion, &f.provincia, &f.telefono})
                texto(cli, c++, *v);
            texto(cli, 14, si);
            paso(cli);
            sqlite3_reset(cli);
            contador = sqlite3_last_insert_rowid(db);
        }

        texto(mov, 1, codigo);
        texto(mov, 2, d);
        sqlite3_bind_int64(mov, 3, 1);
        texto(mov, 4, f.fecha);
        texto(mov, 5, f.fecha);
        texto(mov, 6, i);
        sqlite3_bind_int64(mov, 7, 1);
        texto(mov, 8, concepto);
        texto(mov, 9, mas);
        texto(mov, 10, comentario);
        texto(mov, 11, g);
        sqlite3_bind_int64(mov, 12, f.total);
        texto(mov, 13, f.serie);
        sqlite3_bind_int64(mov, 14, f.numeroFactura);
        sqlite3_bind_int64(mov, 15, f.base);
        sqlite3_bind_int64(mov, 16, f.porcentaje);
        sqlite3_bind_int64(mov, 17, f.retencion);
        sqlite3_bind_int64(mov, 18, f.cuota);
        for (int c = 19; c <= 27; ++c)
            texto(mov, c, si);
        texto(mov, 28, f.nif);
        sqlite3_bind_int64(mov, 29, contador);
        paso(mov);
        sqlite3_reset(mov);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double segundos = reloj.nsecsElapsed() / 1e9;
    for (sqlite3_stmt* st : {ya, busca, cli, mov})
        sqlite3_finalize(st);
    sqlite3_close(db);
    return segundos;
}

struct Medida {
    double staging = 0, traspaso = 0, repetido = 0, bucle = 0, picoMb = 0;
    int escritas = 0, clientesNuevos = 0, repetidas = 0;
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

        // The bare loop on another empty copy.
        const std::vector<Fila> preparadas = FilasPreparadas(app);
        SiblingVacio(app);
        m.bucle = BucleDesnudo(TraspasoMaz::RutaBDMaz(app), RutinasGen::ClaveBD(app), preparadas);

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
    std::printf("\n%-8s %10s %11s %12s %11s %9s %7s %8s %10s %9s %12s\n", "facturas", "staging_ms", "traspaso_ms",
                "ms/factura", "repetido_ms", "bucle_ms", "ratio", "pico_MB", "clientes", "escritas", "fallo_4000");
    const Medida& ultima = medidas.back();
    bool intacto = true;
    for (const Medida& m : medidas)
        intacto = intacto && m.falloIntacto;
    std::printf("%-8d %10.0f %11.0f %12.3f %11.0f %9.0f %7.2f %8.1f %10d %4d+%-4d %12s\n", kClientes,
                Mediana(col([](const Medida& m) { return m.staging; })) * 1e3, Mediana(tras) * 1e3,
                Mediana(tras) * 1e3 / kClientes, Mediana(col([](const Medida& m) { return m.repetido; })) * 1e3,
                Mediana(buc) * 1e3, Mediana(rat), ultima.picoMb, ultima.clientesNuevos, ultima.escritas,
                ultima.repetidas, intacto ? "intacto" : "ALTERADO");
    std::printf("%-8s %10s %11s %12s %11s %9s %7.2f-%.2f\n", "", "", "", "", "", "",
                *std::min_element(rat.begin(), rat.end()), *std::max_element(rat.begin(), rat.end()));
    std::printf("\nMedians of %zu rounds. traspaso_ms: the first transfer into an empty MAZ23 (goal under 5,000);\n"
                "repetido_ms: the same invoices again, answering Yes; bucle_ms: a bare C API loop of the same lookups\n"
                "and inserts in one transaction; ratio = traspaso/bucle (goal at most 2), with its range; pico_MB: the\n"
                "process's peak resident size; fallo_4000: a dump of MAZ23 after a failure at invoice 4,000.\n",
                medidas.size());
    return 0;
}
