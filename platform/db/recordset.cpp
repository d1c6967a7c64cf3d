/*
 * Recordset is a handle to an Impl of one of three kinds, each built by a RecordsetFactory
 * function. A Snapshot runs its query once and keeps every row in memory, with pos as the current
 * index. A Table cursor keeps only the current row and its key; each move is a new "LIMIT 1" query
 * ordered by the index fields plus rowid, so it sees rows changed by other connections. A RowView
 * reads columns straight from the Statement that forEachRow is stepping. Writes on a table cursor
 * go through a buffer between addNew or edit and update.
 */
#include "platform/db/recordset.h"

#include "platform/db/detail/connection.h"
#include "platform/db/detail/recordset_factory.h"
#include "platform/db/detail/value_text.h"
#include "platform/db/text_collation.h"

namespace {

constexpr int kNoUpdateInProgress = 3020;
constexpr int kCriteriaMismatch = 3464;

LegacyError noCurrent()
{
    return LegacyError(ErrorNumbers::NoCurrentRecord, QStringLiteral("No hay registro activo."));
}
LegacyError deletedRecord()
{
    return LegacyError(DbErrors::RecordDeleted, QStringLiteral("El registro se ha eliminado."));
}
LegacyError notSupported()
{
    return LegacyError(DbErrors::NotSupported,
                       QStringLiteral("La operación no es compatible con este tipo de objeto."));
}
LegacyError readOnlyError()
{
    return LegacyError(DbErrors::ReadOnly,
                       QStringLiteral("No se puede actualizar. La base de datos o el objeto es de sólo lectura."));
}

// One term of a table cursor's ordering: an index into cols, or -1 for the row id.
struct OrderCol {
    int col;  // -1: the row id
    bool desc;
};

}  // namespace

// Only the fields of the group named by type are used, apart from cols, typed and the name maps,
// which every kind fills.
struct Recordset::Impl {
    enum class Type { Snapshot, Table, RowView };
    Type type = Type::Snapshot;
    std::shared_ptr<Connection> conn;
    QList<FieldDef> cols;
    std::vector<bool> typed;
    QHash<QString, int> byName;       // folded names
    QHash<QString, int> byExactName;  // names as spelt in the table: the common, cheap case
    QStringList quotedNames;

    // Snapshot.
    QString sql;
    DbValues params;
    std::vector<std::vector<DbValue>> rows;
    std::int64_t pos = -1;

    // Row view.
    Statement* view = nullptr;

    // Table cursor.
    std::shared_ptr<const TableInfo> info;
    QString qualified;
    QString selectList;
    std::vector<OrderCol> order;  // the index's fields, then the row id
    QString indexName;
    QString filter;
    DbValues filterParams;
    bool readOnly = false;
    // Both bof and eof mean an empty result; only bof means before the first row; only eof means
    // past the end. hasKey says rowid and values hold a row. deleted keeps that key after
    // deleteRecord so moves can continue from it.
    bool bof = true, eof = true, hasKey = false, deleted = false;
    std::int64_t rowid = 0;
    std::vector<DbValue> values;
    EditMode editMode = EditMode::None;
    std::vector<DbValue> buffer;
    std::vector<bool> changed;
    std::vector<DbValue> original;
    bool noMatch = false;
    std::vector<bool> insertMask;  // the fields of the last insert, and its statement
    QString insertSql;
    bool hasLastModified = false;
    std::int64_t lastModified = 0;

    // On duplicate names both maps keep the first column. quotedNames is filled only for a table
    // cursor, since only its update uses it. Other kinds get empty entries so that positions still
    // match cols.
    void indexNames()
    {
        byName.clear();
        byExactName.clear();
        quotedNames.clear();
        for (int i = 0; i < cols.size(); ++i) {
            const QString k = SpanishText::fold(cols[i].name);
            if (!byName.contains(k))
                byName.insert(k, i);
            if (!byExactName.contains(cols[i].name))
                byExactName.insert(cols[i].name, i);
            quotedNames << (type == Type::Table ? DbDetail::quote(cols[i].name) : QString());
        }
    }
    // The exact spelling is tried first and the folded form second; -1 when neither is found.
    // column() turns -1 into ItemNotFound.
    int find(const QString& name) const
    {
        const auto it = byExactName.constFind(name);
        if (it != byExactName.constEnd())
            return *it;
        return byName.value(SpanishText::fold(name), -1);
    }
    int column(const QString& name) const
    {
        const int i = find(name);
        if (i < 0)
            throw LegacyError(ErrorNumbers::ItemNotFound,
                              QStringLiteral("Elemento no encontrado en esta colección: '%1'.").arg(name));
        return i;
    }
    // handle() is called only for its check: it throws 3420 once the shared connection is closed,
    // so every query path fails with that error.
    Connection& c() const
    {
        conn->handle();
        return *conn;
    }

