#include "platform/db/repair.h"

#include "platform/core/file_utils.h"
#include "platform/db/database.h"
#include "platform/db/detail/connection.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The advisory lock of the file, held from the first step to the last.
class FileLock {
public:
    explicit FileLock(const QString& path) : fd_(DbDetail::takeFileLock(path, true)) {}
    ~FileLock() { DbDetail::releaseFileLock(fd_); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_;
};

class Stmt {
public:
    Stmt(Connection& c, const QString& sql) : c_(c)
    {
        const QByteArray u = sql.toUtf8();
        const int rc = sqlite3_prepare_v2(c.handle(), u.constData(), int(u.size()), &st_, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(st_);
            st_ = nullptr;
            c.fail(rc);
        }
    }
    ~Stmt() { sqlite3_finalize(st_); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    sqlite3_stmt* get() const { return st_; }
    // SQLITE_ROW, SQLITE_DONE or an error code (the statement is reset on error).
    int step()
    {
        const int rc = sqlite3_step(st_);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            sqlite3_reset(st_);
        return rc;
    }
    // ROW or DONE, else throws.
    bool stepOrThrow()
    {
        const int rc = step();
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        c_.fail(rc);
    }

private:
    Connection& c_;
    sqlite3_stmt* st_ = nullptr;
};

QString fileNameOf(const QString& path) { return QFileInfo(path).fileName(); }

LegacyError namingFile(const LegacyError& e, const QString& path)
{
    if (e.description().contains(path) || e.description().contains(fileNameOf(path)))
        return e;
    return LegacyError(e.number(), e.description() + QStringLiteral(" (") + path + u')');
}

LegacyError fileError(int err, const QString& path)
{
    switch (err) {
    case ENOENT: return LegacyError(ErrorNumbers::FileNotFound, QStringLiteral("No se ha encontrado el archivo '%1'.").arg(path));
    case EACCES:
    case EPERM:
    case EROFS: return LegacyError(ErrorNumbers::PermissionDenied, QStringLiteral("Permiso denegado: '%1'.").arg(path));
    case ENOSPC:
    case EDQUOT: return LegacyError(DbErrors::DiskFull, QStringLiteral("No hay espacio suficiente en el disco (%1).").arg(path));
    default:
        return LegacyError(DbErrors::DiskError,
                           QStringLiteral("Error de disco o de red (%1): %2.").arg(path, QString::fromLocal8Bit(std::strerror(err))));
    }
}

void renameOver(const QString& from, const QString& to)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw fileError(errno, to);
    FileUtils::syncFolder(QFileInfo(to).absolutePath());
}

void removeFile(const QString& path) { ::unlink(QFile::encodeName(path).constData()); }

const QString kTemporaryKind = QStringLiteral("reparacion");

// A new temporary beside the file, "<file name>.reparacion-<host>-<pid>-XXXXXX", that did not
// exist; its descriptor is returned open for writing.
int createTemporary(const QString& path, mode_t mode, QString& name)
{
    const QString beside = QFileInfo(path).absoluteFilePath();
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = FileUtils::unusedNameBeside(beside, kTemporaryKind);
        const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST)
            throw fileError(errno, name);
    }
    throw fileError(EEXIST, name);
}

mode_t fileMode(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        return st.st_mode & 0777;
    return 0600;
}

// Removes what an interrupted run of this computer left beside the file. Under the file's locks no
// other run on it is under way here: every process that left one has ended, even one whose number
// a new process has taken since.
void removeLeftovers(const QString& path)
{
    const QFileInfo fi(path);
    FileUtils::removeLeftovers(fi.absolutePath(), fi.fileName(), kTemporaryKind, [](qint64) { return true; });
}

