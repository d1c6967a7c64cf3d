// The carry-over from last year at 8,000 clients: last year holds 8,000 clients of this program with
// about five concepts and two incidents each, half of them already in this year's general
// database, and both years have their banks and general concepts. The run carries every client
// with its incidents. Against it, a bare prepared-statement loop of the C API on a copy of the same
// files runs the run's statements in the run's order and transaction scope, its reads timed with
// it: the codes, the log, last year's rows, this year's clients; the deletes, inserts and updates.
// A second case injects a failure at client 4,000 and checks that both databases are unchanged.
// Prints the run's time, its time per client, the rows written, its peak memory (goal: under
// 200 MB), the bare loop's time and the ratio (goal: at most 2); goal for the run: under 10 s.

#include "foundation/app_state.h"
#include "foundation/bases_datos.h"
#include "foundation/esquema.h"
#include "foundation/rutinas_gen_tablas.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "utilities/traspaso_ejer.h"

#include "bench/bench_apoyo.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace BenchApoyo;

// Last year's client count. Only the even codes also exist this year, so 4,000 are present before
// the run.
constexpr int kClientes = 8000;
// Client whose concept insert aborts through the trigger in EjecutarRonda. It is even, so it also
// exists this year.
constexpr int kFallo = 4000;

// Shows nothing: questions get "Sí", and every message and error is counted.
class PrompterMudo : public Prompter {
public:
    // Every message is counted, the closing one included. A message with only an Ok button gets
    // Ok; anything else gets Yes.
    MsgAnswer ask(const MsgRequest& r) override
    {
        ++mensajes;
        return r.buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Yes;
    }
    void reportError(const ErrorReport& r) override
    {
        ++errores;
        std::fprintf(stderr, "error reported: %d %s\n", r.number, qPrintable(r.description));
    }
    int exec(QDialog&) override { return 0; }
    int mensajes = 0;
    int errores = 0;
};

// Six zero-padded digits, e.g. 42 gives C000042. Text order then matches numeric order, which the
// BETWEEN ranges depend on.
QString Codigo(int i) { return QStringLiteral("C%1").arg(i, 6, 10, QLatin1Char('0')); }

// Owns the temporary folder; destroying it deletes the four files.
struct Ficheros {
    QTemporaryDir dir;
    QString carpeta() const { return dir.path() + QLatin1Char('/'); }
};

