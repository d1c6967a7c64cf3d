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

// Flushes the folder's entries to disk, so that a name just made, renamed or removed in it
// survives a power cut; a folder that cannot be opened is passed over.
void syncFolder(const QString& folder);

// Which file `path` is now (a link followed): its device, inode and, where the file system keeps
// it, its birth time. The same for as long as that file keeps a name, whatever it is renamed to or
// written, and another for a file put in its place. "" when there is none.
QString fileIdentity(const QString& path);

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

// A file that lives only while its writer runs (a temporary, a copy kept until a commit) carries
// in its name the computer and the process that made it, so that what a killed writer left can be
// told from what a writer still running has, even from one of another computer writing into the
// same shared folder. The sweeps below remove only names in exactly that form, of this computer's
// ended processes: a file the program cannot tell it wrote (a user's own of a name alike, one of
// another computer, one of an earlier version) is never removed.

// This computer as those names carry it: sixteen hex digits of a digest of its machine identity,
// unique to it even among machines of one host name; for a machine without one, its host name
// (its first 32 characters: letters, digits and "-", any other character as "_").
QString hostTag();
QString hostTagFor(const QByteArray& machineId, const QString& hostName);

// "<kind>-<host>-<pid>-": the part of such a name that says what it is and whose (this process's
// unless `pid` is given); six letters or digits end the name.
QString ownerTag(const QString& kind, qint64 pid = -1);

// A name beside `target` that no file has now, "<target>.<kind>-<host>-<pid>-XXXXXX", for a file
// that this process makes there and removes or renames before it ends.
QString unusedNameBeside(const QString& target, const QString& kind = QStringLiteral("tmp"));

// A new temporary file next to `target`, open for writing, named
// ".<name>.tmp-<host>-<pid>-XXXXXX"; returns its descriptor (the caller closes it) and puts its
// path in *tempPath. Throws LegacyError.
int createTemporaryNextTo(const QString& target, QString* tempPath);

// Removes from `folder` the files named "<base>.<kind>-<host>-<pid>-XXXXXX" (with a database's
// journal or lock file beside one) of this computer's processes that `processIsGone` says have
// ended, never this process's own. Returns the files removed.
QStringList removeLeftovers(const QString& folder, const QString& base, const QString& kind,
                            const std::function<bool(qint64 pid)>& processIsGone);

// The same for what writers killed before their rename left in `folder`: the temporaries above of
// kind "tmp", of any file. Returns the files removed.
QStringList removeDeadTemporaries(const QString& folder, const std::function<bool(qint64 pid)>& processIsGone);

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
