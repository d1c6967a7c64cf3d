/*
 * Reads and edits INI files line by line, keeping every line it does not change exactly as it was:
 * comments, blank lines, each line's own break and a leading byte-order mark. load decodes the
 * file and splits it into classified Line records; findSection, sectionEnd and findKey locate
 * names ignoring case and take the first match. Every write goes through rewrite, which takes an
 * exclusive lock on the folder, reloads the file, applies the edit and saves it through
 * FileUtils::writeAtomically, so writers in one folder apply their changes one after another.
 * Readers take no lock and read whatever file is in place at that moment.
 */
#include "platform/core/ini_file.h"

#include "platform/core/file_utils.h"
#include "platform/core/legacy_error.h"
#include "platform/core/text_codec.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// One physical line: its text and the line break that ended it ("" for a last line without one).
struct Line {
    // Other is text that is none of the kinds that follow, such as a line without "=" outside
    // brackets; it is kept but never read.
    enum Kind { Other, Blank, Comment, Section, Key };
    QString text;
    QString eol;
    Kind kind = Other;
    QString name;   // section name or key name
    // An index into the full text, leading byte-order marks included, so the value can be read or
    // replaced without reclassifying the line.
    qsizetype valueAt = 0;  // Key: index in text just after "="
};

struct Document {
    QList<Line> lines;
    // The break used for lines that this code adds: that of the file's first line, or CRLF when
    // the file has no line break at all.
    QString eol = QStringLiteral("\r\n");
    bool bom = false;
};

Line classify(QString text, QString eol)
{
    Line l;
    l.text = std::move(text);
    l.eol = std::move(eol);
    // A byte-order mark left at the start of a line (a file saved with two) is kept in the text,
    // so the line is written back as it was, but does not hide what the line is.
    qsizetype marks = 0;
    while (marks < l.text.size() && l.text[marks] == QChar(0xFEFF))
        ++marks;
    const QString t = l.text.mid(marks).trimmed();
    if (t.isEmpty()) {
        l.kind = Line::Blank;
    } else if (t.startsWith(QLatin1Char(';'))) {
        l.kind = Line::Comment;
    } else if (t.startsWith(QLatin1Char('['))) {
        l.kind = Line::Section;
        qsizetype close = t.lastIndexOf(QLatin1Char(']'));
        // The name lies between "[" and the last "]", trimmed: "[ Main ] ; x" gives "Main", and
        // "[Main" with no "]" also gives "Main".
        l.name = (close > 0 ? t.mid(1, close - 1) : t.mid(1)).trimmed();
    } else {
        // The first "=" splits the line, so "a = b=c" has key "a" and value "b=c".
        qsizetype eq = l.text.indexOf(QLatin1Char('='), marks);
        if (eq >= 0) {
            l.kind = Line::Key;
            l.name = l.text.mid(marks, eq - marks).trimmed();
            l.valueAt = eq + 1;
        }
    }
    return l;
}

QString valueOf(const Line& l)
{
    QString v = l.text.mid(l.valueAt).trimmed();
    // Quotes are removed only when the same quote opens and closes: "abc" in double quotes gives
    // abc, while 'abc" and a lone quote stay as they are.
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\''))
        && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Reads and splits the file. A missing file is an empty document; any other read failure is
// reported through *error (and the document is empty too).
Document load(const QString& path, QString* error = nullptr)
{
    Document doc;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (f.exists() && error)
            *error = FileUtils::describeLegacyNumber(ErrorNumbers::PermissionDenied)
                     + QStringLiteral(": ") + path;
        return doc;
    }
    const QByteArray bytes = f.readAll();
    // Recorded so that save can put the mark back.
    doc.bom = bytes.startsWith("\xEF\xBB\xBF");
    const QString text = TextCodec::decodeUtf8OrWindows1252(bytes);

    int firstBreak = text.indexOf(QLatin1Char('\n'));
    if (firstBreak >= 0)
        doc.eol = (firstBreak > 0 && text.at(firstBreak - 1) == QLatin1Char('\r'))
                      ? QStringLiteral("\r\n")
                      : QStringLiteral("\n");

    // Each line keeps its own break, "\r\n" or "\n", so a file with mixed breaks is written back
    // as read; a file ending in a break yields no empty last line, and a final text without a
    // break gets an empty eol.
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype nl = text.indexOf(QLatin1Char('\n'), start);
        if (nl < 0) {
            doc.lines.append(classify(text.mid(start), QString()));
            break;
        }
        qsizetype end = nl;
        if (end > start && text.at(end - 1) == QLatin1Char('\r'))
            --end;
        doc.lines.append(classify(text.mid(start, end - start), text.mid(end, nl + 1 - end)));
        start = nl + 1;
    }
    return doc;
}

