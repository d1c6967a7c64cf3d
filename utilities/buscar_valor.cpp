/*
 * Searches both open databases for a text. Buscar upper-cases the trimmed text once. BuscarEnBase
 * walks each table in pages of rowids, turns each row into one "|"-joined text with TextoFila, and
 * passes matching rows to the sink as LineaResultado lines. One Estado is shared across both
 * databases; it counts the lines and records whether the last one was a separator. TextoFicha
 * works the other way: it splits a result line back into its table and values and pairs the values
 * with the table's field names.
 */
#include "utilities/buscar_valor.h"

#include "foundation/app_state.h"
#include "foundation/rutinas_gen_errores.h"
#include "platform/db/database.h"
#include "platform/db/fixed_text.h"

#include <QStringList>

namespace BuscarValor {
namespace {

// Rows read per statement: no read lock is held between two reads, so the search never blocks
// another program writing to the same file.
constexpr int kFilasPorLectura = 500;

// A table name from the schema as an SQL identifier, whatever characters it holds.
QString Identificador(const QString& nombre)
{
    // Embedded double quotes are doubled: a"b becomes "a""b".
    return QLatin1Char('"') + QString(nombre).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Shared by both databases, so the separator rule holds across the boundary between them.
struct Estado {
    int lineas = 0;
    bool ultimaSeparador = false;
};

void Anadir(const Sumidero& s, Estado& e, const QString& linea)
{
    ++e.lineas;
    e.ultimaSeparador = linea == kSeparador;
    if (s.Linea)
        s.Linea(linea);
}

void Progreso(const Sumidero& s, const QString& texto)
{
    if (s.Progreso)
        s.Progreso(texto);
}

// Scans one database; false when the error handler ended it.
bool BuscarEnBase(AppState& app, Database& db, const QString& buscado, const Sumidero& s, Estado& e)
{
    QStringList tablas;
    if (!RutinasGen::ConReintento(app, kModulo, QStringLiteral("BuscarValor()"), QString(),
                                  [&] { tablas = db.tableNames(); }))
        return false;
    for (const QString& tabla : tablas) {
        if (TablaExcluida(tabla))
            continue;
        Progreso(s, QStringLiteral("Buscando en fichero ...  ") + tabla);
        // Starts below every possible rowid, so the first page begins at the table's first row.
        std::int64_t ultimo = std::numeric_limits<std::int64_t>::min();
        // Each page continues after the last rowid read, ordered by rowid, so each row is read
        // once.
        const QString sql = QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid > ? ORDER BY rowid LIMIT %2")
                                .arg(Identificador(tabla))
                                .arg(kFilasPorLectura);
        for (;;) {
            Recordset rs;
            if (!RutinasGen::ConReintento(app, kModulo, QStringLiteral("BuscarValor()"), tabla,
                                          [&] { rs = db.query(sql, {DbValue(ultimo)}); }))
                return false;
            int leidas = 0;
            for (; !rs.eof(); rs.moveNext(), ++leidas) {
                // The last rowid is updated on every row so the next page starts after it.
                ultimo = rs.field(0).toInt64();
                const QString fila = TextoFila(rs, 1);
                // Matching ignores case: the row is upper-cased here, and the searched text was
                // upper-cased in Buscar.
                if (Mayusculas(fila).contains(buscado))
                    Anadir(s, e, LineaResultado(tabla, fila));
            }
            // A short page is the last one. A full page always leads to one more query, which may
            // return no rows.
            if (leidas < kFilasPorLectura)
                break;
        }
        // A separator closes a table's matches once there are more than one line in total and the
        // last line is not already a separator. A first table with a single match gets no
        // separator, and a table with no match adds nothing.
        if (e.lineas > 1 && !e.ultimaSeparador)
            Anadir(s, e, kSeparador);
    }
    return true;
}

}  // namespace

QString Mayusculas(const QString& texto) { return texto.toUpper(); }

QString TextoFila(const Recordset& registro, int desde)
{
    QString t;
    for (int i = desde; i < registro.fieldCount(); ++i)
        t += SpanishFormat::fixedText(registro.field(i)) + QLatin1Char('|');
    return t;
}

QString LineaResultado(const QString& tabla, const QString& textoFila)
{
    // Pads or cuts the name to 25 characters: "Ventas" gets 19 spaces, and a 30-character name
    // loses its last 5.
    return (tabla + QString(kAnchoTabla, QLatin1Char(' '))).left(kAnchoTabla) + textoFila;
}

bool TablaExcluida(const QString& tabla)
{
    return tabla == QLatin1String("IdVro") || tabla == QLatin1String("CodigosTraspasados");
}

int Buscar(AppState& app, const QString& texto, const Sumidero& sumidero)
{
    // The text is trimmed and upper-cased once here, then compared with every row.
    const QString buscado = Mayusculas(texto.trimmed());
    Estado e;
    for (Database* db : {app.BDGeneral.get(), app.BDFacturas.get()}) {
        // A database that is absent or closed is skipped. The result of BuscarEnBase is ignored,
        // so the search goes on to the next database.
        if (db && db->isOpen())
            BuscarEnBase(app, *db, buscado, sumidero, e);
    }
    Progreso(sumidero, QString());
    // The count includes separator lines.
    return e.lineas;
}

QString TextoFicha(AppState& app, const QString& linea, const QString& buscado, int* coincidencia)
{
    if (coincidencia)
        *coincidencia = -1;
    if (linea == kSeparador)
        return QString();
    // The table name is read from the first 25 characters, so a longer name comes back cut to that
    // width.
    const QString tabla = linea.left(kAnchoTabla).trimmed();
    const QStringList valores = linea.mid(kAnchoTabla).split(QLatin1Char('|'));
    // Only CONTRIBUYENTES is looked up in the general database; every other table is looked up in
    // the billing database.
    Database* db = Mayusculas(tabla) == QLatin1String("CONTRIBUYENTES") ? app.BDGeneral.get() : app.BDFacturas.get();
    if (tabla.isEmpty() || !db || !db->isOpen())
        return QString();
    TableDef def;
    try {
        // A database error or a missing table gives an empty view rather than an exception.
        if (!db->tableExists(tabla))
            return QString();
        def = db->tableDef(tabla);
    } catch (const LegacyError&) {
        return QString();
    }
    QString t = QStringLiteral("FICHERO: ") + tabla + QStringLiteral("\n\n")
                + QStringLiteral("Nombre del Campo         Contenido\n") + QString(60, QLatin1Char('-'))
                + QLatin1Char('\n');
    // Values are paired with fields by position; a field with no value shows empty through
    // value(i).
    for (int i = 0; i < def.fields.size(); ++i)
        t += (def.fields[i].name + QString(kAnchoTabla, QLatin1Char(' '))).left(kAnchoTabla)
             + valores.value(i) + QLatin1Char('\n');
    if (coincidencia && !buscado.trimmed().isEmpty())
        *coincidencia = static_cast<int>(Mayusculas(t).indexOf(Mayusculas(buscado.trimmed())));
    return t;
}

}  // namespace BuscarValor
