#include "foundation/esquema.h"
#include "platform/core/file_utils.h"
#include "platform/db/database.h"
#include "platform/db/repair.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "tests/support/carpeta_trabajo.h"
#include "tests/support/cierre_ajeno.h"
#include "tests/support/legacy_error_of.h"

// The engine's own interface, for what only a program that is not ours (or a failing disk) does.
#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QMap>
#include <QRegularExpression>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <memory>

namespace {

const QString kKey = QStringLiteral("clave de prueba");

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

TableDef clientes()
{
    TableDef t;
    t.name = "Contribuyentes";
    t.fields << FieldDef::text("Codigo", 6) << FieldDef::memo("Notas") << FieldDef::counter("Contador");
    t.indexes << IndexDef{"Principal", {{"Codigo", false}}, true, true, false};
    return t;
}

// Every case runs twice: from the suite's working folder, and from a foreign read-only one that
// the repair must not use.
class DbRepairTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        if (GetParam())
            ajena = std::make_unique<CarpetaTrabajoAjena>();
    }
    void TearDown() override
    {
        if (ajena) {
            EXPECT_EQ(ajena->contenido(), "");
        }
        ajena.reset();
    }

    QString file(const QString& name) const { return dir.filePath(name); }

    // A keyed file with `rows` clients, of which all but the first `kept` are deleted.
    QString sound(const QString& name, int rows, int kept)
    {
        Database db = Database::create(file(name), kKey);
        db.createTable(clientes());
        db.beginTransaction();
        for (int i = 0; i < rows; ++i)
            db.execute("INSERT INTO Contribuyentes (Codigo, Notas) VALUES (?, ?)",
                       {QString::number(i).rightJustified(6, u'0'), QString(400, u'n')});
        db.commit();
        db.execute("DELETE FROM Contribuyentes WHERE Contador > ?", {kept});
        return file(name);
    }

    RepairOptions conTemporal() const
    {
        RepairOptions o;
        o.tempFolder = temp;
        return o;
    }

    QTemporaryDir dir;
    const QString temp = QDir(dir.path()).filePath("tmp");
    std::unique_ptr<CarpetaTrabajoAjena> ajena;
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(CarpetaDeTrabajo, DbRepairTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Ajena" : "Suite"; });

TEST_P(DbRepairTest, SoundFileIsCompactedInPlaceKeepingRowsKeyAndACopyOfItself)
{
    const QString path = sound("QOX23.MDB", 400, 20);
    QDir().mkpath(temp);
    const QByteArray before = bytesOf(path);
    // What an interrupted run left, and files of names alike that are not its own: another
    // file's, another computer's, an earlier version's, a user's.
    QFile leftover(file("QOX23.MDB." + FileUtils::ownerTag("reparacion", 4242) + "3f2a1c"));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write("resto");
    leftover.close();
    const QStringList ajenos = {
        file("OTRA.MDB." + FileUtils::ownerTag("reparacion", 4242) + "3f2a1c"),
        file("QOX23.MDB.reparacion-otro-equipo-4242-3f2a1c"),
        file("QOX23.MDB.reparacion-3f2a1c"),
        file("QOX23.MDB.reparacion-notas.txt"),
    };
    for (const QString& a : ajenos) {
        QFile f(a);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    const RepairResult r = DbRepair::repairAndCompact(path, kKey, conTemporal());
    EXPECT_FALSE(r.rebuilt);
    EXPECT_TRUE(r.tablesWithLostRows.isEmpty());
    EXPECT_EQ(r.copyPath, file("QOX23.MDB.CPY"));
    EXPECT_EQ(bytesOf(r.copyPath), before);
    EXPECT_EQ(r.sizeBefore, before.size());
    EXPECT_LT(r.sizeAfter, r.sizeBefore);
    EXPECT_EQ(QFileInfo(path).size(), r.sizeAfter);
    EXPECT_FALSE(QFile::exists(leftover.fileName()));
    for (const QString& a : ajenos)
        EXPECT_TRUE(QFile::exists(a)) << a.toStdString();
    EXPECT_FALSE(QFile::exists(path + "-journal"));
    EXPECT_TRUE(QDir(temp).isEmpty());

    EXPECT_EQ(Database::probe(path, ""), DbProbe::NotDatabaseOrWrongKey);
    {
        Database db = Database::open(path, kKey);
        EXPECT_EQ(db.scalar("SELECT count(*) FROM Contribuyentes").toInt(), 20);
        EXPECT_TRUE(db.tableDef("Contribuyentes").index("Principal")->primary);
        EXPECT_EQ(db.integrityCheck(), QStringList{"ok"});
    }

    // A second run works and its copy is the file as the first run left it.
    const QByteArray compacted = bytesOf(path);
    const RepairResult again = DbRepair::repairAndCompact(path, kKey, conTemporal());
    EXPECT_FALSE(again.rebuilt);
    EXPECT_EQ(bytesOf(again.copyPath), compacted);
    EXPECT_EQ(Database::open(path, kKey).scalar("SELECT count(*) FROM Contribuyentes").toInt(), 20);
}

TEST_P(DbRepairTest, FileInUseFailsAsLockedAndNothingChanges)
{
    const QString path = sound("GEN23.MDB", 50, 50);
    const QByteArray before = bytesOf(path);

    {
        // Another connection of ours, idle or holding a write transaction.
        Database user = Database::open(path, kKey);
        EXPECT_EQ(errorOf([&] { DbRepair::repairAndCompact(path, kKey); }), 3045);
        user.beginTransaction();
        user.execute("UPDATE Contribuyentes SET Notas = 'x'");
        try {
            DbRepair::repairAndCompact(path, kKey);
            ADD_FAILURE() << "repaired a file in use";
        } catch (const LegacyError& e) {
            EXPECT_EQ(e.number(), 3045);
            EXPECT_TRUE(e.description().contains(path)) << e.description().toStdString();
        }
        user.rollback();
    }
    {
        // A program that is not ours, holding a write transaction on the file itself.
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &raw), SQLITE_OK);
        const QByteArray k = kKey.toUtf8();
        sqlite3_key(raw, k.constData(), int(k.size()));
        ASSERT_EQ(sqlite3_exec(raw, "BEGIN IMMEDIATE; UPDATE Contribuyentes SET Notas = 'y'", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        EXPECT_EQ(errorOf([&] { DbRepair::repairAndCompact(path, kKey); }), ErrorNumbers::Locked);
        sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    }
    EXPECT_EQ(bytesOf(path), before);
    EXPECT_FALSE(QFile::exists(path + ".CPY"));
}

// A program of ours that is closing the file holds its lock exclusively while it removes the lock
// file, however long a loaded machine keeps it from going on: the repair waits for it, and does
// not report the file in use. (The other process is slow on purpose.)
TEST_P(DbRepairTest, AProgramClosingTheFileIsWaitedForHoweverLongItTakes)
{
    const QString path = sound("GEN23.MDB", 50, 50);
    CierreAjeno cierre(path, std::chrono::milliseconds(400));
    ASSERT_TRUE(cierre.listo());
    try {
        EXPECT_FALSE(DbRepair::repairAndCompact(path, kKey).rebuilt);
    } catch (const LegacyError& e) {
        ADD_FAILURE() << e.description().toStdString();
    }
    EXPECT_TRUE(QFile::exists(path + ".CPY"));
}

TEST_P(DbRepairTest, FilesThatCannotBeOpenedWithTheKeyAreLeftAsTheyWere)
{
    sound("CLAVE.MDB", 10, 10);
    {
        Database scratch = Database::create(file("VROTemp3.Mdb"), "");
        scratch.execute("CREATE TABLE t (a TEXT)");
    }
    QFile text(file("TEXTO.MDB"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(QByteArray(5000, 'a'));
    text.close();

    struct Case {
        QString name;
        QString key;
        int error;
    };
    const Case cases[] = {
        {"CLAVE.MDB", "otra clave", ErrorNumbers::UnrecognizedFormat},
        {"VROTemp3.Mdb", kKey, ErrorNumbers::UnrecognizedFormat},
        {"TEXTO.MDB", kKey, ErrorNumbers::UnrecognizedFormat},
        {"NOHAY.MDB", kKey, ErrorNumbers::FileNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QByteArray before = bytesOf(file(c.name));
        try {
            DbRepair::repairAndCompact(file(c.name), c.key);
            ADD_FAILURE() << "no error";
        } catch (const LegacyError& e) {
            EXPECT_EQ(e.number(), c.error);
            EXPECT_TRUE(e.description().contains(c.name)) << e.description().toStdString();
        }
        EXPECT_EQ(bytesOf(file(c.name)), before);
        EXPECT_FALSE(QFile::exists(file(c.name) + ".CPY"));
    }
}

TEST_P(DbRepairTest, DamagedFileIsRebuiltFromWhatCanBeReadAndItsOriginalKeptForGood)
{
    const QString path = file("DANADA.MDB");
    {
        Database db = Database::create(path, kKey);
        TableDef pequena;
        pequena.name = "Pequena";
        pequena.fields << FieldDef::text("Codigo", 6) << FieldDef::text("Nombre", 40);
        pequena.indexes << IndexDef{"Principal", {{"Codigo", false}}, true, true, false};
        db.createTable(pequena);
        TableDef grande;
        grande.name = "Grande";
        grande.fields << FieldDef::ofType("Numero", JetType::Long) << FieldDef::memo("Texto");
        db.createTable(grande);
        db.beginTransaction();
        for (int i = 0; i < 10; ++i)
            db.execute("INSERT INTO Pequena VALUES (?, ?)", {QString::number(i), QStringLiteral("Nombre %1").arg(i)});
        for (int i = 1; i <= 2000; ++i)
            db.execute("INSERT INTO Grande VALUES (?, ?)", {i, QString(150, QChar(u'a' + i % 26))});
        db.commit();
        // Indexes made after the rows, so that the rows' pages come before them.
        db.createIndex("Grande", IndexDef{"Principal", {{"Numero", false}}, true, true, false});
    }
    // Garbage over a few pages in the middle of the big table's rows.
    auto danar = [&] {
        const qint64 size = QFileInfo(path).size();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek((size / 3) / 1024 * 1024);
        f.write(QByteArray(3 * 1024, '\x5a'));
        f.close();
    };
    danar();
    const QByteArray damaged = bytesOf(path);
    const QByteArray earlierCopy = "la copia de una reparación anterior";
    {
        QFile cpy(path + ".CPY");
        ASSERT_TRUE(cpy.open(QIODevice::WriteOnly));
        cpy.write(earlierCopy);
    }
    RepairOptions o;
    o.stamp = QDateTime(QDate(2023, 6, 15), QTime(10, 0, 5));

    // What the caller keeps of the file as it was is kept while the file is still the damaged one;
    // when that fails, the run stops there and leaves the file as it was.
    o.beforeReplacing = [](const RepairResult&) { throw LegacyError(ErrorNumbers::DiskFull, QStringLiteral("Disco lleno.")); };
    EXPECT_EQ(errorOf([&] { DbRepair::repairAndCompact(path, kKey, o); }), ErrorNumbers::DiskFull);
    EXPECT_EQ(bytesOf(path), damaged);
    EXPECT_EQ(bytesOf(path + ".CPY"), earlierCopy);
    EXPECT_EQ(QDir(dir.path()).entryList({"DANADA.MDB.*"}, QDir::Files | QDir::Hidden), QStringList{"DANADA.MDB.CPY"});
    // It is told the names the run will return (a note left then can name them), before the
    // damaged file's copy takes its name.
    QList<QByteArray> vistos;
    RepairResult visto;
    QStringList enCurso;  // the run's temporaries, named for this computer and process
    o.beforeReplacing = [&](const RepairResult& r) {
        vistos << bytesOf(path);
        visto = r;
        EXPECT_FALSE(QFileInfo::exists(r.copyPath));
        enCurso = QDir(dir.path()).entryList({"DANADA.MDB.*"}, QDir::Files | QDir::Hidden);
    };

    const RepairResult r = DbRepair::repairAndCompact(path, kKey, o);
    EXPECT_EQ(vistos, QList<QByteArray>{damaged});
    EXPECT_EQ(visto.copyPath, r.copyPath);
    EXPECT_EQ(visto.tablesWithLostRows, r.tablesWithLostRows);
    const QRegularExpression suyo("^DANADA\\.MDB\\." + QRegularExpression::escape(FileUtils::ownerTag("reparacion"))
                                  + "[A-Za-z0-9]{6}(-journal|\\.lck)?$");
    enCurso.removeAll("DANADA.MDB.CPY");
    enCurso.removeAll("DANADA.MDB.lck");  // the file's own lock
    EXPECT_GE(enCurso.size(), 2) << enCurso.join(' ').toStdString();
    for (const QString& t : enCurso)
        EXPECT_TRUE(suyo.match(t).hasMatch()) << t.toStdString();
    EXPECT_TRUE(r.rebuilt);
    EXPECT_FALSE(r.findings.isEmpty());
    EXPECT_EQ(r.tablesWithLostRows, QStringList{"Grande"});
    // The file in the database's place is the one the result names as rebuilt.
    EXPECT_EQ(visto.rebuiltId, r.rebuiltId);
    EXPECT_EQ(FileUtils::fileIdentity(path), r.rebuiltId);
    // The damaged file under a name of its own; the routine copy of an earlier run is not touched.
    EXPECT_EQ(r.copyPath, file("DANADA.MDB.20230615-100005.CPY"));
    EXPECT_EQ(bytesOf(r.copyPath), damaged);
    EXPECT_EQ(bytesOf(path + ".CPY"), earlierCopy);
    const QStringList left = QDir(dir.path()).entryList({"DANADA.MDB.reparacion-*"}, QDir::Files);
    EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();

    {
        Database db = Database::open(path, kKey);
        EXPECT_EQ(db.integrityCheck(), QStringList{"ok"});
        EXPECT_EQ(db.scalar("SELECT count(*) FROM Pequena").toInt(), 10);
        const int kept = db.scalar("SELECT count(*) FROM Grande").toInt();
        EXPECT_GT(kept, 1000);
        EXPECT_LT(kept, 2000);
        // Rows on both sides of the damage are there, each whole.
        EXPECT_EQ(db.scalar("SELECT Texto FROM Grande WHERE Numero = 1").toString(), QString(150, u'b'));
        EXPECT_EQ(db.scalar("SELECT count(*) FROM Grande WHERE Numero = 2000").toInt(), 1);
        EXPECT_EQ(db.scalar("SELECT count(*) FROM Grande WHERE length(Texto) <> 150").toInt(), 0);
        // The catalogue came along: the indexes keep their names and flags.
        EXPECT_TRUE(db.tableDef("Grande").index("Principal")->primary);
        EXPECT_TRUE(db.tableDef("Pequena").index("Principal")->unique);
        EXPECT_EQ(db.tableDef("Pequena").field("Nombre")->size, 40);
    }

    // The next run (another repair, every analysis) finds a sound file: its copy is the ".CPY" and
    // the only copy of the lost rows stays. A second rebuild in the same second gets another name.
    const RepairResult next = DbRepair::repairAndCompact(path, kKey, o);
    EXPECT_FALSE(next.rebuilt);
    EXPECT_EQ(vistos.size(), 1);  // a sound file has nothing to keep
    EXPECT_EQ(next.copyPath, path + ".CPY");
    EXPECT_EQ(bytesOf(r.copyPath), damaged);
    danar();
    const RepairResult third = DbRepair::repairAndCompact(path, kKey, o);
    EXPECT_TRUE(third.rebuilt);
    EXPECT_EQ(third.copyPath, file("DANADA.MDB.20230615-100005-2.CPY"));
    EXPECT_EQ(bytesOf(r.copyPath), damaged);
}

// ---- A disk that stops writing half-way through the compaction -----------------------------------

namespace {

struct FailingFile {
    sqlite3_file base;
    sqlite3_file* real;
    bool target;
    bool poisoned;  // met a damaged page: every later page read through it fails
};

sqlite3_vfs* g_real = nullptr;
QByteArray g_targetName;
int g_writesLeft = -1;  // writes to the target still allowed; -1 without limit
int g_stickyPageSize = 0;  // > 0: reads of files whose name holds the target's become sticky

int fClose(sqlite3_file* f) { return reinterpret_cast<FailingFile*>(f)->real->pMethods->xClose(reinterpret_cast<FailingFile*>(f)->real); }
// The damage that DanarPagina writes, found in a page as it is read.
bool isDamagedPage(const char* page, int size)
{
    return QByteArray::fromRawData(page + size / 4, 256) == QByteArray(256, 'x');
}

int fRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o)
{
    auto* ff = reinterpret_cast<FailingFile*>(f);
    const int rc = ff->real->pMethods->xRead(ff->real, b, n, o);
    if (rc == SQLITE_OK && ff->target && g_stickyPageSize > 0 && n == g_stickyPageSize) {
        char* page = static_cast<char*>(b);
        if (ff->poisoned)
            page[n / 2] = char(page[n / 2] ^ 0x55);  // no later page decrypts
        else if (isDamagedPage(page, n))
            ff->poisoned = true;
    }
    return rc;
}
int fWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o)
{
    auto* ff = reinterpret_cast<FailingFile*>(f);
    if (ff->target && g_writesLeft >= 0) {
        if (g_writesLeft == 0)
            return SQLITE_IOERR_WRITE;
        --g_writesLeft;
    }
    return ff->real->pMethods->xWrite(ff->real, b, n, o);
}
int fTruncate(sqlite3_file* f, sqlite3_int64 s)
{
    auto* ff = reinterpret_cast<FailingFile*>(f);
    if (ff->target && g_writesLeft == 0)
        return SQLITE_IOERR_TRUNCATE;
    return ff->real->pMethods->xTruncate(ff->real, s);
}
int fSync(sqlite3_file* f, int fl) { auto* ff = reinterpret_cast<FailingFile*>(f); return ff->real->pMethods->xSync(ff->real, fl); }
int fFileSize(sqlite3_file* f, sqlite3_int64* s) { auto* ff = reinterpret_cast<FailingFile*>(f); return ff->real->pMethods->xFileSize(ff->real, s); }
int fLock(sqlite3_file* f, int l) { auto* ff = reinterpret_cast<FailingFile*>(f); return ff->real->pMethods->xLock(ff->real, l); }
int fUnlock(sqlite3_file* f, int l) { auto* ff = reinterpret_cast<FailingFile*>(f); return ff->real->pMethods->xUnlock(ff->real, l); }
int fCheck(sqlite3_file* f, int* r) { auto* ff = reinterpret_cast<FailingFile*>(f); return ff->real->pMethods->xCheckReservedLock(ff->real, r); }
int fControl(sqlite3_file* f, int op, void* a)
{
    auto* ff = reinterpret_cast<FailingFile*>(f);
    if (op == SQLITE_FCNTL_FILE_POINTER) {
        *static_cast<sqlite3_file**>(a) = ff->real;
        return SQLITE_OK;
    }
    return ff->real->pMethods->xFileControl(ff->real, op, a);
}
int fSector(sqlite3_file* f) { auto* ff = reinterpret_cast<FailingFile*>(f); return ff->real->pMethods->xSectorSize(ff->real); }
int fDevice(sqlite3_file* f) { auto* ff = reinterpret_cast<FailingFile*>(f); return ff->real->pMethods->xDeviceCharacteristics(ff->real); }

const sqlite3_io_methods kFailingMethods = {1, fClose, fRead, fWrite, fTruncate, fSync, fFileSize, fLock, fUnlock,
                                            fCheck, fControl, fSector, fDevice, nullptr, nullptr, nullptr, nullptr,
                                            nullptr, nullptr};

int fOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
{
    auto* ff = reinterpret_cast<FailingFile*>(f);
    ff->real = reinterpret_cast<sqlite3_file*>(ff + 1);
    ff->target = name && (flags & SQLITE_OPEN_MAIN_DB)
                 && (g_stickyPageSize > 0 ? QByteArray(name).contains(g_targetName) : QByteArray(name).endsWith(g_targetName));
    ff->poisoned = false;
    const int rc = g_real->xOpen(g_real, name, ff->real, flags, outFlags);
    ff->base.pMethods = ff->real->pMethods ? &kFailingMethods : nullptr;
    return rc;
}

// Makes a VFS that fails the writes to one database file the default one while it lives.
class FailingDisk {
public:
    FailingDisk(const QString& fileName, int writesAllowed)
    {
        g_real = sqlite3_vfs_find(nullptr);
        vfs_ = *g_real;
        vfs_.zName = "fendral_falla";
        vfs_.szOsFile = int(sizeof(FailingFile)) + g_real->szOsFile;
        vfs_.xOpen = fOpen;
        vfs_.pNext = nullptr;
        g_targetName = QFile::encodeName(fileName);
        g_writesLeft = writesAllowed;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FailingDisk()
    {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(g_real, 1);
        g_writesLeft = -1;
        g_stickyPageSize = 0;
    }
    // Makes every connection to a file whose name holds `fileName` (the file and its copies) fail
    // on every page it reads after a damaged one, as an engine that keeps the failure would.
    static std::unique_ptr<FailingDisk> sticky(const QString& fileName, int pageSize)
    {
        auto d = std::make_unique<FailingDisk>(fileName, -1);
        g_stickyPageSize = pageSize;
        return d;
    }

private:
    sqlite3_vfs vfs_{};
};

}  // namespace

TEST_P(DbRepairTest, WriteFailureDuringCompactionLeavesEveryRowAndTheNextRunCleansUp)
{
    const QString path = sound("QOX23.MDB", 300, 100);
    QDir().mkpath(temp);
    {
        FailingDisk disk("/QOX23.MDB", 5);
        try {
            DbRepair::repairAndCompact(path, kKey, conTemporal());
            ADD_FAILURE() << "the failing disk went unnoticed";
        } catch (const LegacyError& e) {
            EXPECT_TRUE(e.description().contains("QOX23.MDB")) << e.description().toStdString();
        }
    }
    EXPECT_TRUE(QFile::exists(path + ".CPY"));
    {
        Database db = Database::open(path, kKey);
        EXPECT_EQ(db.scalar("SELECT count(*) FROM Contribuyentes").toInt(), 100);
        EXPECT_EQ(db.integrityCheck(), QStringList{"ok"});
    }
    QFile leftover(path + "." + FileUtils::ownerTag("reparacion", 4242) + "a1b2c3");
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();

    const RepairResult r = DbRepair::repairAndCompact(path, kKey, conTemporal());
    EXPECT_FALSE(r.rebuilt);
    EXPECT_FALSE(QFile::exists(leftover.fileName()));
    EXPECT_FALSE(QFile::exists(path + "-journal"));
    EXPECT_EQ(Database::open(path, kKey).scalar("SELECT count(*) FROM Contribuyentes").toInt(), 100);
}

// ---- Where the damage sits -----------------------------------------------------------------------

namespace {

// A page of the file overwritten in its middle, as a failing disk or a copy cut short leaves it.
void DanarPagina(const QString& path, int pagina, int tamanoPagina)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(qint64(pagina - 1) * tamanoPagina + tamanoPagina / 4));
    ASSERT_EQ(f.write(QByteArray(256, 'x')), 256);
}

// Each row of a table as text, by rowid, over a connection of the engine's own.
using Filas = QMap<qint64, QString>;

sqlite3* AbrirCruda(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const QByteArray k = kKey.toUtf8();
    sqlite3_key(db, k.constData(), int(k.size()));
    return db;
}

// Reads one row; false when it cannot be read.
bool LeerFila(sqlite3* db, const QString& tabla, qint64 rowid, QString& fila)
{
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = QStringLiteral("SELECT * FROM [%1] WHERE rowid = ?").arg(tabla).toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return false;
    }
    sqlite3_bind_int64(st, 1, rowid);
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        fila.clear();
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            fila += QString::number(sqlite3_column_type(st, i)) + u':'
                    + QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i))) + u'|';
    }
    sqlite3_finalize(st);
    return rc == SQLITE_ROW;
}

