#pragma once
// The program's prompter: real message boxes with Spanish button texts, QDialog::exec, and the
// error report window PresentarError.

#include "platform/core/prompter.h"

class AppState;

class QtPrompter : public Prompter {
public:
    explicit QtPrompter(AppState& app) : app_(app) {}
    MsgAnswer ask(const MsgRequest& request) override;
    void reportError(const ErrorReport& report) override;
    int exec(QDialog& dialog) override;
    void beep() override;

private:
    AppState& app_;
};
