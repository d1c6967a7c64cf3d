/*
 * Exercises the database layer's table and query cursors on a fresh fixture file. It covers moving
 * in index order with EOF and BOF, and seeking by full or partial keys. It also covers adding,
 * editing and deleting with bookmarks, filtered cursors with find methods, and cursors that see
 * other connections' writes without blocking them. Snapshots, streamed rows, and stored values too
 * large to read as an amount complete the set. Each test starts from the Cursors fixture's five
 * clients and its concepts table with duplicate keys, and failures are compared by the legacy
 * error number that errorOf reports for a call.
 */
#include "platform/db/database.h"
#include "platform/db/transaction.h"

#include <QElapsedTimer>
#include <functional>
#include <limits>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "tests/support/legacy_error_of.h"

namespace {

// Key for creating the fixture file; the concurrency test opens its second connection with the
// same key.
const QString kKey = QStringLiteral("k");


// Clients with codes 000010, 000020, ... 000050 and a concepts table whose key admits duplicates.
class Cursors : public ::testing::Test {
protected:
    // Codes are i*10 padded to six digits, so i=3 gives "000030" with a Cuota of 3000 cents
    // (30.00). The accented names make the PorNombre order depend on collation rather than byte
    // order.
    void SetUp() override
    {
        path = dir.filePath("GEN23.MDB");
        db = Database::create(path, kKey);
        TableDef c;
        c.name = "Contribuyentes";
        c.fields << FieldDef::text("Codigo", 6) << FieldDef::text("Nombre", 20)
                 << FieldDef::ofType("Cuota", JetType::Currency) << FieldDef::ofType("Alta", JetType::DateTime);
        c.indexes << IndexDef{"Principal", {{"Codigo", false}}, true, true, false}
                  << IndexDef{"PorNombre", {{"Nombre", false}}, false, false, false};
        db.createTable(c);
        const char* names[] = {"Ocaña", "Álvarez", "Ñúñez", "Nadal", "Zurita"};
        for (int i = 1; i <= 5; ++i)
            db.execute("INSERT INTO Contribuyentes (Codigo, Nombre, Cuota) VALUES (?, ?, ?)",
                       {QString::number(i * 10).rightJustified(6, u'0'), QString::fromUtf8(names[i - 1]),
                        Currency::fromCents(i * 1000)});
        TableDef g;
        g.name = "ConceptosGenerales";
        g.fields << FieldDef::counter("NUMREG") << FieldDef::ofType("Asesor", JetType::Long)
                 << FieldDef::text("Concepto", 4) << FieldDef::text("Descripcion", 30);
        g.indexes << IndexDef{"Principal", {{"Asesor", false}, {"Concepto", false}}, false, false, false};
        db.createTable(g);
        struct Row { int asesor; const char* concepto; const char* descripcion; };
        // Rows go in out of key order, and (0,"B") appears twice with b1 before b2; the tests
        // expect equal keys in that insertion order both ways. NUMREG counts 1 to 5 in this order.
        const Row rows[] = {{0, "B", "b1"}, {0, "A", "a1"}, {1, "A", "otro"}, {0, "B", "b2"}, {0, "C", "c1"}};
        for (const Row& r : rows)
            db.execute("INSERT INTO ConceptosGenerales (Asesor, Concepto, Descripcion) VALUES (?, ?, ?)",
                       {r.asesor, r.concepto, r.descripcion});
    }

    // Leaves the cursor past the end (EOF) going forward or before the start (BOF) going backward,
    // which later steps in a test rely on.
    static QStringList walk(Recordset& rs, const char* field, bool backwards = false)
    {
        QStringList out;
        if (backwards) {
            for (rs.moveLast(); !rs.bof(); rs.movePrevious())
                out << rs[field].toString();
        } else {
            for (rs.moveFirst(); !rs.eof(); rs.moveNext())
                out << rs[field].toString();
        }
        return out;
    }

    // Declared before db so that, being destroyed in reverse order, the database is closed before
    // the temporary folder and its file are removed.
    QTemporaryDir dir;
    QString path;
    Database db;
};

}  // namespace

