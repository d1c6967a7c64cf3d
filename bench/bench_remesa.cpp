// The remittance run on 10,000 invoices of one bank and one series (accounts of a few entities,
// every client with two invoices): a range run per file format, the file written and every
// invoice stamped with the charge date. Goal: under one second per run. The firm and every debtor
// have valid accounts with their IBAN, so the creditor check passes and the files are ones a bank
// takes; a round that shows any message but the closing one, or writes no file, is an error.

#include "collections/remesa_run.h"
#include "foundation/app_state.h"
#include "foundation/bases_datos.h"
#include "foundation/esquema.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// Number of invoices inserted and also the top of the range (Numero2), so each round covers every
// invoice from 1 to 10,000.
constexpr int kFacturas = 10000;

// Shows nothing. It answers every question and counts, in otros, every message other than the
// closing one and every error. The benchmark loop treats any count above zero as a failed round.
class PrompterMudo : public Prompter {
public:
    MsgAnswer ask(const MsgRequest& r) override
    {
        // A message whose text starts with kFinGrabacion is the closing one and is not counted.
        // Any other message is counted and its first 200 characters are echoed to stderr.
        if (!r.text.startsWith(RutinasRemesa::kFinGrabacion)) {
            ++otros;
            std::fprintf(stderr, "message during the run: %s\n", qPrintable(r.text.left(200)));
        }
        // Yes/No questions get Yes so the run goes on; any other set of buttons gets Ok.
        return r.buttons == MsgButtons::YesNo ? MsgAnswer::Yes : MsgAnswer::Ok;
    }
    void reportError(const ErrorReport& r) override
    {
        ++otros;
        std::fprintf(stderr, "error during the run: %d %s\n", r.number, qPrintable(r.description));
    }
    int exec(QDialog&) override { return 0; }
    int otros = 0;  // messages but the closing one, and errors
};

// Members are destroyed in reverse order, so app, and the databases it holds, goes before dir
// removes the files. prompter does not own its object: app does, and the pointer stays valid while
// app lives.
struct Entorno {
    QTemporaryDir dir;
    AppState app;
    PrompterMudo* prompter = nullptr;
    QString carpeta;
};

constexpr const char* kIbanAsesoria = "ES2200810200203333333333";

std::unique_ptr<Entorno> Preparar()
{
    auto e = std::make_unique<Entorno>();
    AppState& app = e->app;
    // The raw pointer is taken before ownership moves into app, so the loop can read the counter
    // later.
    auto prompter = std::make_unique<PrompterMudo>();
    e->prompter = prompter.get();
    app.setPrompter(std::move(prompter));
    // Today is the presentation date, so the charge date of the runs is not past.
    app.setClock(std::make_unique<FixedClock>(QDateTime(QDate(2023, 3, 10), QTime(10, 0))));
    // raiz ends with a slash, so every path below is built by plain concatenation.
    const QString raiz = e->dir.path() + QLatin1Char('/');
    app.PathDatos = raiz;
    app.PathAplicacion = raiz + QStringLiteral("app/");
    // The run reads Norma19.Xml and Bancos.Txt from app/2023, so both are copied there from the
    // source tree. The folder is new, so QFile::copy finds no file in the way.
    QDir().mkpath(app.PathAplicacion + QStringLiteral("2023"));
    for (const char* f : {"Norma19.Xml", "Bancos.Txt"})
        QFile::copy(QStringLiteral(FENDRAL_SOURCE_DIR "/data/2023/") + QString::fromLatin1(f),
                    app.PathAplicacion + QStringLiteral("2023/") + QString::fromLatin1(f));
    // The same key creates the billing file and then opens it.
    const QString clave = RutinasGen::ClaveBD(app);
    Esquema::CrearBaseDatos(raiz + QStringLiteral("QOX23.MDB"), clave, Esquema::TablasFacturas());
    app.BDFacturas = std::make_shared<Database>(Database::open(raiz + QStringLiteral("QOX23.MDB"), clave));
    app.BDTemporal = std::make_shared<Database>(Database::create(raiz + QStringLiteral("tmp.mdb"), QString()));
    e->carpeta = raiz + QStringLiteral("salida/");
    QDir().mkpath(e->carpeta);

    Database& fac = *app.BDFacturas;
    // Bank 1's pieces put together give kIbanAsesoria: ES22 + 0081 + 0200 + 20 + 3333333333. The
    // check in the loop looks for that string in the written file.
    fac.execute(QStringLiteral("INSERT INTO Asesoria (Asesor, Nif, Nombre) VALUES (0, 'B12345674', 'Asesoria')"));
    fac.execute(QStringLiteral("INSERT INTO Bancos (Asesor, CodigoBanco, NombreBanco, BancoIBAN, BancoEntidad, "
                               "BancoOficina, BancoDC, BancoCuenta) VALUES (0, 1, 'Uno', 'ES22', '0081', '0200', '20', "
                               "'3333333333')"));
    // Chosen by i % 3: invoice 1 gets the second account, invoice 2 the third and invoice 3 the
    // first.
    const char* cuentas[][5] = {{"ES91", "2100", "0418", "45", "0200051332"},
                                {"ES22", "0182", "1234", "81", "0200000789"},
                                {"ES52", "0049", "1500", "06", "1234567890"}};
    // One transaction for all 10,000 inserts, committed once after the loop.
    Transaction t(fac);
    // The client code is i/2 padded to five digits. Invoices 2 and 3 both get C00001, while
    // invoice 1 (C00000) and invoice 10,000 (C05000) each stand alone.
    for (int i = 1; i <= kFacturas; ++i) {
        const auto& c = cuentas[i % 3];
        fac.execute(QStringLiteral("INSERT INTO Cabeceras (Asesor, CanalFactura, NumeroFactura, Codigo, NombreEnvio, "
                                   "TotalFactura, BancoAsesorRemesa, BancoIBAN, BancoEntidad, BancoOficina, BancoDC, "
                                   "BancoCuenta) VALUES (0, 'A', ?, ?, ?, ?, 1, ?, ?, ?, ?, ?)"),
                    {DbValue(i), DbValue(QStringLiteral("C%1").arg(i / 2, 5, 10, QLatin1Char('0'))),
                     DbValue(QStringLiteral("Cliente %1").arg(i / 2)), DbValue(Currency::fromRaw(1000000 + i)),
                     DbValue(QString::fromLatin1(c[0])), DbValue(QString::fromLatin1(c[1])),
                     DbValue(QString::fromLatin1(c[2])), DbValue(QString::fromLatin1(c[3])),
                     DbValue(QString::fromLatin1(c[4]))});
    }
    t.commit();
    return e;
}

