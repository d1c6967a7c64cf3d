#pragma once
// The last net of the event loop (the programs' QApplication::notify): an exception that escapes an
// event handler is told through the error window, and the program stays open.

#include <QSet>
#include <QString>
#include <functional>

class AppState;
class LegacyError;

namespace RutinasGen {

// The net keeps the faults it has told since the user's last action, so that a fault that comes
// back with nothing done by the user (a repaint that throws on every paint) is told once: the same
// error (number and text) from the same object of the same window. A new key or click forgets
// them: a save that fails again on the next click is told again, not taken for done.
class RedEventos {
public:
    // The user pressed a key or a mouse button. What the user does in the error window while a
    // fault is told is no new action: the window behind it throwing again on its repaint stays
    // untold.
    void AccionDelUsuario();

    // Runs `entregar` (the delivery of one event to its handler) and hands any exception that
    // escapes the handler to TratarError, with `ventana` the window that got the event and
    // `objeto` the object inside it. The delivery's answer, or false after an exception.
    bool Entregar(AppState& app, const QString& ventana, const QString& objeto, const std::function<bool()>& entregar);

private:
    void Contar(AppState& app, const LegacyError& error, const QString& ventana, const QString& objeto);

    QSet<QString> contadas_;
    int contando_ = 0;  // error windows open
};

}  // namespace RutinasGen
