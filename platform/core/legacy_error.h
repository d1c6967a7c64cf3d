#pragma once
// Failures of the data and file layers carry the legacy error number that callers and the
// central error handler branch on (3260 locked, 3049 damaged, 53 file not found, ...).

#include <QString>
#include <stdexcept>

namespace ErrorNumbers {
constexpr int Overflow = 6;             // desbordamiento: a number that cannot be an amount
constexpr int FileNotFound = 53;        // fichero no encontrado
constexpr int PermissionDenied = 70;    // permiso denegado (file exists but is in use)
constexpr int DiskFull = 61;            // disco lleno
constexpr int PathFileAccess = 75;      // error de acceso a ruta o fichero
constexpr int PathNotFound = 76;        // ruta no encontrada
constexpr int FieldTooSmall = 3163;     // text longer than its field
constexpr int FieldDefinedTwice = 3191;
constexpr int DatabaseExists = 3204;
constexpr int ItemNotFound = 3265;      // no such table, field or index
constexpr int Damaged = 3049;           // damaged database
constexpr int UnrecognizedFormat = 3343;// not a database, or a wrong key
constexpr int Locked = 3260;            // busy or locked by another user
constexpr int NoCurrentRecord = 3021;
constexpr int DuplicateKey = 3022;
constexpr int Generic = 3001;           // any other engine failure (outside the locked and damaged classes)
}  // namespace ErrorNumbers

class LegacyError : public std::runtime_error {
public:
    LegacyError(int number, const QString& description)
        : std::runtime_error(description.toStdString()), number_(number), description_(description) {}
    int number() const { return number_; }
    const QString& description() const { return description_; }

private:
    int number_;
    QString description_;
};
