#pragma once
// The windows the launcher window opens that live elsewhere. The program fills them in app/;
// an empty entry tells the user that the option is not available.

#include <functional>

class AppState;
class QWidget;

struct VentanasVro {
    // The repair window of item 5, shown modally over `padre`.
    std::function<void(AppState& app, QWidget* padre)> RepararBD;
};
