// The SEPA XML remittance of 10,000 debits through the program's template and bank list: a
// generated remittance with varied names (accents, signs to fold and escape), entities from the
// bank list and a few unknown ones, and amounts from 0.01 to about 50,000. Prints the time per
// document and its size; then the time of the document clean-up alone on a million lines.

#include "collections/remesa_xml.h"
#include "foundation/rutinas_gen_general.h"
#include "platform/core/clock.h"

#include <QFile>
#include <benchmark/benchmark.h>

#include <random>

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

void BM_RemesaXml10000(benchmark::State& state)
{
    static const Remesa10000 datos;
    const FixedClock reloj(QDateTime(QDate(2023, 3, 10), QTime(12, 34, 56)));
    qsizetype bytes = 0;
    for (auto _ : state) {
        const Remesa::DocumentoXml d = Remesa::EscribirRemesaXml(datos.plantilla, datos.bancos,
                                                                 datos.remesa, datos.adeudos, reloj);
        if (!d.Generado() || d.n != 10000)
            state.SkipWithError("the document was not written");
        bytes = d.Bytes.size();
        benchmark::DoNotOptimize(d.Bytes.data());
    }
    state.counters["debits"] = 10000;
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RemesaXml10000)->Unit(benchmark::kMillisecond);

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

}  // namespace

BENCHMARK_MAIN();
