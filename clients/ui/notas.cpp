/*
 * Shows a client's notes in a fixed-size dialog with the client's code in the caption. Aceptar and
 * Salir set aceptado_ and close the window. The caller then reads Aceptado() and, when it is true,
 * Texto(). A key filter on the text box and both buttons maps Esc to Salir and Ctrl+A to Aceptar.
 */
#include "clients/ui/notas.h"

#include "foundation/ui/rutinas_mnt.h"
#include "foundation/app_state.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/rutinas_gen_ini.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

Notas::Notas(AppState& app, const QString& codigo, const QString& notas, QWidget* padre)
    : QDialog(padre), app_(app), codigo_(codigo), notas_(notas)
{
    setObjectName(QStringLiteral("Notas"));
    setWindowTitle(QStringLiteral("Anotaciones"));
    setFixedSize(Pixeles(6600), Pixeles(4200));

    Cmp0 = new QPlainTextEdit(this);
    Cmp0->setObjectName(QStringLiteral("Cmp0"));
    Cmp0->setGeometry(RectTwips(120, 120, 6360, 3300));
    Cmp0->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Cmp0->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab moves focus to the buttons instead of inserting a tab into the notes.
    Cmp0->setTabChangesFocus(true);

    CmOp[0] = new QPushButton(QStringLiteral("&Salir"), this);
    CmOp[1] = new QPushButton(QStringLiteral("&Aceptar"), this);
    CmOp[0]->setGeometry(RectTwips(3840, 3540, 1260, 420));
    CmOp[1]->setGeometry(RectTwips(5220, 3540, 1260, 420));
    for (int i = 0; i < 2; ++i) {
        CmOp[i]->setObjectName(QStringLiteral("CmOp%1").arg(i));
        CmOp[i]->setAutoDefault(false);
    }
    connect(CmOp[0], &QPushButton::clicked, this, &Notas::Salir);
    connect(CmOp[1], &QPushButton::clicked, this, &Notas::Aceptar);

    RutinasMnt::AspectoForm(app_, this, 0, 0, true, true);
    PonerColorTexto(Cmp0, app_.ColorTextoCampo);
    PonerColorFondo(Cmp0, app_.ColorFondo);

    // What the window shows when it comes up: the client's code in the caption and its notes.
    setWindowTitle(codigo_ + QStringLiteral(" - ") + QStringLiteral("Anotaciones"));
    Cmp0->setPlainText(notas_);
    RutinasMnt::PonerAyudaCampo(app_, objectName(), 0, Cmp0);

    Cmp0->installEventFilter(this);
    for (QPushButton* b : CmOp)
        b->installEventFilter(this);
}

QString Notas::Texto() const { return Cmp0->toPlainText(); }

void Notas::Aceptar()
{
    aceptado_ = true;
    accept();
}

void Notas::Salir()
{
    aceptado_ = false;
    // Calls QDialog::reject directly, so Esc and the close path both leave aceptado_ false.
    QDialog::reject();
}

void Notas::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // Focus is placed in the notes only on the first show.
    if (!activada_) {
        activada_ = true;
        Cmp0->setFocus(Qt::OtherFocusReason);
    }
}

bool Notas::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        const auto* ke = static_cast<QKeyEvent*>(evento);
        // The keypad flag is removed so that Ctrl alone compares equal whatever part of the
        // keyboard was used.
        const auto estado = ke->modifiers() & ~Qt::KeypadModifier;
        // Esc is caught on the text box and the buttons before the dialog's own Esc handling, so
        // Salir always runs and resets aceptado_.
        if (ke->key() == Qt::Key_Escape) {
            Salir();
            return true;
        }
        // Ctrl+A accepts here instead of selecting the whole text.
        if (ke->key() == Qt::Key_A && estado == Qt::ControlModifier) {
            Aceptar();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}