// Fields derived from i keep rows distinct: i = 7 gives Nif 10000007Z, phone 976100007 and account
// 0000000007. Apl3 is 1, so the bare loop's Apl3=1 filter selects every client.
void Cliente(Database& g, int i)
{
    g.execute(QStringLiteral("INSERT INTO Contribuyentes (Codigo, Nif, Apellido1, Apellido2, Nombre, Telefono, Email, "
                             "Siglas, Domicilio, Numero, CodigoPostal, Poblacion, Provincia, PorcentajeRetencion, "
                             "PorcentajeIVA, PorcentajeDescuento, BancoEntidad, BancoOficina, BancoDC, BancoCuenta, "
                             "BancoIBAN, BancoAsesorRemesa, Apl1, Apl2, Apl3, Apl4, Apl5) VALUES (?, ?, 'García', "
                             "'López', 'Ana', ?, ?, 'CL', 'Mayor', '7', '50001', 'Zaragoza', 'Zaragoza', ?, ?, 0, "
                             "'2100', '0418', '45', ?, 'ES91', 1, 0, 0, 1, 0, 0)"),
              {Codigo(i), QStringLiteral("%1Z").arg(10000000 + i), QStringLiteral("976%1").arg(100000 + i),
               QStringLiteral("cliente%1@correo.es").arg(i), Currency::fromUnits(15), Currency::fromUnits(21),
               QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0'))});
}

// One firm, five banks and 200 general concepts, C000 to C199, each worth 50 + c units.
void Tablas(Database& q, int anio)
{
    q.execute(QStringLiteral("INSERT INTO Asesoria (Asesor, Nombre, CanalFactura1, NumeroFactura1) VALUES "
                             "(0, 'Asesoría Ejemplo', 'A', 1)"));
    for (int b = 1; b <= 5; ++b)
        q.execute(QStringLiteral("INSERT INTO Bancos (Asesor, CodigoBanco, NombreBanco, BancoEntidad, BancoOficina, "
                                 "BancoDC, BancoCuenta, BancoIBAN) VALUES (0, ?, ?, '2100', '0418', '45', "
                                 "'0200051332', ' ')"),
                  {b, QStringLiteral("Banco %1 de %2").arg(b).arg(anio)});
    for (int c = 0; c < 200; ++c)
        q.execute(QStringLiteral("INSERT INTO ConceptosGenerales (Asesor, Concepto, DescripcionConcepto, "
                                 "ImporteConcepto, ImporteSuplidos, AplicaRetencion, AplicaIva, Periodicidad, "
                                 "Cantidad) VALUES (0, ?, 'Honorarios del periodo', ?, 0, 'Sí', 'Sí', 'M', 1)"),
                  {QStringLiteral("C%1").arg(c, 3, 10, QLatin1Char('0')), Currency::fromUnits(50 + c)});
}

// GEN22/QOX22 with the clients of last year, GEN23/QOX23 with half of them and this year's tables.
std::unique_ptr<Ficheros> Construir(const QString& clave)
{
    auto f = std::make_unique<Ficheros>();
    const QString c = f->carpeta();
    for (const char* n : {"GEN22.MDB", "GEN23.MDB"})
        Esquema::CrearBaseDatos(c + QLatin1String(n), clave, Esquema::TablasGeneral());
    for (const char* n : {"QOX22.MDB", "QOX23.MDB"})
        Esquema::CrearBaseDatos(c + QLatin1String(n), clave, Esquema::TablasFacturas());
    // A fixed seed makes every build produce the same counts and amounts.
    std::mt19937 rng(20230306u);
    {
        // The inner block closes the general files before the billing files are opened. Each
        // file's inserts commit in one transaction.
        Database g22 = Database::open(c + "GEN22.MDB", clave), g23 = Database::open(c + "GEN23.MDB", clave);
        Transaction t22(g22), t23(g23);
        for (int i = 1; i <= kClientes; ++i) {
            Cliente(g22, i);
            if (i % 2 == 0)
                Cliente(g23, i);
        }
        t22.commit();
        t23.commit();
    }
    Database q22 = Database::open(c + "QOX22.MDB", clave), q23 = Database::open(c + "QOX23.MDB", clave);
    Transaction t22(q22), t23(q23);
    Tablas(q22, 2022);
    Tablas(q23, 2023);
    for (int i = 1; i <= kClientes; ++i) {
        // Three to seven concepts per client. The codes k*37 % 200 for k = 0..6 are C000, C037,
        // C074, C111, C148, C185 and C022, all distinct.
        const int n = std::uniform_int_distribution<int>(3, 7)(rng);
        for (int k = 0; k < n; ++k)
            q22.execute(QStringLiteral("INSERT INTO ConceptosCliente (Asesor, Codigo, Concepto, ImporteParticularConcepto, "
                                       "PorcentajeDescuento, ImporteSuplidos, Periodicidad, DescripcionPeriodicidad, "
                                       "CantidadParticular) VALUES (0, ?, ?, ?, 0, 0, 'M', 'Mensual', 0)"),
                        {Codigo(i), QStringLiteral("C%1").arg(k * 37 % 200, 3, 10, QLatin1Char('0')),
                         Currency::fromCents(int(rng() % 30000))});
        // Two incidents per client, dated 10 January and 10 July 2022.
        for (int k = 0; k < 2; ++k)
            q22.execute(QStringLiteral("INSERT INTO Incidencias (Asesor, Codigo, Concepto, FechaIncidencia, "
                                       "DescripcionConcepto, ImporteConcepto, ImporteProvision, ImporteSuplidos, "
                                       "AplicaIVA, AplicaRetencion, Cantidad) VALUES (0, ?, 'C001', ?, "
                                       "'Gestión extraordinaria', ?, 0, 0, 'Sí', 'Sí', 0)"),
                        {Codigo(i), QDate(2022, 1 + k * 6, 10), Currency::fromCents(int(rng() % 20000))});
        // Even clients get a C199 concept this year, which the run has to delete before carrying
        // last year's rows.
        if (i % 2 == 0)
            q23.execute(QStringLiteral("INSERT INTO ConceptosCliente (Asesor, Codigo, Concepto) VALUES (0, ?, 'C199')"),
                        {Codigo(i)});
    }
    t22.commit();
    t23.commit();
    return f;
}

// A hash of every row of every table of a file, for "unchanged".
QByteArray Huella(const QString& ruta, const QString& clave)
{
    Database db = Database::open(ruta, clave, OpenMode::SharedReadOnly);
    QCryptographicHash h(QCryptographicHash::Sha256);
    // Each table name is hashed, then each field as text or <null> followed by '|', in rowid
    // order. Equal content therefore gives an equal hash, and the separator keeps "ab|c" apart
    // from "a|bc".
    for (const QString& t : db.tableNames()) {
        h.addData(t.toUtf8());
        db.forEachRow(QStringLiteral("SELECT * FROM [%1] ORDER BY rowid").arg(t), {}, [&](const Recordset& r) {
            for (int i = 0; i < r.fieldCount(); ++i)
                h.addData((r.field(i).isNull() ? QStringLiteral("<null>") : r.field(i).toString()).toUtf8() + '|');
            return true;
        });
    }
    return h.result();
}

// ---- The run, in a process of its own so that its peak memory is its own.
int EjecutarRonda(const QString& carpeta, bool fallo, const QString& clave)
{
    AppState app;
    auto prompter = std::make_unique<PrompterMudo>();
    PrompterMudo* mudo = prompter.get();
    app.setPrompter(std::move(prompter));
    app.PathDatos = carpeta;
    app.BDGeneral = std::make_shared<Database>(Database::open(carpeta + "GEN23.MDB", clave));
    app.BDFacturas = std::make_shared<Database>(Database::open(carpeta + "QOX23.MDB", clave));
    // The trigger aborts the insert of client kFallo's concepts halfway through the run. The
    // parent then compares hashes to check that neither file changed.
    if (fallo)
        app.BDFacturas->execute(QStringLiteral("CREATE TRIGGER Falla BEFORE INSERT ON ConceptosCliente WHEN NEW.Codigo = '%1' "
                                               "BEGIN SELECT RAISE(ABORT, 'fallo provocado'); END")
                                    .arg(Codigo(kFallo)));
    // The fourth field of the output line; the parent divides it by 1024 to get MB.
    const long antes = LeerStatusKb("VmRSS");
    QElapsedTimer reloj;
    reloj.start();
    RutinasTraspasoEjer::BasesTraspaso bases;
    RutinasTraspasoEjer::Resultado r = RutinasTraspasoEjer::Resultado::Error;
    double apertura = 0, segundos = 0;
    // Only when the files open is the run itself timed. Otherwise r stays Error and both times
    // stay 0.
    if (RutinasTraspasoEjer::AbrirBDTras(app, bases) == RutinasTraspasoEjer::Apertura::Abierta) {
        apertura = reloj.nsecsElapsed() / 1e9;
        reloj.restart();
        RutinasTraspasoEjer::Opciones op;
        op.incidencias = true;
        r = RutinasTraspasoEjer::Traspasar(app, bases, op);
        segundos = reloj.nsecsElapsed() / 1e9;
    }
    // Seven space-separated fields, parsed by Ronda in this order: result, seconds, VmHWM, the
    // value read before, messages, errors and opening seconds.
    std::printf("%d %.6f %ld %ld %d %d %.6f\n", int(r), segundos, LeerStatusKb("VmHWM"), antes, mudo->mensajes,
                mudo->errores, apertura);
    return 0;
}

// ---- The bare loop: the run's statements by the C API, in the run's order and transaction scope,
// its reads timed with it. Nothing else: no fold, no conversion, no check, no savepoint.

sqlite3_stmt* Preparar(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* st = nullptr;
    // On failure the error is printed and st is returned null.
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "bare prepare failed: %s\n", sqlite3_errmsg(db));
    return st;
}

// Binds the optional row, runs one step that must end in DONE, then resets. The reset lets the
// same statement run for the next row.
void Paso(sqlite3* db, sqlite3_stmt* st, const Fila* f = nullptr)
{
    if (f)
        Enlazar(st, *f);
    if (sqlite3_step(st) != SQLITE_DONE)
        std::fprintf(stderr, "bare step failed: %s\n", sqlite3_errmsg(db));
    sqlite3_reset(st);
}

void EnlazarTexto(sqlite3_stmt* st, int i, const QByteArray& t)
{
    // SQLITE_STATIC means SQLite does not copy the bytes, so t must stay alive until the step that
    // uses it. Every caller passes an array that outlives its Paso.
    sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_STATIC);
}

