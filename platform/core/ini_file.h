#pragma once
// An INI file with the system profile semantics the programs were written against: section and key
// names ignore case, a missing file, section or key reads as "", values lose their surrounding
// blanks (and one pair of enclosing quotes), and a write changes only the line of its key.
//
// The file is read again on every call, because both programs of the suite write the same file.
// It is read as UTF-8, or as Windows-1252 when it is not valid UTF-8, and written as UTF-8 with the
// file's own line endings (CR LF for a new file) through a temporary file renamed into place.

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

class IniFile {
public:
    explicit IniFile(QString path);

    const QString& path() const { return path_; }

    // The value cut to maxChars - 1 characters (the caller's buffer holds the terminator), then
    // right-trimmed. "" when the file, section or key is missing or maxChars < 2. When a section
    // or key appears twice, the first one counts.
    QString read(const QString& section, const QString& key, int maxChars) const;

    // Stores the trimmed value under the key: the first matching key line is replaced in place, a
    // new key goes at the end of its section and a new section at the end of the file; every
    // other line stays as it was. The folder must exist. False, with errorString(), when the file
    // cannot be written or a name or the value holds a line break (or a key holds "=", a section
    // "]"), which would change the file's structure.
    bool write(const QString& section, const QString& key, const QString& value);

    // Removes the key's line (each, when the key appears twice in its section), writing the file in
    // the same way; a missing file, section or key is no failure. False, with errorString(), when
    // the file cannot be read or written.
    bool remove(const QString& section, const QString& key);

    // The keys of a section with their values, in file order; empty when the section is missing.
    QList<std::pair<QString, QString>> readSection(const QString& section) const;

    // Every section with its keys and values, in file order, from one reading of the file; a
    // section or key that appears twice is listed twice (read() takes the first).
    QList<std::pair<QString, QList<std::pair<QString, QString>>>> readAll() const;

    // The section names in file order, each once (as first spelled).
    QStringList sections() const;

    const QString& errorString() const { return error_; }

    // A value as read() gives it for a buffer of maxChars: cut to maxChars - 1 characters, one
    // fewer when the cut would split a surrogate pair, then right-trimmed; "" when maxChars < 2.
    // For readers that take the file's values some other way and must cut them alike.
    static QString clip(QString value, int maxChars);

private:
    QString path_;
    QString error_;
};
