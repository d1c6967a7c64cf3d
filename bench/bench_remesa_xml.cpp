// The SEPA XML remittance of 10,000 debits through the program's template and bank list: a
// generated remittance with varied names (accents, signs to fold and escape), entities from the
// bank list and a few unknown ones, and amounts from 0.01 to about 50,000.
// Two figures, each beside its goal: the first document of a fresh process (a process of its own
// per round: what the user waits for the first time the option is used; goal at most 60 ms) and
// the steady state, the documents after it in the same process (goal at most 30 ms). Then the time
// of the document clean-up alone on a million lines.

#include "collections/remesa_xml.h"
#include "foundation/rutinas_gen_general.h"
#include "platform/core/clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {

QString LeerDatos(const QString& nombre)
{
    QFile f(QStringLiteral(FENDRAL_SOURCE_DIR "/data/2023/") + nombre);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("No se puede leer %s", qPrintable(f.fileName()));
    return QString::fromUtf8(f.readAll());
}

// A valid Spanish account for the entity and a serial number.
Remesa::CuentaBancaria CuentaValida(const QString& entidad, int serie)
{
    auto digito = [](const QString& d, std::initializer_list<int> pesos) {
        int suma = 0, i = 0;
        for (int p : pesos)
            suma += (d[i++].unicode() - '0') * p;
        const int r = suma % 11;
        return r <= 1 ? r : 11 - r;
    };
    const QString oficina = QString::number(1000 + serie % 9000);
    const QString cuenta = QString::number(serie).rightJustified(10, u'0');
    const QString dc = QString::number(digito(entidad + oficina, {4, 8, 5, 10, 9, 7, 3, 6}))
                       + QString::number(digito(cuenta, {1, 2, 4, 8, 5, 10, 9, 7, 3, 6}));
    Remesa::CuentaBancaria c{QString(), entidad, oficina, dc, cuenta};
    return Remesa::AdmitirAdeudos({Remesa::Adeudo{QStringLiteral("A"), 1, QStringLiteral("X"),
                                                   QStringLiteral("X"), Currency::fromUnits(1), c}})
        .Admitidos.front()
        .Cuenta;
}

struct Remesa10000 {
    QString plantilla = LeerDatos(Remesa::kPlantillaXml);
    QString bancos = LeerDatos(Remesa::kListaBancos);
    Remesa::DatosRemesa remesa;
    std::vector<Remesa::Adeudo> adeudos;

