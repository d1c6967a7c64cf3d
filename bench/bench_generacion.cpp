// The invoice generation run on firms of 2,000, 8,000, 16,000 and 32,000 clients (about five
// concepts each, periodicities "M", "T" and "A" mixed, incidents across the year, 30,000 earlier
// invoices of the year in the billing database): a quarterly run with the letters "M" and "T" and
// the second quarter as incident period, in a process of its own on a fresh copy of the billing
// database. Against it, a bare prepared-statement loop of the C API on another copy of the same
// file with the same key and settings, doing what the run's write transaction does and nothing
// else: BEGIN IMMEDIATE, the read of the series' numbers from the first one on, the same header and
// line rows inserted (each invoice's lines, then its header), the read of the firm's series and the
// update of its counter, COMMIT. It has every value ready; the run reads its clients, concepts and
// incidents and computes the amounts, so that is what the ratios measure.
// Per size: invoices and lines written, the run's total time and its write phase, the bare loop,
// the two ratios with their range over the rounds (total / loop, goal 1.6, every round within 2;
// writing / loop, goal 1.15) and the run's peak memory (goal under 100 MB at 32,000 clients).

#include "foundation/app_state.h"
#include "foundation/bases_datos.h"
#include "foundation/esquema.h"
#include "invoicing/generacion_run.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"

#include "bench/bench_apoyo.h"

#include <QGuiApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace BenchApoyo;

// Builds synthetic firms of a given client count once per size and keeps them, then for each
// benchmark repetition copies the firm's pristine billing database three times so every
// measurement starts from the same state. The generation run executes in a child process started
// from this same binary with "--ronda", and it prints one line of figures that the parent parses
// into a Medida. The parent then reads back the invoices the child wrote and replays exactly those
// rows twice: once through the raw C API and once through the db layer. Each round is stored per
// size, and after all benchmarks finish Resumen prints medians, ranges and goal checks.
constexpr int kConceptosGenerales = 200;
constexpr int kFacturasAnteriores = 30000;
// The earlier invoices take numbers 1 to 30,000, and the firm's series counter starts here at
// 30,001. Filtering on NumeroFactura >= kPrimerNumero therefore selects only what the run wrote.
constexpr int kPrimerNumero = kFacturasAnteriores + 1;

// ---- A prompter that shows nothing: questions get "No", lock retries "Reintentar".
class PrompterMudo : public Prompter {
public:
    // Counts every prompt but echoes only the first three. A RetryCancel prompt, which the class
    // comment says comes from a lock retry, gets Retry so the run keeps waiting. Every other
    // prompt gets No.
    MsgAnswer ask(const MsgRequest& r) override
    {
        ++mensajes;
        if (mensajes <= 3)
            std::fprintf(stderr, "message during the run: %s\n", qPrintable(r.text));
        return r.buttons == MsgButtons::RetryCancel ? MsgAnswer::Retry : MsgAnswer::No;
    }
    void reportError(const ErrorReport& r) override
    {
        ++mensajes;
        std::fprintf(stderr, "error during the run: %d %s\n", r.number, qPrintable(r.description));
    }
    int exec(QDialog&) override
    {
        ++mensajes;
        return 0;
    }
    // Tally of asks, error reports and dialogs together. EjecutarRonda prints it as the sixth
    // figure so the summary can show whether the run asked anything.
    int mensajes = 0;
};

// ---- The firm.
struct Firma {
    // Owns the directory holding both database files. Both files go away when the Firma is
    // destroyed.
    QTemporaryDir dir;
    QString general, facturas;
    int clientes = 0;
};

