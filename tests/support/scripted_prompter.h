#pragma once
// A prompter that answers from a script. Each expected message gives a fragment of its text (and,
// when it matters, of its title) and the answer. A message that does not match the next entry,
// or that comes when the script is empty, fails the test and prints what was shown; it is then
// answered with the first button so the code under test goes on without blocking.
// Modal windows are handled by callbacks registered by window name (objectName); a window shown
// without one fails the test and is rejected.

#include "platform/core/prompter.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <map>
#include <vector>

class ScriptedPrompter : public Prompter {
public:
    struct Expect {
        QString textFragment;
        MsgAnswer answer = MsgAnswer::Ok;
        QString titleFragment;  // empty: any title
    };
    struct Shown {
        MsgRequest request;
        MsgAnswer answer;
    };

    ScriptedPrompter& expect(const QString& fragment, MsgAnswer answer = MsgAnswer::Ok,
                             const QString& title = {});
    // Registers what happens when the window named `name` is shown modally; the callback gets the
    // dialog (to fill fields, press buttons) and returns the result code that exec returns.
    ScriptedPrompter& onDialog(const QString& name, std::function<int(QDialog&)> callback);

    // Lets the code under test report unexpected errors; each report is kept in errorReports().
    ScriptedPrompter& allowErrorReports();
    // Runs when an error is reported (after it is recorded); lets a test act while the code under
    // test waits on the report, as it would on the error window.
    std::function<void(const ErrorReport&)> onErrorReport;

    // Runs when a message is shown, before it is answered; lets a test do what the message box
    // does to the window behind it (take the focus).
    std::function<void(const MsgRequest&)> onMessage;

    MsgAnswer ask(const MsgRequest& request) override;
    void reportError(const ErrorReport& report) override;
    int exec(QDialog& dialog) override;
    void beep() override { ++beeps; }

    bool allAnswered() const { return script_.empty(); }
    const std::vector<Shown>& shown() const { return shown_; }
    QStringList dialogsShown() const { return dialogs_; }
    const std::vector<ErrorReport>& errorReports() const { return errorReports_; }
    int beeps = 0;

    // What runs a modal window in window tests; set once by their main.
    using WindowRunner = int (*)(ScriptedPrompter& prompter, QDialog& dialog);
    static void setWindowRunner(WindowRunner runner);
    // For the runner: records the window's name and returns its callback (null when none).
    const std::function<int(QDialog&)>* dialogShown(const QString& name);

private:
    std::deque<Expect> script_;
    std::vector<Shown> shown_;
    std::map<QString, std::function<int(QDialog&)>> dialogs_cb_;
    QStringList dialogs_;
    bool errorReportsAllowed_ = false;
    std::vector<ErrorReport> errorReports_;
};
