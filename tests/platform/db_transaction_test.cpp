/*
 * Tests how Database, Transaction and Savepoint keep two files consistent. For each test, the
 * TwoFiles fixture builds a fresh pair of files in a temporary directory: a client table in GEN23
 * and, in QOX23, invoices that refer to those client codes. Most tests open the first file and
 * attach the second under the alias "qox", then make changes. They check the result with state(),
 * which reads both files through new connections, so only what actually reached the files is
 * counted. The cases cover rollback on exception or scope exit, recovery after a crash
 * mid-transaction, nesting and savepoints, waiting on a locked file, and a transaction the engine
 * ended itself.
 */
#include "platform/db/database.h"
#include "platform/db/transaction.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "tests/support/legacy_error_of.h"

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Every create, open, attach and probe uses this key; attaching with another key fails with
// UnrecognizedFormat, as the first test checks.
const QString kKey = QStringLiteral("kolpa-prueba");


// GEN23 with clients, QOX23 with invoices of those clients.
class TwoFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        gen = dir.filePath("GEN23.MDB");
        qox = dir.filePath("QOX23.MDB");
        {
            // Each database lives in its own scope, so its connection is destroyed before any test
            // opens the file.
            Database g = Database::create(gen, kKey);
            TableDef t;
            t.name = "Contribuyentes";
            t.fields << FieldDef::text("Codigo", 6) << FieldDef::text("Nombre", 20);
            t.indexes << IndexDef{"Principal", {{"Codigo", false}}, true, true, false};
            g.createTable(t);
            g.execute("INSERT INTO Contribuyentes VALUES ('000001', 'Uno'), ('000002', 'Dos')");
        }
        {
            Database q = Database::create(qox, kKey);
            TableDef t;
            t.name = "Cabeceras";
            t.fields << FieldDef::text("Codigo", 6) << FieldDef::ofType("NumeroFactura", JetType::Long);
            // The Principal index on NumeroFactura rejects a second row with the same invoice
            // number, which the DuplicateKey check in the first test relies on.
            t.indexes << IndexDef{"Principal", {{"NumeroFactura", false}}, true, true, false};
            q.createTable(t);
            // Invoices 1 and 2 belong to client 000001 and invoice 3 to 000002, which gives the
            // fixture's initial string.
            q.execute("INSERT INTO Cabeceras VALUES ('000001', 1), ('000001', 2), ('000002', 3)");
        }
    }

    // The state of both files, read through fresh connections.
    QString state() const
    {
        Database g = Database::open(gen, kKey);
        Database q = Database::open(qox, kKey);
        // Ordering in a subquery before group_concat makes the string deterministic; for example,
        // the fixture data yields "000001,000002 | 000001/1,000001/2,000002/3".
        return g.scalar("SELECT group_concat(Codigo, ',') FROM (SELECT Codigo FROM Contribuyentes ORDER BY Codigo)").toString()
            + " | "
            + q.scalar("SELECT group_concat(Codigo || '/' || NumeroFactura, ',') FROM "
                       "(SELECT * FROM Cabeceras ORDER BY NumeroFactura)")
                  .toString();
    }

    // With failHalfWay set, only the main file has been changed when the exception leaves, so the
    // caller's transaction must undo that update.
    static void changeClientCode(Database& db, const QString& from, const QString& to, bool failHalfWay)
    {
        db.execute("UPDATE Contribuyentes SET Codigo = ? WHERE Codigo = ?", {to, from});
        if (failHalfWay)
            throw std::runtime_error("injected failure");
        db.execute("UPDATE qox.Cabeceras SET Codigo = ? WHERE Codigo = ?", {to, from});
    }

    QTemporaryDir dir;
    QString gen, qox;
    const QString initial = QStringLiteral("000001,000002 | 000001/1,000001/2,000002/3");
};

}  // namespace