// Zero-pads to six digits, for example 42 becomes "000042". Text order then matches numeric order,
// so the range Codigo(1)..Codigo(clientes) covers every client.
QString Codigo(int i) { return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')); }

// Both bounds are inclusive and in cents, for example 1000..30000 gives 10.00 to 300.00.
Currency Importe(std::mt19937& rng, int desdeCentimos, int hastaCentimos)
{
    return Currency::fromCents(std::uniform_int_distribution<int>(desdeCentimos, hastaCentimos)(rng));
}

// Creates both databases with the given key and fills them from a generator seeded by the client
// count. Each size therefore gets the same firm every time it is built.
std::unique_ptr<Firma> ConstruirFirma(int clientes, const QString& clave)
{
    auto f = std::make_unique<Firma>();
    f->clientes = clientes;
    f->general = f->dir.filePath(QStringLiteral("GEN23.MDB"));
    f->facturas = f->dir.filePath(QStringLiteral("QOX23.MDB"));
    Esquema::CrearBaseDatos(f->general, clave, Esquema::TablasGeneral());
    Esquema::CrearBaseDatos(f->facturas, clave, Esquema::TablasFacturas());
    std::mt19937 rng(20230615u + unsigned(clientes));
    const QStringList apellidos{"García", "Fernández", "González", "Rodríguez", "López", "Martínez", "Sánchez",
                                "Pérez", "Gómez", "Martín", "Jiménez", "Ruiz", "Hernández", "Díaz", "Moreno",
                                "Muñoz", "Álvarez", "Romero", "Alonso", "Gutiérrez"};
    const QStringList nombres{"Ana", "José", "María", "Carmen", "Antonio", "Lucía", "Javier", "Pilar", "Íñigo"};
    // Picks by rng() modulo the list size. It shares rng with everything else, so the order of
    // calls fixes the data.
    const auto elegir = [&](const QStringList& l) { return l[int(rng() % l.size())]; };

    {
        Database g = Database::open(f->general, clave);
        // All clients are inserted in one transaction.
        Transaction t(g);
        for (int i = 1; i <= clientes; ++i) {
            // Every tenth client gets a 5 % discount, odd codes get a retention of 15, and every
            // seventh gets a payment note.
            const bool conDescuento = i % 10 == 0;
            g.execute(QStringLiteral("INSERT INTO Contribuyentes (Codigo, Nif, Apellido1, Apellido2, Nombre, "
                                     "Telefono, Email, Siglas, Domicilio, Numero, CodigoPostal, Poblacion, Provincia, "
                                     "PorcentajeRetencion, PorcentajeIVA, PorcentajeDescuento, BancoEntidad, "
                                     "BancoOficina, BancoDC, BancoCuenta, BancoIBAN, BancoAsesorRemesa, "
                                     "CodigoSeleccion1, CodigoSeleccion2, CodigoSeleccion3, CodigoSeleccion4, "
                                     "CodigoSeleccion5, NotasFac, Apl1, Apl2, Apl3, Apl4, Apl5) VALUES (?, ?, ?, ?, "
                                     "?, ?, ?, 'CL', ?, ?, ?, ?, ?, ?, ?, ?, '2100', '0418', '45', ?, 'ES91', 1, "
                                     "'No', 'No', 'No', 'No', 'No', ?, 1, 0, 1, 0, 0)"),
                      {Codigo(i), QStringLiteral("%1Z").arg(10000000 + i), elegir(apellidos), elegir(apellidos),
                       elegir(nombres), QStringLiteral("976%1").arg(100000 + i),
                       QStringLiteral("cliente%1@correo.es").arg(i), QStringLiteral("Mayor"),
                       QString::number(1 + i % 120), QStringLiteral("50%1").arg(i % 1000, 3, 10, QLatin1Char('0')),
                       QStringLiteral("Zaragoza"), QStringLiteral("Zaragoza"),
                       i % 2 ? Currency::fromUnits(15) : Currency(), Currency::fromUnits(21),
                       conDescuento ? Currency::fromUnits(5) : Currency(),
                       QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')),
                       i % 7 == 0 ? QStringLiteral("Domiciliación bancaria") : QString()});
        }
        t.commit();
    }

    Database q = Database::open(f->facturas, clave);
    Transaction t(q);
    // Series A starts its counter at kPrimerNumero. The second series, R, starts at 1.
    q.execute(QStringLiteral("INSERT INTO Asesoria (Asesor, Nombre, CanalFactura1, NumeroFactura1, CanalFactura2, "
                             "NumeroFactura2, Seleccion1, Seleccion2, MostrarCantidad) VALUES (0, 'Asesoría "
                             "Ejemplo', 'A', ?, 'R', 1, 'Sociedad', 'Módulos', 'No')"),
              {kPrimerNumero});

    // The catalogue: 40 % monthly, 40 % quarterly, 20 % yearly.
    const char* clases = "MMTTA";
    struct Gen {
        QString codigo;
        QString clase;
    };
    std::vector<Gen> catalogo;
    for (int c = 0; c < kConceptosGenerales; ++c) {
        const QString codigo = QStringLiteral("C%1").arg(c, 3, 10, QLatin1Char('0'));
        // The concept's index modulo 5 picks its letter, for example c = 7 gives clases[2], 'T'.
        const QString clase = QString(QLatin1Char(clases[c % 5]));
        catalogo.push_back({codigo, clase});
        // Every ninth concept carries a suplidos amount, and those with c % 4 == 3 take no
        // retention.
        q.execute(QStringLiteral("INSERT INTO ConceptosGenerales (Asesor, Concepto, DescripcionConcepto, "
                                 "ImporteConcepto, ImporteSuplidos, AplicaRetencion, AplicaIva, Periodicidad, "
                                 "Cantidad) VALUES (0, ?, ?, ?, ?, ?, 'Sí', ?, 1)"),
                  {codigo, QStringLiteral("Honorarios por servicio %1 del periodo").arg(codigo),
                   Importe(rng, 1000, 30000), c % 9 == 0 ? Importe(rng, 500, 5000) : Currency(),
                   QString::fromUtf8(c % 4 == 3 ? "No" : "Sí"), clase});
    }

    for (int i = 1; i <= clientes; ++i) {
        // The retry loop below rejects repeated indices. It always ends because at most 7 distinct
        // concepts are drawn from 200.
        const int n = std::uniform_int_distribution<int>(3, 7)(rng);  // five on average
        std::vector<int> elegidos;
        while (int(elegidos.size()) < n) {
            const int c = int(rng() % kConceptosGenerales);
            if (std::find(elegidos.begin(), elegidos.end(), c) == elegidos.end())
                elegidos.push_back(c);
        }
        for (int c : elegidos) {
            q.execute(QStringLiteral("INSERT INTO ConceptosCliente (Asesor, Codigo, Concepto, "
                                     "ImporteParticularConcepto, PorcentajeDescuento, ImporteSuplidos, Periodicidad, "
                                     "DescripcionPeriodicidad, CantidadParticular) VALUES (0, ?, ?, ?, ?, 0, ?, ' ', 0)"),
                      {Codigo(i), catalogo[c].codigo, rng() % 3 == 0 ? Importe(rng, 2000, 20000) : Currency(),
                       rng() % 10 == 0 ? Currency::fromUnits(10) : Currency(), catalogo[c].clase});
        }
        // One to three incidents per quarter.
        for (int trimestre = 0; trimestre < 4; ++trimestre) {
            // One to three incidents are drawn for each quarter, so every client has some in the
            // run's second quarter.
            const int m = std::uniform_int_distribution<int>(1, 3)(rng);
            for (int k = 0; k < m; ++k) {
                // Each date falls 0 to 89 days after the quarter's first day. For trimestre = 1
                // that is 1 April up to 29 June, inside the run's 01-04 to 30-06 incident period.
                const QDate fecha = QDate(2023, 1 + 3 * trimestre, 1).addDays(int(rng() % 90));
                q.execute(QStringLiteral("INSERT INTO Incidencias (Asesor, Codigo, Concepto, FechaIncidencia, "
                                         "DescripcionConcepto, ImporteConcepto, ImporteProvision, ImporteSuplidos, "
                                         "AplicaIVA, AplicaRetencion, Cantidad) VALUES (0, ?, ?, ?, ?, ?, ?, 0, ?, "
                                         "?, 0)"),
                          {Codigo(i), catalogo[rng() % kConceptosGenerales].codigo, fecha,
                           QStringLiteral("Gestión extraordinaria"), Importe(rng, 1000, 15000),
                           rng() % 4 == 0 ? Importe(rng, 5000, 30000) : Currency(),
                           QString::fromUtf8(k % 2 ? "No" : "Sí"), QString::fromUtf8("Sí")});
            }
        }
    }

    // The earlier invoices of the year, about five lines each, all before the quarter the run bills
    // (an invoice of the run's period would make it ask before billing its clients again).
    for (int n = 1; n <= kFacturasAnteriores; ++n) {
        const QString codigo = Codigo(1 + int(rng() % clientes));
        // Spreads the invoices evenly over days 0..89 of 2023. n = 1 gives 1 January, and n =
        // 30000 gives 29999 * 90 / 30000 = 89, which is 31 March, so all fall before 1 April.
        const QDate fecha = QDate(2023, 1, 1).addDays(int((n - 1) * 90LL / kFacturasAnteriores));
        const int lineas = std::uniform_int_distribution<int>(3, 7)(rng);
        Currency base;
        for (int k = 0; k < lineas; ++k) {
            const Currency importe = Importe(rng, 1000, 30000);
            base += importe;
            q.execute(QStringLiteral("INSERT INTO Lineas (Asesor, Codigo, CanalFactura, NumeroFactura, FechaLinea, "
                                     "CodigoConcepto, DescripcionConcepto, Cantidad, Precio, ImporteConcepto, "
                                     "ImporteSuplidos, ImporteProvision, AplicaRetencion, AplicaIva, "
                                     "PorcentajeDescuento) VALUES (0, ?, 'A', ?, ?, ?, ?, 0, 0, ?, 0, 0, 'Sí', 'Sí', 0)"),
                      {codigo, n, fecha, catalogo[rng() % kConceptosGenerales].codigo,
                       QStringLiteral("Honorarios del periodo"), importe});
        }
        // The VAT share is base.percent(21) rounded to cents. The header stores base as both
        // taxable bases and base + cuota as the total.
        const Currency cuota = base.percent(Currency::fromUnits(21)).roundedToCents();
        q.execute(QStringLiteral("INSERT INTO Cabeceras (Asesor, CanalFactura, NumeroFactura, FechaFactura, Codigo, "
                                 "Nif, Apellido1, Apellido2, Nombre, Siglas, Domicilio, Numero, CodigoPostal, "
                                 "Poblacion, Provincia, PorcentajeIVA, PorcentajeRetencion, PorcentajeDescuento, "
                                 "NombreEnvio, DireccionEnvio, Notas, BaseImponible, BaseIva, CuotaIva, "
                                 "TotalFactura, HonorariosTxt, IvaTxt) VALUES (0, 'A', ?, ?, ?, '12345678Z', "
                                 "'García', 'López', 'Ana', 'CL', 'Mayor', '7', '50001', 'Zaragoza', 'Zaragoza', "
                                 "?, 0, 0, 'García López, Ana', 'CL Mayor 7', ' ', ?, ?, ?, ?, 'HONORARIOS', "
                                 "'IVA %')"),
                  {n, fecha, codigo, Currency::fromUnits(21), base, base, cuota, base + cuota});
    }
    // One commit covers the series row, the catalogue, the client concepts, the incidents and all
    // 30,000 invoices.
    t.commit();
    return f;
}

// ---- One round: the run on a fresh copy of the billing database, then the bare loop on another.
struct FilasGeneradas {
    // INSERT statements built from the billing tables' columns. cabeceras and lineas hold the
    // run's rows as read back, in the column order those statements expect.
    QByteArray sqlCabecera, sqlLinea;
    std::vector<Fila> cabeceras;
    std::vector<std::vector<Fila>> lineas;  // parallel to cabeceras
};

// Always binds kPrimerNumero to the first parameter. It therefore serves only the two queries in
// LeerGeneradas, each filtered on NumeroFactura >= ?.
std::vector<Fila> Leer(sqlite3* db, const QString& sql, int columnas)
{
    std::vector<Fila> filas;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr);
    sqlite3_bind_int64(st, 1, kPrimerNumero);
    while (sqlite3_step(st) == SQLITE_ROW)
        filas.push_back(LeerFila(st, columnas));
    sqlite3_finalize(st);
    return filas;
}

