#pragma once
// A database file: an SQLCipher database keyed with the database password (or a plain one when the
// key is empty, as the scratch database is), with the engine's table and index definitions, SQL
// statements with bound parameters, table cursors and transactions.
//
// Every failure is thrown as LegacyError with the legacy number that callers branch on:
//   53 file not found (open without create) · 3204 database exists (create) · 3045 file in use
//   (exclusive opening against other users, or the reverse) · 3260 busy or locked (after waiting
//   2 seconds) · 3343 not a database, or a wrong or missing key · 3049 damaged · 3265 no such table,
//   field or index · 3191 field defined twice · 3010 table exists · 3022 duplicate key · 3163 text
//   longer than its field · 3021 no current record · ErrorNumbers::Generic any other failure.
//
// Text, memo and yes/no columns compare with the layer's Spanish collation (see
// text_collation.h); date columns hold ISO text, whose plain order is the date order. LIKE is the
// layer's own with the same folding. Files use the rollback journal (never WAL), synchronous FULL.
// Tables made through this class (or executeDefinition) are in the catalogue; a table made by raw
// SQL is described from its declared types.
//
// "In use" is an advisory lock on "<file>.lck" beside the database, which our programs honour;
// the lock file is left in place.
//
// A Database is one connection. Move-only; closing (or destroying) it closes its cursors' access
// to it: a Recordset then throws 3420.

#include "platform/core/legacy_error.h"
#include "platform/db/close_wait.h"
#include "platform/db/db_value.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class Transaction;

// The suffix of the advisory lock file beside a database ("GEN23.MDB.lck"): the layer's own file,
// never one of the user's.
inline const QString kLockFileSuffix = QStringLiteral(".lck");

enum class OpenMode {
    Shared,         // read-write, other users too
    Exclusive,      // read-write; fails with 3045 while anyone else has the file open
    SharedReadOnly,
};

// What a quiet probe of a file found (for routines that answer true/false without a message).
enum class DbProbe {
    Ok,
    Missing,
    NotDatabaseOrWrongKey,  // also a file damaged in its first page: the engine cannot tell
    Damaged,
    Locked,
    OtherError,
};

// Options of a keyed table cursor (see Recordset).
struct TableCursorOptions {
    // The index whose fields order the cursor and that Seek searches; "Principal" by default.
    // Empty: physical order (rowid), no Seek.
    QString index = QStringLiteral("Principal");
    // Explicit order fields instead of an index ("Concepto", "-Fecha"); Seek then works on them.
    QStringList orderBy{};
    // A condition that limits the rows (a dynaset over one table), with its parameters:
    // "Asesor=0 AND Codigo=?". Rows added through the cursor that do not satisfy it drop out.
    QString filter{};
    DbValues filterParams{};
    bool readOnly = false;
};

class Database {
public:
    Database();
    ~Database();
    Database(Database&&) noexcept;
    Database& operator=(Database&&) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing file; key "" opens a plain (unencrypted) database. Reads the first page at
    // once, so a wrong key fails here with 3343. Another program of ours closing the file is waited
    // for as `closeWait` allows (none: a minute).
    static Database open(const QString& path, const QString& key, OpenMode mode = OpenMode::Shared,
                         CloseWait* closeWait = nullptr);
    // Creates a new empty database (3204 when the file exists) and leaves it open, shared.
    static Database create(const QString& path, const QString& key);
    // Opens the file, creating it when missing.
    static Database openOrCreate(const QString& path, const QString& key);
    // Opens and reads the file with the key and closes it again, without throwing.
    static DbProbe probe(const QString& path, const QString& key, CloseWait* closeWait = nullptr);
    static bool isAccessible(const QString& path, const QString& key) { return probe(path, key) == DbProbe::Ok; }
    // True when one of our programs has the file open (any mode); never throws.
    static bool isFileInUse(const QString& path);
    // True for the numbers a caller treats as "cannot be read as a database": 3343 and 3049.
    static bool isUnreadableError(int legacyNumber) { return legacyNumber == 3343 || legacyNumber == 3049; }
    // True for the numbers that mean damage when reading a file that the key is known to open
    // fails: those above, and the plain engine error (3001) of a page this engine cannot decrypt or
    // of a schema whose text no longer parses.
    static bool isDamageError(int legacyNumber)
    {
        return isUnreadableError(legacyNumber) || legacyNumber == ErrorNumbers::Generic;
    }

    // True for the numbers of a failure of the file or its folder rather than of the engine: no
    // space, no permission, a path that is missing or cannot be used, a disk error.
    static bool isStorageError(int legacyNumber);
    // True for the numbers of a file or folder the user may not write (permission denied, a
    // read-only database).
    static bool isPermissionError(int legacyNumber);

    bool isOpen() const;
    // True when the engine could only open the file for reading (its mode forbids writing it),
    // whatever mode was asked: every write will fail.
    bool isReadOnly() const;
    // Closes the connection; never throws. A transaction still open is rolled back.
    void close();
    QString path() const;
    OpenMode mode() const;

