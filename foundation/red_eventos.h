#pragma once
// The last net of the event loop (the program's QApplication::notify): an exception that escapes an
// event handler is told through the error window, and the program stays open.

#include <QString>
#include <functional>

class AppState;

namespace RutinasGen {

// Runs `entregar` (the delivery of one event to its handler) and hands any exception that escapes
// the handler to TratarError, with `modulo` the window that got the event. The delivery's answer,
// or false after an exception.
bool EntregarConRed(AppState& app, const QString& modulo, const std::function<bool()>& entregar);

}  // namespace RutinasGen