// Reads back from the run's copy every header and line numbered from kPrimerNumero on, then groups
// the lines under their headers. The bare loops can then insert the same rows in the same order
// the run did.
FilasGeneradas LeerGeneradas(const QString& ruta, const QString& clave)
{
    FilasGeneradas g;
    sqlite3* db = AbrirDirecto(ruta, clave);
    const QStringList cc = Columnas(db, "Cabeceras", "");
    const QStringList cl = Columnas(db, "Lineas", "ContadorLineas");
    g.sqlCabecera = Insercion(QStringLiteral("Cabeceras"), cc);
    g.sqlLinea = Insercion(QStringLiteral("Lineas"), cl);
    g.cabeceras = Leer(db,
                       QStringLiteral("SELECT %1 FROM Cabeceras WHERE NumeroFactura>=? ORDER BY NumeroFactura")
                           .arg(cc.join(QStringLiteral(", "))),
                       int(cc.size()));
    const std::vector<Fila> lineas =
        Leer(db,
             QStringLiteral("SELECT %1 FROM Lineas WHERE NumeroFactura>=? ORDER BY NumeroFactura, ContadorLineas")
                 .arg(cl.join(QStringLiteral(", "))),
             int(cl.size()));
    sqlite3_close(db);

    // Position of the invoice number within each row, used to match lines to headers.
    const int numCab = int(cc.indexOf(QStringLiteral("NumeroFactura")));
    const int numLin = int(cl.indexOf(QStringLiteral("NumeroFactura")));
    g.lineas.resize(g.cabeceras.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < g.cabeceras.size(); ++i) {
        while (k < lineas.size() && lineas[k][numLin].i == g.cabeceras[i][numCab].i)
            g.lineas[i].push_back(lineas[k++]);
    }
    return g;
}

