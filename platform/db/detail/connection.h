#pragma once
// The SQLCipher connection behind Database and Recordset: opening with the key, the collation and
// LIKE, cached prepared statements, error mapping to the legacy numbers, and the catalogue of
// field types. Internal to the db layer: nothing outside platform/db includes it.

#include "platform/core/legacy_error.h"
#include "platform/db/database.h"
#include "platform/db/db_value.h"
#include "platform/db/schema.h"

#include <sqlcipher/sqlite3.h>

#include <QHash>
#include <QString>
#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

namespace DbErrors {
constexpr int FileInUse = 3045;
constexpr int TableExists = 3010;
constexpr int IndexExists = 3375;
constexpr int PrimaryExists = 3283;
constexpr int FieldNotUpdatable = 3164;
constexpr int ReadOnly = 3027;
constexpr int RecordDeleted = 3167;
constexpr int ChangedByOther = 3197;
constexpr int NotSupported = 3251;
constexpr int ObjectInvalid = 3420;
constexpr int NoTransaction = 3034;
constexpr int NullNotAllowed = 3314;
constexpr int Overflow = 3349;
constexpr int TypeConversion = 3421;
constexpr int InvalidName = 3125;
constexpr int DiskFull = 3026;
constexpr int DiskError = 3043;
}  // namespace DbErrors

// A table as the catalogue describes it, with the real names behind the program's names.
struct TableInfo {
    QString schema;          // "main" or an attached alias
    QString realName;        // the table's name in the file
    TableDef def;
    QStringList indexRealNames;  // parallel to def.indexes
    QString qualified() const;   // [schema].[realName]
};

class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // takeLock: false when the caller already holds the file's advisory lock (the repair keeps it
    // while it swaps files). newCatalogue: false to leave a new file without the catalogue tables.
    void open(const QString& path, const QString& key, OpenMode mode, bool create, bool takeLock = true,
              bool newCatalogue = true, CloseWait* closeWait = nullptr);
    void close() noexcept;
    bool isOpen() const { return db != nullptr; }
    // Throws 3420 when the connection was closed.
    sqlite3* handle() const;

    [[noreturn]] void fail(int rc, const QString& context = {}) const;
    LegacyError error(int rc, const QString& context = {}) const;

    // Runs SQL without parameters or results (may hold several statements).
    void exec(const QString& sql);
    void flushStatements() noexcept;

    // Catalogue.
    void ensureCatalogue(const QString& schema);
    bool hasCatalogue(const QString& schema);
    // Loads the table's definition now; null when the table does not exist.
    std::shared_ptr<const TableInfo> loadTable(const QString& schema, const QString& table);
    // The same through a cache (for typing query columns); call refreshCache(schema) once before
    // a run of lookups so that it follows definition changes made by any connection.
    void refreshCache(const QString& schema);
    std::shared_ptr<const TableInfo> cachedTable(const QString& schema, const QString& table);
    void invalidateCatalogue() { catalogueCache_.clear(); }

    sqlite3* db = nullptr;
    QString path;
    OpenMode mode = OpenMode::Shared;
    bool keyed = false;
    int lockFd = -1;
    QHash<QString, int> attachedLocks;  // alias → lock file descriptor
    QHash<QString, QString> attachedPaths;
    std::vector<QString> levels;  // open transaction levels: "" = BEGIN, else a savepoint name
    int savepointSeq = 0;

    struct CachedStatement {
        sqlite3_stmt* stmt = nullptr;
        bool inUse = false;
    };
    // Node-based, so that an entry stays put while other statements are added.
    std::unordered_map<QString, CachedStatement> statements;
    std::uint64_t statementEpoch = 0;  // advanced by every flush
    // The statements used last, found again by the text's storage (a caller that runs one statement
    // many times passes the same text, or a literal) without hashing and comparing the whole text.
    struct RecentStatement {
        const QChar* text = nullptr;
        qsizetype size = 0;
        CachedStatement* entry = nullptr;
    };
    std::array<RecentStatement, 4> recent{};
    std::size_t nextRecent = 0;

private:
    struct SchemaCache {
        int version = -1;
        QHash<QString, std::shared_ptr<const TableInfo>> tables;
    };
    QHash<QString, SchemaCache> catalogueCache_;
};

// One prepared statement, taken from the connection's cache and reset (releasing any lock it held)
// when this object goes away.
class Statement {
public:
    Statement(Connection& c, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(const DbValues& params, int first = 1);
    void bind(int index, const DbValue& v);
    // true: a row is ready; false: done.
    bool step();
    void reset();
    int columnCount() const { return sqlite3_column_count(st_); }
    // A column of the current row, typed by its field definition when one is given.
    DbValue column(int i, const FieldDef* def = nullptr) const;
    sqlite3_stmt* raw() const { return st_; }
    const QString& sql() const { return sql_; }

private:
    // Room for the UTF-8 form of the texts bound by bind(params), alive as long as the statement may
    // read them: a bind of every parameter starts over, a partial one adds to what is bound.
    char* textRoom(std::size_t bytes, bool allParameters);

    Connection& c_;
    QString sql_;
    sqlite3_stmt* st_ = nullptr;
    char inlineText_[2048];
    std::vector<std::unique_ptr<char[]>> textChunks_;
    char* textFree_ = inlineText_;
    std::size_t textLeft_ = sizeof inlineText_;
    Connection::CachedStatement* entry_ = nullptr;  // null: prepared for this use only
    std::uint64_t epoch_ = 0;
};

namespace DbDetail {
// [name], refusing names that cannot be quoted (3125).
QString quote(const QString& name);
// Validates an alias or savepoint name (letters, digits, _).
bool isPlainIdentifier(const QString& name);
// The value converted to what the field stores; 3163 text too long, 3349 overflow,
// 3421 not convertible.
DbValue toFieldValue(const FieldDef& f, const DbValue& v);
// 3314 for a Null written into a required field.
LegacyError nullNotAllowed(const QString& field);
// A column value typed by its field definition.
DbValue readColumn(sqlite3_stmt* st, int i, const FieldDef* def);
// The column's declaration in a CREATE TABLE / ADD COLUMN.
QString columnSql(const FieldDef& f, bool inCreateTable);
QString catalogueTypeName(const FieldDef& f);
// Raises the advisory lock of a database file; returns the descriptor or -1 when the lock file
// cannot be made (no lock then). Throws 3045 on conflict. A program closing the file is waited for
// as `closeWait` allows (none: CloseWait::kLimit).
int takeFileLock(const QString& dbPath, bool exclusive, CloseWait* closeWait = nullptr);
void releaseFileLock(int fd) noexcept;
bool isLocked(const QString& dbPath);
}  // namespace DbDetail
