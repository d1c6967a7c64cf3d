/*
 * Turns one definition statement into a JetDdl::Statement in two passes. tokenize splits the text
 * into words, names in brackets, quotes or backticks, single punctuation characters and a closing
 * End token. Parser then walks that list with a cursor and consumes keywords and punctuation as
 * they match. parse recognises the statement by its leading keywords and fills fields and indexes.
 * If the opening words fit no known form, it returns a default Statement of Kind Other. Once a
 * form is recognised, any mismatch or leftover text throws the generic error.
 */
#include "platform/db/detail/jet_ddl.h"

#include "platform/core/legacy_error.h"

namespace JetDdl {
namespace {

// End is the default type; tokenize appends exactly one End token to every list, and the parser
// stops there.
struct Token {
    enum Type { Word, Quoted, Punct, End } type = End;
    QString text;
};

// Whitespace only separates tokens and is dropped. Example: "CREATE INDEX [Mi índice] ON T(a
// DESC);" gives the words CREATE, INDEX, then the quoted "Mi índice", the words ON and T, "(", the
// words a and DESC, ")", ";" and End.
QList<Token> tokenize(const QString& s)
{
    QList<Token> out;
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // A quoted name runs to the next closing character, with no escape for a doubled closer.
        // The quotes are stripped and the token is typed Quoted, so keyword() never matches a
        // quoted word; "[TABLE]" is always a name.
        if (c == u'[' || c == u'"' || c == u'`') {
            const QChar close = c == u'[' ? u']' : c;
            const qsizetype end = s.indexOf(close, i + 1);
            if (end < 0)
                throw LegacyError(ErrorNumbers::Generic, QStringLiteral("Falta el cierre de un nombre en la instrucción."));
            out << Token{Token::Quoted, s.mid(i + 1, end - i - 1)};
            i = end + 1;
            continue;
        }
        // Letters, digits and underscores form one Word, so a number such as 255 is a Word too,
        // which number() relies on. A sign or a decimal point becomes its own Punct token.
        if (c.isLetterOrNumber() || c == u'_') {
            const qsizetype start = i;
            while (i < s.size() && (s[i].isLetterOrNumber() || s[i] == u'_'))
                ++i;
            out << Token{Token::Word, s.mid(start, i - start)};
            continue;
        }
        // Every other character becomes a one-character Punct token, including ';', ',', '(' and
        // ')'.
        out << Token{Token::Punct, QString(c)};
        ++i;
    }
    out << Token{Token::End, {}};
    return out;
}

// t_ always ends with End, and End matches no accessor (not Word, Quoted or Punct), so i_ stops at
// it. Every read of t_[i_] therefore stays inside the list.
class Parser {
public:
    explicit Parser(const QString& text) : t_(tokenize(text)) {}

    // Compares case-insensitively and consumes the token only on a match. peekKeyword makes the
    // same test without consuming, for choices that must be made before committing to a branch.
    bool keyword(const char* kw)
    {
        if (t_[i_].type == Token::Word && t_[i_].text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0) {
            ++i_;
            return true;
        }
        return false;
    }
    bool peekKeyword(const char* kw) const
    {
        return t_[i_].type == Token::Word && t_[i_].text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
    }
    bool punct(char p)
    {
        if (t_[i_].type == Token::Punct && t_[i_].text == QLatin1Char(p)) {
            ++i_;
            return true;
        }
        return false;
    }
    void expect(char p)
    {
        if (!punct(p))
            malformed();
    }
    void expectKeyword(const char* kw)
    {
        if (!keyword(kw))
            malformed();
    }
    // Accepts a bare word or a quoted name and returns it without quotes. Keywords are not
    // excluded, so "DROP TABLE TABLE" names a table TABLE.
    QString name()
    {
        if (t_[i_].type != Token::Word && t_[i_].type != Token::Quoted)
            malformed();
        return t_[i_++].text;
    }
    // toInt fails on a word that is not all digits and on an int overflow; both, like a non-Word
    // token, are malformed.
    int number()
    {
        bool ok = false;
        const int n = t_[i_].text.toInt(&ok);
        if (t_[i_].type != Token::Word || !ok)
            malformed();
        ++i_;
        return n;
    }
    // Swallows any number of trailing semicolons before testing for End, so "DROP TABLE T;;" is
    // accepted.
    bool atEnd()
    {
        while (punct(';')) {
        }
        return t_[i_].type == Token::End;
    }
    [[noreturn]] static void malformed()
    {
        throw LegacyError(ErrorNumbers::Generic, QStringLiteral("Error de sintaxis en la instrucción de definición de datos."));
    }

