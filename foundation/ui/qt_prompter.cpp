/*
 * Implements the prompter with Qt. `ask` builds a `QMessageBox` over the active window from the
 * request's icon and button set, keeps each added button with its `MsgAnswer`, and returns the
 * answer of the one clicked. `reportError` fills the five labels of `PresentarError`, shows it
 * through `exec` and sets the wait cursor around it. `exec` and `beep` forward straight to Qt.
 */
#include "foundation/ui/qt_prompter.h"

#include "foundation/app_state.h"
#include "foundation/ui/presentar_error.h"
#include "platform/core/cursor.h"

#include <QLabel>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <vector>

namespace {
// One button of a box: the answer it returns, its Spanish caption, and the Qt role that places it.
struct ButtonDef {
    MsgAnswer answer;
    const char* text;
    QMessageBox::ButtonRole role;
};

// The order of each list is the index order that `request.defaultButton` counts in; for
// `YesNoCancel`, index 1 makes "No" the default.
std::vector<ButtonDef> buttonsFor(MsgButtons b)
{
    using R = QMessageBox::ButtonRole;
    switch (b) {
    case MsgButtons::Ok: return {{MsgAnswer::Ok, "Aceptar", R::AcceptRole}};
    case MsgButtons::OkCancel:
        return {{MsgAnswer::Ok, "Aceptar", R::AcceptRole},
                {MsgAnswer::Cancel, "Cancelar", R::RejectRole}};
    case MsgButtons::YesNo:
        return {{MsgAnswer::Yes, "Sí", R::YesRole}, {MsgAnswer::No, "No", R::NoRole}};
    case MsgButtons::YesNoCancel:
        return {{MsgAnswer::Yes, "Sí", R::YesRole},
                {MsgAnswer::No, "No", R::NoRole},
                {MsgAnswer::Cancel, "Cancelar", R::RejectRole}};
    case MsgButtons::RetryCancel:
        return {{MsgAnswer::Retry, "Reintentar", R::AcceptRole},
                {MsgAnswer::Cancel, "Cancelar", R::RejectRole}};
    case MsgButtons::AbortRetryIgnore:
        return {{MsgAnswer::Abort, "Anular", R::RejectRole},
                {MsgAnswer::Retry, "Reintentar", R::AcceptRole},
                {MsgAnswer::Ignore, "Omitir", R::AcceptRole}};
    }
    // This is reached only for a value outside the enumeration, and falls back to a lone
    // "Aceptar".
    return {{MsgAnswer::Ok, "Aceptar", R::AcceptRole}};
}

QMessageBox::Icon iconFor(MsgIcon i)
{
    switch (i) {
    case MsgIcon::None: return QMessageBox::NoIcon;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Exclamation: return QMessageBox::Warning;
    case MsgIcon::Critical: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}
}  // namespace

MsgAnswer QtPrompter::ask(const MsgRequest& request)
{
    QMessageBox box(iconFor(request.icon), request.title, request.text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    // A vector keeps the buttons in the order they were added, which the reverse scan below relies
    // on.
    std::vector<std::pair<QAbstractButton*, MsgAnswer>> map;
    const auto defs = buttonsFor(request.buttons);
    for (std::size_t i = 0; i < defs.size(); ++i) {
        QPushButton* b = box.addButton(QString::fromUtf8(defs[i].text), defs[i].role);
        map.emplace_back(b, defs[i].answer);
        // An index outside the list, such as -1, sets no default, so Qt's own choice stands.
        if (static_cast<int>(i) == request.defaultButton)
            box.setDefaultButton(b);
    }
    // Esc answers with the last button that cancels, or the only button.
    for (auto it = map.rbegin(); it != map.rend(); ++it)
        if (it->second == MsgAnswer::Cancel || it->second == MsgAnswer::No || map.size() == 1) {
            // `AbortRetryIgnore` has three buttons and none is Cancel or No, so no escape button
            // is set for it.
            box.setEscapeButton(it->first);
            break;
        }
    box.exec();
    for (auto& [button, answer] : map)
        if (box.clickedButton() == button)
            return answer;
    // This is reached when no mapped button was clicked; an Ok-only box then answers Ok, and every
    // other box answers Cancel.
    return request.buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Cancel;
}

void QtPrompter::reportError(const ErrorReport& report)
{
    Cursor::Espera();
    PresentarError ventana(app_, QApplication::activeWindow());
    // Slots 0 to 4 take the application, module, routine, the number as decimal text, and the
    // description, in that order.
    ventana.LbMsg[0]->setText(report.application);
    ventana.LbMsg[1]->setText(report.module);
    ventana.LbMsg[2]->setText(report.routine);
    ventana.LbMsg[3]->setText(QString::number(report.number));
    ventana.LbMsg[4]->setText(report.description);
    // The window goes through the virtual `exec`, and `Cursor::Normal` runs only after it has
    // closed.
    exec(ventana);
    Cursor::Normal();
}

int QtPrompter::exec(QDialog& dialog)
{
    return dialog.exec();
}

void QtPrompter::beep()
{
    QApplication::beep();
}
