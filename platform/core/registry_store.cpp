/*
 * Maps registry keys and values onto the sections and typed lines of one INI file, reading and
 * writing values through IniFile. Each call opens the file afresh, so nothing is cached between
 * calls. Every method derives the section name through sectionOf, so a lookup matches the header
 * that createKey wrote. createKey appends a bare header to the file's bytes, because an IniFile
 * write always stores a key. setValue encodes a value as sz:, dword: or hex: text, and queryValue
 * decodes it back.
 */
#include "platform/core/registry_store.h"

#include "platform/core/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

RegistryStore::RegistryStore(QString path) : path_(std::move(path)) {}

RegistryStore RegistryStore::of(const Locations& locations)
{
    return RegistryStore(locations.resolve(QStringLiteral("registry.ini")));
}

// Normalises the key so that different spellings meet in one section: blanks are trimmed, "/"
// becomes "\", and leading and trailing backslashes are dropped. E.g. CurrentUser with "
// /Software/PDFPrint/ " gives HKEY_CURRENT_USER\Software\PDFPrint; an empty key gives the hive
// root alone.
QString RegistryStore::sectionOf(Hive hive, const QString& key)
{
    QString k = key.trimmed();
    k.replace(QLatin1Char('/'), QLatin1Char('\\'));
    while (k.startsWith(QLatin1Char('\\')))
        k.remove(0, 1);
    while (k.endsWith(QLatin1Char('\\')))
        k.chop(1);
    const QString root = hive == Hive::CurrentUser ? QStringLiteral("HKEY_CURRENT_USER")
                                                   : QStringLiteral("HKEY_LOCAL_MACHINE");
    return k.isEmpty() ? root : root + QLatin1Char('\\') + k;
}

bool RegistryStore::keyExists(Hive hive, const QString& key) const
{
    const QString section = sectionOf(hive, key);
    // Compared without case, so a key created as "software" is found as "Software".
    for (const QString& s : IniFile(path_).sections())
        if (s.compare(section, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

long RegistryStore::createKey(Hive hive, const QString& key)
{
    if (keyExists(hive, key))
        return Success;
    const QString section = sectionOf(hive, key);
    // A "]" or a line break would end the header early or split it across lines, so such keys are
    // refused before the file is touched.
    if (section.contains(QLatin1Char(']')) || section.contains(QLatin1Char('\n')) ||
        section.contains(QLatin1Char('\r')))
        return InvalidParameter;
    QByteArray bytes;
    QFile in(path_);
    if (in.exists()) {
        if (!in.open(QIODevice::ReadOnly))
            return AccessDenied;
        bytes = in.readAll();
        in.close();
        // A last line without its line end gets CR LF, so the new header starts on a line of its
        // own.
        if (!bytes.isEmpty() && !bytes.endsWith('\n'))
            bytes += "\r\n";
    }
    // The existing bytes stay as they were and only the header is appended; QSaveFile leaves the
    // old file in place when the write or the commit fails.
    bytes += "[" + section.toUtf8() + "]\r\n";
    // The folder is created here, whereas IniFile::write requires it to exist.
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QSaveFile out(path_);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return AccessDenied;
    return Success;
}

long RegistryStore::queryValue(Hive hive, const QString& key, const QString& name, Value& out) const
{
    const QString section = sectionOf(hive, key);
    const IniFile ini(path_);
    bool keyFound = false;
    // Checked first because readSection returns an empty list both for an empty section and for a
    // missing one, and only the missing one is NotFound.
    for (const QString& s : ini.sections())
        keyFound = keyFound || s.compare(section, Qt::CaseInsensitive) == 0;
    if (!keyFound)
        return NotFound;
    // The first line whose name matches, ignoring case, wins; the type prefixes are also matched
    // without case.
    for (const auto& [k, raw] : ini.readSection(section)) {
        if (k.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        Value v;
        if (raw.startsWith(QLatin1String("sz:"), Qt::CaseInsensitive)) {
            v = Value::ofText(raw.mid(3));
        } else if (raw.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
            bool ok = false;
            // Read as hex with surrounding blanks ignored: "dword:0000001f" gives 31. A non-hex
            // value, or one above 32 bits, makes the whole query InvalidParameter rather than
            // NotFound.
            const quint32 n = raw.mid(6).trimmed().toUInt(&ok, 16);
            if (!ok)
                return InvalidParameter;
            v = Value::ofNumber(n);
        } else if (raw.startsWith(QLatin1String("hex:"), Qt::CaseInsensitive)) {
            v.type = Binary;
            // Commas are removed and the rest is read as pairs of hex digits: "hex:0a,ff" gives
            // the bytes 0x0A 0xFF.
            v.bytes = QByteArray::fromHex(raw.mid(4).remove(QLatin1Char(',')).toLatin1());
        } else {
            // A line with no known prefix is taken whole as text.
            v = Value::ofText(raw);
        }
        out = v;
        return Success;
    }
    return NotFound;
}

long RegistryStore::setValue(Hive hive, const QString& key, const QString& name, const Value& value)
{
    // setValue never creates the key; only createKey does.
    if (!keyExists(hive, key))
        return NotFound;
    QString raw;
    switch (value.type) {
    case String:
        // A line break would end the value's line in the file, so such text is refused.
        if (value.text.contains(QLatin1Char('\n')) || value.text.contains(QLatin1Char('\r')))
            return InvalidParameter;
        // In quotes, so that blanks at either end are kept.
        raw = QStringLiteral("\"sz:%1\"").arg(value.text);
        break;
    case DWord:
        // Eight lowercase hex digits, zero-padded: 31 becomes dword:0000001f, which queryValue
        // reads back.
        raw = QStringLiteral("dword:%1").arg(value.number, 8, 16, QLatin1Char('0'));
        break;
    case Binary: {
        QStringList hex;
        // The cast to unsigned makes a byte 0xFF come out as "ff" rather than as a negative
        // number.
        for (char b : value.bytes)
            hex << QString::number(static_cast<unsigned char>(b), 16).rightJustified(2, QLatin1Char('0'));
        raw = QStringLiteral("hex:") + hex.join(QLatin1Char(','));
        break;
    }
    default:
        return InvalidParameter;
    }
    IniFile ini(path_);
    // IniFile::write gives no code, so the result is taken from the name: an "=" or a line feed in
    // it means the name cannot be stored; any other failure counts as the file not being writable.
    if (!ini.write(sectionOf(hive, key), name, raw))
        return name.contains(QLatin1Char('=')) || name.contains(QLatin1Char('\n')) ? InvalidParameter
                                                                                      : AccessDenied;
    return Success;
}
