#include "platform/db/database.h"
#include "platform/db/text_collation.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

int sign(int x) { return (x > 0) - (x < 0); }

}  // namespace

TEST(SpanishCollation, FoldsCaseAccentsAndTrailingBlanks)
{
    struct Case { const char* a; const char* b; int expected; };
    const Case cases[] = {
        {"ñuño", "ÑUÑO", 0},
        {"Nuñez", "Ñoño", -1},
        {"Ñoño", "Ocaña", -1},
        {"Nz", "Ñ", -1},
        {"Ñ", "O", -1},
        {"NÑ", "NO", -1},
        {"Ç", "C", 0},
        {"çà", "CA", 0},
        {"árbol", "ARBOL", 0},
        {"éxito", "Exito", 0},
        {"ÍÑIGO", "iñigo", 0},
        {"ópera", "OPERA", 0},
        {"Úbeda", "ubeda", 0},
        {"pingüino", "PINGUINO", 0},
        {"García  ", "GARCIA", 0},
        {"abc", "abc   ", 0},
        {"abc", "abd", -1},
        {"a b", "a", 1},
        {"A\t", "A", -1},  // shorter text padded with blanks: a tab sorts before a blank
        {"", "   ", 0},
        {"10", "9", -1},
        {"Zapata", "ñandú", 1},
    };
    for (const Case& c : cases) {
        const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
        EXPECT_EQ(sign(SpanishText::compare(a, b)), c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ(sign(SpanishText::compare(b, a)), -c.expected) << c.b << " vs " << c.a;
        EXPECT_EQ(SpanishText::fold(a) == SpanishText::fold(b), c.expected == 0) << c.a << " vs " << c.b;
    }
}

TEST(SpanishCollation, LikeFoldsTheSameWay)
{
    struct Case { const char* pattern; const char* text; bool expected; };
    const Case cases[] = {
        {"ñu%", "ÑUÑO", true},
        {"%AÑA", "ocaña", true},
        {"%ANA", "ocaña", false},  // Ñ is not N
        {"pingu_no", "PINGÜINO", true},
        {"garc_a", "García", true},
        {"C%", "Çeltia", true},
        {"abc", "ABC  ", true},
        {"a%c", "abd", false},
        {"%", "", true},
        {"_", "", false},
        {"%b%", "aaBaa", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SpanishText::like(QString::fromUtf8(c.pattern), QString::fromUtf8(c.text)), c.expected)
            << c.pattern << " LIKE " << c.text;
    }
    EXPECT_EQ(SpanishText::likePatternFromJet(u"*ÑA?#[*]"), QStringLiteral("%ÑA__*"));
}

TEST(SpanishCollation, OrdersIndexesAndDrivesSqlComparisonsAndLike)
{
    QTemporaryDir dir;
    Database db = Database::create(dir.filePath("c.db"), "k");
    TableDef t;
    t.name = "Nombres";
    t.fields << FieldDef::text("Nombre", 40);
    t.indexes << IndexDef{"Principal", {{"Nombre", false}}, true, true, false};
    db.createTable(t);
    for (const char* n : {"Ocaña", "Ñoño", "Nuñez", "árbol", "Zamora", "Çuca", "Bravo"})
        db.execute("INSERT INTO Nombres (Nombre) VALUES (?)", {QString::fromUtf8(n)});

    QStringList ordered;
    Recordset rs = db.query("SELECT Nombre FROM Nombres ORDER BY Nombre");
    for (; !rs.eof(); rs.moveNext())
        ordered << rs["Nombre"].toString();
    EXPECT_EQ(ordered, QStringList({"árbol", "Bravo", "Çuca", "Nuñez", "Ñoño", "Ocaña", "Zamora"}));

    EXPECT_EQ(db.scalar("SELECT count(*) FROM Nombres WHERE Nombre = ?", {"ÑOÑO  "}).toInt(), 1);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Nombres WHERE Nombre > ? AND Nombre < ?", {"n", "o"}).toInt(), 2);
    EXPECT_EQ(db.scalar("SELECT Nombre FROM Nombres WHERE Nombre LIKE ?", {"ñ%"}).toString(), "Ñoño");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Nombres WHERE Nombre LIKE ?", {"%A"}).toInt(), 3);
    // The unique key sees "ARBOL" as the same name.
    try {
        db.execute("INSERT INTO Nombres (Nombre) VALUES (?)", {"ARBOL "});
        FAIL() << "a duplicate under the collation was accepted";
    } catch (const LegacyError& e) {
        EXPECT_EQ(e.number(), ErrorNumbers::DuplicateKey);
    }
}
