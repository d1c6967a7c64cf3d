#pragma once
// The application of the programs, with the last net of the event loop: an exception that escapes
// an event handler is told through the error window (RutinasGen::RedEventos) instead of ending the
// program with the user's unsaved work. It also lets Enter press the focused button of every window
// (platform/ui/enter_on_button.h).

#include "foundation/red_eventos.h"

#include <QApplication>

class AppState;

class AplicacionConRed : public QApplication {
public:
    using QApplication::QApplication;

    // The program whose error window tells the faults; none (the start, the end) lets an exception
    // go on as Qt's own application would.
    void FijarApp(AppState* app) { app_ = app; }

    bool notify(QObject* receptor, QEvent* evento) override;

private:
    AppState* app_ = nullptr;
    RutinasGen::RedEventos red_;
};