// The rows of each table, by table name.
using Contenido = QMap<QString, Filas>;

// Every row of the tables, each table in one scan that must not fail.
Contenido TodasLasFilas(const QString& path, const QStringList& tablas)
{
    Contenido out;
    sqlite3* db = AbrirCruda(path);
    for (const QString& tabla : tablas) {
        Filas& filas = out[tabla];
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = QStringLiteral("SELECT rowid FROM [%1] ORDER BY rowid").arg(tabla).toUtf8();
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        QList<qint64> rowids;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            rowids << sqlite3_column_int64(st, 0);
        EXPECT_EQ(rc, SQLITE_DONE) << tabla.toStdString() << ": " << sqlite3_errmsg(db);
        sqlite3_finalize(st);
        for (const qint64 r : rowids) {
            QString fila;
            EXPECT_TRUE(LeerFila(db, tabla, r, fila)) << tabla.toStdString() << " " << r;
            filas.insert(r, fila);
        }
    }
    sqlite3_close(db);
    return out;
}

// Of the rows a sound copy held, those that a connection reads, one by one, when every failed
// read is followed by a connection opened afresh.
Contenido FilasLegibles(const QString& path, const Contenido& originales)
{
    Contenido out;
    sqlite3* db = AbrirCruda(path);
    for (auto t = originales.cbegin(); t != originales.cend(); ++t) {
        Filas& filas = out[t.key()];
        for (auto it = t.value().cbegin(); it != t.value().cend(); ++it) {
            QString fila;
            if (LeerFila(db, t.key(), it.key(), fila)) {
                filas.insert(it.key(), fila);
            } else {
                sqlite3_close(db);
                db = AbrirCruda(path);
            }
        }
    }
    sqlite3_close(db);
    return out;
}