TEST_F(Cursors, MovesInIndexOrderWithEofAndBof)
{
    Recordset rs = db.openTable("Contribuyentes");
    EXPECT_EQ(rs.index(), "Principal");
    EXPECT_EQ(rs.recordCount(), 5);
    // A table cursor starts on the first record in the order of its default index, with no move
    // needed.
    EXPECT_EQ(rs["Codigo"].toString(), "000010");  // opened on the first record
    EXPECT_EQ(walk(rs, "Codigo"), QStringList({"000010", "000020", "000030", "000040", "000050"}));
    EXPECT_TRUE(rs.eof());
    EXPECT_FALSE(rs.bof());
    // Past the last record there is no current record, so reading a field and moving further
    // forward both fail.
    EXPECT_EQ(errorOf([&] { rs.field("Nombre"); }), ErrorNumbers::NoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs.moveNext(); }), ErrorNumbers::NoCurrentRecord);
    rs.movePrevious();  // from EOF back to the last record
    EXPECT_EQ(rs["Codigo"].toString(), "000050");

    rs.moveFirst();
    rs.movePrevious();
    EXPECT_TRUE(rs.bof());
    EXPECT_FALSE(rs.eof());
    EXPECT_EQ(errorOf([&] { rs.movePrevious(); }), ErrorNumbers::NoCurrentRecord);
    rs.moveNext();
    EXPECT_EQ(rs["Codigo"].toString(), "000010");

    rs.setIndex("PorNombre");
    // Under the collation Á sorts with A and Ñ after N, giving Álvarez, Nadal, Ñúñez, Ocaña.
    EXPECT_EQ(walk(rs, "Nombre"), QStringList({"Álvarez", "Nadal", "Ñúñez", "Ocaña", "Zurita"}));
    EXPECT_EQ(walk(rs, "Nombre", true), QStringList({"Zurita", "Ocaña", "Ñúñez", "Nadal", "Álvarez"}));
    EXPECT_EQ(errorOf([&] { rs.setIndex("NoExiste"); }), ErrorNumbers::ItemNotFound);
    EXPECT_EQ(errorOf([&] { rs.field("NoExiste"); }), ErrorNumbers::ItemNotFound);
    EXPECT_EQ(errorOf([&] { db.openTable("NoExiste"); }), ErrorNumbers::ItemNotFound);

    // The open cursor sees rows deleted through the database: after moveFirst it is at EOF and BOF
    // at once, with a count of zero.
    db.execute("DELETE FROM Contribuyentes");
    rs.moveFirst();
    EXPECT_TRUE(rs.eof());
    EXPECT_TRUE(rs.bof());
    EXPECT_EQ(rs.recordCount(), 0);
}

TEST_F(Cursors, DuplicateKeysKeepAStableOrderBothWays)
{
    Recordset rs = db.openTable("ConceptosGenerales", {.readOnly = true});
    // Key order is (0,A) a1, (0,B) b1 and b2, (0,C) c1, (1,A) otro; the backward walk is its exact
    // reverse.
    EXPECT_EQ(walk(rs, "Descripcion"), QStringList({"a1", "b1", "b2", "c1", "otro"}));
    EXPECT_EQ(walk(rs, "Descripcion", true), QStringList({"otro", "c1", "b2", "b1", "a1"}));
    // A read-only cursor refuses every change with 3027.
    EXPECT_EQ(errorOf([&] { rs.edit(); }), 3027);
    EXPECT_EQ(errorOf([&] { rs.addNew(); }), 3027);
    EXPECT_EQ(errorOf([&] { rs.deleteRecord(); }), 3027);
}

