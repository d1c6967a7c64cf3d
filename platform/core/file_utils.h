#pragma once
// File helpers shared by the INI layer, the start-up, the backup and the copy routines: lookup of a
// file whatever the case of its name, copies and writes that never leave a half-written file under
// the final name, and the mapping of system failures to the legacy error numbers.

#include "platform/core/legacy_error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <system_error>

namespace FileUtils {

// Appends "/" to a folder text that lacks it; an empty text stays empty.
QString withFinalSlash(const QString& folder);

// The existing entry of `folder` whose name equals `name` ignoring case (the exact spelling wins,
// then the first in name order); an empty string when there is none. `folder` may lack its "/".
QString findIgnoringCase(const QString& folder, const QString& name);

// The path of an existing file named like the last part of `path` ignoring case, in the folder that
// `path` names; when there is none, `path` as given (a new file gets the spelling asked for).
QString resolveIgnoringCase(const QString& path);

// The modification time a copy gets: the time it is made, or the source's.
enum class CopyTime { Now, Source };

// Copies `source` onto `target` through a temporary file in the target's folder, flushed to disk
// and renamed into place: a failed copy leaves any earlier target untouched. The copy gets the
// source's permission bits, and its modification time as `time` says before it takes its name.
// Throws LegacyError (53, 61, 70, 75 or 76).
void copyAtomically(const QString& source, const QString& target, CopyTime time = CopyTime::Now);

// Writes `data` as the whole content of `path` in the same way. An existing file keeps its
// permission bits; a symbolic link is followed. Throws LegacyError (61, 70, 75 or 76).
void writeAtomically(const QString& path, const QByteArray& data);

// Removes the files of `folder` named "<prefix><pid>.XXXXXX" (six letters or digits) whose process
// `processIsGone` says has ended, never this process's own. Returns the files removed.
QStringList removeLeftovers(const QString& folder, const QString& prefix,
                            const std::function<bool(qint64 pid)>& processIsGone);

// Removes what copies and writes onto `target` (the two above) left beside it when their process
// was killed before the rename: the temporaries of processes that `processIsGone` says have ended,
// never this process's own. Returns the files removed.
QStringList removeLeftoverTemporaries(const QString& target, const std::function<bool(qint64 pid)>& processIsGone);

// Legacy number for a failed system call on `path`: 53 file not found, 76 path not found,
// 70 permission denied, 61 disk full (no space or quota left), 75 any other path or file access
// error.
int legacyNumberForErrno(int err, const QString& path);
int legacyNumberFor(const std::error_code& ec, const QString& path);

// The exception for a failed system call, with the legacy number and its Spanish text.
LegacyError errorForErrno(int err, const QString& path);
LegacyError errorFor(const std::error_code& ec, const QString& path);

// The Spanish description of a legacy file error number.
QString describeLegacyNumber(int number);

}  // namespace FileUtils