    // The upper-cased type word is matched against lists of synonyms. Text types start with size
    // 255. An unknown word throws 3125 with the word in the message.
    FieldDef type(const QString& fieldName)
    {
        const QString w = name().toUpper();
        FieldDef f;
        auto in = [&](std::initializer_list<const char*> names) {
            for (const char* n : names) {
                if (w == QLatin1String(n))
                    return true;
            }
            return false;
        };
        if (in({"TEXT", "VARCHAR", "CHAR", "CHARACTER", "STRING", "NVARCHAR", "NCHAR", "ALPHANUMERIC"}))
            f = FieldDef::text(fieldName, 255);
        else if (in({"MEMO", "LONGTEXT", "LONGCHAR", "NOTE", "NTEXT"}))
            f = FieldDef::memo(fieldName);
        else if (in({"SHORT", "SMALLINT", "INTEGER2"}))
            f = FieldDef::ofType(fieldName, JetType::Short);
        else if (in({"LONG", "INT", "INTEGER", "INTEGER4"}))
            f = FieldDef::ofType(fieldName, JetType::Long);
        else if (in({"BYTE", "TINYINT", "INTEGER1"}))
            f = FieldDef::ofType(fieldName, JetType::Byte);
        else if (in({"COUNTER", "AUTOINCREMENT", "IDENTITY"}))
            f = FieldDef::counter(fieldName);
        else if (in({"CURRENCY", "MONEY"}))
            f = FieldDef::ofType(fieldName, JetType::Currency);
        else if (in({"SINGLE", "REAL", "FLOAT4", "IEEESINGLE"}))
            f = FieldDef::ofType(fieldName, JetType::Single);
        else if (in({"DOUBLE", "FLOAT", "FLOAT8", "NUMBER", "NUMERIC", "IEEEDOUBLE"}))
            f = FieldDef::ofType(fieldName, JetType::Double);
        else if (in({"DATETIME", "DATE", "TIME", "TIMESTAMP"}))
            f = FieldDef::ofType(fieldName, JetType::DateTime);
        else if (in({"YESNO", "BIT", "LOGICAL", "LOGICAL1", "BOOLEAN"}))
            f = FieldDef::ofType(fieldName, JetType::YesNo);
        else if (in({"LONGBINARY", "IMAGE", "GENERAL", "OLEOBJECT", "BINARY", "VARBINARY"}))
            f = FieldDef::ofType(fieldName, JetType::LongBinary);
        else
            throw LegacyError(3125, QStringLiteral("Tipo de campo no reconocido: '%1'.").arg(w));
        // "DOUBLE PRECISION" is read as DOUBLE by skipping an optional PRECISION word.
        if (w == u"DOUBLE")
            keyword("PRECISION");
        // A "(n)" or "(n, m)" is read after any type, but only a Text field keeps n as its size.
        // Example: VARCHAR(40) gives Text of size 40, and NUMERIC(10,2) gives a plain Double.
        if (punct('(')) {
            const int n = number();
            if (punct(','))
                number();
            expect(')');
            if (f.type == JetType::Text)
                f.size = n;
        }
        return f;
    }

    // Reads "(a, b DESC, c ASC)". ASC is accepted and is the default, and at least one name is
    // needed before ')'.
    QList<IndexField> fieldList()
    {
        expect('(');
        QList<IndexField> out;
        do {
            IndexField f;
            f.name = name();
            if (keyword("DESC"))
                f.descending = true;
            else
                keyword("ASC");
            out << f;
        } while (punct(','));
        expect(')');
        return out;
    }

    // A column: name type [(n)] and its constraints.
    FieldDef column(QList<IndexDef>& indexes)
    {
        const QString n = name();
        FieldDef f = type(n);
        // Constraints may follow in any order until a word that is none of them. NOT NULL sets
        // required; a bare NULL is accepted and changes nothing.
        for (;;) {
            if (keyword("NOT")) {
                expectKeyword("NULL");
                f.required = true;
            } else if (keyword("NULL")) {
            } else if (peekKeyword("CONSTRAINT") || peekKeyword("PRIMARY") || peekKeyword("UNIQUE")) {
                // A column-level PRIMARY KEY or UNIQUE becomes a one-field index on this column,
                // added to the caller's list. It takes the CONSTRAINT name when one is given.
                // Otherwise a primary key is named "PrimaryKey" and a unique index takes the
                // column's name. CONSTRAINT followed by anything else is malformed.
                QString indexName;
                if (keyword("CONSTRAINT"))
                    indexName = name();
                IndexDef idx;
                if (keyword("PRIMARY")) {
                    expectKeyword("KEY");
                    idx.primary = idx.unique = true;
                    if (indexName.isEmpty())
                        indexName = QStringLiteral("PrimaryKey");
                } else if (keyword("UNIQUE")) {
                    idx.unique = true;
                    if (indexName.isEmpty())
                        indexName = n;
                } else {
                    malformed();
                }
                idx.name = indexName;
                idx.fields << IndexField{n, false};
                indexes << idx;
            } else {
                break;
            }
        }
        return f;
    }

