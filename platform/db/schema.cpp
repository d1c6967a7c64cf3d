/*
 * Maps between the engine's type numbers and attributes, the catalogue's type names and FieldDef
 * values, writes and parses index field lists, and finds a table's fields and indexes by name.
 * ofType sets a type's standard size and attributes, and text, memo, counter and fromSqlType start
 * from it and then adjust the size or attributes. sqlTypeName goes back through JetTypeSqlName.
 */
#include "platform/db/schema.h"

#include "platform/core/legacy_error.h"
#include "platform/db/text_collation.h"

QString JetTypeSqlName(int type, int attributes)
{
    switch (type) {
    case 1: return QStringLiteral("YESNO");
    case 2: return QStringLiteral("BYTE");
    case 3: return QStringLiteral("SHORT");
    case 4:
        // A Long gets a name only when its attributes are exactly 1 or 17, so a Long with
        // attributes 3 gets "" rather than LONG.
        if (attributes == FieldAttributes::Fixed)
            return QStringLiteral("LONG");
        if (attributes == FieldAttributes::Counter)
            return QStringLiteral("COUNTER");
        return {};
    case 5: return QStringLiteral("CURRENCY");
    case 6: return QStringLiteral("SINGLE");
    case 7: return QStringLiteral("DOUBLE");
    case 8: return QStringLiteral("DATETIME");
    case 10: return QStringLiteral("TEXT");
    case 11: return QStringLiteral("LONGBINARY");
    case 12: return QStringLiteral("MEMO");
    default: return {};
    }
}

int JetTypeStandardSize(JetType type)
{
    switch (type) {
    case JetType::YesNo:
    case JetType::Byte: return 1;
    case JetType::Short: return 2;
    case JetType::Long:
    case JetType::Single: return 4;
    case JetType::Currency:
    case JetType::Double:
    case JetType::DateTime: return 8;
    case JetType::Text: return 50;
    case JetType::LongBinary:
    case JetType::Memo: return 0;
    }
    // Reached only for a value outside the enumerators, such as one cast from an unknown number.
    return 0;
}

QString FieldDef::sqlTypeName() const
{
    return JetTypeSqlName(static_cast<int>(type), attributes);
}

FieldDef FieldDef::ofType(const QString& name, JetType type)
{
    FieldDef f;
    f.name = name;
    f.type = type;
    f.size = JetTypeStandardSize(type);
    // Text, Memo and LongBinary are variable-length, and every other type is fixed.
    f.attributes = (type == JetType::Text || type == JetType::Memo || type == JetType::LongBinary)
        ? FieldAttributes::Variable
        : FieldAttributes::Fixed;
    return f;
}

FieldDef FieldDef::text(const QString& name, int size)
{
    FieldDef f = ofType(name, JetType::Text);
    f.size = size;
    return f;
}

FieldDef FieldDef::memo(const QString& name) { return ofType(name, JetType::Memo); }

FieldDef FieldDef::counter(const QString& name)
{
    FieldDef f = ofType(name, JetType::Long);
    // The attributes become 17 (Fixed | AutoIncrement), which both isCounter and JetTypeSqlName
    // recognise.
    f.attributes = FieldAttributes::Counter;
    return f;
}

FieldDef FieldDef::fromSqlType(const QString& name, const QString& typeName, int size)
{
    const QString t = typeName.trimmed().toUpper();
    struct Entry { const char* name; JetType type; };
    static const Entry entries[] = {
        {"YESNO", JetType::YesNo}, {"BYTE", JetType::Byte}, {"SHORT", JetType::Short},
        {"LONG", JetType::Long}, {"CURRENCY", JetType::Currency}, {"SINGLE", JetType::Single},
        {"DOUBLE", JetType::Double}, {"DATETIME", JetType::DateTime}, {"TEXT", JetType::Text},
        {"LONGBINARY", JetType::LongBinary}, {"MEMO", JetType::Memo},
    };
    // COUNTER has no entry in the table because it is a Long with other attributes, so it is
    // matched first.
    if (t == u"COUNTER")
        return counter(name);
    for (const Entry& e : entries) {
        if (t == QLatin1String(e.name)) {
            FieldDef f = ofType(name, e.type);
            if (e.type == JetType::Text)
                f.size = size > 0 ? size : 255;
            return f;
        }
    }
    throw LegacyError(ErrorNumbers::Generic,
                      QStringLiteral("Tipo de campo no reconocido: '%1'.").arg(typeName));
}

QString IndexDef::fieldsText() const
{
    QStringList parts;
    for (const IndexField& f : fields)
        parts << (f.descending ? u'-' : u'+') + f.name;
    return parts.join(u';');
}

QList<IndexField> IndexDef::parseFields(const QString& text)
{
    QList<IndexField> out;
    QString t = text;
    // Semicolons and commas both end up as separators, so "A;B" and "A, B" parse the same way.
    t.replace(u';', u',');
    for (QString part : t.split(u',', Qt::SkipEmptyParts)) {
        part = part.trimmed();
        IndexField f;
        // The sign is read before any ASC/DESC suffix, so "-Fecha ASC" stays descending and
        // "+Fecha DESC" becomes descending.
        if (part.startsWith(u'+') || part.startsWith(u'-')) {
            f.descending = part[0] == u'-';
            part.remove(0, 1);
        }
        const QString upper = part.toUpper();
        if (upper.endsWith(u" DESC")) {
            f.descending = true;
            part.chop(5);
        } else if (upper.endsWith(u" ASC")) {
            part.chop(4);
        }
        part = part.trimmed();
        // Brackets are removed only as a pair, so "[Fecha] DESC" yields Fecha descending. A part
        // left empty, such as "+", is dropped.
        if (part.startsWith(u'[') && part.endsWith(u']'))
            part = part.mid(1, part.size() - 2);
        if (!part.isEmpty()) {
            f.name = part;
            out << f;
        }
    }
    return out;
}

int TableDef::fieldIndex(const QString& fieldName) const
{
    for (int i = 0; i < fields.size(); ++i) {
        // SpanishText::equal decides which names match, and the first match wins when a name
        // appears more than once.
        if (SpanishText::equal(fields[i].name, fieldName))
            return i;
    }
    return -1;
}

int TableDef::indexIndex(const QString& indexName) const
{
    for (int i = 0; i < indexes.size(); ++i) {
        if (SpanishText::equal(indexes[i].name, indexName))
            return i;
    }
    return -1;
}

const FieldDef* TableDef::field(const QString& fieldName) const
{
    const int i = fieldIndex(fieldName);
    return i < 0 ? nullptr : &fields[i];
}

const IndexDef* TableDef::index(const QString& indexName) const
{
    const int i = indexIndex(indexName);
    return i < 0 ? nullptr : &indexes[i];
}
