#pragma once
// The program's prompter: real message boxes with Spanish button texts, and QDialog::exec.

#include "platform/ui/prompter.h"

class QtPrompter : public Prompter {
public:
    MsgAnswer ask(const MsgRequest& request) override;
    int exec(QDialog& dialog) override;
    void beep() override;
};