void BM_Remesa(benchmark::State& estado)
{
    const int opcion = static_cast<int>(estado.range(0));
    auto e = Preparar();
    RutinasRemesa::ParametrosRemesa p;
    p.Banco = 1;
    p.FechaPresentacion = QDate(2023, 3, 10);
    p.FechaCargo = QDate(2023, 3, 20);
    p.Canal1 = QStringLiteral("A");
    p.Numero1 = 1;
    p.Numero2 = kFacturas;
    p.Fichero = QStringLiteral("REMESA");
    p.Texto1 = QStringLiteral("Honorarios");
    p.TipoAdeudo = QStringLiteral("19143-Estándar 19143");
    RutinasRemesa::EstadoRemesa seleccion;
    // The file name gains ".xml" only for the XML option; the other formats are written without an
    // extension.
    const QString fichero = e->carpeta + p.Fichero + (opcion == RutinasRemesa::kGrabarXml ? QStringLiteral(".xml") : QString());
    for (auto _ : estado) {
        // Untimed: clearing FechaPago makes every round stamp all invoices again. Removing the
        // file makes the check below see only this round's output.
        estado.PauseTiming();
        e->app.BDFacturas->execute(QStringLiteral("UPDATE Cabeceras SET FechaPago=NULL"));
        QFile::remove(fichero);
        estado.ResumeTiming();
        const bool escrito = RutinasRemesa::GeneraRemesa(e->app, opcion, e->carpeta, p, seleccion);
        estado.PauseTiming();
        QFile f(fichero);
        // A missing file reads as empty bytes and fails the check.
        const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        // The firm's IBAN in the formats that carry it (Norma 19 has the Spanish account only).
        const bool conIban = opcion == RutinasRemesa::kGrabarN19 || bytes.contains(kIbanAsesoria);
        if (!escrito || bytes.isEmpty() || !conIban || e->prompter->otros > 0) {
            estado.SkipWithError("the run showed a message or wrote no file a bank would take");
            break;
        }
        estado.ResumeTiming();
    }
    // After the last round this should equal kFacturas if every invoice was stamped.
    estado.counters["facturas"] = static_cast<double>(
        e->app.BDFacturas->scalar(QStringLiteral("SELECT COUNT(*) FROM Cabeceras WHERE FechaPago IS NOT NULL")).toInt64());
    estado.counters["goal_ms"] = 1000;
}

// One benchmark per file format, three timed rounds each.
BENCHMARK(BM_Remesa)
    ->Arg(RutinasRemesa::kGrabarSepa)
    ->Arg(RutinasRemesa::kGrabarN19)
    ->Arg(RutinasRemesa::kGrabarXml)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    // Uses the offscreen platform unless the caller chose one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The temporary folder lives until main returns, so the three folders exist while the
    // benchmarks run.
    QTemporaryDir entorno;
    // Each variable points to its own owner-only folder. They are set before QGuiApplication is
    // constructed.
    for (const char* v : {"FENDRAL_WINDOWS_DIR", "FENDRAL_SYSTEM_DIR", "FENDRAL_TEMP_DIR"}) {
        const QString carpeta = entorno.filePath(QString::fromLatin1(v)) + QLatin1Char('/');
        QDir().mkpath(carpeta);
        QFile::setPermissions(carpeta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(v, carpeta.toUtf8());
    }
    QGuiApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