// Copies the file's bytes through the connection's own handle into a new temporary beside it,
// flushed to disk; returns its name (also left in `temporaries`).
QString copyThroughConnection(Connection& c, const QString& path, std::vector<QString>& temporaries)
{
    sqlite3_file* file = nullptr;
    int rc = sqlite3_file_control(c.handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file);
    if (rc != SQLITE_OK || !file || !file->pMethods)
        c.fail(rc == SQLITE_OK ? SQLITE_ERROR : rc, path);
    sqlite3_int64 size = 0;
    rc = file->pMethods->xFileSize(file, &size);
    if (rc != SQLITE_OK)
        c.fail(rc, path);

    QString tmp;
    const int fd = createTemporary(path, fileMode(path), tmp);
    temporaries.push_back(tmp);
    const QString copyPath = DbRepair::copyPathFor(path);
    try {
        std::vector<char> buffer(1 << 16);
        for (sqlite3_int64 offset = 0; offset < size;) {
            const int n = int(std::min<sqlite3_int64>(sqlite3_int64(buffer.size()), size - offset));
            rc = file->pMethods->xRead(file, buffer.data(), n, offset);
            if (rc != SQLITE_OK)
                c.fail(rc, path);
            for (int done = 0; done < n;) {
                const ssize_t w = ::write(fd, buffer.data() + done, size_t(n - done));
                if (w < 0) {
                    if (errno == EINTR)
                        continue;
                    throw fileError(errno, copyPath);
                }
                done += int(w);
            }
            offset += n;
        }
        if (::fsync(fd) != 0)
            throw fileError(errno, copyPath);
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (::close(fd) != 0)
        throw fileError(errno, copyPath);
    return tmp;
}

// A name beside the file for the original of a rebuilt file, "<file>.<yyyyMMdd-HHmmss>.CPY" (with
// "-2", "-3"... when a run of the same second has taken it). Never the name of an existing file:
// no later run replaces it.
QString datedCopyPathFor(const QString& path, const QDateTime& stamp)
{
    const QString base = path + u'.' + stamp.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = base + QStringLiteral(".CPY");
    for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = base + QStringLiteral("-%1.CPY").arg(n);
    return name;
}

QStringList integrityFindings(Connection& c)
{
    QStringList out;
    Stmt st(c, QStringLiteral("PRAGMA integrity_check"));
    while (st.stepOrThrow())
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)));
    return out;
}

// A page this engine cannot decrypt fails the statement that meets it as a plain engine error
// (SQLITE_ERROR, "SQL logic error"), not as damage: during the check of a file whose key opened
// it, that is damage too.
bool isDamage(const LegacyError& e) { return Database::isDamageError(e.number()); }

// The damaged file is read through a connection that has met no failed read: once this engine
// meets a page it cannot decrypt, the connection that met it may fail on every later page, the
// schema included. Every failed read closes it, and the next read opens a fresh one. It reads the
// copy taken under the run's locks (the same bytes), so that connections opened and closed while
// the file is still held leave its locks alone.
class DamagedReader {
public:
    DamagedReader(const QString& path, const QString& key) : path_(path), key_(key) {}
    Connection& connection()
    {
        if (!c_.isOpen())
            c_.open(path_, key_, OpenMode::SharedReadOnly, false, false);
        return c_;
    }
    // After a failed read (its statement finalized): the next read goes through a fresh connection.
    void failed() { c_.close(); }

private:
    QString path_, key_;
    Connection c_;
};

bool isSound(const QStringList& findings) { return findings.size() == 1 && findings[0] == u"ok"; }

struct SchemaEntry {
    QString type, name, table, sql;
};

QList<SchemaEntry> readSchema(Connection& c)
{
    QList<SchemaEntry> out;
    Stmt st(c, QStringLiteral("SELECT type, name, tbl_name, sql FROM main.sqlite_master WHERE sql IS NOT NULL ORDER BY rowid"));
    while (st.stepOrThrow()) {
        auto text = [&](int i) {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), i)));
        };
        out << SchemaEntry{text(0), text(1), text(2), text(3)};
    }
    return out;
}

// The indexes of the table that hold every row (not partial ones).
QStringList indexesOf(const QList<SchemaEntry>& schema, const QString& table)
{
    QStringList out;
    for (const SchemaEntry& e : schema) {
        if (e.type == u"index" && e.table.compare(table, Qt::CaseInsensitive) == 0
            && !e.sql.contains(QStringLiteral(" WHERE "), Qt::CaseInsensitive))
            out << e.name;
    }
    return out;
}