// Steps a write statement once and reports anything but DONE. It then resets the statement so the
// next Enlazar can rebind it for the following row.
void Paso(sqlite3* db, sqlite3_stmt* st)
{
    if (sqlite3_step(st) != SQLITE_DONE)
        std::fprintf(stderr, "bare step failed: %s\n", sqlite3_errmsg(db));
    sqlite3_reset(st);
}

// The statements of the run's write transaction besides its inserts: the numbers of the series in
// use from the first one on, and the firm's series whose counter follows the run.
const char* const kSqlUsados = "SELECT NumeroFactura FROM Cabeceras WHERE Asesor=0 AND CanalFactura='A' AND "
                               "NumeroFactura>=?";
const char* const kSqlSeries = "SELECT CanalFactura1, CanalFactura2 FROM Asesoria WHERE Asesor=0";

// Steps through every row and discards it, so the read's cost is paid without keeping results. The
// parameter is bound only when the statement has one: kSqlUsados does and kSqlSeries does not,
// which is why 0 is passed for the latter.
void Recorrer(sqlite3* db, const char* sql, std::int64_t parametro)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (sqlite3_bind_parameter_count(st) > 0)
        sqlite3_bind_int64(st, 1, parametro);
    while (sqlite3_step(st) == SQLITE_ROW) {
    }
    sqlite3_finalize(st);
}