// The rows of a query, each as its values.
template <typename F>
void PorFila(sqlite3_stmt* st, int columnas, F&& f)
{
    // Finalizes after the last row, so a statement passed here cannot be used again.
    while (sqlite3_step(st) == SQLITE_ROW)
        f(LeerFila(st, columnas));
    sqlite3_finalize(st);
}

double BucleDirecto(const QString& carpeta, const QString& clave, std::int64_t* filas)
{
    // The connections the window opens before the run (not timed in either): last year's two
    // files, and this year's general database with its billing database attached.
    sqlite3* general22 = AbrirDirecto(carpeta + "GEN22.MDB", clave);
    sqlite3* facturas22 = AbrirDirecto(carpeta + "QOX22.MDB", clave);
    sqlite3* db = AbrirDirecto(carpeta + "GEN23.MDB", clave);
    {
        // Attaches this year's billing file as Facturas with the same key, so a single connection
        // and one transaction cover both of this year's files.
        const QByteArray ruta = QFile::encodeName(carpeta + "QOX23.MDB"), k = clave.toUtf8();
        sqlite3_stmt* at = Preparar(db, QStringLiteral("ATTACH DATABASE ? AS Facturas KEY ?"));
        EnlazarTexto(at, 1, ruta);
        EnlazarTexto(at, 2, k);
        sqlite3_step(at);
        sqlite3_finalize(at);
    }
    const QStringList cc = Columnas(facturas22, "ConceptosCliente", "");
    const QStringList ci = Columnas(facturas22, "Incidencias", "Contador");
    const QStringList cg = Columnas(general22, "Contribuyentes", "");
    // An existing client gets its Null fields defaulted, as the run does.
    QStringList asignaciones, nulas;
    Fila defectos;
    // For each Contribuyentes field that has a Null default, three pieces are built in the same
    // order: a COALESCE assignment, an IS NULL test and the default value. The defaults therefore
    // bind to placeholders 1..n, and the code goes last at n+1.
    for (const TableDef& t : Esquema::TablasGeneral()) {
        if (t.name != QLatin1String("Contribuyentes"))
            continue;
        for (const FieldDef& f : t.fields) {
            if (const auto v = RutinasGen::ValorNuloCampo(f)) {
                asignaciones << QStringLiteral("[%1] = COALESCE([%1], ?)").arg(f.name);
                nulas << QStringLiteral("[%1] IS NULL").arg(f.name);
                Valor valor;
                valor.tipo = v->kind() == DbValue::Kind::Text ? SQLITE_TEXT : SQLITE_INTEGER;
                valor.t = v->toString().toUtf8();
                defectos.push_back(valor);
            }
        }
    }
    const QByteArray desde, hasta = QByteArrayLiteral("ZZZZZZZZZ");
    const QByteArray diaHora = QByteArrayLiteral("lunes, 6 de marzo de 2023 a las 09:05");

    QElapsedTimer reloj;
    reloj.start();
    std::int64_t n = 0;
    // Binds the range to parameters 1 and 2 and returns the statement, so the call nests inside
    // PorFila.
    auto limites = [&](sqlite3_stmt* st) {
        EnlazarTexto(st, 1, desde);
        EnlazarTexto(st, 2, hasta);
        return st;
    };
    // The clients of last year in the range, and the log (read before the write lock).
    std::vector<QByteArray> codigos;
    // A set for fast membership tests when filtering last year's rows by code.
    std::set<QByteArray> seleccion;
    PorFila(limites(Preparar(general22, QStringLiteral("SELECT Codigo FROM [Contribuyentes] WHERE Apl3=1 AND "
                                                       "Codigo BETWEEN ? AND ? ORDER BY Codigo"))),
            1, [&](const Fila& f) {
                codigos.push_back(f[0].t);
                seleccion.insert(f[0].t);
            });
    std::set<QByteArray> registro;
    PorFila(Preparar(db, QStringLiteral("SELECT * FROM Facturas.[CodigosTraspasados]")), 3,
            [&](const Fila& f) { registro.insert(f[0].t); });

    // The last-year connections get read transactions. BEGIN IMMEDIATE takes this year's write
    // lock before the first write.
    sqlite3_exec(general22, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_exec(facturas22, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    // The whole tables are carried only while this year's are empty (here they are not).
    for (const char* t : {"Asesoria", "Bancos", "ConceptosGenerales"})
        PorFila(Preparar(db, QStringLiteral("SELECT * FROM Facturas.[%1] LIMIT 1").arg(QLatin1String(t))), 0,
                [](const Fila&) {});
    // Each client's own rows: this year's deleted code by code, last year's read in one pass.
    for (const auto& [tabla, columnas] : {std::pair{"ConceptosCliente", &cc}, std::pair{"Incidencias", &ci}}) {
        sqlite3_stmt* borrar = Preparar(
            db, QStringLiteral("DELETE FROM Facturas.[%1] WHERE Asesor=0 AND Codigo = ?").arg(QLatin1String(tabla)));
        for (const QByteArray& codigo : codigos) {
            EnlazarTexto(borrar, 1, codigo);
            Paso(db, borrar);
        }
        sqlite3_finalize(borrar);
        sqlite3_stmt* insertar = Preparar(db, QString::fromUtf8(Insercion(
                                                  QStringLiteral("Facturas.[%1]").arg(QLatin1String(tabla)), *columnas)));
        // Position of Codigo within each row read, used to filter rows by the selection.
        const int codigo = int(columnas->indexOf(QStringLiteral("Codigo")));
        PorFila(limites(Preparar(facturas22, QStringLiteral("SELECT %1 FROM [%2] WHERE Asesor=0 AND Codigo BETWEEN ? "
                                                            "AND ?")
                                                 .arg(columnas->join(QStringLiteral(", ")), QLatin1String(tabla)))),
                int(columnas->size()), [&](const Fila& f) {
                    if (!seleccion.count(f[codigo].t))
                        return;
                    Paso(db, insertar, &f);
                    ++n;
                });
        sqlite3_finalize(insertar);
    }
    // The clients: an existing one with a Null field gets its defaults, a missing one comes from
    // last year.
    std::map<QByteArray, bool> existentes;
    PorFila(limites(Preparar(db, QStringLiteral("SELECT Codigo, (%1) FROM main.[Contribuyentes] WHERE Codigo "
                                                "BETWEEN ? AND ?")
                                     .arg(nulas.join(QStringLiteral(" OR "))))),
            2, [&](const Fila& f) { existentes[f[0].t] = f[1].i != 0; });
    sqlite3_stmt* actualizar = Preparar(db, QStringLiteral("UPDATE main.[Contribuyentes] SET %1 WHERE Codigo = ?")
                                                .arg(asignaciones.join(QStringLiteral(", "))));
    std::set<QByteArray> nuevos;
    // A code missing this year is queued for insertion. An existing client with a Null field is
    // updated, and one without is left untouched.
    for (const QByteArray& codigo : codigos) {
        const auto it = existentes.find(codigo);
        if (it == existentes.end()) {
            nuevos.insert(codigo);
        } else if (it->second) {
            Enlazar(actualizar, defectos);
            EnlazarTexto(actualizar, int(defectos.size()) + 1, codigo);
            Paso(db, actualizar);
        }
    }
    sqlite3_finalize(actualizar);
    sqlite3_stmt* insertarCliente = Preparar(db, QString::fromUtf8(Insercion(QStringLiteral("main.[Contribuyentes]"), cg)));
    const int codigoCliente = int(cg.indexOf(QStringLiteral("Codigo")));
    PorFila(limites(Preparar(general22, QStringLiteral("SELECT %1 FROM [Contribuyentes] WHERE Codigo BETWEEN ? AND ?")
                                            .arg(cg.join(QStringLiteral(", "))))),
            int(cg.size()), [&](const Fila& f) {
                // Only clients queued in nuevos are inserted; the rest of last year's rows are
                // skipped.
                if (!nuevos.count(f[codigoCliente].t))
                    return;
                Paso(db, insertarCliente, &f);
                ++n;
            });
    sqlite3_finalize(insertarCliente);
    // The log: a row for each code not logged yet.
    std::set<QByteArray> registrados;
    // The log is read again inside the transaction, and only codes not in it get a row.
    PorFila(Preparar(db, QStringLiteral("SELECT * FROM Facturas.[CodigosTraspasados]")), 3,
            [&](const Fila& f) { registrados.insert(f[0].t); });
    sqlite3_stmt* insertarLog =
        Preparar(db, QStringLiteral("INSERT INTO Facturas.[CodigosTraspasados] (Codigo, DiaHora) VALUES (?, ?)"));
    for (const QByteArray& codigo : codigos) {
        if (registrados.count(codigo))
            continue;
        EnlazarTexto(insertarLog, 1, codigo);
        EnlazarTexto(insertarLog, 2, diaHora);
        Paso(db, insertarLog);
        ++n;
    }
    sqlite3_finalize(insertarLog);
    // Only this year's commit is checked; the other two connections held read transactions only.
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "bare commit failed: %s\n", sqlite3_errmsg(db));
    sqlite3_exec(general22, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_exec(facturas22, "COMMIT", nullptr, nullptr, nullptr);
    // The clock stops after the commits, so closing the connections is not timed.
    const double segundos = reloj.nsecsElapsed() / 1e9;
    for (sqlite3* c : {general22, facturas22, db})
        sqlite3_close(c);
    if (filas)
        *filas = n;
    return segundos;
}

// Rows the run wrote: this year's concepts, incidents, new clients and log rows.
std::int64_t FilasEscritas(const QString& carpeta, const QString& clave, std::int64_t clientesAntes)
{
    Database g = Database::open(carpeta + "GEN23.MDB", clave, OpenMode::SharedReadOnly);
    Database q = Database::open(carpeta + "QOX23.MDB", clave, OpenMode::SharedReadOnly);
    return q.scalar(QStringLiteral("SELECT COUNT(*) FROM ConceptosCliente")).toInt64()
           + q.scalar(QStringLiteral("SELECT COUNT(*) FROM Incidencias")).toInt64()
           + q.scalar(QStringLiteral("SELECT COUNT(*) FROM CodigosTraspasados")).toInt64()
           + g.scalar(QStringLiteral("SELECT COUNT(*) FROM Contribuyentes")).toInt64() - clientesAntes;
}

// resultado stays -1 when the child failed or printed fewer than seven fields.
struct Medida {
    int resultado = -1;
    double segundos = 0, apertura = 0, bucle = 0, picoMb = 0, antesMb = 0;
    std::int64_t filas = 0, filasBucle = 0;
    int mensajes = 0, errores = 0;
    bool intactas = false;
};

// Copies all four files. The destination is always a new folder, so no copy meets an existing
// file.
void CopiarFicheros(const QString& de, const QString& a)
{
    for (const char* n : {"GEN22.MDB", "QOX22.MDB", "GEN23.MDB", "QOX23.MDB"})
        QFile::copy(de + QLatin1String(n), a + QLatin1String(n));
}

// Each round runs on a fresh copy, so rounds do not affect each other. The bare loop later gets
// its own copy of the same original files, so both start from identical data.
Medida Ronda(const Ficheros& f, const QString& clave, bool fallo)
{
    Medida m;
    QTemporaryDir trabajo;
    const QString copia = trabajo.path() + QStringLiteral("/run/");
    QDir().mkpath(copia);
    CopiarFicheros(f.carpeta(), copia);
    const QByteArray antesG = Huella(copia + "GEN23.MDB", clave), antesQ = Huella(copia + "QOX23.MDB", clave);

    QProcess hijo;
    hijo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    hijo.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--ronda"), copia, fallo ? QStringLiteral("fallo") : QStringLiteral("normal")});
    // Ten-minute limit. A timeout or non-zero exit leaves the Medida at its defaults.
    if (!hijo.waitForFinished(600000) || hijo.exitCode() != 0) {
        std::fprintf(stderr, "the run's process failed\n");
        return m;
    }
    const QStringList v = QString::fromUtf8(hijo.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
    if (v.size() >= 7) {
        m.resultado = v[0].toInt();
        m.segundos = v[1].toDouble();
        m.picoMb = v[2].toDouble() / 1024.0;
        m.antesMb = v[3].toDouble() / 1024.0;
        m.mensajes = v[4].toInt();
        m.errores = v[5].toInt();
        m.apertura = v.value(6).toDouble();
    }
    if (fallo) {
        m.intactas = Huella(copia + "GEN23.MDB", clave) == antesG && Huella(copia + "QOX23.MDB", clave) == antesQ;
        return m;
    }
    // kClientes / 2 clients, the even codes, existed this year before the run.
    m.filas = FilasEscritas(copia, clave, kClientes / 2);
    const QString directo = trabajo.path() + QStringLiteral("/bare/");
    QDir().mkpath(directo);
    CopiarFicheros(f.carpeta(), directo);
    m.bucle = BucleDirecto(directo, clave, &m.filasBucle);
    return m;
}

std::unique_ptr<Ficheros> gFicheros;
std::map<bool, std::vector<Medida>> gMedidas;
QString gClave;

// Builds the files once and reuses them for both cases and every round, reporting the build time
// on stderr.
const Ficheros& FicherosDe()
{
    if (!gFicheros) {
        QElapsedTimer reloj;
        reloj.start();
        gFicheros = Construir(gClave);
        std::fprintf(stderr, "years of %d clients built in %.1f s\n", kClientes, reloj.nsecsElapsed() / 1e9);
    }
    return *gFicheros;
}

void BM_Traspaso(benchmark::State& state)
{
    // Argument 0 is the normal case, 1 the injected failure.
    const bool fallo = state.range(0) != 0;
    const Ficheros& f = FicherosDe();
    for (auto _ : state) {
        const Medida m = Ronda(f, gClave, fallo);
        // Manual time must be positive; a failed child reports 0 seconds, so it is raised to 1e-9.
        state.SetIterationTime(std::max(m.segundos, 1e-9));
        state.counters["pico_MB"] = m.picoMb;
        if (fallo) {
            state.counters["intactas"] = m.intactas ? 1 : 0;
        } else {
            state.counters["filas"] = double(m.filas);
            state.counters["bucle_ms"] = m.bucle * 1e3;
            state.counters["ratio"] = m.bucle > 0 ? m.segundos / m.bucle : 0;
        }
        gMedidas[fallo].push_back(m);
    }
}
// One iteration and five repetitions per case, i.e. five rounds each.
BENCHMARK(BM_Traspaso)->Arg(0)->Arg(1)->Iterations(1)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void Resumen()
{
    std::printf("\n%-7s %9s %8s %10s %8s %9s %8s %9s %8s %4s %4s  %s\n", "caso", "total_ms", "abrir_ms", "ms/cliente",
                "filas", "bucle_ms", "ratio", "filas_bc", "pico_MB", "msgs", "errs", "resultado");
    // The map sorts false before true, so the normal case prints first.
    for (const auto& [fallo, medidas] : gMedidas) {
        std::vector<double> tot, abr, buc, rat, pico;
        bool intactas = true;
        for (const Medida& m : medidas) {
            tot.push_back(m.segundos * 1e3);
            abr.push_back(m.apertura * 1e3);
            buc.push_back(m.bucle * 1e3);
            rat.push_back(m.bucle > 0 ? m.segundos / m.bucle : 0);
            pico.push_back(m.picoMb);
            intactas = intactas && m.intactas;
        }
        // Rows, messages and errors are taken from the last round, while the times are medians.
        const Medida& u = medidas.back();
        const double t = Mediana(tot);
        std::printf("%-7s %9.1f %8.1f %10.4f %8lld %9.1f %8.2f %9lld %8.1f %4d %4d  %s\n", fallo ? "fallo" : "normal", t,
                    Mediana(abr), t / kClientes, static_cast<long long>(u.filas), Mediana(buc), Mediana(rat),
                    static_cast<long long>(u.filasBucle), *std::max_element(pico.begin(), pico.end()), u.mensajes,
                    u.errores,
                    fallo ? (intactas ? "error reported, both databases unchanged" : "DATABASES CHANGED")
                          : (u.resultado == 0 ? "finished" : "DID NOT FINISH"));
    }
    // Goal row: a 10,000 ms total, a ratio of 2 and 200 MB peak.
    std::printf("%-7s %9.1f %8s %10s %8s %9s %8.2f %9s %8.1f\n", "goal", 10000.0, "", "", "", "", 2.0, "", 200.0);
    std::printf("(medians of %d rounds. total_ms: the run (\"&Inicio\"), from the selection of the codes to the\n"
                " closing message (goal 10,000); abrir_ms: the window's opening of the files before it (keys\n"
                " derived); filas: rows written (concepts, incidents, new clients, log); bucle_ms: the same\n"
                " reads, deletes, inserts and updates by a bare prepared-statement loop in the run's transactions;\n"
                " ratio = total/bucle, the median of the rounds' own ratios (goal 2); pico_MB: peak resident size\n"
                " of the run's process (goal 200); fallo: a failure injected at client %d)\n",
                gMedidas.empty() ? 0 : int(gMedidas.begin()->second.size()), kFallo);
}

}  // namespace

int main(int argc, char** argv)
{
    QTemporaryDir entorno;
    const bool esRonda = argc > 1 && std::strcmp(argv[1], "--ronda") == 0;
    BenchApoyo::PrepararProceso(entorno, esRonda);
    QGuiApplication qapp(argc, argv);
    {
        AppState app;
        gClave = RutinasGen::ClaveBD(app);
    }
    // Child mode: the folder and the case come from the arguments Ronda passes.
    if (esRonda && argc == 4)
        return EjecutarRonda(QString::fromLocal8Bit(argv[2]), std::strcmp(argv[3], "fallo") == 0, gClave);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Resumen();
    // The generated files are removed here, before main returns, rather than at static
    // destruction.
    gFicheros.reset();
    benchmark::Shutdown();
    return 0;
}