TEST_F(Cursors, SeekFindsByKeyPrefixAndComparison)
{
    Recordset rs = db.openTable("Contribuyentes");
    struct Case { const char* op; const char* key; const char* expected; };  // "" = no match
    // Traced cases: ">=" "000035" lands on the next key, 000040, and "<=" "000035" on the previous
    // one, 000030. A seven-character key never equals a six-character code, and ">=" with an empty
    // key gives the first record.
    const Case cases[] = {
        {"=", "000030", "000030"}, {"=", "000035", ""},       {">=", "000035", "000040"}, {">=", "000030", "000030"},
        {">", "000030", "000040"}, {">", "000050", ""},       {"<=", "000035", "000030"}, {"<", "000030", "000020"},
        {"<", "000010", ""},       {"=", "0000300", ""},      {">=", "", "000010"},
    };
    for (const Case& c : cases) {
        const bool found = rs.seek(c.op, DbValue(c.key));
        EXPECT_EQ(found, *c.expected != 0) << c.op << " " << c.key;
        EXPECT_EQ(rs.noMatch(), !found);
        if (found)
            EXPECT_EQ(rs["Codigo"].toString(), c.expected) << c.op << " " << c.key;
        else
            EXPECT_EQ(errorOf([&] { rs.field("Codigo"); }), ErrorNumbers::NoCurrentRecord);
    }
    // After a seek the moves go on from the record found.
    rs.seek("=", DbValue("000030"));
    rs.moveNext();
    EXPECT_EQ(rs["Codigo"].toString(), "000040");

    Recordset g = db.openTable("ConceptosGenerales");
    ASSERT_TRUE(g.seek("=", DbValues{0, "B"}));
    EXPECT_EQ(g["Descripcion"].toString(), "b1");  // the first of the equal keys
    g.moveNext();
    EXPECT_EQ(g["Descripcion"].toString(), "b2");
    ASSERT_TRUE(g.seek("=", DbValues{1}));  // a partial key
    EXPECT_EQ(g["Descripcion"].toString(), "otro");
    ASSERT_TRUE(g.seek("<=", DbValues{0, "B"}));
    EXPECT_EQ(g["Descripcion"].toString(), "b2");  // searching backwards: the last of them
    // Because "b" compares equal to "B", ">" skips both b1 and b2.
    ASSERT_TRUE(g.seek(">", DbValues{0, "b"}));  // the key compares with the collation
    EXPECT_EQ(g["Descripcion"].toString(), "c1");
    EXPECT_FALSE(g.seek("=", DbValues{0, "Z"}));
    // A text value for the Long Asesor part of the key fails with 3464.
    EXPECT_EQ(errorOf([&] { g.seek("=", DbValues{"x"}); }), 3464);
}

TEST_F(Cursors, AddNewEditUpdateDeleteAndBookmarks)
{
    Recordset rs = db.openTable("Contribuyentes");
    rs.seek("=", DbValue("000020"));
    // Bookmark taken before addNew, so the test can return to 000020 after the new record moves
    // the rows around it.
    const Bookmark at20 = rs.bookmark();

    rs.addNew();
    rs.setField("Codigo", "000025");
    rs.setField("Nombre", "Nuevo");
    // 12.5 is stored as the amount 12.50, read back below as 1250 cents; the text date is read day
    // first, as 15 June.
    rs.setField("Cuota", 12.5);  // converted to the field's type
    rs.setField("Alta", "15-06-2023");
    EXPECT_EQ(rs["Nombre"].toString(), "Nuevo");  // the record being added
    // Nombre holds 20 characters, so 21 fail, and the pending record stays open for update.
    EXPECT_EQ(errorOf([&] { rs.setField("Nombre", QString(21, u'x')); }), ErrorNumbers::FieldTooSmall);
    rs.update();
    EXPECT_EQ(rs["Codigo"].toString(), "000020");  // the position is kept
    EXPECT_EQ(rs.recordCount(), 6);
    // lastModified is the only way back to the added record, since the cursor stays where it was.
    rs.setBookmark(rs.lastModified());
    EXPECT_EQ(rs["Codigo"].toString(), "000025");
    EXPECT_EQ(rs["Cuota"].toCurrency(), Currency::fromCents(1250));
    EXPECT_EQ(rs["Alta"].toDate(), QDate(2023, 6, 15));
    rs.moveNext();
    EXPECT_EQ(rs["Codigo"].toString(), "000030");

    rs.setBookmark(at20);
    rs.edit();
    rs.setField("Nombre", "Cambiado");
    // The new code moves the record to 000045 in the index; the cursor follows it, so the next
    // record is 000050 (Zurita), which is the one edited next.
    rs.setField("Codigo", "000045");  // the record moves in the index
    rs.update();
    EXPECT_EQ(rs["Nombre"].toString(), "Cambiado");
    rs.moveNext();
    EXPECT_EQ(rs["Codigo"].toString(), "000050");
    EXPECT_EQ(db.scalar("SELECT Nombre FROM Contribuyentes WHERE Codigo = '000045'").toString(), "Cambiado");

    rs.edit();
    rs.setField("Nombre", "Descartado");
    rs.cancelUpdate();
    EXPECT_EQ(rs["Nombre"].toString(), "Zurita");
    // Once cancelUpdate ends the edit, update and setField fail with 3020.
    EXPECT_EQ(errorOf([&] { rs.update(); }), 3020);
    EXPECT_EQ(errorOf([&] { rs.setField("Nombre", "x"); }), 3020);

    rs.addNew();
    rs.setField("Codigo", "000010");
    // 000010 already exists under the unique Principal index; cancelUpdate discards the pending
    // record.
    EXPECT_EQ(errorOf([&] { rs.update(); }), ErrorNumbers::DuplicateKey);
    rs.cancelUpdate();

    rs.seek("=", DbValue("000030"));
    rs.deleteRecord();
    // The deleted record stays current but unreadable (3167), while moveNext still goes on from
    // its place.
    EXPECT_EQ(errorOf([&] { rs.field("Nombre"); }), 3167);
    rs.moveNext();
    EXPECT_EQ(rs["Codigo"].toString(), "000040");
    EXPECT_EQ(errorOf([&] { rs.setBookmark(rs.lastModified()); rs.seek("=", DbValue("000030")); rs.edit(); }),
              ErrorNumbers::NoCurrentRecord);
    // Six records before the delete, five after.
    EXPECT_EQ(rs.recordCount(), 5);

    Recordset g = db.openTable("ConceptosGenerales");
    g.addNew();
    // The counter field refuses a value (3164) and takes the next number, 6, after the five
    // fixture rows.
    EXPECT_EQ(errorOf([&] { g.setField("NUMREG", 99); }), 3164);
    g.setField("Asesor", 0);
    g.setField("Concepto", "D");
    g.update();
    g.setBookmark(g.lastModified());
    EXPECT_EQ(g["NUMREG"].toInt(), 6);
}