// Index of the first section header of that name, or -1.
int findSection(const Document& doc, const QString& section)
{
    // Only the first header of a name counts; keys under a later header of the same name are never
    // read or written by name.
    for (int i = 0; i < doc.lines.size(); ++i) {
        if (doc.lines[i].kind == Line::Section && sameName(doc.lines[i].name, section))
            return i;
    }
    return -1;
}

// Index one past the last line of the section that starts at header index `at`.
int sectionEnd(const Document& doc, int at)
{
    // Lines before the first header belong to no section, so no key lookup ever reaches them.
    int i = at + 1;
    while (i < doc.lines.size() && doc.lines[i].kind != Line::Section)
        ++i;
    return i;
}

int findKey(const Document& doc, int header, const QString& key)
{
    if (header < 0)
        return -1;
    const int end = sectionEnd(doc, header);
    for (int i = header + 1; i < end; ++i) {
        if (doc.lines[i].kind == Line::Key && sameName(doc.lines[i].name, key))
            return i;
    }
    return -1;
}

bool hasLineBreak(const QString& s)
{
    // A value or name with a line break would read back as two lines on the next load.
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

// Serialises writers of the same folder (both programs of the suite write VRO.INI). The lock is on
// the folder itself: the file is replaced by a rename, so a lock on it would not hold.
class FolderLock {
public:
    // flock is retried only when a signal interrupted it; the lock lasts until the descriptor is
    // closed in the destructor.
    explicit FolderLock(const QString& folder)
        : fd_(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (fd_ >= 0) {
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~FolderLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_;
};

// Writes the document back in place of the file.
bool save(const QString& path, const Document& doc, QString* error)
{
    // Lines are joined with their own breaks and always encoded as UTF-8, whatever encoding the
    // file was read in; a failure comes back as the LegacyError text in *error.
    QString text;
    for (const Line& l : doc.lines)
        text += l.text + l.eol;
    QByteArray bytes = text.toUtf8();
    if (doc.bom)
        bytes.prepend("\xEF\xBB\xBF");
    try {
        FileUtils::writeAtomically(path, bytes);
    } catch (const LegacyError& e) {
        *error = e.description();
        return false;
    }
    return true;
}

// Reads the file, lets `change` edit it and writes it back when `change` says so, all under the
// folder's lock so that no other writer's change is lost in between.
template <class Change>
bool rewrite(const QString& path, QString& error, Change change)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    // The lock is on the file's folder: the part up to and including the last "/", or "." for a
    // bare name.
    FolderLock lock(slash < 0 ? QStringLiteral(".") : path.left(slash + 1));

    QString readError;
    // The file is read only after the lock is held, so the edit applies to the latest content. A
    // missing file loads as empty, so a write creates it; an unreadable existing one stops the
    // edit.
    Document doc = load(path, &readError);
    if (!readError.isEmpty()) {
        error = readError;
        return false;
    }
    // A change that returns false had nothing to edit, so the file is not written and the call
    // still succeeds.
    if (!change(doc))
        return true;
    return save(path, doc, &error);
}

}  // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {}

QString IniFile::read(const QString& section, const QString& key, int maxChars) const
{
    // maxChars counts a terminator like a C buffer size, so below 2 there is room for no
    // character; an empty key matches nothing.
    if (maxChars < 2 || key.trimmed().isEmpty())
        return {};
    const Document doc = load(path_);
    const int at = findKey(doc, findSection(doc, section.trimmed()), key.trimmed());
    if (at < 0)
        return {};
    return clip(valueOf(doc.lines[at]), maxChars);
}

// Keeps at most maxChars - 1 UTF-16 units, stepping back one when the cut would split a surrogate
// pair, then drops trailing whitespace. For example, maxChars 4 on "ab c d" keeps "ab " and
// returns "ab".
QString IniFile::clip(QString value, int maxChars)
{
    if (maxChars < 2)
        return {};
    if (value.size() > maxChars - 1) {
        qsizetype n = maxChars - 1;
        if (value.at(n - 1).isHighSurrogate())
            --n;
        value.truncate(n);
    }
    qsizetype n = value.size();
    while (n > 0 && value.at(n - 1).isSpace())
        --n;
    value.truncate(n);
    return value;
}

QList<std::pair<QString, QString>> IniFile::readSection(const QString& section) const
{
    QList<std::pair<QString, QString>> out;
    const Document doc = load(path_);
    const int header = findSection(doc, section.trimmed());
    if (header < 0)
        return out;
    const int end = sectionEnd(doc, header);
    // Every key line of the first section of that name, in file order; a key written twice is
    // listed twice.
    for (int i = header + 1; i < end; ++i) {
        if (doc.lines[i].kind == Line::Key)
            out.append({doc.lines[i].name, valueOf(doc.lines[i])});
    }
    return out;
}

// Keys before the first header are skipped. A section whose header appears twice appears twice
// here, unlike sections(), which lists each name once, ignoring case, in its first spelling.
QList<std::pair<QString, QList<std::pair<QString, QString>>>> IniFile::readAll() const
{
    QList<std::pair<QString, QList<std::pair<QString, QString>>>> out;
    const Document doc = load(path_);
    for (const Line& l : doc.lines) {
        if (l.kind == Line::Section)
            out.append({l.name, {}});
        else if (l.kind == Line::Key && !out.isEmpty())
            out.last().second.append({l.name, valueOf(l)});
    }
    return out;
}

QStringList IniFile::sections() const
{
    QStringList out;
    const Document doc = load(path_);
    for (const Line& l : doc.lines) {
        if (l.kind == Line::Section && !out.contains(l.name, Qt::CaseInsensitive))
            out.append(l.name);
    }
    return out;
}

bool IniFile::write(const QString& section, const QString& key, const QString& value)
{
    error_.clear();
    const QString sec = section.trimmed();
    const QString k = key.trimmed();
    const QString v = value.trimmed();
    // Rejects what would not read back as the same section, key and value: a "]" in a section ends
    // its name early, an "=" in a key moves the split, and a key starting with ";" or "[" would
    // read as a comment or a header. The value is trimmed because valueOf trims it on reading.
    if (sec.isEmpty() || k.isEmpty() || hasLineBreak(sec) || hasLineBreak(k) || hasLineBreak(v)
        || sec.contains(QLatin1Char(']')) || k.contains(QLatin1Char('='))
        || k.startsWith(QLatin1Char(';')) || k.startsWith(QLatin1Char('['))) {
        error_ = QStringLiteral("Nombre o valor no válido para el fichero %1").arg(path_);
        return false;
    }

    return rewrite(path_, error_, [&](Document& doc) {
        const int header = findSection(doc, sec);
        const int at = findKey(doc, header, k);
        if (at >= 0) {
            Line& l = doc.lines[at];
            // An existing key keeps its text up to "=" and the spaces or tabs after it, so "Name =
            // old" becomes "Name = new"; for an empty value those spaces are dropped, leaving
            // "Name =".
            QString prefix = l.text.left(l.valueAt);
            qsizetype p = l.valueAt;
            while (p < l.text.size() && (l.text.at(p) == QLatin1Char(' ') || l.text.at(p) == QLatin1Char('\t')))
                prefix += l.text.at(p++);
            if (v.isEmpty())
                prefix = l.text.left(l.valueAt);
            l.text = prefix + v;
        } else if (header >= 0) {
            // The new key goes after the section's last line that is neither blank nor a comment,
            // so blank lines and comments trailing the section, such as the gap before the next
            // header, stay after it.
            int last = header;
            const int end = sectionEnd(doc, header);
            for (int i = header + 1; i < end; ++i) {
                if (doc.lines[i].kind != Line::Blank && doc.lines[i].kind != Line::Comment)
                    last = i;
            }
            // A last line without a break gets one; otherwise the new key would be joined onto it.
            if (doc.lines[last].eol.isEmpty())
                doc.lines[last].eol = doc.eol;
            doc.lines.insert(last + 1, classify(k + QLatin1Char('=') + v, doc.eol));
        } else {
            // A new section goes at the end, separated by one blank line unless the file already
            // ends with one.
            if (!doc.lines.isEmpty()) {
                if (doc.lines.last().eol.isEmpty())
                    doc.lines.last().eol = doc.eol;
                if (doc.lines.last().kind != Line::Blank)
                    doc.lines.append(classify(QString(), doc.eol));
            }
            doc.lines.append(classify(QLatin1Char('[') + sec + QLatin1Char(']'), doc.eol));
            doc.lines.append(classify(k + QLatin1Char('=') + v, doc.eol));
        }
        return true;
    });
}

bool IniFile::remove(const QString& section, const QString& key)
{
    error_.clear();
    return rewrite(path_, error_, [&](Document& doc) {
        const int header = findSection(doc, section.trimmed());
        bool removed = false;
        // The search is repeated after each removal because indices shift; every line of that key
        // in the first section of that name goes. When nothing matched, the file is left untouched
        // and the call still returns true.
        for (int at = findKey(doc, header, key.trimmed()); at >= 0; at = findKey(doc, header, key.trimmed())) {
            doc.lines.removeAt(at);
            removed = true;
        }
        return removed;
    });
}
