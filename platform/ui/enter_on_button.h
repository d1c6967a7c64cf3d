#pragma once
// Enter presses the push button that has the focus, in every window. Most buttons of the windows
// are neither default nor auto-default, so that Enter in a field never presses one by surprise; Qt
// then lets Enter on the focused button itself do nothing (or press the window's default button).
// The programs' application wraps the delivery of every event in an EnterOnButton: a press of Enter
// (or the keypad's Enter, with no other modifier) sent to such a button clicks it once the button's
// own handlers and the widgets between it and its window have let the key through, before the
// window sees it; a held Enter presses it once. A window that takes Enter on its buttons itself
// (the calculator) keeps it; default and auto-default buttons, and Enter in any other widget, go on
// as Qt has them.

class QEvent;
class QKeyEvent;
class QObject;
class QPushButton;

class EnterOnButton {
public:
    // Armed only for a key press of Enter sent to a push button that Enter does not press by itself.
    EnterOnButton(QObject* receiver, QEvent* event);
    ~EnterOnButton();
    EnterOnButton(const EnterOnButton&) = delete;
    EnterOnButton& operator=(const EnterOnButton&) = delete;

    // Enter or the keypad's Enter, without Shift, Ctrl, Alt or Meta.
    static bool isEnter(const QKeyEvent& key);

private:
    class Watcher;
    Watcher* watcher_ = nullptr;
};
