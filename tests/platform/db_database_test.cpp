/*
 * Tests Database, which keeps legacy-style tables in SQLite files that are encrypted with a key
 * unless the key is empty. The file tests cover creating, opening and probing files, shared and
 * exclusive openings with their lock file, table definitions with engine types and index flags,
 * and translated definition statements. They also cover typed values and text size limits, table
 * rebuilds, compaction, export and rekeying, damaged files, and openings that wait for a closing
 * program. Each test works in its own temporary directory. Failures are checked through errorOf,
 * whose result is compared with ErrorNumbers values or plain numbers.
 */
#include "platform/db/database.h"
#include "platform/db/transaction.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <atomic>
#include <mutex>
#include <thread>
#include "tests/support/cierre_ajeno.h"
#include "tests/support/legacy_error_of.h"

namespace {

// One key for all keyed files here. Other texts passed as keys show how a wrong key fails.
const QString kKey = QStringLiteral("clave de prueba");


// QTemporaryDir gives every test a fresh directory, so tests can reuse file names such as "x.mdb".
class DbFiles : public ::testing::Test {
protected:
    QString file(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

// One field of each common engine type, plus a unique primary index "Principal" on Codigo. Several
// tests create this table and rely on its seven fields.
TableDef clientes()
{
    TableDef t;
    t.name = "Contribuyentes";
    t.fields << FieldDef::text("Codigo", 6) << FieldDef::text("Nombre", 20) << FieldDef::memo("Notas")
             << FieldDef::ofType("Alta", JetType::DateTime) << FieldDef::ofType("Cuota", JetType::Currency)
             << FieldDef::ofType("Activo", JetType::YesNo) << FieldDef::ofType("Hijos", JetType::Short);
    t.indexes << IndexDef{"Principal", {{"Codigo", false}}, true, true, false};
    return t;
}

}  // namespace

TEST_F(DbFiles, KeyedFileOpensOnlyWithItsKeyAndIsNotPlainSqlite)
{
    {
        // The block ends this connection before the file is read byte by byte below.
        Database db = Database::create(file("GEN23.MDB"), kKey);
        db.createTable(clientes());
        db.execute("INSERT INTO Contribuyentes (Codigo, Nombre) VALUES (?, ?)", {"000001", "Pérez"});
    }
    QFile f(file("GEN23.MDB"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A plain SQLite file starts with these 16 header bytes. A keyed file must not.
    EXPECT_NE(f.read(16), QByteArray("SQLite format 3\0", 16));
    f.close();

    Database db = Database::open(file("GEN23.MDB"), kKey);
    EXPECT_EQ(db.scalar("SELECT Nombre FROM Contribuyentes").toString(), "Pérez");
    db.close();

    // A wrong key and an empty key both report UnrecognizedFormat, which isUnreadableError counts
    // as unreadable.
    EXPECT_EQ(errorOf([&] { Database::open(file("GEN23.MDB"), "otra"); }), ErrorNumbers::UnrecognizedFormat);
    EXPECT_EQ(errorOf([&] { Database::open(file("GEN23.MDB"), ""); }), ErrorNumbers::UnrecognizedFormat);
    EXPECT_TRUE(Database::isUnreadableError(ErrorNumbers::UnrecognizedFormat));
    // Opening a missing file fails with FileNotFound and does not create it.
    EXPECT_EQ(errorOf([&] { Database::open(file("NOHAY.MDB"), kKey); }), ErrorNumbers::FileNotFound);
    EXPECT_FALSE(QFile::exists(file("NOHAY.MDB")));
    // create refuses a file that already exists.
    EXPECT_EQ(errorOf([&] { Database::create(file("GEN23.MDB"), kKey); }), ErrorNumbers::DatabaseExists);
}

TEST_F(DbFiles, ProbeTellsTheCasesApartWithoutThrowing)
{
    Database::create(file("ok.mdb"), kKey).close();
    QFile junk(file("junk.mdb"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    QFile empty(file("empty.mdb"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();

    // probe returns a DbProbe code instead of throwing. Junk and empty files cannot be told from a
    // wrong key.
    EXPECT_EQ(Database::probe(file("ok.mdb"), kKey), DbProbe::Ok);
    EXPECT_EQ(Database::probe(file("ok.mdb"), "otra"), DbProbe::NotDatabaseOrWrongKey);
    EXPECT_EQ(Database::probe(file("junk.mdb"), kKey), DbProbe::NotDatabaseOrWrongKey);
    EXPECT_EQ(Database::probe(file("empty.mdb"), kKey), DbProbe::NotDatabaseOrWrongKey);
    EXPECT_EQ(Database::probe(file("missing.mdb"), kKey), DbProbe::Missing);
    // The probe leaves the file closed: it can be removed at once.
    EXPECT_TRUE(QFile::remove(file("ok.mdb")));
}

TEST_F(DbFiles, PlainScratchDatabaseHasNoKey)
{
    // An empty key leaves a plain SQLite file with the standard header. openOrCreate reopens it,
    // and table names match whatever their case.
    Database tmp = Database::openOrCreate(file("VROTemp3.Mdb"), "");
    tmp.createTable(clientes());
    tmp.close();
    QFile f(file("VROTemp3.Mdb"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.read(16), QByteArray("SQLite format 3\0", 16));
    EXPECT_TRUE(Database::openOrCreate(file("VROTemp3.Mdb"), "").tableExists("contribuyentes"));
}

TEST_F(DbFiles, RollbackJournalAndFullSyncEvenForAFileLeftInWal)
{
    Database db = Database::create(file("a.mdb"), kKey);
    // The file is left in WAL mode on purpose. open must switch it back to the delete journal with
    // synchronous 2 (FULL), and attached files get the same journal.
    db.execute("PRAGMA journal_mode=WAL");
    db.close();
    db = Database::open(file("a.mdb"), kKey);
    EXPECT_EQ(db.scalar("PRAGMA journal_mode").toString().toLower(), "delete");
    EXPECT_EQ(db.scalar("PRAGMA synchronous").toInt(), 2);
    Database::create(file("b.mdb"), kKey).close();
    db.attach(file("b.mdb"), "qox", kKey);
    EXPECT_EQ(db.scalar("PRAGMA qox.journal_mode").toString().toLower(), "delete");
}

// "alias.table" reaches an attached file's definitions; a bare name stays the main file's.
TEST_F(DbFiles, DefinitionsOfAnAttachedFileByAlias)
{
    Database::create(file("gen.mdb"), kKey).close();
    {
        Database otra = Database::create(file("qox.mdb"), kKey);
        otra.createTable(clientes());
    }
    Database db = Database::open(file("gen.mdb"), kKey);
    // The attached file's table is reached only as "Facturas.Contribuyentes", with the alias and
    // table name in any case.
    db.attach(file("qox.mdb"), "Facturas", kKey);
    EXPECT_TRUE(db.tableExists("Facturas.contribuyentes"));
    EXPECT_FALSE(db.tableExists("Contribuyentes"));
    EXPECT_TRUE(db.fieldExists("Facturas.Contribuyentes", "nombre"));
    EXPECT_EQ(db.tableDef("Facturas.Contribuyentes").fields.size(), clientes().fields.size());
    // An unknown alias is reported as ItemNotFound, like an unknown table.
    EXPECT_EQ(errorOf([&] { db.tableDef("Otra.Contribuyentes"); }), ErrorNumbers::ItemNotFound);
}

TEST_F(DbFiles, ExclusiveOpeningExcludesEveryOtherUser)
{
    Database::create(file("x.mdb"), kKey).close();
    EXPECT_FALSE(Database::isFileInUse(file("x.mdb")));
    {
        Database shared = Database::open(file("x.mdb"), kKey);
        EXPECT_TRUE(Database::isFileInUse(file("x.mdb")));
        // While a shared connection is open, an exclusive opening fails with 3045. Two shared
        // openings can coexist.
        EXPECT_EQ(errorOf([&] { Database::open(file("x.mdb"), kKey, OpenMode::Exclusive); }), 3045);
        Database second = Database::open(file("x.mdb"), kKey);  // shared with shared is fine
    }
    Database exclusive = Database::open(file("x.mdb"), kKey, OpenMode::Exclusive);
    // While the exclusive connection is open, shared openings fail with the same number and probe
    // reports Locked.
    EXPECT_EQ(errorOf([&] { Database::open(file("x.mdb"), kKey); }), 3045);
    EXPECT_EQ(Database::probe(file("x.mdb"), kKey), DbProbe::Locked);
    exclusive.close();
    EXPECT_FALSE(Database::isFileInUse(file("x.mdb")));
    EXPECT_NO_THROW(Database::open(file("x.mdb"), kKey));
}

TEST_F(DbFiles, TableDefinitionsKeepTheEngineTypesSizesAndIndexFlags)
{
    Database db = Database::create(file("d.mdb"), kKey);
    db.createTable(clientes());
    TableDef conceptos;
    conceptos.name = "ConceptosGenerales";
    // The expected numbers for type, size and attributes below are compared as plain values. The
    // counter field's attributes differ from those of an ordinary Long.
    conceptos.fields << FieldDef::counter("NUMREG") << FieldDef::ofType("Asesor", JetType::Long)
                     << FieldDef::text("Concepto", 4) << FieldDef::ofType("Importe", JetType::Double)
                     << FieldDef::ofType("Foto", JetType::LongBinary) << FieldDef::ofType("Orden", JetType::Byte)
                     << FieldDef::ofType("Peso", JetType::Single);
    conceptos.indexes << IndexDef{"Principal", {{"Asesor", false}, {"Concepto", true}}, false, false, false}
                      << IndexDef{"Clave", {{"NUMREG", false}}, true, true, false};
    db.createTable(conceptos);

    // Names come back in name order, not creation order: Contribuyentes was created first.
    EXPECT_EQ(db.tableNames(), QStringList({"ConceptosGenerales", "Contribuyentes"}));
    EXPECT_TRUE(db.tableExists("CONTRIBUYENTES"));
    EXPECT_TRUE(db.fieldExists("contribuyentes", "NOMBRE"));
    EXPECT_FALSE(db.fieldExists("contribuyentes", "LongitudCuenta"));
    EXPECT_EQ(errorOf([&] { db.fieldExists("Nada", "x"); }), ErrorNumbers::ItemNotFound);

    const TableDef t = db.tableDef("ConceptosGenerales");
    ASSERT_EQ(t.fields.size(), 7);
    struct Expect { const char* name; int type; int size; int attributes; const char* sql; };
    const Expect expected[] = {
        {"NUMREG", 4, 4, 17, "COUNTER"}, {"Asesor", 4, 4, 1, "LONG"},     {"Concepto", 10, 4, 2, "TEXT"},
        {"Importe", 7, 8, 1, "DOUBLE"},  {"Foto", 11, 0, 2, "LONGBINARY"}, {"Orden", 2, 1, 1, "BYTE"},
        {"Peso", 6, 4, 1, "SINGLE"},
    };
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(t.fields[i].name, expected[i].name);
        EXPECT_EQ(int(t.fields[i].type), expected[i].type) << expected[i].name;
        EXPECT_EQ(t.fields[i].size, expected[i].size) << expected[i].name;
        EXPECT_EQ(t.fields[i].attributes, expected[i].attributes) << expected[i].name;
        EXPECT_EQ(t.fields[i].sqlTypeName(), expected[i].sql) << expected[i].name;
    }
    ASSERT_EQ(t.indexes.size(), 2);
    EXPECT_EQ(t.indexes[0].name, "Principal");
    // fieldsText writes each field with "+" for ascending or "-" for descending, joined by ";".
    EXPECT_EQ(t.indexes[0].fieldsText(), "+Asesor;-Concepto");
    EXPECT_FALSE(t.indexes[0].unique);
    EXPECT_FALSE(t.indexes[0].primary);
    EXPECT_EQ(t.indexes[1].name, "Clave");
    EXPECT_TRUE(t.indexes[1].primary);
    EXPECT_TRUE(t.indexes[1].unique);
    // Both tables have their own "Principal".
    EXPECT_EQ(db.tableDef("Contribuyentes").indexes.value(0).name, "Principal");
    EXPECT_TRUE(db.tableDef("Contribuyentes").indexes.value(0).primary);

    EXPECT_EQ(db.tableDef("Contribuyentes").field("Notas")->sqlTypeName(), "MEMO");
    EXPECT_EQ(db.tableDef("Contribuyentes").field("Alta")->sqlTypeName(), "DATETIME");
    EXPECT_EQ(db.tableDef("Contribuyentes").field("Cuota")->sqlTypeName(), "CURRENCY");
    EXPECT_EQ(db.tableDef("Contribuyentes").field("Activo")->sqlTypeName(), "YESNO");
    EXPECT_EQ(db.tableDef("Contribuyentes").field("Hijos")->sqlTypeName(), "SHORT");

    // Field names clash regardless of case, whether added later or given twice in one definition.
    EXPECT_EQ(errorOf([&] { db.addField("Contribuyentes", FieldDef::text("nombre", 10)); }),
              ErrorNumbers::FieldDefinedTwice);
    TableDef twice;
    twice.name = "Doble";
    twice.fields << FieldDef::text("A", 1) << FieldDef::memo("a");
    EXPECT_EQ(errorOf([&] { db.createTable(twice); }), ErrorNumbers::FieldDefinedTwice);
    // A rejected definition leaves no table behind.
    EXPECT_FALSE(db.tableExists("Doble"));
    // Creating an existing table fails with 3010. Reusing an index name on the same table fails
    // with 3375.
    EXPECT_EQ(errorOf([&] { db.createTable(clientes()); }), 3010);
    EXPECT_EQ(errorOf([&] { db.createIndex("Contribuyentes", {"Principal", {{"Nombre", false}}, false, false, false}); }),
              3375);
    EXPECT_EQ(errorOf([&] { db.dropIndex("Contribuyentes", "NoExiste"); }), ErrorNumbers::ItemNotFound);

    // A primary index can be dropped and created again, and comes back found by name in any case.
    db.dropIndex("ConceptosGenerales", "Clave");
    EXPECT_EQ(db.tableDef("ConceptosGenerales").indexes.size(), 1);
    db.createIndex("ConceptosGenerales", {"Clave", {{"NUMREG", false}}, true, true, false});
    EXPECT_TRUE(db.tableDef("ConceptosGenerales").index("clave")->primary);
}

TEST_F(DbFiles, DefinitionStatementsInTheEnginesDialectAreTranslated)
{
    Database db = Database::create(file("ddl.mdb"), kKey);
    // The statements use bracketed names, engine type names and the WITH PRIMARY and WITH DISALLOW
    // NULL clauses.
    db.executeDefinition("CREATE TABLE [Representantes] (Nif TEXT(9),Apellido1 TEXT(50),Nominal CURRENCY,"
                         "FechaPoder DATETIME, Numero SHORT, Contador COUNTER, Notas MEMO, Si YESNO)");
    db.executeDefinition("CREATE INDEX [Principal] ON [Representantes] (Nif) With Primary;");
    db.executeDefinition("CREATE UNIQUE INDEX [Otro] ON [Representantes] (Apellido1 DESC, Numero) WITH DISALLOW NULL;");
    db.executeDefinition("ALTER TABLE [Representantes] ADD COLUMN [Movil] TEXT(15);");
    const TableDef t = db.tableDef("Representantes");
    EXPECT_EQ(t.field("Nif")->size, 9);
    EXPECT_EQ(t.field("Nominal")->type, JetType::Currency);
    EXPECT_EQ(t.field("FechaPoder")->type, JetType::DateTime);
    EXPECT_EQ(t.field("Contador")->sqlTypeName(), "COUNTER");
    EXPECT_EQ(t.field("Si")->type, JetType::YesNo);
    EXPECT_EQ(t.field("Movil")->size, 15);
    // The column added with TEXT(15) rejects a 16-character value.
    EXPECT_EQ(errorOf([&] { db.execute("INSERT INTO Representantes (Nif, Movil) VALUES ('1', ?)", {QString(16, u'6')}); }),
              ErrorNumbers::FieldTooSmall);  // an added field is limited too
    EXPECT_TRUE(t.index("Principal")->primary);
    EXPECT_EQ(t.index("Otro")->fieldsText(), "-Apellido1;+Numero");
    EXPECT_TRUE(t.index("Otro")->unique);
    EXPECT_FALSE(t.index("Otro")->primary);

    db.executeDefinition("DROP INDEX [Otro] ON [Representantes];");
    EXPECT_EQ(db.tableDef("Representantes").indexes.size(), 1);
    db.executeDefinition("ALTER TABLE [Representantes] DROP COLUMN [Notas];");
    EXPECT_FALSE(db.fieldExists("Representantes", "Notas"));
    // Dropping a column that is already gone gives ItemNotFound. An unknown type name such as
    // WIDGET gives 3125.
    EXPECT_EQ(errorOf([&] { db.executeDefinition("ALTER TABLE [Representantes] DROP COLUMN [Notas];"); }),
              ErrorNumbers::ItemNotFound);
    EXPECT_EQ(errorOf([&] { db.executeDefinition("CREATE TABLE [X] (A WIDGET)"); }), 3125);
    db.executeDefinition("DROP TABLE [Representantes]");
    EXPECT_FALSE(db.tableExists("Representantes"));
}

TEST_F(DbFiles, ValuesKeepTheirTypesAndTextIsLimitedToItsSize)
{
    Database db = Database::create(file("v.mdb"), kKey);
    db.createTable(clientes());
    db.execute("INSERT INTO Contribuyentes (Codigo, Nombre, Alta, Cuota, Activo) VALUES (?, ?, ?, ?, ?)",
               {"000123", "Muñoz", QDate(2023, 6, 15), Currency::fromRaw(123456), DbValue::yesNo(true)});
    Recordset rs = db.query("SELECT * FROM Contribuyentes");
    // Text is never converted to a number, so leading zeros survive.
    EXPECT_EQ(rs["Codigo"].toString(), "000123");  // text stays text: the zeros are kept
    EXPECT_EQ(rs["Alta"].kind(), DbValue::Kind::Date);
    EXPECT_EQ(rs["Alta"].toDate(), QDate(2023, 6, 15));
    EXPECT_EQ(rs["Cuota"].kind(), DbValue::Kind::Currency);
    EXPECT_EQ(rs["Cuota"].toCurrency(), Currency::fromRaw(123456));
    // Currency prints with its four decimals, and a true yes/no prints as "Sí".
    EXPECT_EQ(rs["Cuota"].toString(), "12.3456");
    EXPECT_TRUE(rs["Activo"].toBool());
    EXPECT_EQ(rs["Activo"].toString(), "Sí");
    EXPECT_TRUE(rs["Notas"].isNull());
    // Stored as exact ten-thousandths, so sums are exact.
    EXPECT_EQ(db.scalar("SELECT typeof(Cuota) || ':' || Cuota || ':' || Alta FROM Contribuyentes").toString(),
              "integer:123456:2023-06-15");

    EXPECT_EQ(errorOf([&] {
                  db.execute("INSERT INTO Contribuyentes (Codigo, Nombre) VALUES (?, ?)", {"000124", QString(21, u'x')});
              }),
              ErrorNumbers::FieldTooSmall);
    // The limit counts characters, not UTF-8 bytes: twenty "ñ" take forty bytes and are accepted.
    EXPECT_NO_THROW(db.execute("INSERT INTO Contribuyentes (Codigo, Nombre) VALUES (?, ?)", {"000125", QString(20, u'ñ')}));
    EXPECT_EQ(errorOf([&] {
                  // UPDATE is held to the field size just as INSERT is.
                  db.execute("UPDATE Contribuyentes SET Codigo = ? WHERE Codigo = ?", {"1234567", "000125"});
              }),
              ErrorNumbers::FieldTooSmall);
    // The unique primary index on Codigo rejects a repeated code.
    EXPECT_EQ(errorOf([&] { db.execute("INSERT INTO Contribuyentes (Codigo) VALUES (?)", {"000123"}); }),
              ErrorNumbers::DuplicateKey);
    // Unknown tables and unknown columns both give ItemNotFound.
    EXPECT_EQ(errorOf([&] { db.query("SELECT * FROM NoExiste"); }), ErrorNumbers::ItemNotFound);
    EXPECT_EQ(errorOf([&] { db.query("SELECT NoExiste FROM Contribuyentes"); }), ErrorNumbers::ItemNotFound);
}

// Dates are written and read as ISO text; only a real date of that form is a date.
TEST(DbValueDates, IsoTextBothWays)
{
    EXPECT_EQ(DbValue(QDate(2023, 6, 5)).toString(), "2023-06-05");
    // A year below 1000 is padded to four digits.
    EXPECT_EQ(DbValue(QDate(987, 12, 31)).toString(), "0987-12-31");
    EXPECT_EQ(DbValue(QDate(2024, 2, 29)).toDate(), QDate(2024, 2, 29));
    EXPECT_EQ(DbValue(QDate(2023, 6, 15)).toDateTime(), QDateTime(QDate(2023, 6, 15), QTime(0, 0)));
    // Text with a time part is read as a date and time.
    EXPECT_EQ(DbValue("2023-06-15 10:30:00").toDateTime(), QDateTime(QDate(2023, 6, 15), QTime(10, 30)));
    // Rejected: impossible days and months, unpadded parts, other separators, trailing letters,
    // empty text and day-first order.
    for (const char* texto : {"2023-02-29", "2023-13-01", "2023-6-15", "2023/06/15", "2023-06-1x", "", "15-06-2023"})
        EXPECT_FALSE(DbValue(texto).toDate().isValid()) << texto;
}

TEST_F(DbFiles, RebuildingATableKeepsEveryRowCounterAndRemainingIndex)
{
    Database db = Database::create(file("r.mdb"), kKey);
    TableDef t = clientes();
    t.fields << FieldDef::counter("NUMREG") << FieldDef::text("LongitudCuenta", 2) << FieldDef::text("FaxExtranjero", 15);
    t.indexes << IndexDef{"PorFax", {{"FaxExtranjero", false}}, false, false, false};
    db.createTable(t);
    // The counter numbers the rows from 1 to 50.
    for (int i = 1; i <= 50; ++i)
        db.execute("INSERT INTO Contribuyentes (Codigo, Nombre, LongitudCuenta, Cuota) VALUES (?, ?, ?, ?)",
                   {QString::number(i).rightJustified(6, u'0'), QStringLiteral("Cliente %1").arg(i), "20",
                    Currency::fromUnits(i)});
    // After the delete, the next counter value must still be 51, even once the table is rebuilt.
    db.execute("DELETE FROM Contribuyentes WHERE Codigo = '000050'");  // counter 50 is used up

    // An open cursor on the table must not stop the rebuild.
    Recordset keep = db.openTable("Contribuyentes");  // a cursor open across the rebuild
    // SMSMensajes is not a field of the table, and the call still succeeds. The index PorFax goes
    // with FaxExtranjero.
    db.dropFields("Contribuyentes", {"FaxExtranjero", "SMSMensajes", "LongitudCuenta"});

    const TableDef after = db.tableDef("Contribuyentes");
    EXPECT_EQ(after.fieldIndex("LongitudCuenta"), -1);
    EXPECT_EQ(after.fieldIndex("FaxExtranjero"), -1);
    // Eight fields remain: the seven from clientes plus NUMREG.
    EXPECT_EQ(after.fields.size(), 8);
    ASSERT_EQ(after.indexes.size(), 1);
    EXPECT_EQ(after.indexes[0].name, "Principal");
    EXPECT_TRUE(after.indexes[0].primary);
    EXPECT_EQ(after.field("NUMREG")->sqlTypeName(), "COUNTER");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Contribuyentes").toInt(), 49);
    EXPECT_EQ(db.scalar("SELECT NUMREG FROM Contribuyentes WHERE Codigo = '000007'").toInt(), 7);
    EXPECT_EQ(db.scalar("SELECT Cuota FROM Contribuyentes WHERE Codigo = '000007'").toCurrency(), Currency::fromUnits(7));
    db.execute("INSERT INTO Contribuyentes (Codigo) VALUES ('000051')");
    EXPECT_EQ(db.scalar("SELECT NUMREG FROM Contribuyentes WHERE Codigo = '000051'").toInt(), 51);
    EXPECT_EQ(db.integrityCheck(), QStringList({"ok"}));
    // The rebuilt primary index still rejects duplicates.
    EXPECT_EQ(errorOf([&] { db.execute("INSERT INTO Contribuyentes (Codigo) VALUES ('000007')"); }),
              ErrorNumbers::DuplicateKey);

    // Adding a counter to a table without one numbers the existing rows.
    TableDef plain;
    plain.name = "Plano";
    plain.fields << FieldDef::text("A", 5);
    db.createTable(plain);
    db.execute("INSERT INTO Plano (A) VALUES ('x'), ('y')");
    // Adding a counter numbers the existing rows in order: x gets 1 and y gets 2.
    db.addField("Plano", FieldDef::counter("Id"));
    EXPECT_EQ(db.scalar("SELECT group_concat(A || Id, ',') FROM (SELECT * FROM Plano ORDER BY Id)").toString(), "x1,y2");
}

TEST_F(DbFiles, CompactionExportIntegrityAndRekey)
{
    Database db = Database::create(file("m.mdb"), kKey);
    db.createTable(clientes());
    // 200 rows with 500-character notes, then all but 000000 to 000010 are deleted, so compaction
    // has space to free and eleven rows remain.
    for (int i = 0; i < 200; ++i)
        db.execute("INSERT INTO Contribuyentes (Codigo, Notas) VALUES (?, ?)",
                   {QString::number(i).rightJustified(6, u'0'), QString(500, u'n')});
    db.execute("DELETE FROM Contribuyentes WHERE Codigo > '000010'");
    const qint64 before = QFileInfo(file("m.mdb")).size();
    db.compact();
    EXPECT_LT(QFileInfo(file("m.mdb")).size(), before);
    EXPECT_EQ(db.integrityCheck(), QStringList({"ok"}));

    // The copy gets its own key, and exporting onto an existing file fails with DatabaseExists.
    db.exportTo(file("copia.mdb"), "nueva");
    EXPECT_EQ(errorOf([&] { db.exportTo(file("copia.mdb"), "nueva"); }), ErrorNumbers::DatabaseExists);
    {
        Database copy = Database::open(file("copia.mdb"), "nueva");
        EXPECT_EQ(copy.scalar("SELECT count(*) FROM Contribuyentes").toInt(), 11);
        EXPECT_TRUE(copy.tableDef("Contribuyentes").index("Principal")->primary);
    }
    // After rekeying, the old key no longer opens the file and the new one does.
    db.rekey("otra clave");
    db.close();
    EXPECT_EQ(Database::probe(file("m.mdb"), kKey), DbProbe::NotDatabaseOrWrongKey);
    EXPECT_EQ(Database::probe(file("m.mdb"), "otra clave"), DbProbe::Ok);
}

TEST_F(DbFiles, DamagedFileIsReportedAsDamagedOrUnrecognised)
{
    {
        Database db = Database::create(file("dam.mdb"), kKey);
        db.createTable(clientes());
        for (int i = 0; i < 300; ++i)
            db.execute("INSERT INTO Contribuyentes (Codigo, Notas) VALUES (?, ?)",
                       {QString::number(i).rightJustified(6, u'0'), QString(300, u'z')});
    }
    QFile f(file("dam.mdb"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // 8192 filler bytes overwrite the file from offset 20000. Whichever step throws first, its
    // error number must count as unreadable.
    f.seek(20000);
    f.write(QByteArray(8192, '\x5a'));
    f.close();
    const int n = errorOf([&] {
        Database db = Database::open(file("dam.mdb"), kKey);
        db.query("SELECT * FROM Contribuyentes");
        db.integrityCheck();
    });
    EXPECT_TRUE(Database::isUnreadableError(n)) << n;
}

// The last connection to close removes the lock file; while another holds the database it stays,
// and a lock file left by a crash (holding no lock) counts as free.
TEST_F(DbFiles, TheLockFileGoesWithTheLastConnection)
{
    Database::create(file("x.mdb"), kKey).close();
    // The lock file sits beside the database with ".lck" appended to its name.
    const QString lock = file("x.mdb") + QStringLiteral(".lck");
    EXPECT_FALSE(QFile::exists(lock));
    {
        Database a = Database::open(file("x.mdb"), kKey, OpenMode::Shared);
        {
            Database b = Database::open(file("x.mdb"), kKey, OpenMode::Shared);
            EXPECT_TRUE(QFile::exists(lock));
        }
        // When b closes, a still holds the file, so the lock file stays.
        EXPECT_TRUE(QFile::exists(lock));
        EXPECT_TRUE(Database::isFileInUse(file("x.mdb")));
    }
    EXPECT_FALSE(QFile::exists(lock));
    {
        Database e = Database::open(file("x.mdb"), kKey, OpenMode::Exclusive);
        EXPECT_TRUE(QFile::exists(lock));
    }
    EXPECT_FALSE(QFile::exists(lock));

    // An empty lock file that no connection holds, as left after a crash, does not make the file
    // in use, and the next opening removes it when it closes.
    QFile dejado(lock);
    ASSERT_TRUE(dejado.open(QIODevice::WriteOnly));
    dejado.close();
    EXPECT_FALSE(Database::isFileInUse(file("x.mdb")));
    Database::open(file("x.mdb"), kKey, OpenMode::Exclusive).close();
    EXPECT_FALSE(QFile::exists(lock));
}

// Openings given one CloseWait share its time against a program of ours that began to close the
// file and never ends: those that meet it first wait together, listed meanwhile, until the time is
// spent, and find the file in use; a later one finds it in use without waiting. A file that is
// free, or held by a program that is not closing it, is never waited for.
TEST_F(DbFiles, OpeningsThatShareACloseWaitWaitForAClosingProgramOnlyOnceTogether)
{
    const QString x = file("x.mdb");
    Database::create(x, kKey).close();
    std::mutex m;
    QStringList dichas;
    // The callback records each file waited for. It runs from the worker threads, hence the mutex.
    CloseWait espera(std::chrono::milliseconds(300), [&](const QString& f) {
        std::lock_guard lock(m);
        dichas << f;
    });
    // A free file, or one held exclusively by a connection that is not closing it, never triggers
    // a wait: dichas stays empty.
    Database::open(x, kKey, OpenMode::Shared, &espera).close();
    {
        Database otra = Database::open(x, kKey, OpenMode::Exclusive);
        EXPECT_EQ(errorOf([&] { Database::open(x, kKey, OpenMode::Shared, &espera); }), 3045);
    }
    EXPECT_TRUE(dichas.isEmpty());

    {
        // While cierre lives and is ready, the file is in the never-ending closing state that the
        // comment above describes.
        CierreAjeno cierre(x);
        ASSERT_TRUE(cierre.listo());
        std::thread hilos[2];
        int errores[2] = {};
        std::atomic<int> acabados = 0;
        for (int i = 0; i < 2; ++i)
            hilos[i] = std::thread([&, i] {
                errores[i] = errorOf([&] { Database::open(x, kKey, OpenMode::Shared, &espera); });
                ++acabados;
            });
        bool listadas = false;
        // Polls until both openings are listed together, or stops as soon as either has finished.
        while (!listadas && acabados == 0) {
            listadas = espera.waitingFor() == QStringList{x, x};
            std::this_thread::yield();
        }
        for (std::thread& h : hilos)
            h.join();
        EXPECT_TRUE(listadas);
        // Both waited out the shared 300 ms and still found the file in use.
        EXPECT_EQ(errores[0], 3045);
        EXPECT_EQ(errores[1], 3045);
        EXPECT_TRUE(espera.waitingFor().isEmpty());
        // The callback ran once for each waiting opening, and the list was cleared afterwards.
        EXPECT_EQ(dichas, (QStringList{x, x}));

        // The shared time is already spent, so this opening fails at once without calling the
        // callback again.
        EXPECT_EQ(errorOf([&] { Database::open(x, kKey, OpenMode::Shared, &espera); }), 3045);
        EXPECT_EQ(dichas.size(), 2);
    }
    // Once cierre is gone, the file opens normally.
    Database::open(x, kKey, OpenMode::Shared, &espera).close();
}
