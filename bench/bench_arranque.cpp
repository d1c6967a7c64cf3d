// The billing program's start-up, from the process's start to its main window shown and ready (the
// databases open, the options answering), against a bare Qt Widgets window (QApplication and an
// empty QMainWindow shown, bench/ventana_vacia.cpp) started and timed the same way, on the same
// platform (offscreen unless QT_QPA_PLATFORM says otherwise; run under xvfb-run for X11).
// Each is a process of its own, started by QProcess; it prints the monotonic clock once its window
// is ready and has drawn itself (the program under FENDRAL_MEDIR_ARRANQUE=1) and ends. The time is
// that clock less the one read just before the start.
// The program starts on a firm of 2,000 clients and 10,000 invoices of three lines (GEN23.MDB and
// QOX23.MDB with the default key), on a normal day (the week's backup done) and on a day the
// weekly backup is due (its marker removed before the round, as on the first start of a Monday).
// Prints per round and as medians with their range: `vacia_ms`, `normal_ms`, `lunes_ms`, and the
// ratios normal/vacia and lunes/vacia beside their goal (at most 1.2).

#include "foundation/app_state.h"
#include "foundation/bases_datos.h"
#include "foundation/esquema.h"
#include "foundation/rutinas_gen_ini.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"

#include "bench/bench_apoyo.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace BenchApoyo;

constexpr int kClientes = 2000;
constexpr int kFacturas = 10000;
constexpr double kObjetivo = 1.2;

