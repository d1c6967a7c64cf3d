#pragma once
// A working folder that nothing may use: for as long as it lives the process works from a fresh
// folder that is read-only and, where the machine has one, on another file system than the temp
// folder (so that a file made there cannot be renamed beside a database: "cross-device link").
// A user whom file modes do not stop (root) cannot write there either: the folder is then removed
// while it is still the working folder. The previous working folder comes back at the end.
//
// Routines whose behaviour must not depend on where the program was started from run their tests
// inside one of these; the suite itself runs from build/, where everything can be written.

#include <QString>
#include <QTemporaryDir>
#include <memory>

class CarpetaTrabajoAjena {
public:
    CarpetaTrabajoAjena();
    ~CarpetaTrabajoAjena();
    CarpetaTrabajoAjena(const CarpetaTrabajoAjena&) = delete;
    CarpetaTrabajoAjena& operator=(const CarpetaTrabajoAjena&) = delete;

    // The folder (it may no longer exist).
    QString ruta() const { return ruta_; }
    // What was written into it ("" when nothing): it must stay empty.
    QString contenido() const;

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString ruta_;
    QString anterior_;
};
