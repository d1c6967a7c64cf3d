/*
 * Builds the description editor and moves text between it and the caller's string. Form_Activate
 * fills the box from *tag_ once, Aceptar writes the box back, and Salir clears *tag_. Both set
 * cerrando_ before closing, so the overridden reject does not run Salir again. Editar wraps this
 * for callers: it copies the text, runs the dialog modally through the prompter and returns the
 * copy.
 */
#include "clients/ui/descripciones.h"

#include "foundation/app_state.h"
#include "foundation/ui/aspecto_form.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

Descripciones::Descripciones(AppState& app, QString* tagLlamador, QWidget* parent)
    : QDialog(parent), app_(app), tag_(tagLlamador)
{
    setObjectName(QStringLiteral("Descripciones"));
    setWindowTitle(QStringLiteral("Descripciones"));

    LbDescripcion = new QLabel(QStringLiteral("Descripción del concepto"), this);
    LbDescripcion->setObjectName(QStringLiteral("LbDescripcion"));
    Cmp[0] = new QPlainTextEdit(this);
    Cmp[0]->setObjectName(QStringLiteral("Cmp0"));
    Cmp[0]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Cmp[0]->setTabChangesFocus(true);
    Cmp[0]->setMinimumSize(Pixeles(6900), Pixeles(2400));
    LbDescripcion->setBuddy(Cmp[0]);
    CmOp[0] = new QPushButton(QStringLiteral("&Salir"), this);
    CmOp[0]->setObjectName(QStringLiteral("CmOp0"));
    CmOp[1] = new QPushButton(QStringLiteral("&Aceptar"), this);
    CmOp[1]->setObjectName(QStringLiteral("CmOp1"));
    // No button becomes the dialog's default button.
    for (QPushButton* b : CmOp)
        b->setAutoDefault(false);

    auto* columna = new QVBoxLayout(this);
    columna->addWidget(LbDescripcion);
    columna->addWidget(Cmp[0]);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CmOp[1]);
    botones->addWidget(CmOp[0]);
    columna->addLayout(botones);

    connect(CmOp[0], &QPushButton::clicked, this, &Descripciones::Salir);
    connect(CmOp[1], &QPushButton::clicked, this, &Descripciones::Aceptar);
    // Esc and Ctrl+A are caught in eventFilter, whether the box or either button has the focus.
    Cmp[0]->installEventFilter(this);
    for (QPushButton* b : CmOp)
        b->installEventFilter(this);

    RutinasMnt::AspectoForm(app_, this);
    PonerColorTexto(Cmp[0], app_.ColorTextoCampo);
    PonerColorFondo(Cmp[0], app_.ColorFondo);
}

std::optional<QString> Descripciones::Editar(AppState& app, const QString& texto, int helpContextId,
                                             QWidget* parent)
{
    QString tag = texto;
    // Falls back to the active window when no parent is given.
    Descripciones ventana(app, &tag, parent ? parent : QApplication::activeWindow());
    ventana.HelpContextID = helpContextId;
    // Activated before exec so the box is filled ahead of showing; activada_ makes the later call
    // from showEvent do nothing.
    ventana.Form_Activate();
    app.prompter().exec(ventana);
    // The dialog's result code is ignored: the copy in `tag` already tells what happened, and it
    // is empty after Salir.
    if (helpContextId != 1 && helpContextId != 2)
        return std::nullopt;
    return tag;
}

void Descripciones::Form_Activate()
{
    if (activada_)
        return;
    activada_ = true;
    // Only callers 1 and 2 get their text shown; any other caller starts from an empty box.
    Cmp[0]->setPlainText(LlamadorValido() && tag_ ? *tag_ : QString());
    Cmp[0]->moveCursor(QTextCursor::End);
    Cmp[0]->setFocus();
}

void Descripciones::showEvent(QShowEvent* event)
{
    Form_Activate();
    QDialog::showEvent(event);
}

void Descripciones::Aceptar()
{
    if (LlamadorValido() && tag_)
        *tag_ = Cmp[0]->toPlainText();
    cerrando_ = true;
    accept();
}

void Descripciones::Salir()
{
    if (LlamadorValido() && tag_)
        tag_->clear();
    cerrando_ = true;
    QDialog::reject();
}

void Descripciones::reject()
{
    // The close box and Esc reaching the dialog go through Salir, which clears the tag. After
    // Aceptar or Salir has set cerrando_, a further reject does nothing.
    if (!cerrando_)
        Salir();
}

bool Descripciones::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* ke = static_cast<QKeyEvent*>(event);
        if (ke->key() == Qt::Key_Escape) {
            Salir();
            return true;
        }
        // Requires Ctrl alone; Ctrl+Shift+A and similar combinations pass through.
        if (ke->key() == Qt::Key_A && ke->modifiers() == Qt::ControlModifier) {
            Aceptar();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