// Reads the rows of a table in rowid order from the damaged file and writes them into the same
// table of the new file. Each read is a statement of its own, so that a page that cannot be read
// fails that statement only, and the read after a failed one goes through a fresh connection. A
// range of rows that cannot be read is skipped: the next readable row is looked for in growing
// steps, then narrowed down, between the table's smallest and largest rowid when one of its
// `indexes` (whose pages are not the table's) gives them. Returns false when some rows were lost.
bool copyRows(DamagedReader& from, Connection& to, const QString& table, const QStringList& indexes)
{
    QStringList columns;
    {
        Stmt info(from.connection(), QStringLiteral("PRAGMA main.table_info(%1)").arg(DbDetail::quote(table)));
        while (info.stepOrThrow())
            columns << DbDetail::quote(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 1))));
    }
    if (columns.isEmpty())
        return false;
    const QString q = DbDetail::quote(table);
    QStringList marks(columns.size() + 1, QStringLiteral("?"));
    Stmt insert(to, QStringLiteral("INSERT INTO main.%1 (rowid, %2) VALUES (%3)").arg(q, columns.join(u','), marks.join(u',')));
    const QString selectSql = QStringLiteral("SELECT rowid, %1 FROM main.%2 WHERE rowid >= ? ORDER BY rowid").arg(columns.join(u','), q);
    const QString probeSql = QStringLiteral("SELECT rowid FROM main.%1 WHERE rowid >= ? ORDER BY rowid LIMIT 1").arg(q);

    // True when a scan can start at this rowid (a row is found there or beyond, or none is left).
    auto readableFrom = [&](sqlite3_int64 start) {
        int rc;
        {
            Stmt probe(from.connection(), probeSql);
            sqlite3_bind_int64(probe.get(), 1, start);
            rc = probe.step();
        }
        if (rc == SQLITE_ROW || rc == SQLITE_DONE)
            return true;
        from.failed();
        return false;
    };

    constexpr sqlite3_int64 kMin = std::numeric_limits<sqlite3_int64>::min();
    constexpr sqlite3_int64 kMax = std::numeric_limits<sqlite3_int64>::max();

    // Read at the first failure; without them the search may go on to the largest rowid possible,
    // each failed probe costing a fresh connection.
    bool boundsRead = false;
    std::optional<std::pair<sqlite3_int64, sqlite3_int64>> bounds;  // none: unknown
    bool empty = false;
    auto readBounds = [&] {
        boundsRead = true;
        for (const QString& index : indexes) {
            int rc;
            {
                Stmt st(from.connection(), QStringLiteral("SELECT min(rowid), max(rowid) FROM main.%1 INDEXED BY %2")
                                               .arg(q, DbDetail::quote(index)));
                rc = st.step();
                if (rc == SQLITE_ROW) {
                    if (sqlite3_column_type(st.get(), 0) == SQLITE_NULL)
                        empty = true;
                    else
                        bounds.emplace(sqlite3_column_int64(st.get(), 0), sqlite3_column_int64(st.get(), 1));
                }
            }
            if (rc == SQLITE_ROW)
                return;
            from.failed();
        }
    };

    bool complete = true;
    sqlite3_int64 start = kMin;
    for (;;) {
        bool any = false;
        sqlite3_int64 last = start;
        int rc;
        {
            Stmt select(from.connection(), selectSql);
            sqlite3_bind_int64(select.get(), 1, start);
            while ((rc = select.step()) == SQLITE_ROW) {
                any = true;
                last = sqlite3_column_int64(select.get(), 0);
                for (int i = 0; i <= columns.size(); ++i)
                    sqlite3_bind_value(insert.get(), i + 1, sqlite3_column_value(select.get(), i));
                insert.stepOrThrow();
                sqlite3_reset(insert.get());
            }
        }
        if (rc == SQLITE_DONE)
            return complete;
        from.failed();
        complete = false;
        // Look for the first readable start after what was read.
        sqlite3_int64 next = any ? last : start;
        if (next == kMax)
            return false;
        ++next;
        if (!boundsRead)
            readBounds();
        if (empty || (bounds && next > bounds->second))
            return false;
        if (bounds)
            next = std::max(next, bounds->first);
        const sqlite3_int64 ceiling = bounds ? bounds->second : kMax;
        sqlite3_int64 failed = next - 1;
        sqlite3_int64 found = 0;
        bool ok = false;
        for (sqlite3_int64 step = 1;; step *= 2) {
            const sqlite3_int64 x = next > ceiling - (step - 1) ? ceiling : next + (step - 1);
            if (readableFrom(x)) {
                found = x;
                ok = true;
                break;
            }
            failed = x;
            if (x == ceiling || step > kMax / 2)
                break;
        }
        if (!ok)
            return false;
        while (found - failed > 1) {
            const sqlite3_int64 mid = failed + (found - failed) / 2;
            if (readableFrom(mid))
                found = mid;
            else
                failed = mid;
        }
        start = found;
    }
}