    // Returns false without consuming anything when the next word cannot start a constraint, so
    // the caller can read a column instead. Unnamed, a primary key is "PrimaryKey" and a unique
    // index takes its first field's name.
    bool tableConstraint(QList<IndexDef>& indexes)
    {
        if (!peekKeyword("CONSTRAINT") && !peekKeyword("PRIMARY") && !peekKeyword("UNIQUE"))
            return false;
        QString indexName;
        if (keyword("CONSTRAINT"))
            indexName = name();
        IndexDef idx;
        if (keyword("PRIMARY")) {
            expectKeyword("KEY");
            idx.primary = idx.unique = true;
            if (indexName.isEmpty())
                indexName = QStringLiteral("PrimaryKey");
        } else if (keyword("UNIQUE")) {
            idx.unique = true;
        } else {
            malformed();
        }
        idx.fields = fieldList();
        if (indexName.isEmpty())
            indexName = idx.fields.value(0).name;
        idx.name = indexName;
        indexes << idx;
        return true;
    }

private:
    QList<Token> t_;
    qsizetype i_ = 0;
};

}  // namespace

// Each comma-separated item in CREATE TABLE is tried first as a table constraint, then as a
// column. A column named CONSTRAINT, PRIMARY or UNIQUE must therefore be quoted.
Statement parse(const QString& text)
{
    Parser p(text);
    Statement s;
    if (p.keyword("CREATE")) {
        if (p.keyword("TABLE")) {
            s.kind = Kind::CreateTable;
            s.table = p.name();
            p.expect('(');
            do {
                if (!p.tableConstraint(s.indexes))
                    s.fields << p.column(s.indexes);
            } while (p.punct(','));
            p.expect(')');
        } else {
            IndexDef idx;
            idx.unique = p.keyword("UNIQUE");
            // CREATE followed by neither TABLE nor [UNIQUE] INDEX yields Kind Other. A UNIQUE
            // already consumed does not matter, since a fresh Statement is returned.
            if (!p.keyword("INDEX"))
                return {};
            s.kind = Kind::CreateIndex;
            idx.name = p.name();
            p.expectKeyword("ON");
            s.table = p.name();
            idx.fields = p.fieldList();
            // WITH options may repeat in any order. PRIMARY makes the index primary and unique,
            // IGNORE NULL sets ignoreNulls, and DISALLOW NULL is read but not recorded.
            if (p.keyword("WITH")) {
                for (;;) {
                    if (p.keyword("PRIMARY")) {
                        idx.primary = idx.unique = true;
                    } else if (p.keyword("DISALLOW")) {
                        p.expectKeyword("NULL");
                    } else if (p.keyword("IGNORE")) {
                        p.expectKeyword("NULL");
                        idx.ignoreNulls = true;
                    } else {
                        break;
                    }
                }
            }
            s.indexes << idx;
        }
    } else if (p.keyword("ALTER")) {
        p.expectKeyword("TABLE");
        s.table = p.name();
        if (p.keyword("ADD")) {
            // ADD of a constraint is reported as CreateIndex, with the index built by
            // tableConstraint. Anything else is AddColumn: the COLUMN word is optional, and any
            // inline constraints on the new column are read and discarded.
            if (p.peekKeyword("CONSTRAINT") || p.peekKeyword("PRIMARY") || p.peekKeyword("UNIQUE")) {
                s.kind = Kind::CreateIndex;
                p.tableConstraint(s.indexes);
            } else {
                s.kind = Kind::AddColumn;
                p.keyword("COLUMN");
                QList<IndexDef> ignored;
                s.fields << p.column(ignored);
            }
        } else if (p.keyword("DROP")) {
            // DROP CONSTRAINT gives DropIndex with the table already set from ALTER TABLE.
            // Otherwise the name is a column, with COLUMN optional.
            if (p.keyword("CONSTRAINT")) {
                s.kind = Kind::DropIndex;
                s.index = p.name();
            } else {
                s.kind = Kind::DropColumn;
                p.keyword("COLUMN");
                s.column = p.name();
            }
        } else {
            return {};
        }
    } else if (p.keyword("DROP")) {
        if (p.keyword("TABLE")) {
            s.kind = Kind::DropTable;
            s.table = p.name();
        } else if (p.keyword("INDEX")) {
            s.kind = Kind::DropIndex;
            s.index = p.name();
            p.expectKeyword("ON");
            s.table = p.name();
        } else {
            return {};
        }
    } else {
        return {};
    }
    // Once a statement is recognised, leftover tokens throw the generic error rather than falling
    // back to Kind Other.
    if (!p.atEnd())
        Parser::malformed();
    return s;
}

}  // namespace JetDdl