    // ---- Statements. Parameters bind to "?" in order; text is never concatenated into SQL.
    // Runs one statement (or several separated by ";" when params is empty); returns the number
    // of rows changed by the last one.
    std::int64_t execute(const QString& sql, const DbValues& params = {});
    // A read-only snapshot of the rows (all fetched at once: holds no lock afterwards).
    Recordset query(const QString& sql, const DbValues& params = {});
    // The first column of the first row; Null when there is none.
    DbValue scalar(const QString& sql, const DbValues& params = {});
    // Streams the rows to fn without copying them into a snapshot; fn returns false to stop. The
    // statement holds a read lock until the call returns, so keep fn short.
    void forEachRow(const QString& sql, const DbValues& params,
                    const std::function<bool(const Recordset& row)>& fn);
    std::int64_t lastInsertRowId() const;

    // A keyed table cursor (see Recordset). Throws 3265 for a missing table or index.
    Recordset openTable(const QString& table, const TableCursorOptions& options = {});

    // ---- Definitions (main file; tableExists, fieldExists and tableDef also take "alias.table" for
    // an attached file). Names compare ignoring case.
    // Ordinary tables in name order (the catalogue's own tables and the engine's are not listed).
    QStringList tableNames() const;
    bool tableExists(const QString& table) const;
    bool fieldExists(const QString& table, const QString& field) const;
    // Fields with their types, sizes and attributes, and indexes with their flags. 3265 when missing.
    TableDef tableDef(const QString& table) const;
    // Checks a value against a field as a write would: 3163 text longer than the field, 3349 number
    // out of the field's range, 3421 a value of another type, 3314 Null in a required field. Lets a
    // long run refuse one item before it writes any of its rows.
    static void checkFieldValue(const FieldDef& field, const DbValue& value);
    // Creates the table (3010 when it exists; 3191 when a field is named twice) and its indexes.
    void createTable(const TableDef& def);
    // ALTER TABLE ADD COLUMN; 3191 when the field exists. A counter field rebuilds the table.
    void addField(const QString& table, const FieldDef& field);
    // Rebuilds the table without these fields (missing ones are ignored), keeping every row and
    // the indexes that do not use them.
    void dropFields(const QString& table, const QStringList& fields);
    // Rebuilds the table with these fields in this order: fields that keep their name keep their
    // values (converted to the new type), new fields are Null; indexes whose fields all remain are
    // recreated. Runs inside a savepoint: on failure the table is as it was.
    void rebuildTable(const QString& table, const QList<FieldDef>& fields);
    void dropTable(const QString& table);
    void renameTable(const QString& from, const QString& to);
    // 3022 when existing rows repeat a unique key; 3375 when the table already has an index of that
    // name; 3283 for a second primary index. Null key values are allowed (the flags are kept for
    // comparison with a model, not enforced).
    void createIndex(const QString& table, const IndexDef& index);
    void dropIndex(const QString& table, const QString& index);
    // Definition statements in the engine's own dialect, translated: CREATE TABLE [t] ([f] TEXT(50), ...),
    // ALTER TABLE [t] ADD COLUMN [f] type, ALTER TABLE [t] DROP COLUMN [f], DROP TABLE [t],
    // CREATE [UNIQUE] INDEX [i] ON [t] (f1, f2 DESC) [WITH PRIMARY] [DISALLOW NULL],
    // DROP INDEX [i] ON [t]. Anything else runs as SQL.
    void executeDefinition(const QString& statement);

    // ---- Attached files (one connection over several files, so that one transaction commits them
    // together). The file must exist (53); its tables are then "alias.table" in SQL. The key is
    // always given explicitly ("" for a plain file), never inherited from the main file.
    void attach(const QString& path, const QString& alias, const QString& key);
    void detach(const QString& alias);
    QStringList attachedAliases() const;

    // ---- Transactions (see transaction.h for the scoped forms). A begin while a transaction is
    // open makes a savepoint (nested transaction); commit/rollback close the innermost level.
    void beginTransaction();
    void commit();
    void rollback();
    int transactionDepth() const;  // 0 = autocommit
    // True while the engine still holds a transaction open: false once it rolled one back by
    // itself (a full disk, an I/O error), so a step repeated after an error is not run alone.
    bool transactionOpen() const;
    void savepoint(const QString& name);
    void releaseSavepoint(const QString& name);
    void rollbackToSavepoint(const QString& name);  // keeps the savepoint open

    // ---- Maintenance.
    // "ok" as the only line when the file is sound; else the engine's findings.
    QStringList integrityCheck();
    // Compacts the file in place (VACUUM). Needs no other user.
    void compact();
    // Writes a compacted copy of the whole file to a new path (3204 when it exists) with the key
    // given ("" for plain).
    void exportTo(const QString& path, const QString& key);
    // Writes a copy of the whole file, page for page, to a new path (3204 when it exists), keyed
    // with `key`, which must be this file's own key (the engine copies pages as they are). It goes
    // through the engine's online backup, so the copy is one committed state of the file even while
    // other connections (of this program or another) write to it: pages are read under a read lock,
    // and the copy starts again when another connection commits between two steps. A lock held
    // by a writer is waited for. `seguir`, asked between steps and while waiting, stops the copy
    // when it answers false (3001). On any failure no file is left at `path`.
    void backupTo(const QString& path, const QString& key, const std::function<bool()>& seguir = {});
    // Changes the key of the open (encrypted) file.
    void rekey(const QString& newKey);

    // Opaque to callers: the layer's own classes reach the connection through it.
    struct Impl;
    Impl* impl() const { return d_.get(); }

private:
    std::unique_ptr<Impl> d_;
};
