#include "platform/ui/enter_on_button.h"

#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

// Watches the button's window for the one key event that reaches it: by then the button and the
// widgets around it have let the key go.
class EnterOnButton::Watcher : public QObject {
public:
    Watcher(QPushButton* button, QKeyEvent* event)
        : button_(button), window_(button->window()), event_(event), press_(!event->isAutoRepeat())
    {
        window_->installEventFilter(this);
    }
    ~Watcher() override
    {
        if (window_)
            window_->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != window_ || event != event_)
            return false;
        event_ = nullptr;
        if (!button_ || !button_->isEnabled() || !button_->isVisible())
            return false;
        // A held Enter pressed the button once; its repeats reach neither it nor the window's
        // default button.
        if (press_)
            button_->click();
        return true;
    }

private:
    QPointer<QPushButton> button_;
    QPointer<QWidget> window_;
    const QEvent* event_;
    const bool press_;
};

EnterOnButton::EnterOnButton(QObject* receiver, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !receiver || !receiver->isWidgetType())
        return;
    auto* button = qobject_cast<QPushButton*>(receiver);
    if (!button || button->isWindow() || button->autoDefault() || button->isDefault()
        || !isEnter(*static_cast<QKeyEvent*>(event)))
        return;
    watcher_ = new Watcher(button, static_cast<QKeyEvent*>(event));
}

EnterOnButton::~EnterOnButton() { delete watcher_; }

bool EnterOnButton::isEnter(const QKeyEvent& key)
{
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
           && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}