// The same rows with the C API: one transaction, the numbers in use read, each invoice's lines
// then its header, then the firm's series read and its counter updated. Nothing else: no
// savepoint, no check, no lookup.
double BucleDirecto(const QString& ruta, const QString& clave, const FilasGeneradas& g, std::int64_t siguiente)
{
    sqlite3* db = AbrirDirecto(ruta, clave);
    QElapsedTimer reloj;
    reloj.start();
    sqlite3_stmt *cab = nullptr, *lin = nullptr, *cnt = nullptr;
    sqlite3_prepare_v2(db, g.sqlCabecera.constData(), -1, &cab, nullptr);
    sqlite3_prepare_v2(db, g.sqlLinea.constData(), -1, &lin, nullptr);
    sqlite3_prepare_v2(db, "UPDATE Asesoria SET NumeroFactura1=? WHERE Asesor=0", -1, &cnt, nullptr);
    // IMMEDIATE takes the write lock at BEGIN instead of at the first insert.
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    Recorrer(db, kSqlUsados, kPrimerNumero);
    for (std::size_t i = 0; i < g.cabeceras.size(); ++i) {
        for (const Fila& l : g.lineas[i]) {
            Enlazar(lin, l);
            Paso(db, lin);
        }
        // The header goes in after its lines, matching the order the run writes them.
        Enlazar(cab, g.cabeceras[i]);
        Paso(db, cab);
    }
    Recorrer(db, kSqlSeries, 0);
    // siguiente is the number after the last invoice written, for example 30,001 + 2,000 headers =
    // 32,001.
    sqlite3_bind_int64(cnt, 1, siguiente);
    Paso(db, cnt);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double segundos = reloj.nsecsElapsed() / 1e9;
    for (sqlite3_stmt* st : {cab, lin, cnt})
        sqlite3_finalize(st);
    sqlite3_close(db);
    return segundos;
}

// Maps SQLite's storage class to a DbValue. Any other class, NULL included, becomes an empty
// DbValue.
DbValue ComoDbValue(const Valor& v)
{
    switch (v.tipo) {
    case SQLITE_INTEGER: return DbValue(v.i);
    case SQLITE_FLOAT: return DbValue(v.d);
    case SQLITE_TEXT: return DbValue(QString::fromUtf8(v.t));
    default: return DbValue();
    }
}

// The same rows once more through the db layer's prepared statements, values ready: what the
// layer itself costs over the bare loop.
double BucleCapa(const QString& ruta, const QString& clave, const FilasGeneradas& g, std::int64_t siguiente)
{
    std::vector<DbValues> cab;
    std::vector<std::vector<DbValues>> lin(g.lineas.size());
    for (std::size_t i = 0; i < g.cabeceras.size(); ++i) {
        DbValues v;
        for (const Valor& x : g.cabeceras[i])
            v.push_back(ComoDbValue(x));
        cab.push_back(std::move(v));
        for (const Fila& l : g.lineas[i]) {
            DbValues w;
            for (const Valor& x : l)
                w.push_back(ComoDbValue(x));
            lin[i].push_back(std::move(w));
        }
    }
    const QString sqlCab = QString::fromUtf8(g.sqlCabecera), sqlLin = QString::fromUtf8(g.sqlLinea);
    Database db = Database::open(ruta, clave);
    QElapsedTimer reloj;
    reloj.start();
    // The layer's transaction is committed explicitly below, inside the timed span.
    Transaction t(db);
    // The same reads as the bare loop's two Recorrer calls, made through the layer with a callback
    // that keeps nothing.
    db.forEachRow(QString::fromLatin1(kSqlUsados), {kPrimerNumero}, [](const Recordset&) { return true; });
    for (std::size_t i = 0; i < cab.size(); ++i) {
        for (const DbValues& l : lin[i])
            db.execute(sqlLin, l);
        db.execute(sqlCab, cab[i]);
    }
    db.forEachRow(QString::fromLatin1(kSqlSeries), {}, [](const Recordset&) { return true; });
    db.execute(QStringLiteral("UPDATE Asesoria SET NumeroFactura1=? WHERE Asesor=0"), {siguiente});
    t.commit();
    return reloj.nsecsElapsed() / 1e9;
}

