#pragma once
// A set of rows with a current record, in two forms:
//
// - Snapshot (Database::query): the rows of a query, fetched at once; read-only; moves in both
//   directions; exact RecordCount.
// - Table cursor (Database::openTable): one table (optionally limited by a filter) ordered by an
//   index's fields, with Seek, AddNew/Edit/Update/Delete and FindFirst. It keeps only the key and
//   the values of its current row and re-reads by key on every move and seek, so it never holds a
//   statement or a read lock between calls: a cursor kept open for the whole run sees rows written
//   by other connections at once and never blocks them. The order is the index's fields, then the
//   row id, so an index that admits duplicates still gives a stable order.
//
// A table cursor's field values are those read when it last positioned (move, seek, find,
// bookmark); edit() reads the record again, so an update never works from an old copy.
//
// Positions: after a move past the last record EOF is true and there is no current
// record (reading a field throws 3021); a failed Seek or Find leaves NoMatch true and no current
// record (table cursor) or the position unchanged (FindFirst/FindNext). After Update of an AddNew
// the position is where it was before AddNew; lastModified() gives the new record's bookmark.
//
// Move-only. A default-constructed Recordset is closed. All failures are LegacyError.

#include "platform/core/legacy_error.h"
#include "platform/db/db_value.h"
#include "platform/db/schema.h"

#include <QString>
#include <QStringList>
#include <memory>

class Database;

// A position that setBookmark() returns to, valid while the record exists.
class Bookmark {
public:
    Bookmark() = default;
    bool isValid() const { return valid_; }
    bool operator==(const Bookmark& o) const { return valid_ == o.valid_ && key_ == o.key_; }

private:
    friend class Recordset;
    bool valid_ = false;
    std::int64_t key_ = 0;  // row id (table cursor) or row number (snapshot)
};

enum class EditMode { None, Edit, AddNew };

class Recordset {
public:
    Recordset();
    ~Recordset();
    Recordset(Recordset&&) noexcept;
    Recordset& operator=(Recordset&&) noexcept;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    bool isOpen() const;
    void close();
    bool isTableCursor() const;
    bool isReadOnly() const;

    // ---- Position.
    bool eof() const;
    bool bof() const;
    bool hasCurrent() const { return !eof() && !bof(); }
    void moveFirst();
    void moveLast();
    void moveNext();      // from the last record: EOF
    void movePrevious();  // from the first record: BOF
    // Rows in the set (a table cursor counts them now, with its filter).
    std::int64_t recordCount() const;
    // Re-reads the rows (snapshot) or the current row (table cursor), then moves to the first.
    void requery();

    // ---- Seek on the cursor's index (table cursor). op: "=", ">=", ">", "<=", "<". The key values
    // are the index's leading fields; fewer values than fields compare on those given. Returns
    // !noMatch(). With "=" and a partial key: the first record of that key.
    bool seek(const QString& op, const DbValues& key);
    bool seek(const QString& op, const DbValue& key) { return seek(op, DbValues{key}); }
    bool noMatch() const;
    // Changes the cursor's index (then positions on the first record).
    void setIndex(const QString& index);
    QString index() const;

    // ---- Find (table cursor): the first/last/next/previous record in the cursor's order that
    // satisfies an SQL condition with "?" parameters ("Contador = ?"). No match: noMatch() true and
    // the position unchanged.
    bool findFirst(const QString& condition, const DbValues& params = {});
    bool findLast(const QString& condition, const DbValues& params = {});
    bool findNext(const QString& condition, const DbValues& params = {});
    bool findPrevious(const QString& condition, const DbValues& params = {});

    // ---- Fields of the current record (or of the record being edited). Names ignore case;
    // a name the set does not have throws 3265; no current record throws 3021.
    int fieldCount() const;
    QString fieldName(int i) const;
    int fieldIndex(const QString& name) const;  // -1 when absent
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    // The field's catalogue definition when it comes from a table column (type Memo for an
    // expression).
    FieldDef fieldDef(const QString& name) const;
    DbValue field(const QString& name) const;
    DbValue field(int i) const;
    DbValue operator[](const QString& name) const { return field(name); }
    // Only between addNew()/edit() and update(); the value is converted to the field's type
    // (Currency for a currency field, ISO text for a date, ...). A text longer than its field throws
    // 3163 here. A counter field cannot be set (3164).
    void setField(const QString& name, const DbValue& value);

    // ---- Changes (table cursor not opened read-only; otherwise 3027).
    void addNew();        // a new record with every field Null (counters filled on update)
    void edit();          // 3021 without a current record
    void update();        // writes; 3022 duplicate key, 3163 text too long, 3260 locked
    void cancelUpdate();
    EditMode editMode() const;
    // Deletes the current record. It stays the position but can no longer be read (3167) until a
    // move; moveNext goes to the record after it.
    void deleteRecord();

    // ---- Bookmarks.
    Bookmark bookmark() const;  // 3021 without a current record
    void setBookmark(const Bookmark& b);  // 3167 when the record was deleted
    Bookmark lastModified() const;        // the record last added or changed through this cursor

    struct Impl;
    explicit Recordset(std::unique_ptr<Impl> d);

private:
    std::unique_ptr<Impl> d_;
};
