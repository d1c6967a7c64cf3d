#pragma once
// Repair and compaction of one database file, the one routine behind every repair window and the
// database analysis.
//
// The run holds the file's locks from start to end: our advisory lock ("<file>.lck", so that any
// program of ours that has the file open makes it fail with 3045 "in use") and the engine's
// exclusive lock (a program holding a transaction makes it fail with 3260 "locked"). Under them:
//   1. whatever an interrupted run of this computer left beside the file is removed (its
//      temporaries are named "<file name>.reparacion-<host>-<pid>-XXXXXX", as
//      FileUtils::unusedNameBeside names them, and nothing else is); a hot journal is rolled back
//      by the opening itself;
//   2. the file as it is now is copied to a temporary beside it and flushed, read through the
//      connection's own file handle: opening and closing a second descriptor of the file would
//      drop the locks;
//   3. the integrity check. A sound file's copy is renamed over "<file name>.CPY". A damaged file
//      is rebuilt into a new file beside it from what can still be read (schema, then each
//      table's rows, skipping row ranges that cannot be read), read from that copy through a
//      newly opened connection and a fresh one after every failed read (a connection that met a
//      page it cannot decrypt may fail on every later page), checked, and renamed over the
//      damaged one, whose copy is kept under a dated name of its own that no later run replaces
//      ("<file name>.<yyyyMMdd-HHmmss>.CPY"): it may hold rows the rebuilt file lacks. What the
//      caller keeps of the file as it was (RepairOptions::beforeReplacing) is kept before that
//      rename: once the file is sound, no later run would know it was rebuilt;
//   4. VACUUM in place through the rollback journal, its temporary copy on disk in the given
//      folder, so that other connections see the compacted file;
//   5. the final integrity check.
// Every temporary is made beside the file, whatever the working folder: renamed into place on
// the same file system, and found again by the next run's clean-up. The database file is only
// ever changed atomically: a failure at any step leaves it as it was before that step. A wrong
// key, a file that is not a database and a file in use fail at the opening, before anything is
// written.
//
// Failures are thrown as LegacyError whose description names the file.

#include "platform/core/legacy_error.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

enum class RepairStage {
    Checking,    // the copy is made; the file is checked and, when damaged, rebuilt
    Compacting,  // VACUUM
};

// The renames that put a rebuilt file in place, in their order.
enum class RepairSwap {
    KeepDamaged,  // the copy of the damaged file takes its dated name
    Replace,      // the rebuilt file takes the file's name
};

struct RepairResult {
    QString path;
    QString copyPath;                  // the file as it was before the run: "<file>.CPY", or the
                                       // dated copy of a rebuilt file
    bool rebuilt = false;              // the file was damaged and has been rebuilt
    QStringList findings;              // what the integrity check found in a damaged file
    QStringList tablesWithLostRows;    // tables of a rebuilt file whose rows could not all be read
    QString rebuiltId;                 // the rebuilt file's FileUtils::fileIdentity: the file at
                                       // `path` has it once the rebuilt file has taken its name
    std::int64_t sizeBefore = 0;
    std::int64_t sizeAfter = 0;
};

struct RepairOptions {
    // The private temp folder, where VACUUM keeps its temporary copy of the database; "" leaves
    // it to the engine's default.
    QString tempFolder;
    // Told when each stage starts (for the windows' progress texts).
    std::function<void(RepairStage)> progress;
    // The date and time in the name of a rebuilt file's original; invalid: now.
    QDateTime stamp;
    // Called when a damaged file's rebuild has passed its check, before the rebuilt file takes the
    // file's name, so that a run killed at any later point has already done it; it gets the result
    // as the run will return it (the dated copy's name, the tables that lost rows). A failure it
    // throws stops the run with the file as it was.
    std::function<void(const RepairResult&)> beforeReplacing;
    // Told before each rename of that swap, so that a test can stop or fail the run there as a kill
    // or a failed rename would.
    std::function<void(RepairSwap)> beforeSwap;
};


namespace DbRepair {

// "<file>.CPY" beside the file, keeping the file name's case.
QString copyPathFor(const QString& path);

RepairResult repairAndCompact(const QString& path, const QString& key, const RepairOptions& options = {});

}  // namespace DbRepair