QString Codigo(int i) { return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')); }

// A program folder with the year's folder and its models, a data folder with the firm, and the
// settings that name both.
struct Instalacion {
    QTemporaryDir dir;
    QString programa, datos, marca;
};

std::unique_ptr<Instalacion> Instalar()
{
    auto in = std::make_unique<Instalacion>();
    in->programa = in->dir.filePath(QStringLiteral("VRO")) + QLatin1Char('/');
    in->datos = in->programa + QStringLiteral("Datos/");
    in->marca = in->datos + QStringLiteral("Seguridad/Seguridad.Vro");
    QDir().mkpath(in->programa + QStringLiteral("2023"));
    QDir().mkpath(in->datos);
    const QString modelo = RutinasGen::ClaveBDPredeterminada();
    Esquema::CrearBaseDatos(in->programa + QStringLiteral("2023/_GEN23.MDB"), modelo, Esquema::TablasGeneral());
    Esquema::CrearBaseDatos(in->programa + QStringLiteral("2023/_QOX23.MDB"), modelo, Esquema::TablasFacturas());

    AppState app;
    const QString clave = RutinasGen::ClaveBD(app);
    const QString general = in->datos + QStringLiteral("GEN23.MDB");
    const QString facturas = in->datos + QStringLiteral("QOX23.MDB");
    Esquema::CrearBaseDatos(general, clave, Esquema::TablasGeneral());
    Esquema::CrearBaseDatos(facturas, clave, Esquema::TablasFacturas());
    std::mt19937 rng(20230619u);
    const auto importe = [&](int desde, int hasta) {
        return Currency::fromCents(std::uniform_int_distribution<int>(desde, hasta)(rng));
    };
    {
        Database g = Database::open(general, clave);
        Transaction t(g);
        for (int i = 1; i <= kClientes; ++i)
            g.execute(QStringLiteral("INSERT INTO Contribuyentes (Codigo, Nif, Apellido1, Apellido2, Nombre, Telefono, "
                                     "Email, Siglas, Domicilio, Numero, CodigoPostal, Poblacion, Provincia, "
                                     "PorcentajeIVA, BancoEntidad, BancoOficina, BancoDC, BancoCuenta, BancoIBAN) "
                                     "VALUES (?, ?, 'García', 'López', 'Ana', ?, ?, 'CL', 'Mayor', ?, '50001', "
                                     "'Zaragoza', 'Zaragoza', ?, '2100', '0418', '45', ?, 'ES91')"),
                      {Codigo(i), QStringLiteral("%1Z").arg(10000000 + i), QStringLiteral("976%1").arg(100000 + i),
                       QStringLiteral("cliente%1@correo.es").arg(i), QString::number(1 + i % 120),
                       Currency::fromUnits(21), QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0'))});
        t.commit();
    }
    Database q = Database::open(facturas, clave);
    Transaction t(q);
    q.execute(QStringLiteral("INSERT INTO Asesoria (Asesor, Nombre, CanalFactura1, NumeroFactura1, MostrarCantidad) "
                             "VALUES (0, 'Asesoría Ejemplo', 'A', ?, 'No')"),
              {kFacturas + 1});
    for (int c = 0; c < 50; ++c)
        q.execute(QStringLiteral("INSERT INTO ConceptosGenerales (Asesor, Concepto, DescripcionConcepto, "
                                 "ImporteConcepto, AplicaIva, Periodicidad, Cantidad) VALUES (0, ?, ?, ?, 'Sí', 'M', 1)"),
                  {QStringLiteral("C%1").arg(c, 3, 10, QLatin1Char('0')),
                   QStringLiteral("Honorarios por servicio %1 del periodo").arg(c), importe(1000, 30000)});
    for (int n = 1; n <= kFacturas; ++n) {
        const QString codigo = Codigo(1 + int(rng() % kClientes));
        const QDate fecha = QDate(2023, 1, 1).addDays(int((n - 1) * 365LL / kFacturas));
        Currency base;
        for (int k = 0; k < 3; ++k) {
            const Currency i = importe(1000, 30000);
            base += i;
            q.execute(QStringLiteral("INSERT INTO Lineas (Asesor, Codigo, CanalFactura, NumeroFactura, FechaLinea, "
                                     "CodigoConcepto, DescripcionConcepto, ImporteConcepto, AplicaRetencion, AplicaIva) "
                                     "VALUES (0, ?, 'A', ?, ?, 'C001', 'Honorarios del periodo', ?, 'Sí', 'Sí')"),
                      {codigo, n, fecha, i});
        }
        const Currency cuota = base.percent(Currency::fromUnits(21)).roundedToCents();
        q.execute(QStringLiteral("INSERT INTO Cabeceras (Asesor, CanalFactura, NumeroFactura, FechaFactura, Codigo, Nif, "
                                 "Apellido1, Apellido2, Nombre, Domicilio, CodigoPostal, Poblacion, Provincia, "
                                 "PorcentajeIVA, BaseImponible, BaseIva, CuotaIva, TotalFactura) VALUES (0, 'A', ?, ?, "
                                 "?, '12345678Z', 'García', 'López', 'Ana', 'CL Mayor 7', '50001', 'Zaragoza', "
                                 "'Zaragoza', ?, ?, ?, ?, ?)"),
                  {n, fecha, codigo, Currency::fromUnits(21), base, base, cuota, base + cuota});
    }
    t.commit();
    q.close();

    QDir().mkpath(app.locations.windowsDir);
    RutinasGen::EscribirIni(app, app.FicheroIni, QStringLiteral("General"), QStringLiteral("PathAplicacion"),
                            in->programa);
    RutinasGen::EscribirIni(app, app.FicheroIni, QStringLiteral("General"), QStringLiteral("PathDatos"), in->datos);
    return in;
}

std::int64_t Monotonico()
{
    timespec ahora {};
    clock_gettime(CLOCK_MONOTONIC, &ahora);
    return static_cast<std::int64_t>(ahora.tv_sec) * 1000000000LL + ahora.tv_nsec;
}

// Starts `exe` and waits for it to end; the milliseconds from just before its start to its
// "listo" line, or -1 when it printed none or failed.
double Arrancar(const QString& exe)
{
    QProcess hijo;
    hijo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("FENDRAL_MEDIR_ARRANQUE"), QStringLiteral("1"));
    hijo.setProcessEnvironment(entorno);
    const std::int64_t inicio = Monotonico();
    hijo.start(exe, {});
    if (!hijo.waitForFinished(60000) || hijo.exitStatus() != QProcess::NormalExit || hijo.exitCode() != 0) {
        std::fprintf(stderr, "%s did not end well\n", qPrintable(exe));
        hijo.kill();
        hijo.waitForFinished(5000);
        return -1;
    }
    for (const QByteArray& linea : hijo.readAllStandardOutput().split('\n')) {
        if (linea.startsWith("listo "))
            return double(linea.mid(6).toLongLong() - inicio) / 1e6;
    }
    std::fprintf(stderr, "%s printed no \"listo\"\n", qPrintable(exe));
    return -1;
}

struct Ronda {
    double vacia = -1, normal = -1, lunes = -1;
    bool copiaHecha = false;
};

std::unique_ptr<Instalacion> gInstalacion;
std::vector<Ronda> gRondas;

Ronda UnaRonda(int n)
{
    Ronda r;
    const QString programa = QStringLiteral(FENDRAL_PROGRAMA);
    const QString vacia = QStringLiteral(FENDRAL_VENTANA_VACIA);
    // The order changes from round to round, so that no one always follows the same.
    for (int paso = 0; paso < 3; ++paso) {
        switch ((paso + n) % 3) {
        case 0: r.vacia = Arrancar(vacia); break;
        case 1:
            // The week's backup done: its marker dated now.
            if (!QFileInfo::exists(gInstalacion->marca))
                Arrancar(programa);
            r.normal = Arrancar(programa);
            break;
        case 2:
            QFile::remove(gInstalacion->marca);
            r.lunes = Arrancar(programa);
            r.copiaHecha = QFileInfo::exists(gInstalacion->marca);
            break;
        }
    }
    return r;
}

void BM_Arranque(benchmark::State& state)
{
    if (!gInstalacion) {
        QElapsedTimer reloj;
        reloj.start();
        gInstalacion = Instalar();
        std::fprintf(stderr, "firm of %d clients and %d invoices built in %.1f s\n", kClientes, kFacturas,
                     reloj.nsecsElapsed() / 1e9);
        Arrancar(QStringLiteral(FENDRAL_VENTANA_VACIA));  // the shared libraries into the page cache
        Arrancar(QStringLiteral(FENDRAL_PROGRAMA));
    }
    for (auto _ : state) {
        const Ronda r = UnaRonda(int(gRondas.size()));
        gRondas.push_back(r);
        state.SetIterationTime(std::max(r.normal, 0.0) / 1e3);
        state.counters["vacia_ms"] = r.vacia;
        state.counters["normal_ms"] = r.normal;
        state.counters["lunes_ms"] = r.lunes;
        state.counters["ratio_normal"] = r.vacia > 0 ? r.normal / r.vacia : 0;
        state.counters["ratio_lunes"] = r.vacia > 0 ? r.lunes / r.vacia : 0;
        if (r.vacia < 0 || r.normal < 0 || r.lunes < 0 || !r.copiaHecha)
            state.SkipWithError("a start failed or the weekly backup was not made");
    }
}
BENCHMARK(BM_Arranque)->Iterations(1)->Repetitions(9)->UseManualTime()->Unit(benchmark::kMillisecond);


void Resumen()
{
    std::vector<double> vacia, normal, lunes, rNormal, rLunes;
    for (const Ronda& r : gRondas) {
        if (r.vacia <= 0 || r.normal <= 0 || r.lunes <= 0)
            continue;
        vacia.push_back(r.vacia);
        normal.push_back(r.normal);
        lunes.push_back(r.lunes);
        rNormal.push_back(r.normal / r.vacia);
        rLunes.push_back(r.lunes / r.vacia);
    }
    std::printf("\n%-8s %9s %10s %9s %13s %12s %6s\n", "", "vacia_ms", "normal_ms", "lunes_ms", "normal/vacia",
                "lunes/vacia", "goal");
    std::printf("%-8s %9.1f %10.1f %9.1f %13.2f %12.2f %6.1f\n", "median", Mediana(vacia), Mediana(normal),
                Mediana(lunes), Mediana(rNormal), Mediana(rLunes), kObjetivo);
    std::printf("%-8s %9s %10s %9s %13s %12s\n", "range", qPrintable(Rango(vacia, 1)), qPrintable(Rango(normal, 1)),
                qPrintable(Rango(lunes, 1)), qPrintable(Rango(rNormal, 2)), qPrintable(Rango(rLunes, 2)));
    std::printf("(%d rounds on the %s platform. vacia_ms: a bare QApplication and QMainWindow shown; normal_ms:\n"
                " the program to its main window ready, the week's backup already done; lunes_ms: the same on a day\n"
                " the weekly backup is due; each ratio is the median of the rounds' own ratios, goal at most %.1f)\n",
                int(vacia.size()), qPrintable(qEnvironmentVariable("QT_QPA_PLATFORM")), kObjetivo);
}

}  // namespace

int main(int argc, char** argv)
{
    QTemporaryDir entorno;
    BenchApoyo::PrepararProceso(entorno, false);
    QGuiApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Resumen();
    gInstalacion.reset();
    benchmark::Shutdown();
    return 0;
}