TEST_F(Cursors, FilteredCursorWithFindBehavesAsADynaset)
{
    TableCursorOptions o;
    // With no index, the order comes from orderBy and the filter keeps the four rows of Asesor 0.
    o.index.clear();
    o.orderBy = {"Concepto"};
    o.filter = "Asesor = ?";
    o.filterParams = {0};
    Recordset rs = db.openTable("ConceptosGenerales", o);
    EXPECT_EQ(rs.recordCount(), 4);
    EXPECT_EQ(walk(rs, "Descripcion"), QStringList({"a1", "b1", "b2", "c1"}));
    ASSERT_TRUE(rs.findFirst("Concepto = ?", {"B"}));
    EXPECT_EQ(rs["Descripcion"].toString(), "b1");
    ASSERT_TRUE(rs.findNext("Concepto = ?", {"B"}));
    EXPECT_EQ(rs["Descripcion"].toString(), "b2");
    // A failed find sets noMatch but, unlike a failed seek, keeps the current record.
    EXPECT_FALSE(rs.findNext("Concepto = ?", {"B"}));
    EXPECT_TRUE(rs.noMatch());
    EXPECT_EQ(rs["Descripcion"].toString(), "b2");  // a failed find keeps the position
    // Searching back from b2 passes b1, whose Concepto is B, and stops at a1.
    ASSERT_TRUE(rs.findPrevious("Concepto <> ?", {"B"}));
    EXPECT_EQ(rs["Descripcion"].toString(), "a1");
    // LIKE matches b1 and b2 regardless of case; findLast takes the later one, b2.
    ASSERT_TRUE(rs.findLast("Descripcion LIKE ?", {"B%"}));
    EXPECT_EQ(rs["Descripcion"].toString(), "b2");
    // otro belongs to Asesor 1, which the filter excludes.
    EXPECT_FALSE(rs.findFirst("Descripcion = ?", {"otro"}));  // outside the filter
}