    // ---- Snapshot.
    void runSnapshot()
    {
        // Column definitions are read from the prepared statement before the first step. A requery
        // therefore rebuilds cols and the name maps and follows catalogue changes. Each value is
        // typed only when typed[i] holds, and pos ends at 0, or at -1 when there are no rows.
        rows.clear();
        Statement st(c(), sql);
        st.bind(params);
        cols = RecordsetFactory::columnDefs(*conn, st, typed);
        indexNames();
        const int n = int(cols.size());
        while (st.step()) {
            std::vector<DbValue> row;
            row.reserve(size_t(n));
            for (int i = 0; i < n; ++i)
                row.push_back(st.column(i, typed[size_t(i)] ? &cols[i] : nullptr));
            rows.push_back(std::move(row));
        }
        pos = rows.empty() ? -1 : 0;
    }

    // ---- Table cursor.
    QString expr(int col) const { return col < 0 ? QStringLiteral("rowid") : DbDetail::quote(cols[col].name); }

    // A term gets DESC when its direction disagrees with the direction of travel, so travelling
    // backward reverses every term. Example: order ([Name] desc, rowid) gives "[Name] DESC, rowid"
    // forward and "[Name], rowid DESC" backward.
    QString orderBy(bool forward) const
    {
        QStringList parts;
        for (const OrderCol& o : order)
            parts << expr(o.col) + ((o.desc == forward) ? QStringLiteral(" DESC") : QString());
        return parts.join(QStringLiteral(", "));
    }

    // The value of ordering term j in the current row; the rowid term reads rowid.
    DbValue keyValue(size_t j) const { return order[j].col < 0 ? DbValue(rowid) : values[size_t(order[j].col)]; }

    // selectList starts with rowid, so column 0 is the row id and field i is read from column i+1.
    void loadRow(Statement& st)
    {
        rowid = sqlite3_column_int64(st.raw(), 0);
        values.resize(size_t(cols.size()));
        for (int i = 0; i < cols.size(); ++i)
            values[size_t(i)] = st.column(i + 1, &cols[i]);
        bof = eof = false;
        hasKey = true;
        deleted = false;
    }

    // The first row in the cursor's order (or the reverse) that meets the conditions; the position
    // changes only when there is one.
    bool fetch(const QStringList& conds, const DbValues& condParams, bool forward)
    {
        // The filter is parenthesised and ANDed with conds. Filter parameters bind first and
        // condParams are numbered after them, so conds must list their ? marks in the order of
        // condParams. Example: filter "a = ?" with one value and cond "[b] > ?" binds b's value at
        // 2.
        QString q = QStringLiteral("SELECT ") + selectList + QStringLiteral(" FROM ") + qualified;
        QStringList all;
        if (!filter.isEmpty())
            all << u'(' + filter + u')';
        all << conds;
        if (!all.isEmpty())
            q += QStringLiteral(" WHERE ") + all.join(QStringLiteral(" AND "));
        q += QStringLiteral(" ORDER BY ") + orderBy(forward) + QStringLiteral(" LIMIT 1");
        Statement st(c(), q);
        st.bind(filterParams);
        st.bind(condParams, int(filterParams.size()) + 1);
        if (!st.step())
            return false;
        loadRow(st);
        return true;
    }

    // A Null needs IS NULL, because "= NULL" matches no row.
    void equalTo(size_t j, const DbValue& v, QStringList& conds, DbValues& ps) const
    {
        if (v.isNull()) {
            conds << expr(order[j].col) + QStringLiteral(" IS NULL");
        } else {
            conds << expr(order[j].col) + QStringLiteral(" = ?");
            ps.push_back(v);
        }
    }

    // Conditions, tried in turn, for "comes after v in this column" in the direction of travel.
    // Nulls sort first, as the engine orders them.
    QStringList after(size_t j, const DbValue& v, bool forward, bool& takesParam) const
    {
        const QString e = expr(order[j].col);
        const bool bigger = forward != order[j].desc;
        takesParam = !v.isNull();
        if (bigger)
            return {v.isNull() ? e + QStringLiteral(" IS NOT NULL") : e + QStringLiteral(" > ?")};
        if (v.isNull())
            return {};
        return {e + QStringLiteral(" < ?"), e + QStringLiteral(" IS NULL")};
    }

