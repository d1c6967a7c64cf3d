#pragma once
// The check that the suite's database engine works on this machine, run before a program of the
// suite is started: a database keyed with the database password is created in the private temp
// folder, a row is written, the file is opened again with the key, the row read back and the
// cipher asked for its version. The file is removed in every case. The folder is tried first with
// a plain file: what keeps the folder from taking the file (a full disk, a read-only folder, a
// folder of another user) is the folder's fault, not the engine's, and is told as such.

#include <QString>
#include <functional>

class AppState;

namespace VroInicio {

inline const QString FalloCrearBD = QStringLiteral("No se puede trabajar con bases de datos.");
inline const QString FalloAbrirBD = QStringLiteral("No se puede realizar un 'ConnectionString'.");

// The file name of the check database inside the private temp folder.
inline const QString FicheroComprobacion = QStringLiteral("vro.mdb");

struct ComprobacionBD {
    enum class Causa {
        Ninguna,  // the engine works
        Carpeta,  // the temp folder cannot take the check's file
        Motor,    // the engine itself failed
    };
    Causa causa = Causa::Ninguna;
    // Carpeta: what is wrong, naming the folder and the system's reason; Motor: the failure text
    // of the step that failed.
    QString texto;
};

ComprobacionBD ComprobarMotorBD(const QString& carpetaTemporal, const QString& clave);
// The same in the private temp folder with the configured database password.
ComprobacionBD ComprobarMotorBD(const AppState& app);

// The check as the launcher window runs it (tests put a stub in its place).
using ComprobacionMotor = std::function<ComprobacionBD(const AppState&)>;

}  // namespace VroInicio