// The schema's entries as "type name".
QStringList EntradasEsquema(const QString& path)
{
    Database db = Database::open(path, kKey, OpenMode::SharedReadOnly);
    QStringList out;
    db.forEachRow("SELECT type || ' ' || name FROM sqlite_master ORDER BY type, name", {}, [&](const Recordset& r) {
        out << r.field(0).toString();
        return true;
    });
    return out;
}

}  // namespace

// A billing database with the firm's record, its banks, an empty table, a few hundred invoices
// and, written last so that its pages fill the end of the file, a large table of lines. Wherever
// a page is damaged, the rebuilt file holds every row that a freshly opened connection reads from
// the damaged one, and names the tables that lost rows; the damaged file is kept. (Run once: the
// rebuild's working-folder independence is the other rebuild test's.)
TEST(DbRepairDamageTest, RebuildKeepsEveryRowAFreshConnectionReadsWhereverTheDamageSits)
{
    QTemporaryDir dir;
    auto file = [&](const QString& name) { return dir.filePath(name); };
    const QString modelo = file("modelo/QOX23.MDB");
    ASSERT_TRUE(QDir().mkpath(file("modelo")));
    Esquema::CrearBaseDatos(modelo, kKey, Esquema::TablasFacturas());
    int tamanoPagina = 0;
    int antesDeLineas = 0;
    {
        Database db = Database::open(modelo, kKey);
        tamanoPagina = db.scalar("PRAGMA page_size").toInt();
        db.beginTransaction();
        db.execute("INSERT INTO Asesoria (Asesor, Nif, Nombre) VALUES (1, 'B12345678', 'Asesoría Ejemplo')");
        for (int i = 1; i <= 3; ++i)
            db.execute("INSERT INTO Bancos (Asesor, CodigoBanco, NombreBanco) VALUES (1, ?, ?)",
                       {i, QStringLiteral("Banco %1").arg(i)});
        for (int i = 1; i <= 24; ++i)
            db.execute("INSERT INTO Incidencias (Asesor, Codigo, Concepto, DescripcionConcepto) VALUES (1, ?, 'C1', ?)",
                       {QString::number(i), QStringLiteral("Incidencia número %1 ").arg(i).leftJustified(50, u'.')});
        for (int i = 1; i <= 300; ++i)
            db.execute("INSERT INTO Cabeceras (Asesor, CanalFactura, NumeroFactura, Codigo, Apellido1) "
                       "VALUES (1, 'A', ?, ?, 'Apellido')",
                       {i, QString::number(i % 40 + 1)});
        db.commit();
        antesDeLineas = db.scalar("PRAGMA page_count").toInt();
        db.beginTransaction();
        for (int i = 1; i <= 1200; ++i)
            db.execute("INSERT INTO Lineas (Asesor, Codigo, CanalFactura, NumeroFactura, CodigoConcepto, "
                       "DescripcionConcepto) VALUES (1, ?, 'A', ?, 'C1', ?)",
                       {QString::number(i % 40 + 1), i / 4 + 1, QString(120, QChar(u'a' + i % 26))});
        db.commit();
    }
    QMap<QString, int> raiz;  // "table name" or "index of table" → its root page
    QStringList tablas;
    int paginas = 0;
    {
        Database db = Database::open(modelo, kKey);
        paginas = db.scalar("PRAGMA page_count").toInt();
        db.forEachRow("SELECT type, name, tbl_name, rootpage FROM sqlite_master WHERE rootpage > 0", {},
                      [&](const Recordset& r) {
                          const QString clave = r.field(0).toString() == u"table"
                                                    ? r.field(1).toString()
                                                    : QStringLiteral("índice de ") + r.field(2).toString();
                          raiz.insert(clave, r.field(3).toInt());
                          return true;
                      });
        db.forEachRow("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'", {},
                      [&](const Recordset& r) {
                          tablas << r.field(0).toString();
                          return true;
                      });
    }
    const Contenido originales = TodasLasFilas(modelo, tablas);
    const QStringList esquema = EntradasEsquema(modelo);
    ASSERT_EQ(originales.value("Asesoria").size(), 1);
    ASSERT_EQ(originales.value("Lineas").size(), 1200);
    ASSERT_TRUE(originales.value("ConceptosGenerales").isEmpty());
    ASSERT_GT(paginas - antesDeLineas, 100);

    struct Caso {
        const char* donde;
        QList<int> paginas;
        bool pegajoso = false;  // a connection that met the damage fails on every later page
    };
    const int medioLineas = antesDeLineas + (paginas - antesDeLineas) / 2;
    const Caso casos[] = {
        {"la tabla de una página Asesoria", {raiz.value("Asesoria")}},
        {"la tabla de una página Bancos", {raiz.value("Bancos")}},
        {"el índice de una tabla vacía", {raiz.value("índice de ConceptosGenerales")}},
        {"el índice de Cabeceras", {raiz.value("índice de Cabeceras")}},
        {"la raíz de la tabla Incidencias", {raiz.value("Incidencias")}},
        {"hojas de la tabla grande Lineas", {medioLineas, medioLineas + 1, medioLineas + 2}},
        {"la tabla Bancos y hojas de Lineas, con un motor que después no lee ninguna página",
         {raiz.value("Bancos"), medioLineas, medioLineas + 1},
         true},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.donde);
        for (const int p : c.paginas)
            ASSERT_GT(p, 1);
        const QString carpeta = file(QStringLiteral("caso%1").arg(++n));
        ASSERT_TRUE(QDir().mkpath(carpeta));
        const QString path = carpeta + "/QOX23.MDB";
        ASSERT_TRUE(QFile::copy(modelo, path));
        for (const int p : c.paginas)
            DanarPagina(path, p, tamanoPagina);
        const QByteArray danado = bytesOf(path);

        const Contenido legibles = FilasLegibles(path, originales);
        QStringList conPerdidas;
        for (const QString& t : tablas) {
            if (legibles.value(t).size() < originales.value(t).size())
                conPerdidas << t;
        }

        RepairOptions o;
        o.stamp = QDateTime(QDate(2023, 6, 15), QTime(10, 0, 5));
        RepairResult r;
        try {
            std::unique_ptr<FailingDisk> disco;
            if (c.pegajoso)
                disco = FailingDisk::sticky("QOX23.MDB", tamanoPagina);
            r = DbRepair::repairAndCompact(path, kKey, o);
        } catch (const LegacyError& e) {
            ADD_FAILURE() << e.number() << " " << e.description().toStdString();
            continue;
        }
        EXPECT_TRUE(r.rebuilt);
        QStringList perdidas = r.tablesWithLostRows;
        perdidas.sort();
        conPerdidas.sort();
        EXPECT_EQ(perdidas, conPerdidas);
        EXPECT_EQ(r.copyPath, path + ".20230615-100005.CPY");
        EXPECT_EQ(bytesOf(r.copyPath), danado);
        EXPECT_TRUE(QDir(carpeta).entryList({"*.reparacion-*"}, QDir::Files | QDir::Hidden).isEmpty());

        EXPECT_EQ(Database::open(path, kKey).integrityCheck(), QStringList{"ok"});
        EXPECT_EQ(EntradasEsquema(path), esquema);
        const Contenido reconstruido = TodasLasFilas(path, tablas);
        for (const QString& t : tablas)
            EXPECT_EQ(reconstruido.value(t), legibles.value(t)) << t.toStdString();
    }
}
