#pragma once
// Table, field and index definitions in the catalogue's terms: the field type numbers, attributes
// and sizes that the model databases describe, and indexes with their primary and unique flags.
// The db layer keeps them in a catalogue inside each database file, so that a database can be compared with its
// model field by field and index by index.

#include <QList>
#include <QString>
#include <QStringList>

// The engine's field type numbers.
enum class JetType {
    YesNo = 1,
    Byte = 2,
    Short = 3,       // 16-bit
    Long = 4,        // 32-bit; with attributes 17 a counter
    Currency = 5,
    Single = 6,
    Double = 7,
    DateTime = 8,
    Text = 10,       // Text(size)
    LongBinary = 11,
    Memo = 12,
};

namespace FieldAttributes {
constexpr int Fixed = 1;
constexpr int Variable = 2;
constexpr int AutoIncrement = 16;
constexpr int Counter = Fixed | AutoIncrement;  // 17
}  // namespace FieldAttributes

struct FieldDef {
    QString name;
    JetType type = JetType::Text;
    int size = 50;          // characters for Text; the engine's byte size for the others; 0 for Memo/LongBinary
    int attributes = FieldAttributes::Variable;
    bool required = false;  // NOT NULL
    bool allowZeroLength = true;
    // False for a column made outside this layer whose declared type the catalogue does not know
    // (it is read as a Double).
    bool typeKnown = true;

    // The type name used in definition statements, as the catalogue names it: "TEXT", "MEMO",
    // "SHORT", "LONG", "BYTE", "SINGLE", "DOUBLE", "CURRENCY", "DATETIME", "COUNTER", "LONGBINARY",
    // "YESNO"; "" for a Long whose attributes are neither 1 nor 17.
    QString sqlTypeName() const;
    bool isCounter() const { return type == JetType::Long && (attributes & FieldAttributes::AutoIncrement); }

    static FieldDef text(const QString& name, int size);
    static FieldDef memo(const QString& name);
    static FieldDef counter(const QString& name);
    // Any type with its standard size and attributes (for Text, size 50).
    static FieldDef ofType(const QString& name, JetType type);
    // From a catalogue type name ("TEXT", "COUNTER", ... any case); size applies to TEXT (0 = 255).
    // Throws LegacyError (ErrorNumbers::Generic) for an unknown name.
    static FieldDef fromSqlType(const QString& name, const QString& typeName, int size = 0);
};

// The type name for a type number and attributes, as a definition statement writes it: 1 "YESNO",
// 2 "BYTE", 3 "SHORT", 4 "LONG" (attributes exactly 1) or "COUNTER" (exactly 17), 5 "CURRENCY",
// 6 "SINGLE", 7 "DOUBLE", 8 "DATETIME", 10 "TEXT", 11 "LONGBINARY", 12 "MEMO"; anything else "".
QString JetTypeSqlName(int type, int attributes);
// The standard size of a type (Text: 50; Memo and LongBinary: 0).
int JetTypeStandardSize(JetType type);

struct IndexField {
    QString name;
    bool descending = false;
};

struct IndexDef {
    QString name;  // as the program names it ("Principal"), unique per table
    QList<IndexField> fields;
    bool primary = false;  // a primary index is also unique
    bool unique = false;
    bool ignoreNulls = false;

    // The engine's form of the field list: each name preceded by its sign, joined by ";"
    // ("+Codigo;-Fecha").
    QString fieldsText() const;
    // Parses "Codigo;-Fecha" / "+Codigo;-Fecha" / "Codigo, Fecha DESC".
    static QList<IndexField> parseFields(const QString& text);
};

struct TableDef {
    QString name;
    QList<FieldDef> fields;  // in column order
    QList<IndexDef> indexes; // in creation order

    // 0-based positions by name ignoring case; -1 when absent.
    int fieldIndex(const QString& fieldName) const;
    int indexIndex(const QString& indexName) const;
    const FieldDef* field(const QString& fieldName) const;
    const IndexDef* index(const QString& indexName) const;
};
