/*
 * Database wraps one Connection held through Impl, and every public method first goes through
 * need(), which throws ObjectInvalid when there is no open connection. Schema changes run inside
 * atomically(). It keeps the catalogue tables _Campos and _Indices in step with the real schema
 * and drops the connection's cached table information afterwards. Transactions stack on
 * Connection::levels: the outermost level is a real BEGIN/COMMIT, marked by an empty name, and
 * inner levels are named savepoints. Attached files each hold a file lock, recorded in
 * attachedLocks and attachedPaths until detach().
 */
#include "platform/db/database.h"

#include "platform/db/detail/connection.h"
#include "platform/db/detail/jet_ddl.h"
#include "platform/db/detail/recordset_factory.h"
#include "platform/db/detail/value_text.h"
#include "platform/db/text_collation.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <algorithm>

// The connection is kept behind a shared pointer, which query, openTable and forEachRow hand on to
// RecordsetFactory.
struct Database::Impl {
    std::shared_ptr<Connection> conn;
};

namespace {

// A default-constructed or moved-from Database has no Impl, so every call on it lands here and
// throws ObjectInvalid, as does one that is closed.
Connection& need(const std::unique_ptr<Database::Impl>& d)
{
    if (!d || !d->conn || !d->conn->isOpen())
        throw LegacyError(DbErrors::ObjectInvalid, QStringLiteral("El objeto no es válido o no está definido."));
    return *d->conn;
}

// Builds the error without throwing it; callers throw the result.
LegacyError itemNotFound(const QString& what)
{
    return LegacyError(ErrorNumbers::ItemNotFound, QStringLiteral("Elemento no encontrado en esta colección: %1.").arg(what));
}

// Runs fn inside a savepoint: on failure the file is as it was.
template <typename Fn>
void atomically(Connection& c, Fn fn)
{
    // savepointSeq makes the name unique on this connection, and a savepoint nests inside any
    // transaction already open. On failure the rollback's own errors are swallowed so the original
    // exception is the one that propagates. The catalogue cache is dropped on both paths because
    // the schema has changed or been restored.
    const QString name = QStringLiteral("fendral_def%1").arg(++c.savepointSeq);
    c.exec(QStringLiteral("SAVEPOINT ") + name);
    try {
        fn();
        c.exec(QStringLiteral("RELEASE ") + name);
    } catch (...) {
        try {
            c.exec(QStringLiteral("ROLLBACK TO ") + name + QStringLiteral("; RELEASE ") + name);
        } catch (...) {
        }
        c.invalidateCatalogue();
        throw;
    }
    c.invalidateCatalogue();
}

// Only the main file: every schema change goes through this, so tables of attached files can be
// read but not altered.
std::shared_ptr<const TableInfo> requireTable(Connection& c, const QString& table)
{
    auto info = c.loadTable(QStringLiteral("main"), table);
    if (!info)
        throw itemNotFound(QStringLiteral("tabla '%1'").arg(table));
    return info;
}

// A table of the main file, or of an attached one named "alias.table"; null when absent.
std::shared_ptr<const TableInfo> findTable(Connection& c, const QString& table)
{
    // Requiring dot > 0 keeps a leading dot from being taken as an alias. An unknown prefix falls
    // through, so "x.y" with no alias "x" is looked up as a table named "x.y" in main.
    const qsizetype dot = table.indexOf(u'.');
    if (dot > 0 && c.attachedPaths.contains(table.left(dot)))
        return c.loadTable(table.left(dot), table.mid(dot + 1));
    return c.loadTable(QStringLiteral("main"), table);
}

std::shared_ptr<const TableInfo> requireAnyTable(Connection& c, const QString& table)
{
    auto info = findTable(c, table);
    if (!info)
        throw itemNotFound(QStringLiteral("tabla '%1'").arg(table));
    return info;
}

// Quadratic comparison with SpanishText::equal, not exact equality. The error names the later of
// the two fields.
void checkDuplicateFields(const QList<FieldDef>& fields)
{
    for (int i = 0; i < fields.size(); ++i) {
        DbDetail::quote(fields[i].name);
        for (int j = 0; j < i; ++j) {
            if (SpanishText::equal(fields[i].name, fields[j].name))
                throw LegacyError(ErrorNumbers::FieldDefinedTwice,
                                  QStringLiteral("No se puede definir el campo '%1' más de una vez.").arg(fields[i].name));
        }
    }
}

// INSERT OR REPLACE lets a field's row be rewritten. Size: a Text field with size 0 or less is
// stored as 255, and every other type gets its standard size. Attributes: a counter gets Counter;
// Text, Memo and LongBinary get Variable; Long gets Fixed; anything else keeps its own attributes.
// Example: Text with size 0 is stored as size 255, Variable.
void writeFieldCatalogue(Connection& c, const QString& table, const FieldDef& f)
{
    Statement st(c, QStringLiteral("INSERT OR REPLACE INTO main.[_Campos] (Tabla, Campo, Tipo, Tamano, Atributos, "
                                   "Requerido, LongitudCero) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    const int size = f.type == JetType::Text ? (f.size > 0 ? f.size : 255) : JetTypeStandardSize(f.type);
    const int attributes = f.isCounter() ? FieldAttributes::Counter
        : (f.type == JetType::Text || f.type == JetType::Memo || f.type == JetType::LongBinary) ? FieldAttributes::Variable
        : (f.type == JetType::Long ? FieldAttributes::Fixed : f.attributes);
    st.bind({DbValue(table), DbValue(f.name), DbValue(DbDetail::catalogueTypeName(f)), DbValue(size),
             DbValue(attributes), DbValue(f.required ? 1 : 0), DbValue(f.allowZeroLength ? 1 : 0)});
    st.step();
}

// A second counter throws before any SQL text is built, so nothing reaches the file.
QString createTableSql(const QString& qualifiedName, const QList<FieldDef>& fields)
{
    QStringList cols;
    int counters = 0;
    for (const FieldDef& f : fields) {
        if (f.isCounter() && ++counters > 1)
            throw LegacyError(ErrorNumbers::Generic, QStringLiteral("Una tabla solo puede tener un campo contador."));
        cols << DbDetail::columnSql(f, true);
    }
    return QStringLiteral("CREATE TABLE ") + qualifiedName + QStringLiteral(" (") + cols.join(QStringLiteral(", "))
        + u')';
}

// All checks run before any SQL: a valid name, at least one field, no index of that name on the
// table, at most one primary key, and every field present. Columns are quoted in the table
// definition's spelling, not the index's. A primary key is created as a UNIQUE index, and its
// primary flag lives only in _Indices.
void createIndexIn(Connection& c, const TableInfo& info, const IndexDef& index)
{
    DbDetail::quote(index.name);
    if (index.fields.isEmpty())
        throw LegacyError(ErrorNumbers::Generic, QStringLiteral("El índice '%1' no tiene campos.").arg(index.name));
    if (info.def.index(index.name))
        throw LegacyError(DbErrors::IndexExists,
                          QStringLiteral("La tabla '%1' ya tiene un índice denominado '%2'.").arg(info.def.name, index.name));
    if (index.primary) {
        for (const IndexDef& other : info.def.indexes) {
            if (other.primary)
                throw LegacyError(DbErrors::PrimaryExists, QStringLiteral("Ya existe la clave principal."));
        }
    }
    QStringList cols;
    for (const IndexField& f : index.fields) {
        const FieldDef* def = info.def.field(f.name);
        if (!def)
            throw itemNotFound(QStringLiteral("campo '%1'").arg(f.name));
        cols << DbDetail::quote(def->name) + (f.descending ? QStringLiteral(" DESC") : QString());
    }
    // Index names are per file, while the program names them per table ("Principal" everywhere).
    QString real = index.name + u'_' + info.realName;
    // Example: "Principal" on table "Clientes" becomes "Principal_Clientes", then
    // "Principal_Clientes_2", "_3" and so on while sqlite_master already has that name in any
    // case.
    for (int n = 2;; ++n) {
        Statement st(c, QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE name = ? COLLATE NOCASE"));
        st.bind(1, DbValue(real));
        st.step();
        if (sqlite3_column_int(st.raw(), 0) == 0)
            break;
        real = index.name + u'_' + info.realName + u'_' + QString::number(n);
    }
    c.exec(QStringLiteral("CREATE %1INDEX main.%2 ON %3 (%4)")
               .arg(index.unique || index.primary ? QStringLiteral("UNIQUE ") : QString(), DbDetail::quote(real),
                    DbDetail::quote(info.realName), cols.join(QStringLiteral(", "))));
    // The catalogue row keeps both names, the program's Indice and the file's NombreReal, keyed by
    // the table's real name.
    Statement st(c, QStringLiteral("INSERT OR REPLACE INTO main.[_Indices] (Tabla, Indice, NombreReal, Primario, "
                                   "IgnorarNulos) VALUES (?, ?, ?, ?, ?)"));
    st.bind({DbValue(info.realName), DbValue(index.name), DbValue(real), DbValue(index.primary ? 1 : 0),
             DbValue(index.ignoreNulls ? 1 : 0)});
    st.step();
}

}  // namespace

Database::Database() = default;
// Destroying a Database closes its connection.
Database::~Database()
{
    close();
}
Database::Database(Database&&) noexcept = default;
// The target's own connection is closed before it takes the other's, and self-assignment does
// nothing.
Database& Database::operator=(Database&& o) noexcept
{
    if (this != &o) {
        close();
        d_ = std::move(o.d_);
    }
    return *this;
}

Database Database::open(const QString& path, const QString& key, OpenMode mode, CloseWait* closeWait)
{
    Database db;
    db.d_ = std::make_unique<Impl>();
    db.d_->conn = std::make_shared<Connection>();
    db.d_->conn->open(path, key, mode, false, true, true, closeWait);
    return db;
}

// Refuses any existing path, even an empty file; openOrCreate is the call that treats a zero-size
// file as new.
Database Database::create(const QString& path, const QString& key)
{
    if (QFileInfo::exists(path))
        throw LegacyError(ErrorNumbers::DatabaseExists, QStringLiteral("La base de datos '%1' ya existe.").arg(path));
    Database db;
    db.d_ = std::make_unique<Impl>();
    db.d_->conn = std::make_shared<Connection>();
    db.d_->conn->open(path, key, OpenMode::Shared, true);
    return db;
}

Database Database::openOrCreate(const QString& path, const QString& key)
{
    const QFileInfo fi(path);
    // A missing path or a zero-byte file is created afresh; anything else must already be a
    // database.
    if (!fi.exists() || (fi.isFile() && fi.size() == 0)) {
        Database db;
        db.d_ = std::make_unique<Impl>();
        db.d_->conn = std::make_shared<Connection>();
        db.d_->conn->open(path, key, OpenMode::Shared, true);
        return db;
    }
    return open(path, key, OpenMode::Shared);
}

// A path that is not a regular file, such as a directory, counts as Missing without any attempt to
// open it. Every exception is turned into a DbProbe value, so probe itself does not throw.
DbProbe Database::probe(const QString& path, const QString& key, CloseWait* closeWait)
{
    if (!QFileInfo(path).isFile())
        return DbProbe::Missing;
    try {
        // Read-write, as the program opens it: a journal left by a crash is rolled back.
        Database db = open(path, key, OpenMode::Shared, closeWait);
        db.close();
        return DbProbe::Ok;
    } catch (const LegacyError& e) {
        switch (e.number()) {
        case ErrorNumbers::UnrecognizedFormat: return DbProbe::NotDatabaseOrWrongKey;
        case ErrorNumbers::Damaged: return DbProbe::Damaged;
        case ErrorNumbers::Locked:
        case DbErrors::FileInUse: return DbProbe::Locked;
        case ErrorNumbers::FileNotFound: return DbProbe::Missing;
        default: return DbProbe::OtherError;
        }
    } catch (...) {
        return DbProbe::OtherError;
    }
}

bool Database::isFileInUse(const QString& path) { return DbDetail::isLocked(path); }

bool Database::isPermissionError(int legacyNumber)
{
    return legacyNumber == ErrorNumbers::PermissionDenied || legacyNumber == DbErrors::ReadOnly;
}

bool Database::isStorageError(int legacyNumber)
{
    switch (legacyNumber) {
    case ErrorNumbers::FileNotFound:
    case ErrorNumbers::DiskFull:
    case ErrorNumbers::PermissionDenied:
    case ErrorNumbers::PathFileAccess:
    case ErrorNumbers::PathNotFound:
    case DbErrors::DiskFull:
    case DbErrors::ReadOnly:
    case DbErrors::DiskError:
        return true;
    default:
        return false;
    }
}

bool Database::isOpen() const { return d_ && d_->conn && d_->conn->isOpen(); }

void Database::close()
{
    if (d_ && d_->conn)
        d_->conn->close();
}

QString Database::path() const { return d_ && d_->conn ? d_->conn->path : QString(); }
// sqlite3_db_readonly answers 1, 0 or -1 for an unknown name, and only 1 counts as read-only.
bool Database::isReadOnly() const
{
    return isOpen() && sqlite3_db_readonly(d_->conn->db, "main") == 1;
}
// With no connection the answer is Shared.
OpenMode Database::mode() const { return d_ && d_->conn ? d_->conn->mode : OpenMode::Shared; }

// ---- Statements -------------------------------------------------------------------------------

std::int64_t Database::execute(const QString& sql, const DbValues& params)
{
    // Trimming and dropping trailing semicolons only serve to tell one statement from several.
    // Example: "DELETE FROM t;" has no ';' left and is prepared, while "A; B" without parameters
    // goes whole through exec. Prepared rows are stepped through and discarded. Either way the
    // count returned is sqlite3_changes, the rows changed by the most recent statement.
    Connection& c = need(d_);
    QStringView body = QStringView(sql).trimmed();
    while (body.endsWith(u';'))
        body.chop(1);
    if (params.empty() && body.contains(u';')) {
        c.exec(sql);
        return sqlite3_changes(c.db);
    }
    Statement st(c, sql);
    st.bind(params);
    while (st.step()) {
    }
    return sqlite3_changes(c.db);
}

Recordset Database::query(const QString& sql, const DbValues& params)
{
    need(d_);
    return RecordsetFactory::snapshot(d_->conn, sql, params);
}

// Returns the first column of the first row, or a null DbValue when the statement yields no column
// or no row. typed[0] tells whether column 0 has a field definition to convert with.
DbValue Database::scalar(const QString& sql, const DbValues& params)
{
    Connection& c = need(d_);
    Statement st(c, sql);
    st.bind(params);
    std::vector<bool> typed;
    const QList<FieldDef> defs = RecordsetFactory::columnDefs(c, st, typed);
    if (defs.isEmpty() || !st.step())
        return {};
    return st.column(0, typed[0] ? &defs[0] : nullptr);
}

void Database::forEachRow(const QString& sql, const DbValues& params, const std::function<bool(const Recordset&)>& fn)
{
    need(d_);
    RecordsetFactory::forEachRow(d_->conn, sql, params, fn);
}

std::int64_t Database::lastInsertRowId() const { return sqlite3_last_insert_rowid(need(d_).db); }

Recordset Database::openTable(const QString& table, const TableCursorOptions& options)
{
    // Accepts "alias.table" for an attached file, unlike the schema-changing methods.
    auto info = requireAnyTable(need(d_), table);
    return RecordsetFactory::tableCursor(d_->conn, info, options);
}

// ---- Definitions ------------------------------------------------------------------------------

QStringList Database::tableNames() const
{
    // Lists main only, in ES collation order, and hides SQLite's internal tables and the two
    // catalogue tables.
    Connection& c = need(d_);
    QStringList names;
    Statement st(c, QStringLiteral("SELECT name FROM main.sqlite_master WHERE type='table' ORDER BY name COLLATE ES"));
    while (st.step()) {
        const QString n = st.column(0).toString();
        if (n.startsWith(QStringLiteral("sqlite_")) || n == u"_Campos" || n == u"_Indices")
            continue;
        names << n;
    }
    return names;
}

bool Database::tableExists(const QString& table) const
{
    return findTable(need(d_), table) != nullptr;
}

bool Database::fieldExists(const QString& table, const QString& field) const
{
    // A missing table throws ItemNotFound rather than answering false.
    return requireAnyTable(need(d_), table)->def.field(field) != nullptr;
}

TableDef Database::tableDef(const QString& table) const { return requireAnyTable(need(d_), table)->def; }

// A required counter still accepts null, since the counter fills itself. Anything not covered by
// the fast path below is converted with DbDetail::toFieldValue, and the converted value is not
// kept. Only what that conversion throws reaches the caller.
void Database::checkFieldValue(const FieldDef& field, const DbValue& value)
{
    if (value.isNull()) {
        if (field.required && !field.isCounter())
            throw DbDetail::nullNotAllowed(field.name);
        return;
    }
    // The usual case, a text that fits, without building the converted value.
    if (field.type == JetType::Text && value.kind() == DbValue::Kind::Text
        && DbValueAccess::text(value).size() <= (field.size > 0 ? field.size : 255))
        return;
    DbDetail::toFieldValue(field, value);
}

void Database::createTable(const TableDef& def)
{
    // Every check runs before the savepoint, so a bad definition writes nothing, not even the
    // catalogue tables.
    Connection& c = need(d_);
    DbDetail::quote(def.name);
    if (def.fields.isEmpty())
        throw LegacyError(ErrorNumbers::Generic, QStringLiteral("La tabla '%1' no tiene campos.").arg(def.name));
    checkDuplicateFields(def.fields);
    if (tableExists(def.name))
        throw LegacyError(DbErrors::TableExists, QStringLiteral("La tabla '%1' ya existe.").arg(def.name));
    // Table, field rows and indexes form one savepoint, so a failing index leaves no table behind.
    atomically(c, [&] {
        c.ensureCatalogue(QStringLiteral("main"));
        c.exec(createTableSql(QStringLiteral("main.") + DbDetail::quote(def.name), def.fields));
        for (const FieldDef& f : def.fields)
            writeFieldCatalogue(c, def.name, f);
        for (const IndexDef& idx : def.indexes) {
            // The table information is read again for each index, once the new table exists.
            auto info = requireTable(c, def.name);
            createIndexIn(c, *info, idx);
        }
    });
}

void Database::addField(const QString& table, const FieldDef& field)
{
    Connection& c = need(d_);
    auto info = requireTable(c, table);
    DbDetail::quote(field.name);
    if (info->def.field(field.name))
        throw LegacyError(ErrorNumbers::FieldDefinedTwice,
                          QStringLiteral("No se puede definir el campo '%1' más de una vez.").arg(field.name));
    // A counter is the table's row id, which ALTER TABLE ADD COLUMN cannot add, so the table is
    // rebuilt with the new field last.
    if (field.isCounter()) {
        QList<FieldDef> fields = info->def.fields;
        fields << field;
        rebuildTable(table, fields);
        return;
    }
    atomically(c, [&] {
        c.ensureCatalogue(QStringLiteral("main"));
        c.exec(QStringLiteral("ALTER TABLE main.%1 ADD COLUMN %2")
                   .arg(DbDetail::quote(info->realName), DbDetail::columnSql(field, false)));
        writeFieldCatalogue(c, info->realName, field);
    });
}

void Database::dropFields(const QString& table, const QStringList& fields)
{
    Connection& c = need(d_);
    auto info = requireTable(c, table);
    QList<FieldDef> keep;
    for (const FieldDef& f : info->def.fields) {
        // Names are matched with SpanishText::equal. A name the table does not have is ignored,
        // and when none matches the method returns without touching the file.
        const bool drop = std::any_of(fields.begin(), fields.end(),
                                      [&](const QString& n) { return SpanishText::equal(n, f.name); });
        if (!drop)
            keep << f;
    }
    if (keep.size() == info->def.fields.size())
        return;
    if (keep.isEmpty())
        throw LegacyError(ErrorNumbers::Generic, QStringLiteral("No se pueden eliminar todos los campos de la tabla."));
    rebuildTable(table, keep);
}

// Rebuilds the table under a temporary name, copies the rows, then drops the old table and renames
// the new one into its place, all in one savepoint. Fields are matched to the old definition by
// name, and a field with no old counterpart starts empty. Indexes are recreated only when all
// their fields remain, so an index on a dropped field disappears.
void Database::rebuildTable(const QString& table, const QList<FieldDef>& fields)
{
    Connection& c = need(d_);
    auto info = requireTable(c, table);
    if (fields.isEmpty())
        throw LegacyError(ErrorNumbers::Generic, QStringLiteral("La tabla '%1' no tiene campos.").arg(table));
    checkDuplicateFields(fields);
    const QString real = info->realName;
    const QString temp = QStringLiteral("fendral_rebuild_") + real;
    atomically(c, [&] {
        c.ensureCatalogue(QStringLiteral("main"));
        // Clears a temporary table that might already exist under this name before it is created
        // again.
        c.exec(QStringLiteral("DROP TABLE IF EXISTS main.") + DbDetail::quote(temp));
        c.exec(createTableSql(QStringLiteral("main.") + DbDetail::quote(temp), fields));

        // Copy every row with its row id (which is also the counter, when there is one).
        QStringList to, from;
        const FieldDef* counter = nullptr;
        for (const FieldDef& f : fields) {
            if (f.isCounter())
                counter = &f;
        }
        bool counterCopied = false;
        for (const FieldDef& f : fields) {
            const FieldDef* old = info->def.field(f.name);
            if (!old)
                continue;
            to << DbDetail::quote(f.name);
            from << DbDetail::quote(old->name);
            if (&f == counter)
                counterCopied = true;
        }
        // A counter that is new, or no counter at all, still keeps the row ids. Example: old rows
        // with row ids 1 and 5 and a new counter Id give Id values 1 and 5; with no counter, rowid
        // goes to rowid.
        if (!counterCopied) {
            to.prepend(counter ? DbDetail::quote(counter->name) : QStringLiteral("rowid"));
            from.prepend(QStringLiteral("rowid"));
        }
        c.exec(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM main.%4")
                   .arg(DbDetail::quote(temp), to.join(u','), from.join(u','), DbDetail::quote(real)));

        // Read before the DROP, which removes the table's sqlite_sequence row. sqlite_sequence
        // exists only once a file has an autoincrement table, hence the count test first.
        std::int64_t oldSequence = -1;
        {
            Statement st(c, QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE name='sqlite_sequence'"));
            st.step();
            if (sqlite3_column_int(st.raw(), 0) > 0) {
                Statement seq(c, QStringLiteral("SELECT seq FROM main.sqlite_sequence WHERE name = ?"));
                seq.bind(1, DbValue(real));
                if (seq.step())
                    oldSequence = sqlite3_column_int64(seq.raw(), 0);
            }
        }
        c.exec(QStringLiteral("DROP TABLE main.") + DbDetail::quote(real));
        c.exec(QStringLiteral("ALTER TABLE main.%1 RENAME TO %2").arg(DbDetail::quote(temp), DbDetail::quote(real)));
        // max() keeps a larger sequence the new table may already have. When the UPDATE changes no
        // row, the row is inserted.
        if (counter && oldSequence >= 0) {
            // Numbers once given are never given again.
            Statement up(c, QStringLiteral("UPDATE main.sqlite_sequence SET seq = max(seq, ?) WHERE name = ?"));
            up.bind({DbValue(oldSequence), DbValue(real)});
            up.step();
            if (sqlite3_changes(c.db) == 0) {
                Statement ins(c, QStringLiteral("INSERT INTO main.sqlite_sequence (name, seq) VALUES (?, ?)"));
                ins.bind({DbValue(real), DbValue(oldSequence)});
                ins.step();
            }
        }

        {
            // The field rows are deleted and written again from the new list, so renamed or
            // dropped fields leave no stale row.
            Statement del(c, QStringLiteral("DELETE FROM main.[_Campos] WHERE Tabla = ?"));
            del.bind(1, DbValue(real));
            del.step();
        }
        for (const FieldDef& f : fields)
            writeFieldCatalogue(c, real, f);
        {
            Statement del(c, QStringLiteral("DELETE FROM main.[_Indices] WHERE Tabla = ?"));
            del.bind(1, DbValue(real));
            del.step();
        }
        for (const IndexDef& idx : info->def.indexes) {
            const bool allRemain = std::all_of(idx.fields.begin(), idx.fields.end(), [&](const IndexField& f) {
                return std::any_of(fields.begin(), fields.end(),
                                   [&](const FieldDef& nf) { return SpanishText::equal(nf.name, f.name); });
            });
            if (allRemain) {
                auto now = requireTable(c, real);
                createIndexIn(c, *now, idx);
            }
        }
    });
    c.flushStatements();
}

void Database::dropTable(const QString& table)
{
    Connection& c = need(d_);
    auto info = requireTable(c, table);
    atomically(c, [&] {
        c.exec(QStringLiteral("DROP TABLE main.") + DbDetail::quote(info->realName));
        // Unlike createTable, dropTable does not create the catalogue; its rows are removed only
        // when the catalogue exists.
        if (c.hasCatalogue(QStringLiteral("main"))) {
            for (const char* t : {"_Campos", "_Indices"}) {
                Statement st(c, QStringLiteral("DELETE FROM main.[%1] WHERE Tabla = ?").arg(QLatin1String(t)));
                st.bind(1, DbValue(info->realName));
                st.step();
            }
        }
    });
    c.flushStatements();
}

void Database::renameTable(const QString& from, const QString& to)
{
    Connection& c = need(d_);
    auto info = requireTable(c, from);
    DbDetail::quote(to);
    // The existence check is skipped when the new name matches the old one under
    // SpanishText::equal, since it would find the table itself.
    if (!SpanishText::equal(from, to) && tableExists(to))
        throw LegacyError(DbErrors::TableExists, QStringLiteral("La tabla '%1' ya existe.").arg(to));
    atomically(c, [&] {
        c.exec(QStringLiteral("ALTER TABLE main.%1 RENAME TO %2").arg(DbDetail::quote(info->realName), DbDetail::quote(to)));
        if (c.hasCatalogue(QStringLiteral("main"))) {
            for (const char* t : {"_Campos", "_Indices"}) {
                Statement st(c, QStringLiteral("UPDATE main.[%1] SET Tabla = ? WHERE Tabla = ?").arg(QLatin1String(t)));
                st.bind({DbValue(to), DbValue(info->realName)});
                st.step();
            }
        }
    });
    c.flushStatements();
}

void Database::createIndex(const QString& table, const IndexDef& index)
{
    Connection& c = need(d_);
    auto info = requireTable(c, table);
    atomically(c, [&] {
        c.ensureCatalogue(QStringLiteral("main"));
        createIndexIn(c, *info, index);
    });
}

void Database::dropIndex(const QString& table, const QString& index)
{
    Connection& c = need(d_);
    auto info = requireTable(c, table);
    // Position i in def.indexes is also position i in indexRealNames, which holds the file's name
    // of the index.
    const int i = info->def.indexIndex(index);
    if (i < 0)
        throw itemNotFound(QStringLiteral("índice '%1' de la tabla '%2'").arg(index, table));
    atomically(c, [&] {
        c.exec(QStringLiteral("DROP INDEX main.") + DbDetail::quote(info->indexRealNames[i]));
        if (c.hasCatalogue(QStringLiteral("main"))) {
            Statement st(c, QStringLiteral("DELETE FROM main.[_Indices] WHERE Tabla = ? AND NombreReal = ?"));
            st.bind({DbValue(info->realName), DbValue(info->indexRealNames[i])});
            st.step();
        }
    });
    c.flushStatements();
}

void Database::executeDefinition(const QString& statement)
{
    // Each recognised kind goes through the method that keeps the catalogue; only Other goes to
    // execute, with no parameters.
    const JetDdl::Statement s = JetDdl::parse(statement);
    switch (s.kind) {
    case JetDdl::Kind::CreateTable: {
        TableDef def;
        def.name = s.table;
        def.fields = s.fields;
        def.indexes = s.indexes;
        createTable(def);
        return;
    }
    case JetDdl::Kind::AddColumn:
        // QList::value gives a default FieldDef when the parser returned no field.
        addField(s.table, s.fields.value(0));
        return;
    case JetDdl::Kind::DropColumn:
        // Checked here because dropFields quietly ignores an unknown name, while this statement
        // form must report it.
        if (!fieldExists(s.table, s.column))
            throw itemNotFound(QStringLiteral("campo '%1'").arg(s.column));
        dropFields(s.table, {s.column});
        return;
    case JetDdl::Kind::DropTable:
        dropTable(s.table);
        return;
    case JetDdl::Kind::CreateIndex:
        createIndex(s.table, s.indexes.value(0));
        return;
    case JetDdl::Kind::DropIndex:
        dropIndex(s.table, s.index);
        return;
    case JetDdl::Kind::Other:
        execute(statement);
        return;
    }
}

// ---- Attached files ---------------------------------------------------------------------------

void Database::attach(const QString& path, const QString& alias, const QString& key)
{
    Connection& c = need(d_);
    // The alias is placed into SQL text as it is, so only a plain identifier other than main or
    // temp (in any case) is accepted.
    if (!DbDetail::isPlainIdentifier(alias) || alias.compare(u"main", Qt::CaseInsensitive) == 0
        || alias.compare(u"temp", Qt::CaseInsensitive) == 0)
        throw LegacyError(DbErrors::InvalidName, QStringLiteral("'%1' no es un nombre válido.").arg(alias));
    const QFileInfo fi(path);
    if (!fi.isFile())
        throw LegacyError(ErrorNumbers::FileNotFound, QStringLiteral("No se ha encontrado el archivo '%1'.").arg(path));
    // An empty file is refused here, though SQLite would treat it as a new database.
    if (fi.size() == 0)
        throw LegacyError(ErrorNumbers::UnrecognizedFormat,
                          QStringLiteral("Formato de base de datos no reconocido: '%1'.").arg(path));
    // The lock is exclusive only when the main file was opened exclusively. It is released on
    // every failure below and kept in attachedLocks on success.
    const int fd = DbDetail::takeFileLock(path, c.mode == OpenMode::Exclusive);
    try {
        {
            // The key clause is always present: without it the file would take the main file's key.
            Statement st(c, QStringLiteral("ATTACH DATABASE ? AS %1 KEY ?").arg(alias));
            st.bind({DbValue(path), key.isEmpty() ? DbValue(QString()) : DbValue(key)});
            st.step();
        }
        c.flushStatements();
        try {
            // Reading sqlite_master makes a wrong key or a file that is no database fail now
            // rather than at first use. A read-only connection does not change the journal or sync
            // mode.
            c.exec(QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(alias));
            if (c.mode != OpenMode::SharedReadOnly) {
                c.exec(QStringLiteral("PRAGMA %1.journal_mode=DELETE").arg(alias));
                c.exec(QStringLiteral("PRAGMA %1.synchronous=FULL").arg(alias));
            }
        } catch (const LegacyError& e) {
            try {
                c.exec(QStringLiteral("DETACH DATABASE %1").arg(alias));
            } catch (...) {
            }
            // Rethrown with the path in the message, so the user sees which file was refused.
            if (e.number() == ErrorNumbers::UnrecognizedFormat)
                throw LegacyError(e.number(), QStringLiteral("Formato de base de datos no reconocido: '%1'.").arg(path));
            throw;
        }
    } catch (...) {
        DbDetail::releaseFileLock(fd);
        throw;
    }
    c.attachedLocks.insert(alias, fd);
    c.attachedPaths.insert(alias, path);
    c.invalidateCatalogue();
}

void Database::detach(const QString& alias)
{
    Connection& c = need(d_);
    if (!c.attachedPaths.contains(alias))
        throw itemNotFound(QStringLiteral("base de datos '%1'").arg(alias));
    // Detaches first and only then releases the file lock; the alias leaves both maps.
    c.flushStatements();
    c.exec(QStringLiteral("DETACH DATABASE %1").arg(alias));
    DbDetail::releaseFileLock(c.attachedLocks.take(alias));
    c.attachedPaths.remove(alias);
    c.invalidateCatalogue();
}

QStringList Database::attachedAliases() const { return need(d_).attachedPaths.keys(); }

// ---- Transactions -----------------------------------------------------------------------------

void Database::beginTransaction()
{
    Connection& c = need(d_);
    // A new real transaction starts only when none is tracked and the engine is in autocommit. A
    // transaction opened by SQL through execute gets a savepoint inside it instead. Example: three
    // calls from autocommit give levels "", "fendral_trans7", "fendral_trans8", depending on
    // savepointSeq.
    if (c.levels.empty() && sqlite3_get_autocommit(c.db)) {
        // The write lock at once: a busy file is waited for here, not in the middle of the work.
        c.exec(c.mode == OpenMode::SharedReadOnly ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"));
        c.levels.push_back(QString());
        return;
    }
    const QString name = QStringLiteral("fendral_trans%1").arg(++c.savepointSeq);
    c.exec(QStringLiteral("SAVEPOINT ") + name);
    c.levels.push_back(name);
}

void Database::commit()
{
    Connection& c = need(d_);
    if (c.levels.empty())
        throw LegacyError(DbErrors::NoTransaction,
                          QStringLiteral("Intentó confirmar o deshacer una transacción sin haberla iniciado."));
    // The empty name marks the outermost level, which ends with COMMIT; a savepoint level ends
    // with RELEASE.
    const QString top = c.levels.back();
    if (sqlite3_get_autocommit(c.db)) {
        // The engine already rolled the whole transaction back (a full disk, an I/O error).
        c.levels.clear();
        throw LegacyError(ErrorNumbers::Generic, QStringLiteral("La transacción se ha anulado."));
    }
    // A busy COMMIT keeps the transaction open, so the caller may retry or roll back.
    c.exec(top.isEmpty() ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + top);
    c.levels.pop_back();
}

void Database::rollback()
{
    Connection& c = need(d_);
    if (c.levels.empty())
        throw LegacyError(DbErrors::NoTransaction,
                          QStringLiteral("Intentó confirmar o deshacer una transacción sin haberla iniciado."));
    // Unlike commit, the level is popped before any SQL runs, so it is gone even when the rollback
    // itself fails.
    const QString top = c.levels.back();
    c.levels.pop_back();
    // The engine has already ended the transaction, so the remaining levels are dropped without an
    // error.
    if (sqlite3_get_autocommit(c.db)) {
        c.levels.clear();
        return;
    }
    if (top.isEmpty())
        c.exec(QStringLiteral("ROLLBACK"));
    else
        c.exec(QStringLiteral("ROLLBACK TO ") + top + QStringLiteral("; RELEASE ") + top);
    // The rollback may have undone schema changes, so the cached table information is dropped.
    c.invalidateCatalogue();
}

int Database::transactionDepth() const { return d_ && d_->conn ? int(d_->conn->levels.size()) : 0; }

// Reports the engine's own state. It can be true with a depth of 0 after a BEGIN run through
// execute.
bool Database::transactionOpen() const { return d_ && d_->conn && !sqlite3_get_autocommit(d_->conn->db); }

// These savepoints are not tracked in levels, so commit, rollback and transactionDepth never see
// them. The name is placed into SQL text, hence the identifier check.
void Database::savepoint(const QString& name)
{
    Connection& c = need(d_);
    if (!DbDetail::isPlainIdentifier(name))
        throw LegacyError(DbErrors::InvalidName, QStringLiteral("'%1' no es un nombre válido.").arg(name));
    c.exec(QStringLiteral("SAVEPOINT ") + name);
}

void Database::releaseSavepoint(const QString& name)
{
    Connection& c = need(d_);
    if (!DbDetail::isPlainIdentifier(name))
        throw LegacyError(DbErrors::InvalidName, QStringLiteral("'%1' no es un nombre válido.").arg(name));
    c.exec(QStringLiteral("RELEASE ") + name);
}

void Database::rollbackToSavepoint(const QString& name)
{
    Connection& c = need(d_);
    if (!DbDetail::isPlainIdentifier(name))
        throw LegacyError(DbErrors::InvalidName, QStringLiteral("'%1' no es un nombre válido.").arg(name));
    // ROLLBACK TO leaves the savepoint open; a releaseSavepoint call still has to end it.
    c.exec(QStringLiteral("ROLLBACK TO ") + name);
    c.invalidateCatalogue();
}

// ---- Maintenance ------------------------------------------------------------------------------

QStringList Database::integrityCheck()
{
    Connection& c = need(d_);
    QStringList out;
    // Returns every row the check yields; a sound file gives the single row "ok".
    Statement st(c, QStringLiteral("PRAGMA integrity_check"));
    while (st.step())
        out << st.column(0).toString();
    return out;
}

void Database::compact()
{
    Connection& c = need(d_);
    // VACUUM cannot run inside a transaction, so a tracked one is refused with a clear message.
    if (!c.levels.empty())
        throw LegacyError(ErrorNumbers::Generic, QStringLiteral("No se puede compactar dentro de una transacción."));
    c.flushStatements();
    c.exec(QStringLiteral("VACUUM"));
}

void Database::exportTo(const QString& path, const QString& key)
{
    Connection& c = need(d_);
    const QFileInfo fi(path);
    // Refuses an existing target, and a missing directory too, before anything is attached.
    if (fi.exists())
        throw LegacyError(ErrorNumbers::DatabaseExists, QStringLiteral("La base de datos '%1' ya existe.").arg(path));
    if (!fi.absoluteDir().exists())
        throw LegacyError(ErrorNumbers::PathNotFound,
                          QStringLiteral("No se ha encontrado la ruta de acceso '%1'.").arg(fi.absolutePath()));
    c.flushStatements();
    {
        // Here an empty key is bound as it is. sqlcipher_export copies the whole main file into
        // the attached one under that key.
        Statement st(c, QStringLiteral("ATTACH DATABASE ? AS fendral_export KEY ?"));
        st.bind({DbValue(path), DbValue(key)});
        st.step();
    }
    try {
        c.exec(QStringLiteral("SELECT sqlcipher_export('fendral_export')"));
    } catch (...) {
        // On failure the target is detached and the partly written file is removed, so no
        // half-copy is left.
        c.flushStatements();
        try {
            c.exec(QStringLiteral("DETACH DATABASE fendral_export"));
        } catch (...) {
        }
        QFile::remove(path);
        throw;
    }
    c.flushStatements();
    c.exec(QStringLiteral("DETACH DATABASE fendral_export"));
}

void Database::backupTo(const QString& path, const QString& key, const std::function<bool()>& seguir)
{
    Connection& c = need(d_);
    const QFileInfo fi(path);
    if (fi.exists())
        throw LegacyError(ErrorNumbers::DatabaseExists, QStringLiteral("La base de datos '%1' ya existe.").arg(path));
    if (!fi.absoluteDir().exists())
        throw LegacyError(ErrorNumbers::PathNotFound,
                          QStringLiteral("No se ha encontrado la ruta de acceso '%1'.").arg(fi.absolutePath()));
    sqlite3* destino = nullptr;
    sqlite3_backup* copia = nullptr;
    // Finishes the copy handle, closes the target, removes the file and its journal, and throws.
    // It never returns, so each line after a call to it runs only on success.
    const auto abandonar = [&](const LegacyError& e) {
        if (copia)
            sqlite3_backup_finish(copia);
        if (destino)
            sqlite3_close_v2(destino);
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-journal"));
        throw e;
    };
    const QByteArray ruta = QFile::encodeName(path);
    int rc = sqlite3_open_v2(ruta.constData(), &destino,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // The target is keyed only when a key is given; otherwise it is written unencrypted.
    if (rc == SQLITE_OK && !key.isEmpty()) {
        const QByteArray k = key.toUtf8();
        rc = sqlite3_key(destino, k.constData(), int(k.size()));
    }
    if (rc != SQLITE_OK)
        abandonar(LegacyError(ErrorNumbers::PathFileAccess,
                              QStringLiteral("No se puede escribir '%1': %2").arg(path, QString::fromUtf8(sqlite3_errstr(rc)))));
    copia = sqlite3_backup_init(destino, "main", c.db, "main");
    if (!copia)
        abandonar(LegacyError(ErrorNumbers::Generic, QString::fromUtf8(sqlite3_errmsg(destino))));
    // Small steps give the writers of the file their turn; a step that finds the file locked is
    // tried again after a pause, for as long as a writer of the program may hold it.
    constexpr int kPaginasPorPaso = 256;
    constexpr int kPausaMs = 20;
    constexpr int kEsperaMaximaMs = 60000;
    int esperaMs = 0;
    for (;;) {
        // seguir is asked before every step, and false abandons the copy and removes the file.
        if (seguir && !seguir())
            abandonar(LegacyError(ErrorNumbers::Generic, QStringLiteral("La copia de '%1' se ha detenido.").arg(path)));
        rc = sqlite3_backup_step(copia, kPaginasPorPaso);
        if (rc == SQLITE_DONE)
            break;
        if (rc == SQLITE_OK)
            continue;
        // Masking with 0xFF reduces an extended result code to its primary one. esperaMs adds up
        // over the whole copy and is never reset. Example: 60000 / 20 allows 3000 pauses in all.
        if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED) {
            if (esperaMs >= kEsperaMaximaMs)
                abandonar(c.error(rc, c.path));
            QThread::msleep(kPausaMs);
            esperaMs += kPausaMs;
            continue;
        }
        abandonar(c.error(rc, c.path));
    }
    // A failure here or when closing still removes the target file through abandonar.
    rc = sqlite3_backup_finish(copia);
    copia = nullptr;
    if (rc != SQLITE_OK)
        abandonar(LegacyError(ErrorNumbers::Generic, QString::fromUtf8(sqlite3_errmsg(destino))));
    rc = sqlite3_close_v2(destino);
    destino = nullptr;
    if (rc != SQLITE_OK)
        abandonar(LegacyError(ErrorNumbers::Generic, QString::fromUtf8(sqlite3_errstr(rc))));
}

void Database::rekey(const QString& newKey)
{
    Connection& c = need(d_);
    // Only a file opened with a key can be given a new one, and the new key may not be empty.
    if (!c.keyed || newKey.isEmpty())
        throw LegacyError(ErrorNumbers::Generic,
                          QStringLiteral("Solo se puede cambiar la clave de una base de datos cifrada."));
    c.flushStatements();
    const QByteArray k = newKey.toUtf8();
    const int rc = sqlite3_rekey(c.db, k.constData(), int(k.size()));
    if (rc != SQLITE_OK)
        c.fail(rc);
}