TEST_F(Cursors, LongLivedCursorSeesOtherWritersAndNeverBlocksThem)
{
    Recordset rs = db.openTable("Contribuyentes");
    rs.seek("=", DbValue("000030"));  // positioned mid-table

    Database other = Database::open(path, kKey);
    QElapsedTimer timer;
    timer.start();
    {
        Transaction t(other);
        other.execute("INSERT INTO Contribuyentes (Codigo, Nombre) VALUES ('000035', 'Intermedio')");
        other.execute("UPDATE Contribuyentes SET Nombre = 'Renombrado' WHERE Codigo = '000040'");
        t.commit();  // would wait 2 s and fail with 3260 if the cursor held a read lock
    }
    // The 1500 ms limit sits below the two-second wait a held lock would cause.
    EXPECT_LT(timer.elapsed(), 1500);

    rs.moveNext();
    // The row inserted by the other connection appears between 000030 and 000040 at the next move.
    EXPECT_EQ(rs["Codigo"].toString(), "000035");
    rs.moveNext();
    EXPECT_EQ(rs["Nombre"].toString(), "Renombrado");
    EXPECT_EQ(rs.recordCount(), 6);
    EXPECT_TRUE(rs.seek("=", DbValue("000035")));

    // A snapshot keeps its rows and holds nothing either.
    Recordset snap = db.query("SELECT Codigo FROM Contribuyentes ORDER BY Codigo");
    other.execute("DELETE FROM Contribuyentes WHERE Codigo = '000035'");
    EXPECT_EQ(snap.recordCount(), 6);
    // The snapshot keeps its six rows until requery reads them again.
    snap.requery();
    EXPECT_EQ(snap.recordCount(), 5);

    // A record changed by someone else between Edit and Update is not overwritten.
    rs.seek("=", DbValue("000010"));
    rs.edit();
    rs.setField("Nombre", "Mío");
    other.execute("UPDATE Contribuyentes SET Nombre = 'Suyo' WHERE Codigo = '000010'");
    // The row changed since edit makes update fail with 3197, and the other connection's value
    // stays.
    EXPECT_EQ(errorOf([&] { rs.update(); }), 3197);
    EXPECT_EQ(other.scalar("SELECT Nombre FROM Contribuyentes WHERE Codigo = '000010'").toString(), "Suyo");
    // And a record deleted by someone else.
    rs.seek("=", DbValue("000020"));
    other.execute("DELETE FROM Contribuyentes WHERE Codigo = '000020'");
    // A row deleted by the other connection fails edit with 3167; moving on still reaches 000030.
    EXPECT_EQ(errorOf([&] { rs.edit(); }), 3167);
    rs.moveNext();
    EXPECT_EQ(rs["Codigo"].toString(), "000030");
}

TEST_F(Cursors, SnapshotMovesBookmarksAndStreaming)
{
    Recordset rs = db.query("SELECT Codigo, Cuota, Cuota * 2 AS Doble FROM Contribuyentes WHERE Codigo > ? ORDER BY Codigo",
                            {"000020"});
    // Codes above 000020 leave 000030, 000040 and 000050.
    EXPECT_EQ(rs.recordCount(), 3);
    EXPECT_EQ(rs.fieldCount(), 3);
    EXPECT_EQ(rs.fieldName(2), "Doble");
    // Field lookup ignores case.
    EXPECT_EQ(rs.fieldDef("cuota").type, JetType::Currency);
    EXPECT_EQ(rs["Cuota"].toCurrency(), Currency::fromUnits(30));
    EXPECT_EQ(rs["Doble"].kind(), DbValue::Kind::Integer);  // an expression: ten-thousandths
    // Doble is a plain integer of ten-thousandths, 600000 for 60, which fromRaw turns back into an
    // amount.
    EXPECT_EQ(Currency::fromRaw(rs["Doble"].toInt64()), Currency::fromUnits(60));
    rs.moveNext();
    const Bookmark b = rs.bookmark();
    rs.moveLast();
    EXPECT_EQ(rs["Codigo"].toString(), "000050");
    rs.setBookmark(b);
    EXPECT_EQ(rs["Codigo"].toString(), "000040");
    EXPECT_EQ(errorOf([&] { rs.edit(); }), 3027);
    // A query cursor cannot be edited (3027) and has no index to seek (3251).
    EXPECT_EQ(errorOf([&] { rs.seek("=", DbValue("x")); }), 3251);

    Recordset none = db.query("SELECT * FROM Contribuyentes WHERE 0");
    EXPECT_TRUE(none.eof());
    EXPECT_TRUE(none.bof());
    // An empty result still reports the table's four columns.
    EXPECT_EQ(none.fieldCount(), 4);

    QStringList seen;
    db.forEachRow("SELECT Codigo, Cuota FROM Contribuyentes ORDER BY Codigo", {}, [&](const Recordset& row) {
        seen << row["Codigo"].toString() + "=" + row["Cuota"].toString();
        // Returning false stops the stream: after the second row the size is 2, so no third row is
        // read.
        return seen.size() < 2;
    });
    EXPECT_EQ(seen, QStringList({"000010=10.00", "000020=20.00"}));

    rs.close();
    // Both closing the cursor and closing its database make later moves fail with 3420.
    EXPECT_EQ(errorOf([&] { rs.moveFirst(); }), 3420);
    Recordset cursor = db.openTable("Contribuyentes");
    db.close();
    EXPECT_EQ(errorOf([&] { cursor.moveNext(); }), 3420);
}

