#include "platform/db/database.h"
#include "platform/db/text_collation.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>
#include <string>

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

// fold() is what lookups hash on: two texts fold alike exactly when compare() finds them equal,
// whatever invisible marks, combining accents, controls or characters beyond the basic plane they
// hold. Texts are generated from a fixed seed: pairs made equal on purpose (case, accents, trailing
// blanks) and pairs that differ by one mark.
TEST(SpanishCollation, FoldAndCompareAgreeOnEveryText)
{
    const char32_t piezas[] = {U'a', U'A', U'á', U'Á', U'n', U'ñ', U'Ñ', U'o', U'ü', U'ç', U'Ç', U'1', U' ',
                               U'-', U'\t', 0xFEFF, 0x200B, 0x200D, 0x0301, 0x00AD, 0xFFFE, 0x1F600,
                               0x10FFFF, 0x0000, U'ß', U'ÿ', U'Ÿ'};
    std::mt19937 rng(20231214u);
    const auto pieza = [&] { return piezas[rng() % std::size(piezas)]; };
    const auto texto = [&](int n) {
        std::u32string t;
        for (int i = 0; i < n; ++i)
            t += pieza();
        return t;
    };
    const auto q = [](const std::u32string& t) { return QString::fromUcs4(t.data(), qsizetype(t.size())); };
    // Same text by the collation: another case or accent of one letter, or blanks at the end.
    const auto igual = [&](std::u32string t) {
        for (char32_t& c : t) {
            if (rng() % 3 == 0) {
                if (c == U'a') c = U'Á';
                else if (c == U'A') c = U'á';
                else if (c == U'ç') c = U'C';
            }
        }
        t += std::u32string(rng() % 3, U' ');
        return t;
    };
    int iguales = 0;
    for (int i = 0; i < 4000; ++i) {
        const std::u32string a = texto(int(rng() % 8));
        std::u32string b;
        switch (rng() % 4) {
        case 0: b = igual(a); break;
        case 1: b = a; b.insert(b.begin() + qsizetype(rng() % (a.size() + 1)), char32_t(0xFEFF)); break;
        case 2: b = char32_t(0xFEFF) + igual(a); break;
        default: b = texto(int(rng() % 8)); break;
        }
        const QString qa = q(a), qb = q(b);
        const bool equal = SpanishText::compare(qa, qb) == 0;
        iguales += equal;
        ASSERT_EQ(SpanishText::fold(qa) == SpanishText::fold(qb), equal)
            << qa.toUcs4().size() << " / " << qb.toUcs4().size() << " chars: " << qPrintable(qa.toUtf8().toHex())
            << " vs " << qPrintable(qb.toUtf8().toHex());
        ASSERT_EQ(SpanishText::compare(qb, qa) == 0, equal);
    }
    EXPECT_GT(iguales, 500);  // the generator does make equal pairs
    // The mark is a character like any other: a code with it is another code.
    EXPECT_NE(SpanishText::compare(QStringLiteral("\uFEFFC1"), QStringLiteral("C1")), 0);
    EXPECT_NE(SpanishText::fold(QStringLiteral("\uFEFFC1")), SpanishText::fold(QStringLiteral("C1")));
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

// A search within a text folds as the comparisons do, every character kept where it stands: a %
// or _ searched for is only itself, and blanks count.
TEST(SpanishCollation, ContainsFoldsTheSameWay)
{
    struct Case { const char* text; const char* part; bool expected; };
    const Case cases[] = {
        {"28005 Alcalá de Henares", "alcala de", true},
        {"Alcala", "ALCALÁ", true},
        {"Ocaña", "ocana", false},  // Ñ is not N
        {"PINGÜINO", "güi", true},
        {"Çeltia", "cel", true},
        {"50% menos", "0%", true},
        {"500 menos", "0%", false},
        {"Madrid", "madrid ", false},
        {"Madrid", "", true},
        {"", "a", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpanishText::contains(QString::fromUtf8(c.text), QString::fromUtf8(c.part)), c.expected)
            << c.text << " holds " << c.part;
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