    // The first row after (or at, when inclusive) the key prefix in the direction of travel.
    bool stepFrom(const DbValues& key, bool forward, bool inclusive, const QString& extra = {},
                  const DbValues& extraParams = {})
    {
        // Each try fixes a longer or shorter prefix of the key, from the last term back, and the
        // first query that returns a row wins, because earlier tries are nearer in the order.
        // inclusive first tries equality on the whole key, and extra is ANDed into every try.
        // Example: order ([Name], rowid) at ("Ana", 7) going forward tries "[Name] = ? AND rowid >
        // ?", then "[Name] > ?".
        const size_t k = key.size();
        if (inclusive) {
            QStringList conds;
            DbValues ps;
            for (size_t i = 0; i < k; ++i)
                equalTo(i, key[i], conds, ps);
            if (!extra.isEmpty())
                conds << u'(' + extra + u')';
            ps.insert(ps.end(), extraParams.begin(), extraParams.end());
            if (fetch(conds, ps, forward))
                return true;
        }
        // j runs from k-1 down to 0; the test on the post-decrement ends the loop after 0 without
        // wrapping the unsigned index.
        for (size_t j = k; j-- > 0;) {
            bool takesParam = false;
            const QStringList alternatives = after(j, key[j], forward, takesParam);
            for (const QString& alt : alternatives) {
                QStringList conds;
                DbValues ps;
                for (size_t i = 0; i < j; ++i)
                    equalTo(i, key[i], conds, ps);
                conds << alt;
                if (alt.endsWith(u'?'))
                    ps.push_back(key[j]);
                if (!extra.isEmpty())
                    conds << u'(' + extra + u')';
                ps.insert(ps.end(), extraParams.begin(), extraParams.end());
                if (fetch(conds, ps, forward))
                    return true;
            }
        }
        return false;
    }

    // The key includes the rowid term, so it names one row and a move never lands on the row it
    // starts from.
    DbValues fullKey() const
    {
        DbValues k;
        for (size_t j = 0; j < order.size(); ++j)
            k.push_back(keyValue(j));
        return k;
    }

    void toEof()
    {
        eof = true;
        bof = false;
        hasKey = false;
        deleted = false;
    }

    // Moving to an end cancels any edit. When a row is found, loadRow sets the flags; otherwise
    // both bof and eof are set.
    void first(bool forward)
    {
        editMode = EditMode::None;
        if (!fetch({}, {}, forward)) {
            bof = eof = true;
            hasKey = deleted = false;
        }
    }

    // Moving forward from eof, or backward from bof, throws noCurrent. Moving forward from bof
    // reaches the first row, and backward from eof the last. Stepping off an end leaves the cursor
    // at eof or bof with no key.
    void move(bool forward)
    {
        editMode = EditMode::None;
        if (forward ? eof : bof)
            throw noCurrent();
        if (forward ? bof : eof) {
            first(forward);
            return;
        }
        if (!hasKey)
            throw noCurrent();
        if (!stepFrom(fullKey(), forward, false)) {
            if (forward) {
                toEof();
            } else {
                bof = true;
                eof = false;
                hasKey = deleted = false;
            }
        }
    }

    // Index fields are found with find (exact, then folded). The rowid term is appended last so
    // the order is total when index values repeat. seek counts order.size()-1 as the number of
    // index fields.
    void setOrder(const QList<IndexField>& fields)
    {
        order.clear();
        for (const IndexField& f : fields) {
            const int i = find(f.name);
            if (i < 0)
                throw LegacyError(ErrorNumbers::ItemNotFound,
                                  QStringLiteral("Elemento no encontrado en esta colección: '%1'.").arg(f.name));
            order.push_back({i, f.descending});
        }
        order.push_back({-1, false});
    }

    bool hasRow() const { return !bof && !eof && hasKey && !deleted; }

    void requireRow() const
    {
        if (deleted)
            throw deletedRecord();
        if (!hasRow())
            throw noCurrent();
    }

    // Reads the row again by rowid with the same column list; false when it no longer exists.
    bool readRowById(std::int64_t id, std::vector<DbValue>& out)
    {
        Statement st(c(), QStringLiteral("SELECT ") + selectList + QStringLiteral(" FROM ") + qualified
                              + QStringLiteral(" WHERE rowid = ?"));
        st.bind(1, DbValue(id));
        if (!st.step())
            return false;
        out.resize(size_t(cols.size()));
        for (int i = 0; i < cols.size(); ++i)
            out[size_t(i)] = st.column(i + 1, &cols[i]);
        return true;
    }

