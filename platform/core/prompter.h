#pragma once
// The one layer through which every message box, question, error report and modal window is
// shown. The program uses QtPrompter (foundation/ui); tests install a scripted prompter that answers
// from a queue and records what was shown, so that no test ever blocks on a dialog.
//
// Routines (core code) ask questions and report errors; only the ui layer runs windows (`exec`):
// core code cannot build a QDialog, since no core target links Qt Widgets.

#include <QString>

class QDialog;

enum class MsgIcon { None, Information, Question, Exclamation, Critical };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MsgAnswer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct MsgRequest {
    QString text;
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::Information;
    QString title = QStringLiteral("Información");
    int defaultButton = 0;  // 0 = first button, 1 = second, 2 = third
};

// An unexpected error, as the error report window shows it.
struct ErrorReport {
    QString application;  // "QOX23 - Versión 1.00"
    QString module;
    QString routine;
    int number = 0;
    QString description;  // "Fichero: <file>\n" first when a file is named
};

class Prompter {
public:
    virtual ~Prompter() = default;

    // Shows a message box and returns the button pressed.
    virtual MsgAnswer ask(const MsgRequest& request) = 0;

    // Shows the error report window for an unexpected error (the user may mail it to the maker).
    virtual void reportError(const ErrorReport& report) = 0;

    // Runs a window modally (QDialog::exec in the program) and returns its result code. Windows
    // are recognised by their objectName, which is the window's name ("PresentarError").
    virtual int exec(QDialog& dialog) = 0;

    virtual void beep() {}

    // Convenience forms.
    void info(const QString& text, const QString& title = QStringLiteral("Información"))
    {
        ask({text, MsgButtons::Ok, MsgIcon::Information, title});
    }
    bool yesNo(const QString& text, MsgIcon icon = MsgIcon::Question,
               const QString& title = QStringLiteral("Información"), int defaultButton = 0)
    {
        return ask({text, MsgButtons::YesNo, icon, title, defaultButton}) == MsgAnswer::Yes;
    }
};
