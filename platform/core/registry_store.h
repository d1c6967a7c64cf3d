#pragma once
// The registry values of the programs, kept in one settings file (`registry.ini` in the
// Windows-folder stand-in). A key is a section named by its hive and path
// ("[HKEY_CURRENT_USER\Software\PDFPrint]"); a value is a line "Name=type:data" with the types
// "sz:" (text, written in quotes so its blanks stay), "dword:" (32-bit number, eight hex digits)
// and "hex:" (bytes, two hex digits each, comma-separated). A line without a known type is text.
// Key and value names ignore case. Writing a value never creates its key: only createKey does.
//
// Results are the system's codes: 0 done, 2 key or value not found, 5 the file cannot be
// written, 87 a value that the file cannot hold (a text with a line break).

#include "platform/core/locations.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class RegistryStore {
public:
    enum class Hive { CurrentUser, LocalMachine };
    // Value types, with the system's numbers.
    enum Type : quint32 { None = 0, String = 1, Binary = 3, DWord = 4 };
    struct Value {
        quint32 type = None;
        QString text;         // String
        quint32 number = 0;   // DWord
        QByteArray bytes;     // Binary
        static Value ofText(const QString& t) { Value v; v.type = String; v.text = t; return v; }
        static Value ofNumber(quint32 n) { Value v; v.type = DWord; v.number = n; return v; }
    };
    static constexpr long Success = 0;
    static constexpr long NotFound = 2;
    static constexpr long AccessDenied = 5;
    static constexpr long InvalidParameter = 87;

    explicit RegistryStore(QString path);
    // registry.ini in the Windows-folder stand-in.
    static RegistryStore of(const Locations& locations);

    const QString& path() const { return path_; }

    bool keyExists(Hive hive, const QString& key) const;
    // Creates the key (and the file) when missing.
    long createKey(Hive hive, const QString& key);
    // NotFound, `out` untouched, when the key or the value is missing.
    long queryValue(Hive hive, const QString& key, const QString& name, Value& out) const;
    // NotFound when the key is missing (it is not created).
    long setValue(Hive hive, const QString& key, const QString& name, const Value& value);

private:
    static QString sectionOf(Hive hive, const QString& key);
    QString path_;
};