// Times are in seconds. picoMb and baseMb come from kB figures divided by 1024 in Ronda. All
// fields stay zero when the child fails.
struct Medida {
    int facturas = 0;
    std::int64_t lineas = 0;
    double generacion = 0, escritura = 0, bucle = 0, capa = 0;
    double picoMb = 0, baseMb = 0;
    int mensajes = 0;
    QString resultado;
};

// The run itself, in a process of its own (the program as it runs it: the two databases open, the
// run started), so that its peak memory is not the benchmark's. Prints one line of figures.
int EjecutarRonda(const QString& general, const QString& facturas, int clientes, const QString& clave)
{
    AppState app;
    auto prompter = std::make_unique<PrompterMudo>();
    PrompterMudo* mudo = prompter.get();
    app.setPrompter(std::move(prompter));
    app.BDGeneral = std::make_shared<Database>(Database::open(general, clave));
    app.BDFacturas = std::make_shared<Database>(Database::open(facturas, clave));

    RutinasGeneracion::ParametrosGeneracion p;
    p.CodigoI = Codigo(1);
    p.CodigoF = Codigo(clientes);
    // Day-month text for the second quarter. The invoice date is the quarter's last day.
    p.FechaInicial = QStringLiteral("01-04");
    p.FechaFinal = QStringLiteral("30-06");
    p.CodigoSeleccion = {QStringLiteral("No"), QStringLiteral("No"), QString(), QString(), QString()};
    p.FechaFactura = QStringLiteral("30-06");
    p.Canal = QStringLiteral("A");
    // Matches the series counter stored in Asesoria, so the run numbers from 30,001.
    p.NumeroFactura = kPrimerNumero;
    p.Periodicidad = {QStringLiteral("M"), QStringLiteral("T"), QString(), QString(), QString()};

    // Resident size with both databases open, before the run. It is reported as the baseline
    // figure antes_MB.
    const long antes = LeerStatusKb("VmRSS");
    QElapsedTimer reloj;
    reloj.start();
    const RutinasGeneracion::EstadoGeneracion r = RutinasGeneracion::GeneraFactura(app, p);
    const double segundos = reloj.nsecsElapsed() / 1e9;
    // Eight space-separated fields in the order Ronda parses them: invoices, lines, seconds, peak
    // kB, baseline kB, messages, result, write seconds.
    std::printf("%d %lld %.6f %ld %ld %d %s %.6f\n", r.FacturasGeneradas, static_cast<long long>(r.LineasGeneradas),
                segundos, LeerStatusKb("VmHWM"), antes, mudo->mensajes, qPrintable(r.ResultadoGeneracion),
                r.SegundosEscritura);
    return 0;
}

