/*
 * Answers the program's messages from a queue of expected fragments and records every message and
 * answer in shown_. It also keeps error reports and counts beeps for the test to check afterward.
 * Modal windows go through one runner shared by all instances; the runner calls dialogShown to log
 * the window and fetch the callback that onDialog registered under its name.
 */
#include "tests/support/scripted_prompter.h"

#include <gtest/gtest.h>

namespace {
// Set once for the whole program. It stays null in tests without windows, where exec fails the
// test.
ScriptedPrompter::WindowRunner windowRunner = nullptr;

// Gives the answer of the leftmost button of each set, used when no script entry is left. A value
// outside the switch falls back to Ok.
MsgAnswer firstButton(MsgButtons b)
{
    switch (b) {
    case MsgButtons::Ok:
    case MsgButtons::OkCancel: return MsgAnswer::Ok;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel: return MsgAnswer::Yes;
    case MsgButtons::RetryCancel: return MsgAnswer::Retry;
    case MsgButtons::AbortRetryIgnore: return MsgAnswer::Abort;
    }
    return MsgAnswer::Ok;
}
}  // namespace

ScriptedPrompter& ScriptedPrompter::expect(const QString& fragment, MsgAnswer answer,
                                           const QString& title)
{
    script_.push_back({fragment, answer, title});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::onDialog(const QString& name,
                                             std::function<int(QDialog&)> callback)
{
    dialogs_cb_[name] = std::move(callback);
    return *this;
}

MsgAnswer ScriptedPrompter::ask(const MsgRequest& request)
{
    if (onMessage)
        onMessage(request);
    // With the script used up, the message is answered with its first button, for example Yes for
    // YesNoCancel.
    if (script_.empty()) {
        ADD_FAILURE() << "Unexpected message: \"" << request.text.toStdString() << "\" (title \""
                      << request.title.toStdString() << "\")";
        shown_.push_back({request, firstButton(request.buttons)});
        return shown_.back().answer;
    }
    // The entry is used up whether or not it matches. A mismatch fails the test but still answers
    // with the entry's own answer, not the first button.
    Expect e = script_.front();
    script_.pop_front();
    bool ok = request.text.contains(e.textFragment)
              && (e.titleFragment.isEmpty() || request.title.contains(e.titleFragment));
    if (!ok)
        ADD_FAILURE() << "Expected a message with \"" << e.textFragment.toStdString()
                      << "\" but was shown: \"" << request.text.toStdString() << "\" (title \""
                      << request.title.toStdString() << "\")";
    shown_.push_back({request, e.answer});
    return e.answer;
}

ScriptedPrompter& ScriptedPrompter::allowErrorReports()
{
    errorReportsAllowed_ = true;
    return *this;
}

void ScriptedPrompter::reportError(const ErrorReport& report)
{
    // The report is stored even when it fails the test, so errorReports() lists every one.
    if (!errorReportsAllowed_)
        ADD_FAILURE() << "Unexpected error report: " << report.number << " in "
                      << report.module.toStdString() << " / " << report.routine.toStdString()
                      << ": " << report.description.toStdString();
    errorReports_.push_back(report);
    if (onErrorReport)
        onErrorReport(report);
}

void ScriptedPrompter::setWindowRunner(WindowRunner runner) { windowRunner = runner; }

const std::function<int(QDialog&)>* ScriptedPrompter::dialogShown(const QString& name)
{
    dialogs_.push_back(name);
    auto it = dialogs_cb_.find(name);
    // Returns a pointer into dialogs_cb_, or null when no callback is registered; the name is
    // logged either way.
    return it == dialogs_cb_.end() ? nullptr : &it->second;
}

int ScriptedPrompter::exec(QDialog& dialog)
{
    if (!windowRunner) {
        ADD_FAILURE() << "A window was shown modally in a test without windows";
        // 0 is QDialog's Rejected code, so the code under test sees the window dismissed.
        return 0;
    }
    return windowRunner(*this, dialog);
}
