#pragma once
// Hourglass and default pointer for long operations; harmless without a GUI application.

namespace Cursor {
void Espera();   // hourglass
void Normal();   // default arrow (removes every hourglass set before)
}  // namespace Cursor