// Three copies of the firm's billing database are made: one for the child run, one for the bare
// loop and one for the layer loop. The general database is passed to the child unchanged.
Medida Ronda(const Firma& firma, const QString& clave)
{
    Medida m;
    QTemporaryDir trabajo;
    const QString copia = trabajo.filePath(QStringLiteral("QOX23.MDB"));
    QFile::copy(firma.facturas, copia);

    QProcess hijo;
    hijo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    hijo.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--ronda"), firma.general, copia, QString::number(firma.clientes)});
    // Waits up to 600,000 ms, ten minutes. On timeout or a nonzero exit the Medida is returned all
    // zero, and the benchmark's ratios then show 0.
    if (!hijo.waitForFinished(600000) || hijo.exitCode() != 0) {
        std::fprintf(stderr, "the run's process failed\n");
        return m;
    }
    const QStringList f = QString::fromUtf8(hijo.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
    // With fewer than eight fields the figures stay zero, but the loops below still run on
    // whatever rows the copy holds.
    if (f.size() >= 8) {
        m.facturas = f[0].toInt();
        m.lineas = f[1].toLongLong();
        m.generacion = f[2].toDouble();
        m.picoMb = f[3].toDouble() / 1024.0;
        m.baseMb = f[4].toDouble() / 1024.0;
        m.mensajes = f[5].toInt();
        m.resultado = f[6];
        m.escritura = f[7].toDouble();
    }

    // Must follow the child's exit, since the rows to replay are the ones the run committed to
    // this copy.
    const FilasGeneradas g = LeerGeneradas(copia, clave);
    const QString directo = trabajo.filePath(QStringLiteral("directo.mdb"));
    QFile::copy(firma.facturas, directo);
    // directo and capa are copied from the untouched firm file, not from the run's copy, so each
    // replay inserts into the state the run started from.
    m.bucle = BucleDirecto(directo, clave, g, kPrimerNumero + std::int64_t(g.cabeceras.size()));
    const QString capa = trabajo.filePath(QStringLiteral("capa.mdb"));
    QFile::copy(firma.facturas, capa);
    m.capa = BucleCapa(capa, clave, g, kPrimerNumero + std::int64_t(g.cabeceras.size()));
    return m;
}

// ---- Google Benchmark glue: each repetition is one round; the summary takes the medians.
std::map<int, std::unique_ptr<Firma>> gFirmas;
// One Medida per round, keyed by client count. A key appears only through the push_back in
// BM_Generacion, so each entry has at least one round.
std::map<int, std::vector<Medida>> gMedidas;
QString gClave;

// Builds a firm on first request for a size and reuses it in every later repetition. The build
// time goes to stderr, outside any measured time.
const Firma& FirmaDe(int clientes)
{
    auto& f = gFirmas[clientes];
    if (!f) {
        QElapsedTimer reloj;
        reloj.start();
        f = ConstruirFirma(clientes, gClave);
        std::fprintf(stderr, "firm of %d clients built in %.1f s\n", clientes, reloj.nsecsElapsed() / 1e9);
    }
    return *f;
}

void BM_Generacion(benchmark::State& state)
{
    const int clientes = int(state.range(0));
    const Firma& firma = FirmaDe(clientes);
    for (auto _ : state) {
        const Medida m = Ronda(firma, gClave);
        // With manual timing the reported time is the child's own measurement of GeneraFactura.
        // Process start-up and the two replay loops are left out.
        state.SetIterationTime(m.generacion);
        state.counters["facturas"] = m.facturas;
        state.counters["lineas"] = double(m.lineas);
        // Guarded so a failed round, with zero invoices, reports 0 instead of dividing by zero.
        state.counters["ms_por_factura"] = m.facturas ? m.generacion * 1e3 / m.facturas : 0;
        state.counters["pico_MB"] = m.picoMb;
        state.counters["bucle_ms"] = m.bucle * 1e3;
        state.counters["ratio"] = m.bucle > 0 ? m.generacion / m.bucle : 0;
        state.counters["escritura_ms"] = m.escritura * 1e3;
        state.counters["ratio_escritura"] = m.bucle > 0 ? m.escritura / m.bucle : 0;
        state.counters["capa_ms"] = m.capa * 1e3;
        gMedidas[clientes].push_back(m);
    }
}
// One iteration per repetition makes each repetition exactly one Ronda.
BENCHMARK(BM_Generacion)->Arg(2000)->Arg(8000)->Iterations(1)->Repetitions(5)->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// The big firms take longer to build and to run: fewer rounds.
BENCHMARK(BM_Generacion)->Arg(16000)->Arg(32000)->Iterations(1)->Repetitions(3)->UseManualTime()
    ->Unit(benchmark::kMillisecond);


// Goals checked in Resumen: the median total/loop ratio, the worst round's ratio, the median
// write/loop ratio, and the peak memory in MB.
constexpr double kMetaRatio = 1.6, kMetaRatioMaximo = 2.0, kMetaEscritura = 1.15, kMetaPicoMb = 100;
// The peak-memory goal is judged only for the firm of this size.
constexpr int kClientesMetaPico = 32000;

// "figure (goal: ok|MISSED)".
QString Frente(const QString& cifra, bool cumple, const QString& meta)
{
    // For example Frente("1.42", true, "<= 1.6") gives "1.42 (<= 1.6 ok)".
    return QStringLiteral("%1 (%2 %3)").arg(cifra, meta, cumple ? QStringLiteral("ok") : QStringLiteral("MISSED"));
}

// Prints two tables per size. The first gives time medians with their ranges; its invoice, line,
// message and result columns come from the last round only. The second gives the goal checks.
void Resumen()
{
    std::printf("\n%-8s %8s %7s %9s %9s %9s %9s %5s  %s\n", "clientes", "facturas", "lineas", "total_ms",
                "escrit_ms", "bucle_ms", "capa_ms", "msgs", "resultado");
    for (const auto& [clientes, medidas] : gMedidas) {
        std::vector<double> gen, esc, buc, capa;
        for (const Medida& m : medidas) {
            gen.push_back(m.generacion * 1e3);
            esc.push_back(m.escritura * 1e3);
            buc.push_back(m.bucle * 1e3);
            capa.push_back(m.capa * 1e3);
        }
        const Medida& u = medidas.back();
        std::printf("%-8d %8d %7lld %9.1f %9.1f %9.1f %9.1f %5d  %s\n", clientes, u.facturas,
                    static_cast<long long>(u.lineas), Mediana(gen), Mediana(esc), Mediana(buc), Mediana(capa),
                    u.mensajes, qPrintable(u.resultado));
        std::printf("%-8s %8s %7s %9s %9s %9s %9s\n", "  range", "", "", qPrintable(Rango(gen, 0)),
                    qPrintable(Rango(esc, 0)), qPrintable(Rango(buc, 0)), qPrintable(Rango(capa, 0)));
    }
    std::printf("\n%-8s %-26s %-30s %-26s %-28s %8s\n", "clientes", "ratio (goal)", "ratio range (goal)",
                "ratio_escrit (goal)", "pico_MB (goal)", "antes_MB");
    for (const auto& [clientes, medidas] : gMedidas) {
        std::vector<double> rat, ratEsc, pico, base;
        for (const Medida& m : medidas) {
            // Each round's own ratio is collected, so the medians printed are medians of ratios,
            // not ratios of median times.
            rat.push_back(m.bucle > 0 ? m.generacion / m.bucle : 0);
            ratEsc.push_back(m.bucle > 0 ? m.escritura / m.bucle : 0);
            pico.push_back(m.picoMb);
            base.push_back(m.baseMb);
        }
        const double r = Mediana(rat), re = Mediana(ratEsc);
        // The worst round's ratio is checked against kMetaRatioMaximo, the every-round bound of 2.
        const double rMax = *std::max_element(rat.begin(), rat.end());
        // The largest peak across the rounds is the one compared with the goal.
        const double p = *std::max_element(pico.begin(), pico.end());
        const QString metaPico = clientes == kClientesMetaPico ? QStringLiteral("< 100") : QStringLiteral("--");
        std::printf("%-8d %-26s %-30s %-26s %-28s %8.1f\n", clientes,
                    qPrintable(Frente(QString::number(r, 'f', 2), r <= kMetaRatio, QStringLiteral("<= 1.6"))),
                    qPrintable(Frente(Rango(rat, 2), rMax <= kMetaRatioMaximo, QStringLiteral("all <= 2"))),
                    qPrintable(Frente(QString::number(re, 'f', 2), re <= kMetaEscritura, QStringLiteral("<= 1.15"))),
                    qPrintable(clientes == kClientesMetaPico
                                   ? Frente(QString::number(p, 'f', 1), p < kMetaPicoMb, metaPico)
                                   : QString::number(p, 'f', 1)),
                    *std::max_element(base.begin(), base.end()));
    }
    std::printf("(medians of the rounds, and their range. total_ms: the whole run (reading, amounts, writing);\n"
                " escrit_ms: its write phase from the lock (numbers in use, the rows written while the clients'\n"
                " header data is read and their invoices computed, begun just before the lock, counter,\n"
                " commit); bucle_ms: the same transaction by a bare prepared-statement\n"
                " loop with the values ready (numbers in use read, the same rows inserted, series read, counter\n"
                " updated); capa_ms: the same through the db layer's statements; ratio = total/bucle and\n"
                " ratio_escrit = escrit/bucle, each the median of the rounds' own ratios; pico_MB: the largest\n"
                " peak resident size of the process that ran the generation; antes_MB: its size with both\n"
                " databases open, before the run)\n");
}

}  // namespace

int main(int argc, char** argv)
{
    QTemporaryDir entorno;
    // The same binary is both the benchmark and the child that runs one round. The flag is known
    // before PrepararProceso, which receives it.
    const bool esRonda = argc > 1 && std::strcmp(argv[1], "--ronda") == 0;
    BenchApoyo::PrepararProceso(entorno, esRonda);
    QGuiApplication qapp(argc, argv);
    {
        AppState app;
        // The key is read once, and the AppState used to read it is destroyed before any run
        // builds its own.
        gClave = RutinasGen::ClaveBD(app);
    }
    // The child's path: exactly four arguments after the program name, the flag first. It returns
    // before Google Benchmark sees the arguments.
    if (argc == 5 && std::strcmp(argv[1], "--ronda") == 0)
        return EjecutarRonda(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), std::atoi(argv[4]),
                             gClave);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Resumen();
    // Destroys the firms, and with them their temporary directories, while the QGuiApplication
    // still exists.
    gFirmas.clear();
    benchmark::Shutdown();
    return 0;
}
