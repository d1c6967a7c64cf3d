#pragma once
// Hourglass and default pointer for long operations; harmless without a GUI application.

namespace Cursor {
void Espera();   // hourglass
void Normal();   // default arrow (removes every hourglass set before)
}  // namespace Cursor

// The hourglass for the life of a routine: every way out (return, exception) puts the default
// pointer back.
//     CursorEspera reloj;
class CursorEspera {
public:
    CursorEspera() { Cursor::Espera(); }
    ~CursorEspera() { Cursor::Normal(); }
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;
};