TEST_F(TwoFiles, ATransactionOverAttachedFilesCommitsBothOrNeither)
{
    Database db = Database::open(gen, kKey);
    db.attach(qox, "qox", kKey);

    // The throw skips commit(), so the Transaction is destroyed uncommitted; the next check
    // requires that this undoes the main-file update.
    try {
        Transaction t(db);
        changeClientCode(db, "000001", "000009", true);
        t.commit();
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(state(), initial);

    // The second file's statement fails: the first file's change goes too.
    {
        Transaction t(db);
        db.execute("UPDATE Contribuyentes SET Nombre = 'Cambiado' WHERE Codigo = '000002'");
        // Renumbering invoice 3 to 1 collides with the existing invoice 1; the block then ends
        // without commit, which must also undo the name change in the other file.
        EXPECT_EQ(errorOf([&] { db.execute("UPDATE qox.Cabeceras SET NumeroFactura = 1 WHERE NumeroFactura = 3"); }),
                  ErrorNumbers::DuplicateKey);
    }
    EXPECT_EQ(db.scalar("SELECT Nombre FROM Contribuyentes WHERE Codigo = '000002'").toString(), "Dos");

    {
        Transaction t(db);
        changeClientCode(db, "000001", "000009", false);
        t.commit();
    }
    // After the commit, invoices 1 and 2 carry the new code 000009 in the attached file as well.
    EXPECT_EQ(state(), "000002,000009 | 000009/1,000009/2,000002/3");
    EXPECT_EQ(db.attachedAliases(), QStringList({"qox"}));
    db.detach("qox");
    EXPECT_EQ(errorOf([&] { db.query("SELECT * FROM qox.Cabeceras"); }), ErrorNumbers::ItemNotFound);
    // These failed attaches must leave no alias behind, as the last check confirms.
    EXPECT_EQ(errorOf([&] { db.attach(dir.filePath("NOHAY.MDB"), "x", kKey); }), ErrorNumbers::FileNotFound);
    EXPECT_EQ(errorOf([&] { db.attach(qox, "qox", "mala"); }), ErrorNumbers::UnrecognizedFormat);
    EXPECT_TRUE(db.attachedAliases().isEmpty());
}

TEST_F(TwoFiles, AProcessThatDiesInTheMiddleLeavesBothFilesUnchanged)
{
    // The child exits with _exit, which skips destructors, so no rollback runs; the journals are
    // the only record of the old pages.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        try {
            Database db = Database::open(gen, kKey);
            db.attach(qox, "qox", kKey);
            // A tiny page cache makes the engine write changed pages into both files before the
            // commit, so that only the journals can restore them.
            db.execute("PRAGMA main.cache_size=1");
            db.execute("PRAGMA qox.cache_size=1");
            db.beginTransaction();
            changeClientCode(db, "000001", "000009", false);
            for (int i = 0; i < 200; ++i)
                db.execute("INSERT INTO qox.Cabeceras VALUES ('000001', ?)", {100 + i});
            db.execute("DELETE FROM qox.Cabeceras WHERE NumeroFactura = 3");
            // Exit code 0 tells the parent the child got this far; 2 marks an exception along the
            // way.
            _exit(0);  // dies holding the write transaction: hot journals in both files
        } catch (...) {
            _exit(2);
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(QFile::exists(gen + "-journal"));
    EXPECT_TRUE(QFile::exists(qox + "-journal"));
    EXPECT_EQ(Database::probe(qox, kKey), DbProbe::Ok);  // the probe rolls the journal back too
    // state() opens both files, so seeing the initial rows shows that opening restored both files
    // from their journals.
    EXPECT_EQ(state(), initial);
    Database db = Database::open(gen, kKey);
    EXPECT_EQ(db.integrityCheck(), QStringList({"ok"}));
}

TEST_F(TwoFiles, NestedTransactionsAndSavepoints)
{
    Database db = Database::open(gen, kKey);
    {
        Transaction outer(db);
        db.execute("INSERT INTO Contribuyentes VALUES ('000003', 'Tres')");
        {
            // A second Transaction nests inside the outer one; destroying it uncommitted drops
            // only 000004, while 000005 survives through inner.commit() until outer commits.
            Transaction inner(db);
            EXPECT_EQ(db.transactionDepth(), 2);
            db.execute("INSERT INTO Contribuyentes VALUES ('000004', 'Cuatro')");
        }  // rolled back alone
        {
            Transaction inner(db);
            db.execute("INSERT INTO Contribuyentes VALUES ('000005', 'Cinco')");
            inner.commit();
        }
        // 000001 already exists, so its insert fails; rolling back that savepoint drops only the
        // failed row, and 000006 and 000007 remain.
        for (const char* code : {"000006", "000001", "000007"}) {
            Savepoint item(db);
            try {
                db.execute("INSERT INTO Contribuyentes (Codigo) VALUES (?)", {code});
                item.release();
            } catch (const LegacyError& e) {
                EXPECT_EQ(e.number(), ErrorNumbers::DuplicateKey);
                item.rollback();
            }
        }
        outer.commit();
    }
    EXPECT_EQ(db.transactionDepth(), 0);
    EXPECT_EQ(db.scalar("SELECT group_concat(Codigo, ',') FROM (SELECT Codigo FROM Contribuyentes ORDER BY Codigo)")
                  .toString(),
              "000001,000002,000003,000005,000006,000007");

    // Same sequence with explicit calls: after rolling back to "antes" the table is empty again,
    // and the final rollback restores all six rows.
    db.beginTransaction();
    db.execute("DELETE FROM Contribuyentes");
    db.savepoint("antes");
    db.execute("INSERT INTO Contribuyentes VALUES ('000008', 'Ocho')");
    db.rollbackToSavepoint("antes");
    db.releaseSavepoint("antes");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Contribuyentes").toInt(), 0);
    db.rollback();
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Contribuyentes").toInt(), 6);
    // Both calls come after the rollback, when no transaction is open.
    EXPECT_EQ(errorOf([&] { db.commit(); }), 3034);
    EXPECT_EQ(errorOf([&] { db.savepoint("no vale"); }), 3125);
}

TEST_F(TwoFiles, ABusyFileIsWaitedForThenReportedLocked)
{
    Database a = Database::open(gen, kKey);
    // Two connections to one file: a holds the write transaction, so b's update cannot proceed.
    Database b = Database::open(gen, kKey);
    a.beginTransaction();
    a.execute("UPDATE Contribuyentes SET Nombre = 'A' WHERE Codigo = '000001'");
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(errorOf([&] { b.execute("UPDATE Contribuyentes SET Nombre = 'B' WHERE Codigo = '000002'"); }),
              ErrorNumbers::Locked);
    // At least 1900 ms elapsed shows that b waited for the lock before reporting Locked, rather
    // than failing at once.
    EXPECT_GE(timer.elapsed(), 1900);
    // Readers still read the committed rows meanwhile.
    EXPECT_EQ(b.scalar("SELECT Nombre FROM Contribuyentes WHERE Codigo = '000001'").toString(), "Uno");
    a.commit();
    EXPECT_NO_THROW(b.execute("UPDATE Contribuyentes SET Nombre = 'B' WHERE Codigo = '000002'"));
}

TEST_F(TwoFiles, ATransactionTheEngineEndedIsNoLongerOpen)
{
    Database db = Database::open(gen, kKey);
    EXPECT_FALSE(db.transactionOpen());
    Transaction tr(db);
    EXPECT_TRUE(db.transactionOpen());
    db.execute("DELETE FROM Contribuyentes WHERE Codigo = '000001'");
    // As the engine does after a full disk or an I/O error.
    db.execute("ROLLBACK");
    EXPECT_FALSE(db.transactionOpen());
    EXPECT_EQ(errorOf([&] { tr.commit(); }), ErrorNumbers::Generic);
    EXPECT_EQ(state(), initial);
}
