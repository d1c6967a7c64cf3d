/*
 * Stages a taxpayer's invoices of one series and number range from the billing database into the
 * scratch table TraspasoMov3, then writes the staged rows into the sibling database's Movimientos
 * and ClientesProveedores. VerFacturas fills the table. Traspasar reads it back through
 * LeerTraspaso, so staging must come first. Traspasar counts the invoices already held and asks
 * about repeats before the transaction. It then counts again under the lock, finds or adds each
 * customer by folded tax id and inserts one Movimientos row per invoice before committing. Each
 * statement of the transfer runs through Paso, which reruns it while the error handler answers 99.
 */
#include "utilities/traspaso_maz.h"

#include "foundation/app_state.h"
#include "foundation/bases_datos.h"
#include "foundation/program_folders.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/rutinas_gen_tablas.h"
#include "foundation/rutinas_mnt_busquedas.h"
#include "platform/core/file_utils.h"
#include "platform/core/legacy_error.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/db/text_collation.h"
#include "platform/db/transaction.h"
#include "utilities/esquema_maz.h"

#include <QFileInfo>
#include <QHash>
#include <functional>
#include <limits>

namespace TraspasoMaz {
namespace {

// The routine name that every error of Traspasar is reported under.
const QString kRutinaTraspaso = QStringLiteral("Traspaso facturas");

// The text of a value, Null as "".
QString Texto(const DbValue& v) { return v.isNull() ? QString() : v.toString(); }
// A text value with Null written as "".
DbValue TextoNoNulo(const DbValue& v) { return v.isNull() ? DbValue(QString()) : v; }

// A missing or closed scratch database throws like any failed statement. The callers' retry
// wrappers therefore report it through the error handler instead of dereferencing a null pointer.
Database& BDTemporal(AppState& app)
{
    if (!app.BDTemporal || !app.BDTemporal->isOpen())
        throw LegacyError(ErrorNumbers::Generic, QStringLiteral("La base de datos temporal no está abierta."));
    return *app.BDTemporal;
}

// The scratch table, with the fields, order and primary index that its rows are read by.
const QString kCrearTabla = QStringLiteral(
    "CREATE TABLE [TraspasoMov3] (Codigo TEXT(9),Serie TEXT(3),NumeroFactura LONG,FechaFactura DATETIME,"
    "Contador COUNTER,BaseIva CURRENCY,PorcentajeIVA CURRENCY,CuotaIva CURRENCY,TotalFactura CURRENCY,"
    "Retencion CURRENCY,NifClienteProveedor TEXT(9),Apellido1 TEXT(50),Apellido2 TEXT(50),Nombre TEXT(20),"
    "Siglas TEXT(2),Domicilio TEXT(40),Numero TEXT(4),Escalera TEXT(2),Piso TEXT(2),Puerta TEXT(2),"
    "CodigoPostal TEXT(5),Poblacion TEXT(40),Provincia TEXT(40),Telefono TEXT(15))");
// Contador is a counter, so the primary key stays unique even when the same series and number is
// staged twice.
const QString kCrearIndice =
    QStringLiteral("CREATE INDEX [Principal] ON [TraspasoMov3] (Serie, NumeroFactura, Contador) With Primary;");

// The address fields that pass from the invoice to the staged row and on to a new customer.
const char* const kDireccion[] = {"Siglas", "Domicilio", "Numero", "Escalera", "Piso", "Puerta",
                                  "CodigoPostal", "Poblacion", "Provincia", "Telefono"};

// One statement of the transfer: repeated while the handler answers 99 (inside the transaction,
// only while the engine still holds it open); false when the transfer must end.
bool Paso(AppState& app, Database& maz, const std::function<void()>& paso, bool enTransaccion = false)
{
    // A retry reruns the whole lambda, not just the statement that failed. Each lambda passed here
    // must therefore reset what it accumulates, as the clear() calls in Traspasar do.
    for (;;) {
        try {
            paso();
            return true;
        } catch (const LegacyError& e) {
            const int respuesta = RutinasGen::TratarError(app, e, QString(), kRutinaTraspaso);
            // Inside the transaction a retry is refused once the engine has dropped it. Rerunning
            // the statement then would write outside the transaction that the earlier rows belong
            // to.
            if (respuesta != RutinasGen::RespuestaReintentar || (enTransaccion && !maz.transactionOpen()))
                return false;
        }
    }
}

}  // namespace

// ---- The sibling database ---------------------------------------------------------------------

QString RutaBDMaz(const AppState& app) { return ProgramFolders::RutaEnDatos(app, EsquemaMaz::kFichero); }

QString RutaModeloMaz(const AppState& app) { return ProgramFolders::RutaModelo(app, EsquemaMaz::kFichero); }

// Any file already at `ruta` is kept as it is. Only a missing one is made, by copying the model
// with the default database password.
void PrepararBDMaz(const AppState& app, const QString& ruta)
{
    if (QFileInfo::exists(ruta))
        return;
    const QString modelo = RutaModeloMaz(app);
    if (!QFileInfo(modelo).isFile())
        throw LegacyError(ErrorNumbers::FileNotFound, QStringLiteral("No se encuentra el fichero ") + modelo);
    RutinasGen::CopiarBaseDatos(app, modelo, ruta, RutinasGen::ClaveBDPredeterminada());
}

Database AbrirBDMaz(const AppState& app)
{
    const QString ruta = RutaBDMaz(app);
    PrepararBDMaz(app, ruta);
    return Database::open(ruta, RutinasGen::ClaveBD(app), OpenMode::Shared);
}

// ---- Concepts ---------------------------------------------------------------------------------

NombresConceptos LeerConceptos(Recordset& conceptos, const QString& codigo)
{
    NombresConceptos nombres;
    // Seeks on whatever index the cursor is set to. When no row matches, all 16 slots stay blank,
    // and slot 0 is never filled in any case.
    if (!conceptos.seek(QStringLiteral("="), DbValue(codigo)))
        return nombres;
    // Only slots 1 to kConceptosIngreso are read; any higher slot keeps its empty string.
    for (int i = 1; i <= EsquemaMaz::kConceptosIngreso; ++i)
        nombres[std::size_t(i)] = Texto(conceptos.field(QStringLiteral("DescripcionIngreso%1").arg(i)));
    return nombres;
}

QStringList LineasConceptos(const NombresConceptos& nombres)
{
    QStringList lineas;
    for (int i = 1; i <= EsquemaMaz::kConceptosIngreso; ++i) {
        const QString& nombre = nombres[std::size_t(i)];
        if (!nombre.trimmed().isEmpty())
            lineas.append(QStringLiteral("%1-  ").arg(i, 2, 10, QLatin1Char('0')) + nombre);
    }
    return lineas;
}

ConceptoElegido ConceptoDeLinea(const QString& linea)
{
    // The inverse of LineasConceptos: "03-  Ventas" gives {3, "Ventas"}. A line not in that shape
    // gives 0 for its number when it starts with no digit.
    return {int(EnteroDeTexto(linea.left(2))), linea.mid(5)};
}

std::int64_t EnteroDeTexto(const QString& texto)
{
    // The result is read digit by digit, so "42x" gives 42, while "x42" and " 5" give 0 because
    // the first character stops the loop.
    std::int64_t n = 0;
    for (QChar c : texto) {
        // QChar::isDigit also accepts digits of other scripts, so anything above ASCII is rejected
        // explicitly.
        if (!c.isDigit() || c.unicode() > 127)
            break;
        // Once n exceeds (max − 9) / 10, another digit could overflow, so the remaining digits are
        // dropped. Below that bound, n·10 + 9 still fits.
        if (n > (std::numeric_limits<std::int64_t>::max() - 9) / 10)
            break;
        n = n * 10 + (c.unicode() - '0');
    }
    return n;
}

bool ConceptoInformado(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return false;
    bool numero = false;
    const double valor = t.toDouble(&numero);
    return !numero || valor != 0;
}

ComprobacionConcepto ComprobarConcepto(const NombresConceptos& nombres, const QString& texto)
{
    const std::int64_t n = EnteroDeTexto(texto);
    // The limit is 13 even though the array has 16 slots. "14" gives kRangoConcepto, and "2" with
    // a blank slot 2 gives kConceptoNoExiste.
    if (n < 1 || n > 13)
        return {{}, kRangoConcepto};
    const QString nombre = nombres[std::size_t(n)].trimmed();
    if (nombre.isEmpty())
        return {{}, kConceptoNoExiste};
    return {nombre, {}};
}

// ---- Before staging ---------------------------------------------------------------------------

ComprobacionSeleccion ComprobarSeleccion(const Seleccion& s)
{
    const QString codigo = s.Codigo.trimmed();
    // All code and activity failures share kSinActividad with focus on the code. A code edited
    // after it was confirmed with Enter counts as unconfirmed, and an activity of "" or "0" counts
    // as none.
    if (codigo.isEmpty() || codigo != s.CodigoConfirmado.trimmed() || EnteroDeTexto(s.Actividad) == 0)
        return {kSinActividad, ComprobacionSeleccion::Destino::Codigo};
    if (EnteroDeTexto(s.NumConcepto) == 0 || s.Concepto.trimmed().isEmpty())
        return {kConceptoNoExiste, ComprobacionSeleccion::Destino::Concepto};
    return {};
}

// ---- Staging ----------------------------------------------------------------------------------

Rango RangoDeCampos(const QString& serie, const QString& desde, const QString& hasta)
{
    Rango r;
    r.Serie = serie.trimmed();
    // Blank limits take the widest range. Text that does not start with a digit also becomes 0
    // through EnteroDeTexto.
    r.Desde = desde.trimmed().isEmpty() ? 0 : EnteroDeTexto(desde.trimmed());
    r.Hasta = hasta.trimmed().isEmpty() ? 999999999 : EnteroDeTexto(hasta.trimmed());
    if (r.Desde > r.Hasta)
        std::swap(r.Desde, r.Hasta);
    return r;
}

int VerFacturas(AppState& app, const QString& codigo, const Rango& rango)
{
    // The table is created only once, with its definitions committed in their own transaction, and
    // is emptied here. Emptying it before the query lets a failed query leave nothing stale
    // behind.
    const bool preparada = RutinasGen::ConReintento(
        app, QString(), QStringLiteral("Crear Movimientos"), kTablaTraspaso, [&] {
            Database& bd = BDTemporal(app);
            if (!RutinasGen::ExisteTabla(bd, kTablaTraspaso)) {
                Transaction tr(bd);
                bd.executeDefinition(kCrearTabla);
                bd.executeDefinition(kCrearIndice);
                tr.commit();
            }
            bd.execute(QStringLiteral("DELETE FROM [TraspasoMov3]"));
        });
    if (!preparada)
        return -1;

    int filas = 0;
    const bool llena = RutinasGen::ConReintento(app, QString(), QStringLiteral("Selecciona facturas"), QString(), [&] {
        if (!app.BDFacturas || !app.BDFacturas->isOpen())
            throw LegacyError(ErrorNumbers::Generic, QStringLiteral("La base de datos no está abierta."));
        // Series and limits are bound parameters. The series is trimmed and compared with the ES
        // collation. Date-then-number order fixes the Contador order in which LeerTraspaso reads
        // the rows back.
        Recordset facturas = app.BDFacturas->query(
            QStringLiteral("SELECT CanalFactura, NumeroFactura, FechaFactura, PorcentajeIVA, CuotaIva, BaseIva, "
                           "TotalFactura, Retencion, Nif, Apellido1, Apellido2, Nombre, Siglas, Domicilio, Numero, "
                           "Escalera, Piso, Puerta, CodigoPostal, Poblacion, Provincia, Telefono FROM [Cabeceras] "
                           "WHERE trim(CanalFactura) = ? COLLATE ES AND NumeroFactura BETWEEN ? AND ? "
                           "ORDER BY FechaFactura, NumeroFactura"),
            {DbValue(rango.Serie), DbValue(rango.Desde), DbValue(rango.Hasta)});
        Database& bd = BDTemporal(app);
        Transaction tr(bd);
        // Emptied again inside the fill's transaction, so that every attempt of this lambda,
        // including a retry, inserts into an empty table.
        bd.execute(QStringLiteral("DELETE FROM [TraspasoMov3]"));
        QString sql = QStringLiteral(
            "INSERT INTO [TraspasoMov3] (Codigo, Serie, NumeroFactura, FechaFactura, BaseIva, PorcentajeIVA, "
            "CuotaIva, TotalFactura, Retencion, NifClienteProveedor, Apellido1, Apellido2, Nombre");
        for (const char* campo : kDireccion)
            sql += QStringLiteral(", ") + QString::fromUtf8(campo);
        // 13 fixed columns plus 10 address columns: one "?" and then ", ?" repeated 12 + 10 = 22
        // times gives 23 placeholders.
        sql += QStringLiteral(") VALUES (?") + QStringLiteral(", ?").repeated(12 + int(std::size(kDireccion)))
               + QLatin1Char(')');
        int n = 0;
        for (facturas.moveFirst(); !facturas.eof(); facturas.moveNext()) {
            // Every row gets the given code. Names and address fields turn Null into "", while the
            // tax id and the amounts keep Null.
            DbValues v{DbValue(codigo),
                       facturas.field(QStringLiteral("CanalFactura")),
                       facturas.field(QStringLiteral("NumeroFactura")),
                       facturas.field(QStringLiteral("FechaFactura")),
                       facturas.field(QStringLiteral("BaseIva")),
                       facturas.field(QStringLiteral("PorcentajeIVA")),
                       facturas.field(QStringLiteral("CuotaIva")),
                       facturas.field(QStringLiteral("TotalFactura")),
                       facturas.field(QStringLiteral("Retencion")),
                       facturas.field(QStringLiteral("Nif")),
                       TextoNoNulo(facturas.field(QStringLiteral("Apellido1"))),
                       TextoNoNulo(facturas.field(QStringLiteral("Apellido2"))),
                       TextoNoNulo(facturas.field(QStringLiteral("Nombre")))};
            for (const char* campo : kDireccion)
                v.push_back(TextoNoNulo(facturas.field(QString::fromUtf8(campo))));
            bd.execute(sql, v);
            ++n;
        }
        tr.commit();
        // Set only after the commit, so a failed attempt leaves the count at 0.
        filas = n;
    });
    if (!llena)
        return -1;
    // An empty range is told here and returns 0, which the caller can tell apart from -1, a failed
    // step.
    if (filas == 0)
        app.prompter().info(kSinRegistros);
    return filas;
}

RowSet LeerTraspaso(AppState& app)
{
    // Contador order is the insertion order, so the rows come back by date and then number.
    Recordset rs = BDTemporal(app).query(QStringLiteral("SELECT * FROM [TraspasoMov3] ORDER BY Contador"));
    return RowSet::read(rs);
}

// ---- Transfer ---------------------------------------------------------------------------------

QString NombreCliente(const QString& apellido1, const QString& apellido2, const QString& nombre)
{
    // "Pérez", "" and "Ana" give "Pérez  Ana", because the blank middle part still leaves both
    // spaces. The cut to 40 comes before the trim, so a trailing space left by the cut is removed.
    const QString completo = apellido1.trimmed() + QLatin1Char(' ') + apellido2.trimmed() + QLatin1Char(' ')
                             + nombre.trimmed();
    return completo.left(40).trimmed();
}

ResultadoTraspaso Traspasar(AppState& app, Database& maz, const DatosTraspaso& datos)
{
    ResultadoTraspaso resultado;

    RowSet filas;
    TableDef movimientos;
    // A failure here or in any later Paso returns with Correcto false and nothing written.
    if (!Paso(app, maz, [&] {
            filas = LeerTraspaso(app);
            movimientos = maz.tableDef(EsquemaMaz::kMovimientos);
        }))
        return resultado;

    // The staged fields by position, found once.
    enum Staged { Serie, Numero, Fecha, Base, Porcentaje, Cuota, Total, Ret, Nif, Ap1, Ap2, Nom, NumStaged };
    const char* const nombresStaged[NumStaged] = {"Serie",   "NumeroFactura", "FechaFactura", "BaseIva",
                                                  "PorcentajeIVA", "CuotaIva", "TotalFactura", "Retencion",
                                                  "NifClienteProveedor", "Apellido1", "Apellido2", "Nombre"};
    std::array<int, NumStaged> col{};
    for (int c = 0; c < NumStaged; ++c)
        col[std::size_t(c)] = filas.indexOf(QString::fromUtf8(nombresStaged[c]));
    std::array<int, std::size(kDireccion)> colDireccion{};
    for (std::size_t c = 0; c < std::size(kDireccion); ++c)
        colDireccion[c] = filas.indexOf(QString::fromUtf8(kDireccion[c]));
    auto valor = [&](std::size_t fila, int c) { return c < 0 ? DbValue() : filas.rows[fila][std::size_t(c)]; };
    auto staged = [&](std::size_t fila, Staged c) { return valor(fila, col[std::size_t(c)]); };

    // Invoices the sibling already holds under this code (series compared as the database does).
    auto claveFactura = [](const DbValue& serie, const DbValue& numero) {
        // The 0x1f separator keeps series and number apart: series "A1" with number 2 and series
        // "A" with number 12 give different keys.
        return SpanishText::fold(Texto(serie)) + QChar(0x1f) + QString::number(numero.toInt64());
    };
    // How many times the sibling holds each invoice under this code.
    auto leerExistentes = [&] {
        QHash<QString, int> existentes;
        maz.forEachRow(QStringLiteral("SELECT SerieFactura, NumeroFactura FROM [Movimientos] WHERE Codigo = ?"),
                       {DbValue(datos.Codigo)}, [&](const Recordset& r) {
                           // Copies are counted, not just noted, so the check under the lock can
                           // see one extra copy even of an invoice already present.
                           ++existentes[claveFactura(r.field(0), r.field(1))];
                           return true;
                       });
        return existentes;
    };
    // The question is asked before the write lock is taken, so that nobody waits on the user; what
    // it saw is kept to be compared under the lock.
    QHash<QString, int> vistas;
    // Everything is written by default. A No to the question leaves the repeated invoices false,
    // and they are counted in Omitidas.
    std::vector<bool> escribir(filas.rows.size(), true);
    QStringList repetidas;
    if (!Paso(app, maz, [&] {
            vistas = leerExistentes();
            // Cleared because Paso reruns the whole lambda on a retry.
            repetidas.clear();
            for (std::size_t i = 0; i < filas.rows.size(); ++i) {
                escribir[i] = !vistas.contains(claveFactura(staged(i, Serie), staged(i, Numero)));
                if (!escribir[i])
                    repetidas.append(Texto(staged(i, Serie)).trimmed() + QStringLiteral("  ")
                                     + Texto(staged(i, Numero)));
            }
        }))
        return resultado;
    if (!repetidas.isEmpty()) {
        QString texto = kYaTraspasadas + QLatin1String("\n\n");
        // With 25 repeated invoices, the first 20 are listed and then "... y otras 5 facturas."
        texto += repetidas.mid(0, kFacturasListadas).join(QLatin1Char('\n'));
        if (repetidas.size() > kFacturasListadas)
            texto += QStringLiteral("\n... y otras %1 facturas.").arg(repetidas.size() - kFacturasListadas);
        texto += QLatin1String("\n\n") + kDeNuevo;
        // Yes writes every repeated invoice again. Any other answer keeps the marks set above.
        if (app.prompter().yesNo(texto, MsgIcon::Question, kTituloTraspaso, 1))
            std::fill(escribir.begin(), escribir.end(), true);
    }

    // The Movimientos row: every field of the table, those the mapping does not set with the
    // values a new record starts with.
    const char* const mapeados[] = {
        "Codigo", "TipoActividad", "NumeroActividad", "Fecha", "FechaFactura", "TipoIG", "NumConcepto",
        "Concepto", "ClaseMov", "Comentario", "RegimenIVA", "ImporteFactura", "SerieFactura", "NumeroFactura",
        "BaseImponible1", "PorcentajeIva1", "Retencion", "CuotaIva1", "IvaDeducible1", "IvaDeducible2",
        "IvaDeducible3", "IRPF1", "IRPF2", "IRPF3", "C3471", "C3472", "C3473", "NifClienteProveedor",
        "ContadorClienteProveedor"};
    QStringList columnas;
    DbValues base;
    // Counter fields are left out so the engine numbers them. Every other field starts with a new
    // record's value, or Null when there is none.
    for (const FieldDef& f : movimientos.fields) {
        if (f.isCounter())
            continue;
        columnas.append(f.name);
        base.push_back(RutinasGen::ValorNuloCampo(f).value_or(DbValue()));
    }
    std::vector<std::size_t> posicion;
    // Each mapped name is looked up case-insensitively in the table's own fields. The `poner`
    // indices below are positions in `mapeados`, so reordering that list means changing them too.
    for (const char* m : mapeados) {
        int c = int(columnas.size()) - 1;
        while (c >= 0 && columnas[c].compare(QString::fromUtf8(m), Qt::CaseInsensitive) != 0)
            --c;
        // A missing field is reported once and ends the transfer before any lock is taken or row
        // written.
        if (c < 0) {
            RutinasGen::TratarError(app,
                                    LegacyError(ErrorNumbers::ItemNotFound,
                                                QStringLiteral("No se encuentra el campo %1 en Movimientos.")
                                                    .arg(QString::fromUtf8(m))),
                                    QString(), kRutinaTraspaso, RutaBDMaz(app));
            return resultado;
        }
        posicion.push_back(std::size_t(c));
    }
    // The statement lists every non-counter field of Movimientos by the name the table gives, with
    // one placeholder each.
    const QString insertarMovimiento = QStringLiteral("INSERT INTO [Movimientos] ([") + columnas.join(QStringLiteral("],["))
                                       + QStringLiteral("]) VALUES (?") + QStringLiteral(",?").repeated(columnas.size() - 1)
                                       + QLatin1Char(')');
    QString insertarCliente = QStringLiteral("INSERT INTO [ClientesProveedores] (Codigo, NIF, Nombre");
    for (const char* campo : kDireccion)
        insertarCliente += QStringLiteral(", ") + QString::fromUtf8(campo);
    insertarCliente += QStringLiteral(", Metalico) VALUES (?, ?, ?")
                       + QStringLiteral(", ?").repeated(int(std::size(kDireccion))) + QStringLiteral(", ?)");

    std::optional<Transaction> tr;
    // The transaction sits in an optional so a retried start can emplace it again. From here on,
    // every Paso passes true.
    if (!Paso(app, maz, [&] { tr.emplace(maz); }))
        return resultado;

    // Under the lock: a staged invoice the sibling holds more often than the question saw was
    // written meanwhile by another transfer. Writing it again would count its income twice.
    bool otroTraspaso = false;
    if (!Paso(app, maz, [&] {
            const QHash<QString, int> ahora = leerExistentes();
            otroTraspaso = false;
            for (std::size_t i = 0; i < filas.rows.size() && !otroTraspaso; ++i) {
                const QString clave = claveFactura(staged(i, Serie), staged(i, Numero));
                // The question saw invoice A/7 once and the sibling now holds it twice, so another
                // transfer wrote it. A staged invoice unseen before but present now counts the
                // same way, 1 against 0.
                otroTraspaso = ahora.value(clave) > vistas.value(clave);
            }
        }, true))
        return resultado;
    if (otroTraspaso) {
        // The uncommitted transaction is dropped before the message, so it is not kept open while
        // the user reads.
        tr.reset();
        app.prompter().info(kOtroTraspaso, kTituloTraspaso);
        return resultado;
    }

    // The taxpayer's customers by tax id (the first of each), read under the write lock. A
    // customer without a tax id (Null) is never found, as the lookup compares with "".
    QHash<QString, std::int64_t> clientes;
    if (!Paso(app, maz, [&] {
            // Cleared for retries. Reading in Contador order and keeping only the first match
            // makes a repeated tax id resolve to the oldest customer.
            clientes.clear();
            maz.forEachRow(QStringLiteral("SELECT NIF, Contador FROM [ClientesProveedores] WHERE Codigo = ? "
                                          "AND NIF IS NOT NULL ORDER BY Contador"),
                           {DbValue(datos.Codigo)}, [&](const Recordset& r) {
                               const QString clave = SpanishText::fold(r.field(0).toString());
                               if (!clientes.contains(clave))
                                   clientes.insert(clave, r.field(1).toInt64());
                               return true;
                           });
        }, true))
        return resultado;

    const DbValue si(QStringLiteral("Sí"));
    // Built once and reused. The per-invoice fields are overwritten on each pass, and the fixed
    // values below are set only here.
    DbValues movimiento = base;
    auto poner = [&](int m, const DbValue& v) { movimiento[posicion[std::size_t(m)]] = v; };
    // The values that are the same for every row.
    poner(0, DbValue(datos.Codigo));
    poner(1, DbValue(QStringLiteral("D")));
    poner(2, DbValue(datos.Actividad));
    poner(5, DbValue(QStringLiteral("I")));
    poner(6, DbValue(datos.NumConcepto));
    poner(7, DbValue(datos.Concepto));
    poner(8, DbValue(QStringLiteral("+")));
    poner(9, DbValue(datos.Comentario));
    poner(10, DbValue(QStringLiteral("G")));
    // Positions 18 to 26 are IvaDeducible1 to C3473; each gets "Sí".
    for (int m = 18; m <= 26; ++m)
        poner(m, si);

    int escritas = 0, nuevos = 0;
    for (std::size_t i = 0; i < filas.rows.size(); ++i) {
        if (!escribir[i]) {
            ++resultado.Omitidas;
            continue;
        }
        const DbValue nif = staged(i, Nif);
        const QString claveNif = SpanishText::fold(Texto(nif));
        DbValue contador;
        // Invoices with a Null tax id never match. Two such invoices therefore add two customers,
        // because the new row is not remembered below either.
        if (const auto it = clientes.constFind(claveNif); it != clientes.cend()) {
            contador = DbValue(it.value());
        } else {
            DbValues v{DbValue(datos.Codigo), nif,
                       DbValue(NombreCliente(Texto(staged(i, Ap1)), Texto(staged(i, Ap2)), Texto(staged(i, Nom))))};
            for (int c : colDireccion)
                v.push_back(TextoNoNulo(valor(i, c)));
            // Metalico, the last column of the customer insert.
            v.push_back(si);
            if (!Paso(app, maz, [&] {
                    maz.execute(insertarCliente, v);
                    // The new row's id becomes the movement's ContadorClienteProveedor.
                    contador = DbValue(maz.lastInsertRowId());
                }, true))
                return resultado;
            // Remembered so later invoices with the same tax id reuse this customer instead of
            // adding another.
            if (!nif.isNull())
                clientes.insert(claveNif, contador.toInt64());
            ++nuevos;
        }

        const DbValue fecha = staged(i, Fecha);
        // Both Fecha and FechaFactura take the invoice date.
        poner(3, fecha);
        poner(4, fecha);
        poner(11, staged(i, Total));
        poner(12, TextoNoNulo(staged(i, Serie)));
        poner(13, staged(i, Numero));
        poner(14, staged(i, Base));
        poner(15, staged(i, Porcentaje));
        poner(16, staged(i, Ret));
        poner(17, staged(i, Cuota));
        poner(27, nif);
        poner(28, contador);
        if (!Paso(app, maz, [&] { maz.execute(insertarMovimiento, movimiento); }, true))
            return resultado;
        ++escritas;
    }
    // The counts are set only after a successful commit. An early return gives Correcto false,
    // with Escritas and ClientesNuevos at 0, though Omitidas may already be counted.
    if (!Paso(app, maz, [&] { tr->commit(); }, true))
        return resultado;
    resultado.Correcto = true;
    resultado.Escritas = escritas;
    resultado.ClientesNuevos = nuevos;
    return resultado;
}

}  // namespace TraspasoMaz