    // Runs fn inside the connection's transaction when there is one, else in a write transaction
    // of its own.
    template <typename Fn>
    void writeAtomically(Fn fn)
    {
        // Autocommit means no transaction is open. BEGIN IMMEDIATE then takes the write lock
        // before fn reads, so the check and the write in update see the same data. Inside a
        // caller's transaction a savepoint undoes only this write. Errors from the rollback itself
        // are dropped and the first exception is rethrown. ROLLBACK is skipped when the engine has
        // already ended the transaction.
        Connection& cn = c();
        const bool own = sqlite3_get_autocommit(cn.db) != 0;
        cn.exec(own ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT fendral_update"));
        try {
            fn();
            cn.exec(own ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE fendral_update"));
        } catch (...) {
            try {
                if (own) {
                    if (!sqlite3_get_autocommit(cn.db))
                        cn.exec(QStringLiteral("ROLLBACK"));
                } else {
                    cn.exec(QStringLiteral("ROLLBACK TO fendral_update; RELEASE fendral_update"));
                }
            } catch (...) {
            }
            throw;
        }
    }
};

// ---- Factory ------------------------------------------------------------------------------------

QList<FieldDef> RecordsetFactory::columnDefs(Connection& c, Statement& st, std::vector<bool>& typed)
{
    // Each column starts as a Memo named as shown, with typed false. When the engine reports the
    // column's database, table and origin column, the cached field definition is used under the
    // query's name. Example: "SELECT Precio AS P FROM Art" gives Precio's definition named P, and
    // "SELECT 1+1" stays an untyped Memo. refreshCache runs once per schema per call.
    QList<FieldDef> defs;
    typed.clear();
    QStringList refreshed;
    const int n = st.columnCount();
    for (int i = 0; i < n; ++i) {
        const char* name = sqlite3_column_name(st.raw(), i);
        const char* db = sqlite3_column_database_name(st.raw(), i);
        const char* table = sqlite3_column_table_name(st.raw(), i);
        const char* origin = sqlite3_column_origin_name(st.raw(), i);
        FieldDef f = FieldDef::memo(QString::fromUtf8(name ? name : ""));
        bool t = false;
        if (db && table && origin) {
            const QString schema = QString::fromUtf8(db);
            if (!refreshed.contains(schema)) {
                c.refreshCache(schema);
                refreshed << schema;
            }
            const auto info = c.cachedTable(schema, QString::fromUtf8(table));
            if (info) {
                if (const FieldDef* def = info->def.field(QString::fromUtf8(origin))) {
                    const QString shown = f.name;
                    f = *def;
                    f.name = shown;
                    t = true;
                }
            }
        }
        defs << f;
        typed.push_back(t);
    }
    return defs;
}

// Runs the query at once; sql and params are kept for requery.
Recordset RecordsetFactory::snapshot(const std::shared_ptr<Connection>& c, const QString& sql, const DbValues& params)
{
    auto d = std::make_unique<Recordset::Impl>();
    d->type = Recordset::Impl::Type::Snapshot;
    d->conn = c;
    d->sql = sql;
    d->params = params;
    d->runSnapshot();
    return Recordset(std::move(d));
}

// The order comes from an explicit orderBy list when one is given, else from the named index, else
// from rowid alone. The cursor is read-only when the option asks for it or the connection was
// opened SharedReadOnly. It starts on the first row.
Recordset RecordsetFactory::tableCursor(const std::shared_ptr<Connection>& c, std::shared_ptr<const TableInfo> info,
                                        const TableCursorOptions& options)
{
    auto d = std::make_unique<Recordset::Impl>();
    d->type = Recordset::Impl::Type::Table;
    d->conn = c;
    d->info = info;
    d->qualified = info->qualified();
    d->cols = info->def.fields;
    d->typed.assign(size_t(d->cols.size()), true);
    d->indexNames();
    QStringList sel{QStringLiteral("rowid")};
    for (const FieldDef& f : d->cols)
        sel << DbDetail::quote(f.name);
    d->selectList = sel.join(QStringLiteral(", "));
    d->filter = options.filter;
    d->filterParams = options.filterParams;
    d->readOnly = options.readOnly || c->mode == OpenMode::SharedReadOnly;
    if (!options.orderBy.isEmpty()) {
        d->setOrder(IndexDef::parseFields(options.orderBy.join(u',')));
    } else if (!options.index.isEmpty()) {
        const IndexDef* idx = info->def.index(options.index);
        if (!idx)
            throw LegacyError(ErrorNumbers::ItemNotFound,
                              QStringLiteral("Elemento no encontrado en esta colección: índice '%1' de la tabla '%2'.")
                                  .arg(options.index, info->def.name));
        d->indexName = idx->name;
        d->setOrder(idx->fields);
    } else {
        d->order.push_back({-1, false});
    }
    d->first(true);
    return Recordset(std::move(d));
}

// The row view reads through a pointer to the local Statement, which is valid only during this
// call. fn sees each row in turn and returns false to stop; with no rows it is never called.
void RecordsetFactory::forEachRow(const std::shared_ptr<Connection>& c, const QString& sql, const DbValues& params,
                                  const std::function<bool(const Recordset&)>& fn)
{
    Statement st(*c, sql);
    st.bind(params);
    auto d = std::make_unique<Recordset::Impl>();
    d->type = Recordset::Impl::Type::RowView;
    d->conn = c;
    d->cols = columnDefs(*c, st, d->typed);
    d->indexNames();
    d->view = &st;
    Recordset row(std::move(d));
    while (st.step()) {
        if (!fn(row))
            break;
    }
}

// ---- Recordset ----------------------------------------------------------------------------------

Recordset::Recordset() = default;
Recordset::~Recordset() = default;
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;
Recordset::Recordset(std::unique_ptr<Impl> d) : d_(std::move(d)) {}

namespace {
// Any call on a closed or default-constructed Recordset throws ObjectInvalid here.
Recordset::Impl& need(const std::unique_ptr<Recordset::Impl>& d)
{
    if (!d)
        throw LegacyError(DbErrors::ObjectInvalid, QStringLiteral("El objeto no es válido o no está definido."));
    return *d;
}
}  // namespace

bool Recordset::isOpen() const { return d_ != nullptr; }
void Recordset::close() { d_.reset(); }
bool Recordset::isTableCursor() const { return d_ && d_->type == Impl::Type::Table; }
bool Recordset::isReadOnly() const { return !d_ || d_->type != Impl::Type::Table || d_->readOnly; }

bool Recordset::eof() const
{
    const Impl& d = need(d_);
    switch (d.type) {
    // A snapshot is at eof when pos is past the last row. A row view always has a current row
    // while fn runs.
    case Impl::Type::Snapshot: return d.rows.empty() || d.pos >= std::int64_t(d.rows.size());
    case Impl::Type::Table: return d.eof;
    case Impl::Type::RowView: return false;
    }
    return true;
}

bool Recordset::bof() const
{
    const Impl& d = need(d_);
    switch (d.type) {
    case Impl::Type::Snapshot: return d.rows.empty() || d.pos < 0;
    case Impl::Type::Table: return d.bof;
    case Impl::Type::RowView: return false;
    }
    return true;
}

void Recordset::moveFirst()
{
    Impl& d = need(d_);
    if (d.type == Impl::Type::RowView)
        throw notSupported();
    if (d.type == Impl::Type::Snapshot) {
        // An empty snapshot gets pos -1, which eof and bof both report.
        d.pos = d.rows.empty() ? -1 : 0;
        return;
    }
    d.first(true);
}

void Recordset::moveLast()
{
    Impl& d = need(d_);
    if (d.type == Impl::Type::RowView)
        throw notSupported();
    if (d.type == Impl::Type::Snapshot) {
        d.pos = d.rows.empty() ? -1 : std::int64_t(d.rows.size()) - 1;
        return;
    }
    d.first(false);
}

void Recordset::moveNext()
{
    Impl& d = need(d_);
    if (d.type == Impl::Type::RowView)
        throw notSupported();
    if (d.type == Impl::Type::Snapshot) {
        if (eof())
            throw noCurrent();
        // From the last row this moves to one past the end, which eof reports; one more call
        // throws.
        ++d.pos;
        return;
    }
    d.move(true);
}

void Recordset::movePrevious()
{
    Impl& d = need(d_);
    if (d.type == Impl::Type::RowView)
        throw notSupported();
    if (d.type == Impl::Type::Snapshot) {
        if (bof())
            throw noCurrent();
        if (d.pos >= std::int64_t(d.rows.size()))
            d.pos = std::int64_t(d.rows.size()) - 1;
        else
            --d.pos;
        return;
    }
    d.move(false);
}

std::int64_t Recordset::recordCount() const
{
    Impl& d = need(d_);
    switch (d.type) {
    case Impl::Type::Snapshot: return std::int64_t(d.rows.size());
    case Impl::Type::RowView: throw notSupported();
    case Impl::Type::Table: {
        // Counted by a fresh query on each call, under the cursor's filter, whatever the position.
        QString q = QStringLiteral("SELECT count(*) FROM ") + d.qualified;
        if (!d.filter.isEmpty())
            q += QStringLiteral(" WHERE ") + d.filter;
        Statement st(d.c(), q);
        st.bind(d.filterParams);
        st.step();
        return sqlite3_column_int64(st.raw(), 0);
    }
    }
    return 0;
}

void Recordset::requery()
{
    Impl& d = need(d_);
    if (d.type == Impl::Type::RowView)
        throw notSupported();
    if (d.type == Impl::Type::Snapshot)
        d.runSnapshot();
    else
        d.first(true);
}

// Needs a cursor ordered by an index, not by rowid alone; key may be a prefix of the index fields.
// Each value is converted to its field's type. A text too long for its field is kept as text so it
// simply matches nothing; any other conversion error becomes kCriteriaMismatch. "=" takes the
// first matching row in forward order, and the other operators step from the key. On no match the
// cursor goes to eof without a key.
bool Recordset::seek(const QString& op, const DbValues& key)
{
    Impl& d = need(d_);
    if (d.type != Impl::Type::Table || d.order.size() < 2)
        throw notSupported();
    const size_t fields = d.order.size() - 1;
    if (key.empty() || key.size() > fields)
        throw LegacyError(ErrorNumbers::Generic, QStringLiteral("Número de valores de la clave incorrecto."));
    DbValues k;
    for (size_t i = 0; i < key.size(); ++i) {
        const FieldDef& f = d.cols[d.order[i].col];
        try {
            k.push_back(DbDetail::toFieldValue(f, key[i]));
        } catch (const LegacyError& e) {
            if (e.number() != ErrorNumbers::FieldTooSmall)
                throw LegacyError(kCriteriaMismatch,
                                  QStringLiteral("No coinciden los tipos de datos en la expresión de criterios."));
            k.push_back(DbValue(key[i].toString()));  // longer than the field: simply not found
        }
    }
    d.editMode = EditMode::None;
    const QString o = op.trimmed();
    bool found = false;
    if (o == u"=") {
        QStringList conds;
        DbValues ps;
        for (size_t i = 0; i < k.size(); ++i)
            d.equalTo(i, k[i], conds, ps);
        found = d.fetch(conds, ps, true);
    }
    else if (o == u">=")
        found = d.stepFrom(k, true, true);
    else if (o == u">")
        found = d.stepFrom(k, true, false);
    else if (o == u"<=")
        found = d.stepFrom(k, false, true);
    else if (o == u"<")
        found = d.stepFrom(k, false, false);
    else
        throw LegacyError(ErrorNumbers::Generic, QStringLiteral("Operador de búsqueda no válido: '%1'.").arg(op));
    d.noMatch = !found;
    if (!found)
        d.toEof();
    return found;
}

bool Recordset::noMatch() const { return need(d_).noMatch; }

// Looks the index up in the table definition, reorders the cursor by it and moves to the first
// row.
void Recordset::setIndex(const QString& index)
{
    Impl& d = need(d_);
    if (d.type != Impl::Type::Table)
        throw notSupported();
    const IndexDef* idx = d.info->def.index(index);
    if (!idx)
        throw LegacyError(ErrorNumbers::ItemNotFound,
                          QStringLiteral("Elemento no encontrado en esta colección: índice '%1'.").arg(index));
    d.indexName = idx->name;
    d.setOrder(idx->fields);
    d.first(true);
}

QString Recordset::index() const { return need(d_).indexName; }

// The condition is parenthesised and its parameters bind after the filter's. Without a match fetch
// leaves the position unchanged and noMatch is set.
bool Recordset::findFirst(const QString& condition, const DbValues& params)
{
    Impl& d = need(d_);
    if (d.type != Impl::Type::Table)
        throw notSupported();
    d.editMode = EditMode::None;
    d.noMatch = !d.fetch({u'(' + condition + u')'}, params, true);
    return !d.noMatch;
}

bool Recordset::findLast(const QString& condition, const DbValues& params)
{
    Impl& d = need(d_);
    if (d.type != Impl::Type::Table)
        throw notSupported();
    d.editMode = EditMode::None;
    d.noMatch = !d.fetch({u'(' + condition + u')'}, params, false);
    return !d.noMatch;
}

bool Recordset::findNext(const QString& condition, const DbValues& params)
{
    Impl& d = need(d_);
    if (d.type != Impl::Type::Table)
        throw notSupported();
    d.editMode = EditMode::None;
    // Before the first row the search starts from the top. Without a key (at eof, or on an empty
    // cursor) it fails without moving. Otherwise it searches strictly after the current key, even
    // when that row was deleted.
    if (d.bof && !d.eof)
        return findFirst(condition, params);
    if (!d.hasKey) {
        d.noMatch = true;
        return false;
    }
    d.noMatch = !d.stepFrom(d.fullKey(), true, false, condition, params);
    return !d.noMatch;
}

bool Recordset::findPrevious(const QString& condition, const DbValues& params)
{
    Impl& d = need(d_);
    if (d.type != Impl::Type::Table)
        throw notSupported();
    d.editMode = EditMode::None;
    // At eof without a key, the search starts from the end.
    if (d.eof && !d.bof && !d.hasKey)
        return findLast(condition, params);
    if (!d.hasKey) {
        d.noMatch = true;
        return false;
    }
    d.noMatch = !d.stepFrom(d.fullKey(), false, false, condition, params);
    return !d.noMatch;
}

int Recordset::fieldCount() const { return int(need(d_).cols.size()); }

QString Recordset::fieldName(int i) const
{
    const Impl& d = need(d_);
    if (i < 0 || i >= d.cols.size())
        throw LegacyError(ErrorNumbers::ItemNotFound, QStringLiteral("Elemento no encontrado en esta colección."));
    return d.cols[i].name;
}

int Recordset::fieldIndex(const QString& name) const { return need(d_).find(name); }

FieldDef Recordset::fieldDef(const QString& name) const
{
    const Impl& d = need(d_);
    return d.cols[d.column(name)];
}

DbValue Recordset::field(const QString& name) const
{
    const Impl& d = need(d_);
    return field(d.column(name));
}

// Every value passes through fromField, which records the field name on a number out of currency
// range. During an edit the buffer is read, so a value set with setField shows before update.
DbValue Recordset::field(int i) const
{
    const Impl& d = need(d_);
    if (i < 0 || i >= d.cols.size())
        throw LegacyError(ErrorNumbers::ItemNotFound, QStringLiteral("Elemento no encontrado en esta colección."));
    const QString& nombre = d.cols[i].name;
    switch (d.type) {
    case Impl::Type::RowView:
        return DbValueAccess::fromField(d.view->column(i, d.typed[size_t(i)] ? &d.cols[i] : nullptr), nombre);
    case Impl::Type::Snapshot:
        if (eof() || bof())
            throw noCurrent();
        return DbValueAccess::fromField(d.rows[size_t(d.pos)][size_t(i)], nombre);
    case Impl::Type::Table:
        if (d.editMode != EditMode::None)
            return DbValueAccess::fromField(d.buffer[size_t(i)], nombre);
        d.requireRow();
        return DbValueAccess::fromField(d.values[size_t(i)], nombre);
    }
    return {};
}

// Checks run in this order: not a table cursor, unknown name, no edit in progress, counter field.
// The value is converted here, so conversion errors come from setField, not from update.
void Recordset::setField(const QString& name, const DbValue& value)
{
    Impl& d = need(d_);
    if (d.type != Impl::Type::Table)
        throw readOnlyError();
    const int i = d.column(name);
    if (d.editMode == EditMode::None)
        throw LegacyError(kNoUpdateInProgress, QStringLiteral("Actualizar o CancelarActualizar sin AgregarNuevo o Editar."));
    const FieldDef& f = d.cols[i];
    if (f.isCounter())
        throw LegacyError(DbErrors::FieldNotUpdatable, QStringLiteral("No se puede actualizar el campo '%1'.").arg(f.name));
    d.buffer[size_t(i)] = DbDetail::toFieldValue(f, value);
    d.changed[size_t(i)] = true;
}

// The buffer starts all Null with nothing marked changed, so update inserts only the fields that
// were set and the rest take their defaults.
void Recordset::addNew()
{
    Impl& d = need(d_);
    if (d.type != Impl::Type::Table || d.readOnly)
        throw readOnlyError();
    d.c();
    d.buffer.assign(size_t(d.cols.size()), DbValue());
    d.changed.assign(size_t(d.cols.size()), false);
    d.editMode = EditMode::AddNew;
}

void Recordset::edit()
{
    Impl& d = need(d_);
    if (d.type != Impl::Type::Table || d.readOnly)
        throw readOnlyError();
    d.requireRow();
    // Start from the record as it is now, not as this cursor last saw it.
    std::vector<DbValue> now;
    if (!d.readRowById(d.rowid, now))
        throw deletedRecord();
    d.values = now;
    // original is the copy that update compares with the stored row before writing.
    d.original = now;
    d.buffer = now;
    d.changed.assign(size_t(d.cols.size()), false);
    d.editMode = EditMode::Edit;
}

void Recordset::update()
{
    Impl& d = need(d_);
    if (d.editMode == EditMode::None)
        throw LegacyError(kNoUpdateInProgress, QStringLiteral("Actualizar o CancelarActualizar sin AgregarNuevo o Editar."));
    Connection& cn = d.c();
    QStringList names;
    DbValues vals;
    vals.reserve(d.buffer.size());
    // Only fields marked changed are written, in column order, keeping names and vals aligned.
    for (int i = 0; i < d.cols.size(); ++i) {
        if (d.changed[size_t(i)]) {
            names << d.quotedNames[i];
            vals.push_back(d.buffer[size_t(i)]);
        }
    }
    if (d.editMode == EditMode::AddNew) {
        // The INSERT text is rebuilt only when the set of changed fields differs from the last
        // insert's, so repeated inserts of the same fields reuse one text. With no field set it
        // uses DEFAULT VALUES.
        if (d.insertSql.isEmpty() || d.insertMask != d.changed) {
            if (names.isEmpty()) {
                d.insertSql = QStringLiteral("INSERT INTO ") + d.qualified + QStringLiteral(" DEFAULT VALUES");
            } else {
                QStringList marks;
                for (int i = 0; i < names.size(); ++i)
                    marks << QStringLiteral("?");
                d.insertSql = QStringLiteral("INSERT INTO ") + d.qualified + QStringLiteral(" (") + names.join(u',')
                    + QStringLiteral(") VALUES (") + marks.join(u',') + u')';
            }
            d.insertMask = d.changed;
        }
        const QString& q = d.insertSql;
        Statement st(cn, q);
        st.bind(vals);
        st.step();
        // The new rowid becomes lastModified; the cursor does not move to the new row.
        d.lastModified = sqlite3_last_insert_rowid(cn.db);
        d.hasLastModified = true;
        d.editMode = EditMode::None;
        return;
    }
    const std::int64_t id = d.rowid;
    // Inside the write transaction the row is read again. If it is gone, update throws
    // RecordDeleted; if any field differs from original, ChangedByOther. With no field changed
    // nothing is written.
    if (!names.isEmpty()) {
        d.writeAtomically([&] {
            std::vector<DbValue> now;
            if (!d.readRowById(id, now))
                throw deletedRecord();
            if (now != d.original)
                throw LegacyError(DbErrors::ChangedByOther,
                                  QStringLiteral("Se detuvo el proceso porque usted y otro usuario están intentando "
                                                 "cambiar los mismos datos al mismo tiempo."));
            QStringList sets;
            for (const QString& n : names)
                sets << n + QStringLiteral(" = ?");
            Statement st(cn, QStringLiteral("UPDATE ") + d.qualified + QStringLiteral(" SET ") + sets.join(u',')
                                 + QStringLiteral(" WHERE rowid = ?"));
            st.bind(vals);
            st.bind(int(vals.size()) + 1, DbValue(id));
            st.step();
        });
    }
    // The row is read again so values hold what was stored after conversion and any defaults.
    d.editMode = EditMode::None;
    std::vector<DbValue> now;
    if (d.readRowById(id, now)) {
        d.values = now;
        d.deleted = false;
    }
    d.lastModified = id;
    d.hasLastModified = true;
}

void Recordset::cancelUpdate()
{
    Impl& d = need(d_);
    if (d.editMode == EditMode::None)
        throw LegacyError(kNoUpdateInProgress, QStringLiteral("Actualizar o CancelarActualizar sin AgregarNuevo o Editar."));
    d.editMode = EditMode::None;
}

EditMode Recordset::editMode() const { return d_ ? d_->editMode : EditMode::None; }

// Deletes by rowid; zero changes means another connection removed the row first. The cursor keeps
// the deleted key, so field access throws RecordDeleted until a move.
void Recordset::deleteRecord()
{
    Impl& d = need(d_);
    if (d.type != Impl::Type::Table || d.readOnly)
        throw readOnlyError();
    d.editMode = EditMode::None;
    d.requireRow();
    Connection& cn = d.c();
    Statement st(cn, QStringLiteral("DELETE FROM ") + d.qualified + QStringLiteral(" WHERE rowid = ?"));
    st.bind(1, DbValue(d.rowid));
    st.step();
    if (sqlite3_changes(cn.db) == 0)
        throw deletedRecord();
    d.deleted = true;
}

// A snapshot's bookmark is its row position and a table cursor's is the rowid; both need a current
// row.
Bookmark Recordset::bookmark() const
{
    const Impl& d = need(d_);
    Bookmark b;
    switch (d.type) {
    case Impl::Type::RowView:
        throw notSupported();
    case Impl::Type::Snapshot:
        if (eof() || bof())
            throw noCurrent();
        b.key_ = d.pos;
        break;
    case Impl::Type::Table:
        d.requireRow();
        b.key_ = d.rowid;
        break;
    }
    b.valid_ = true;
    return b;
}

void Recordset::setBookmark(const Bookmark& b)
{
    Impl& d = need(d_);
    if (!b.valid_)
        throw LegacyError(3159, QStringLiteral("El marcador no es válido."));
    switch (d.type) {
    case Impl::Type::RowView:
        throw notSupported();
    case Impl::Type::Snapshot:
        if (b.key_ < 0 || b.key_ >= std::int64_t(d.rows.size()))
            throw LegacyError(3159, QStringLiteral("El marcador no es válido."));
        d.pos = b.key_;
        return;
    case Impl::Type::Table:
        d.editMode = EditMode::None;
        // The row is fetched again under the cursor's filter, so a row removed or now outside the
        // filter throws RecordDeleted and the position stays where it was.
        if (!d.fetch({QStringLiteral("rowid = ?")}, {DbValue(b.key_)}, true))
            throw deletedRecord();
        return;
    }
}

Bookmark Recordset::lastModified() const
{
    const Impl& d = need(d_);
    Bookmark b;
    // The bookmark stays invalid until a table cursor has completed an insert or an edit.
    if (d.type == Impl::Type::Table && d.hasLastModified) {
        b.valid_ = true;
        b.key_ = d.lastModified;
    }
    return b;
}