    Remesa10000()
    {
        remesa.Asesoria = {QStringLiteral("B12345674"), QStringLiteral("Asesoría Martín & Solé, S.L.")};
        remesa.Banco = {3, {QStringLiteral("ES80"), QStringLiteral("0049"), QStringLiteral("0001"),
                            QStringLiteral("52"), QStringLiteral("0000000123")}};
        remesa.FechaPresentacion = QDate(2023, 3, 10);
        remesa.FechaCargo = QDate(2023, 3, 15);
        remesa.Texto1 = QStringLiteral("Honorarios de marzo 2023 & gestión trimestral <IVA>");
        remesa.TipoAdeudo = QStringLiteral("19143-Estándar 19143");
        remesa.Sufijo = QStringLiteral("5");

        QStringList entidades;
        for (const QString& linea : bancos.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            entidades << linea.left(4);
        entidades << QStringLiteral("9999") << QStringLiteral("9998");  // not in the list
        const QStringList nombres = {QStringLiteral("Núñez Peña, José"), QStringLiteral("Martín & Solé"),
                                     QStringLiteral("García López, María Ángeles"),
                                     QStringLiteral("O'Brien Ibáñez, Çaterina"),
                                     QStringLiteral("Construcciones Pérez y Hijos, S.A."),
                                     QStringLiteral("Łukasz Wałęsa <ext>")};
        std::mt19937 azar(2023);
        adeudos.reserve(10000);
        for (int i = 0; i < 10000; ++i) {
            Remesa::Adeudo a;
            a.CanalFactura = QStringLiteral("A");
            a.NumeroFactura = i + 1;
            a.Codigo = QStringLiteral("C%1").arg(i % 4000, 5, 10, QLatin1Char('0'));
            a.NombreEnvio = nombres[i % nombres.size()] + u' ' + QString::number(i);
            a.TotalFactura = Currency::fromCents(1 + static_cast<qint64>(azar() % 5'000'000));
            a.Cuenta = CuentaValida(entidades[static_cast<int>(azar() % entidades.size())], i + 1);
            adeudos.push_back(a);
        }
    }
};

constexpr double kObjetivoPrimeroMs = 60;
constexpr double kObjetivoEstableMs = 30;
constexpr int kRondasPrimero = 5;

// One document, timed from the call to the bytes in hand; -1 when it was not written whole.
// `entero`: the way kept for templates of another form, filled whole and cleaned at once.
double UnDocumento(const Remesa10000& datos, Remesa::DocumentoXml& d, bool entero = false)
{
    const FixedClock reloj(QDateTime(QDate(2023, 3, 10), QTime(12, 34, 56)));
    QElapsedTimer t;
    t.start();
    d = (entero ? Remesa::EscribirRemesaXmlEntero : Remesa::EscribirRemesaXml)(
        datos.plantilla, datos.bancos, datos.remesa, datos.adeudos, reloj);
    const double ms = t.nsecsElapsed() / 1e6;
    benchmark::DoNotOptimize(d.Bytes.data());
    return d.Generado() && d.n == 10000 ? ms : -1;
}

double UnDocumento(const Remesa10000& datos, bool entero = false)
{
    Remesa::DocumentoXml d;
    return UnDocumento(datos, d, entero);
}

// The child's part: the data made, then the first document of the process, its time printed;
// then, the document still held, the time to write as many bytes into memory the process has
// not used yet (the least any first document of that size costs on this machine).
int PrimerDocumento()
{
    const Remesa10000 datos;
    Remesa::DocumentoXml d;
    const double ms = UnDocumento(datos, d);
    QElapsedTimer t;
    t.start();
    QByteArray bytes(d.Bytes.size(), Qt::Uninitialized);
    std::memset(bytes.data(), 'x', bytes.size());
    benchmark::DoNotOptimize(bytes.data());
    std::printf("%.3f %.3f\n", ms, t.nsecsElapsed() / 1e6);
    return 0;
}

std::vector<double> gPrimero;
std::vector<double> gSuelo;
std::vector<double> gEstable;
std::vector<double> gEntero;

// Each round starts a process of its own, which makes the data and times its first document.
void BM_RemesaXml10000Primero(benchmark::State& state)
{
    for (auto _ : state) {
        QProcess hijo;
        hijo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        hijo.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--primero")});
        const bool bien = hijo.waitForFinished(120000) && hijo.exitCode() == 0;
        const QList<QByteArray> v = bien ? hijo.readAllStandardOutput().trimmed().split(' ') : QList<QByteArray>();
        const double ms = v.size() == 2 ? v[0].toDouble() : -1;
        if (ms <= 0) {
            state.SkipWithError("the first document's process failed");
            break;
        }
        state.SetIterationTime(ms / 1e3);
        gPrimero.push_back(ms);
        gSuelo.push_back(v[1].toDouble());
    }
    state.counters["goal_ms"] = kObjetivoPrimeroMs;
}
BENCHMARK(BM_RemesaXml10000Primero)
    ->Iterations(kRondasPrimero)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The documents after the first in one process (a first one is written, untimed, before).
void BM_RemesaXml10000Estable(benchmark::State& state)
{
    static const Remesa10000 datos;
    static const bool calentado = UnDocumento(datos) > 0;
    qsizetype bytes = 0;
    for (auto _ : state) {
        Remesa::DocumentoXml d;
        const double ms = calentado ? UnDocumento(datos, d) : -1;
        bytes = d.Bytes.size();
        if (ms < 0) {
            state.SkipWithError("the document was not written");
            break;
        }
        state.SetIterationTime(ms / 1e3);
        gEstable.push_back(ms);
    }
    state.counters["debits"] = 10000;
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["goal_ms"] = kObjetivoEstableMs;
}
BENCHMARK(BM_RemesaXml10000Estable)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same documents the whole way, for comparison (no goal: the program's template takes the
// one pass).
void BM_RemesaXml10000Entero(benchmark::State& state)
{
    static const Remesa10000 datos;
    for (auto _ : state) {
        const double ms = UnDocumento(datos, true);
        if (ms < 0) {
            state.SkipWithError("the document was not written");
            break;
        }
        state.SetIterationTime(ms / 1e3);
        gEntero.push_back(ms);
    }
}
BENCHMARK(BM_RemesaXml10000Entero)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// The clean-up alone over the unfilled template repeated 10,000 times (one million lines, every
// placeholder still in place): each pass over the text costs one scan and one copy.
void BM_DepurarXmlUnMillonDeLineas(benchmark::State& state)
{
    QString t = LeerDatos(Remesa::kPlantillaXml);
    for (const char* marca : {"<?P1?>", "<?P2?>", "<?P3?>"})
        t.remove(QLatin1String(marca));
    QString documento;
    documento.reserve(t.size() * 10000);
    for (int i = 0; i < 10000; ++i)
        documento += t;
    state.counters["lines"] = static_cast<double>(documento.count(QStringLiteral("\r\n")));
    for (auto _ : state) {
        QString d = documento;
        RutinasGen::DepurarXml(d);
        benchmark::DoNotOptimize(d.data());
    }
}
BENCHMARK(BM_DepurarXmlUnMillonDeLineas)->Unit(benchmark::kMillisecond);

void Resumen()
{
    auto fila = [](const char* nombre, std::vector<double> v, double objetivo) {
        if (v.empty())
            return;
        std::sort(v.begin(), v.end());
        const double mediana = v[v.size() / 2];
        if (objetivo > 0)
            std::printf("%-9s %8.1f %8.1f %8.1f %6zu %9.0f  %s\n", nombre, mediana, v.front(), v.back(),
                        v.size(), objetivo, mediana <= objetivo ? "met" : "NOT MET");
        else
            std::printf("%-9s %8.1f %8.1f %8.1f %6zu %9s\n", nombre, mediana, v.front(), v.back(), v.size(), "-");
    };
    std::printf("\n%-9s %8s %8s %8s %6s %9s\n", "document", "ms", "min", "max", "rounds", "goal_ms");
    fila("primero", gPrimero, kObjetivoPrimeroMs);
    fila("suelo", gSuelo, 0);
    fila("estable", gEstable, kObjetivoEstableMs);
    fila("entero", gEntero, 0);
    std::printf("(10,000 debits. primero: the first document of a fresh process, one process per round;\n"
                " suelo: in the same process, the time to write as many bytes into memory it has not used\n"
                " yet, the part of primero no writer can save on this machine;\n"
                " estable: each later document of one process; entero: the document filled whole and\n"
                " cleaned at once, the way kept for templates of another form; ms is the median of the\n"
                " rounds, min and max their range)\n");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--primero") == 0)
        return PrimerDocumento();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Resumen();
    benchmark::Shutdown();
    return 0;
}