// Rebuilds the damaged file, from the copy of it taken by this run, into a new file beside it;
// returns the new file's path.
QString rebuildInto(const QString& damagedCopy, const QString& path, const QString& key, RepairResult& result,
                    std::vector<QString>& temporaries)
{
    DamagedReader damaged(damagedCopy, key);
    QList<SchemaEntry> schema;
    try {
        schema = readSchema(damaged.connection());
    } catch (const LegacyError& e) {
        if (!isDamage(e))
            throw;
        throw LegacyError(ErrorNumbers::Damaged,
                          QStringLiteral("No se ha podido reconstruir la base de datos '%1': no se puede leer la "
                                         "definición de sus tablas.")
                              .arg(path));
    }

    QString tmp;
    {
        const int fd = createTemporary(path, fileMode(path), tmp);
        ::close(fd);
    }
    temporaries.push_back(tmp);
    temporaries.push_back(tmp + QStringLiteral("-journal"));

    Connection fresh;
    fresh.open(tmp, key, OpenMode::Shared, true, false, false);
    fresh.exec(QStringLiteral("BEGIN"));
    bool hasSequence = false;
    for (const SchemaEntry& e : schema) {
        if (e.type == u"table" && !e.name.startsWith(QStringLiteral("sqlite_")))
            fresh.exec(e.sql);
    }
    for (const SchemaEntry& e : schema) {
        if (e.type != u"table")
            continue;
        if (e.name == u"sqlite_sequence")
            hasSequence = true;
        else if (!e.name.startsWith(QStringLiteral("sqlite_")) && !copyRows(damaged, fresh, e.name, indexesOf(schema, e.name)))
            result.tablesWithLostRows << e.name;
    }
    if (hasSequence) {
        // Counter numbers once given are not given again; when the sequence cannot be read, the
        // copied rows have set it.
        try {
            Stmt read(damaged.connection(), QStringLiteral("SELECT name, seq FROM main.sqlite_sequence"));
            Stmt write(fresh, QStringLiteral("UPDATE main.sqlite_sequence SET seq = max(seq, ?2) WHERE name = ?1"));
            while (read.stepOrThrow()) {
                sqlite3_bind_value(write.get(), 1, sqlite3_column_value(read.get(), 0));
                sqlite3_bind_value(write.get(), 2, sqlite3_column_value(read.get(), 1));
                write.stepOrThrow();
                sqlite3_reset(write.get());
            }
        } catch (const LegacyError&) {
        }
    }
    damaged.failed();  // nothing more is read from the copy, which is renamed next
    for (const SchemaEntry& e : schema) {
        if (e.type != u"table" && !e.name.startsWith(QStringLiteral("sqlite_")))
            fresh.exec(e.sql);
    }
    fresh.exec(QStringLiteral("COMMIT"));
    const QStringList findings = integrityFindings(fresh);
    if (!isSound(findings))
        throw LegacyError(ErrorNumbers::Damaged,
                          QStringLiteral("No se ha podido reconstruir la base de datos '%1': %2").arg(path, findings.join(u' ')));
    fresh.close();
    return tmp;
}