namespace {

// A stored value that cannot be an amount gives error 6 naming its field, never a wrong amount.
struct Fallo {
    // Stays 0 with an empty description when the call throws nothing.
    int number = 0;
    QString description;
};
// Unlike errorOf, keeps the description so the tests can check that it names the field.
Fallo legacyErrorOf(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const LegacyError& e) {
        return {e.number(), e.description()};
    }
    return {};
}

TEST_F(Cursors, AStoredValueBeyondTheRangeOfAnAmountGivesError6)
{
    // Plain SQL types with no field definitions, so values arrive as raw integers and reals.
    db.execute("CREATE TABLE Suelta (Numero INTEGER, Real REAL)");
    db.execute("INSERT INTO Suelta VALUES (1000000000000000, 1e300)");
    Recordset s = db.query("SELECT Numero, Real FROM Suelta");
    // Only reading as an amount fails; the same value reads as an int64.
    EXPECT_EQ(s.field("Numero").toInt64(), 1000000000000000);
    for (const char* campo : {"Numero", "Real"}) {
        const auto e = legacyErrorOf([&] { s.field(QString::fromLatin1(campo)).toCurrency(); });
        EXPECT_EQ(e.number, 6) << campo;
        EXPECT_TRUE(e.description.contains(QString::fromLatin1(campo))) << e.description.toStdString();
    }
    // Through a streamed row and a table cursor alike.
    db.forEachRow("SELECT Numero FROM Suelta", {}, [](const Recordset& row) {
        // The streamed row, read by column index, fails the same way.
        EXPECT_EQ(legacyErrorOf([&] { row.field(0).toCurrency(); }).number, 6);
        return true;
    });

    // In an amount field: a real or a text too large for an amount.
    db.execute("UPDATE Contribuyentes SET Cuota=1e20 WHERE Codigo='000010'");
    // A real and a 20-digit text stored directly in the Currency field, neither of which fits an
    // amount.
    db.execute("UPDATE Contribuyentes SET Cuota='99999999999999999999' WHERE Codigo='000020'");
    for (const char* codigo : {"000010", "000020"}) {
        const auto e = legacyErrorOf([&] {
            db.query("SELECT Cuota FROM Contribuyentes WHERE Codigo=?", {QString::fromLatin1(codigo)})
                .field("Cuota")
                .toCurrency();
        });
        EXPECT_EQ(e.number, 6) << codigo;
        EXPECT_TRUE(e.description.contains(QStringLiteral("Cuota"))) << e.description.toStdString();
    }
    // The largest amount still reads as itself.
    db.execute("UPDATE Contribuyentes SET Cuota=9223372036854775807 WHERE Codigo='000030'");
    // The int64 maximum stored in Cuota reads back as the same raw value, so the boundary itself
    // is accepted.
    EXPECT_EQ(db.query("SELECT Cuota FROM Contribuyentes WHERE Codigo='000030'").field(0).toCurrency().raw(),
              std::numeric_limits<std::int64_t>::max());
}

}  // namespace
