#pragma once
// The last net of the event loop (the programs' QApplication::notify): an exception that escapes an
// event handler is told through the error window, and the program stays open.

#include <QSet>
#include <QString>
#include <functional>

class AppState;
class LegacyError;

namespace RutinasGen {

// The net keeps the faults it has told, so that each is told once: the same error (number and
// text) from the same object of the same window coming back, as a repaint that throws on every
// paint does, is not told again.
class RedEventos {
public:
    // Runs `entregar` (the delivery of one event to its handler) and hands any exception that
    // escapes the handler to TratarError, with `ventana` the window that got the event and
    // `objeto` the object inside it. The delivery's answer, or false after an exception.
    bool Entregar(AppState& app, const QString& ventana, const QString& objeto, const std::function<bool()>& entregar);

private:
    void Contar(AppState& app, const LegacyError& error, const QString& ventana, const QString& objeto);

    QSet<QString> contadas_;
};

}  // namespace RutinasGen