void vacuum(Connection& c, const QString& tempFolder)
{
    c.exec(QStringLiteral("PRAGMA temp_store=FILE"));
    if (!tempFolder.isEmpty()) {
        QString folder = tempFolder;
        folder.replace(u'\'', QStringLiteral("''"));
        c.exec(QStringLiteral("PRAGMA temp_store_directory='%1'").arg(folder));
    }
    try {
        c.exec(QStringLiteral("VACUUM"));
    } catch (...) {
        if (!tempFolder.isEmpty()) {
            try {
                c.exec(QStringLiteral("PRAGMA temp_store_directory=''"));
            } catch (...) {
            }
        }
        throw;
    }
    if (!tempFolder.isEmpty())
        c.exec(QStringLiteral("PRAGMA temp_store_directory=''"));
}

}  // namespace

namespace DbRepair {

QString copyPathFor(const QString& path) { return path + QStringLiteral(".CPY"); }

RepairResult repairAndCompact(const QString& path, const QString& key, const RepairOptions& options)
{
    RepairResult result;
    result.path = path;
    result.copyPath = copyPathFor(path);
    const QFileInfo fi(path);
    if (!fi.exists()) {
        if (!fi.absoluteDir().exists())
            throw LegacyError(ErrorNumbers::PathNotFound,
                              QStringLiteral("No se ha encontrado la ruta de acceso '%1'.").arg(fi.absolutePath()));
        throw LegacyError(ErrorNumbers::FileNotFound, QStringLiteral("No se ha encontrado el archivo '%1'.").arg(path));
    }
    if (!fi.isFile())
        throw LegacyError(ErrorNumbers::PathFileAccess, QStringLiteral("Error de acceso a la ruta o al archivo '%1'.").arg(path));
    result.sizeBefore = fi.size();

    std::vector<QString> temporaries;
    try {
        FileLock lock(path);
        auto db = std::make_unique<Connection>();
        db->open(path, key, OpenMode::Exclusive, false, false);

        if (options.progress)
            options.progress(RepairStage::Checking);
        removeLeftovers(path);
        const QString copy = copyThroughConnection(*db, path, temporaries);

        QStringList findings;
        try {
            findings = integrityFindings(*db);
        } catch (const LegacyError& e) {
            if (!isDamage(e))
                throw;
            findings << e.description();
        }
        if (isSound(findings)) {
            renameOver(copy, result.copyPath);
            temporaries.clear();
        } else {
            result.rebuilt = true;
            result.findings = findings;
            // Nothing more is read through the connection that met the damage.
            const QString rebuilt = rebuildInto(copy, path, key, result, temporaries);
            // The damaged file is kept under a name of its own, which no later run replaces: it may
            // hold rows that the rebuilt file lacks. The rebuilt file then takes its name at once.
            result.copyPath = datedCopyPathFor(path, options.stamp.isValid() ? options.stamp
                                                                              : QDateTime::currentDateTime());
            result.rebuiltId = FileUtils::fileIdentity(rebuilt);
            if (options.beforeReplacing)
                options.beforeReplacing(result);
            db->close();
            const auto swap = [&](RepairSwap step, const QString& from, const QString& to) {
                if (options.beforeSwap)
                    options.beforeSwap(step);
                renameOver(from, to);
            };
            swap(RepairSwap::KeepDamaged, copy, result.copyPath);
            swap(RepairSwap::Replace, rebuilt, path);
            temporaries.clear();
            db = std::make_unique<Connection>();
            db->open(path, key, OpenMode::Exclusive, false, false);
        }

        if (options.progress)
            options.progress(RepairStage::Compacting);
        vacuum(*db, options.tempFolder);
        const QStringList after = integrityFindings(*db);
        if (!isSound(after))
            throw LegacyError(ErrorNumbers::Damaged,
                              QStringLiteral("La base de datos '%1' está dañada: %2").arg(path, after.join(u' ')));
        db->close();
        result.sizeAfter = QFileInfo(path).size();
    } catch (const LegacyError& e) {
        for (const QString& t : temporaries)
            removeFile(t);
        throw namingFile(e, path);
    } catch (...) {
        for (const QString& t : temporaries)
            removeFile(t);
        throw;
    }
    return result;
}

}  // namespace DbRepair
