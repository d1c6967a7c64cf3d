/*
 * Builds the analysis dialog, runs the shared AnalisisBD routine and shows its outcome in the
 * window. The first show schedules Form_Activate through a zero-delay timer. Form_Activate either
 * starts an unattended run when Tag is "*", or applies the form look and shows the warning.
 * OpAnalizar disables "&Inicio" and routes progress text into LbMsg through a callback. It keeps
 * the Resultado so UltimoResultado and the save handler can read it, and it accepts the dialog
 * when the run finished.
 */
#include "utilities/ui/analizar_bd.h"

#include "foundation/app_state.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/ui/selectores.h"
#include "platform/core/cursor.h"
#include "platform/ui/form_builder.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

AnalizarBD::AnalizarBD(AppState& app, QWidget* parent) : QDialog(parent), app_(app)
{
    setObjectName(QStringLiteral("AnalizarBD"));
    setWindowTitle(QStringLiteral("Analizar"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameStyle(QFrame::Box | QFrame::Plain);
    FormBuilder f(*this);
    LbMsg = f.caption(QStringLiteral("Pulse INICIO para analizar las bases de datos"), {}, QStringLiteral("LbMsg"));
    LbMsg->setAlignment(Qt::AlignCenter);
    LbMsg->setWordWrap(true);
    LbMsg->setMinimumSize(Pixeles(4800), Pixeles(900));
    auto* marco = new QVBoxLayout(Shape1);
    marco->setContentsMargins(10, 10, 10, 10);
    marco->addWidget(LbMsg);

    const auto botones = f.acceptCancelRow(QStringLiteral("&Salir"));
    CmOp[1] = botones.accept;
    CmOp[0] = botones.cancel;
    CmOp[1]->setText(QStringLiteral("&Inicio"));
    // Not the default button, and auto-default is cleared below as well, so Enter does not start
    // an analysis by itself.
    CmOp[1]->setDefault(false);
    CmOp[2] = new QPushButton(QStringLiteral("&Guardar ..."), this);
    CmOp[2]->setToolTip(QStringLiteral(" Guradar el resultado del análisis "));
    for (int i = 0; i < 3; ++i) {
        CmOp[i]->setObjectName(QStringLiteral("CmOp_%1").arg(i));
        CmOp[i]->setMinimumWidth(110);
        CmOp[i]->setAutoDefault(false);
    }
    // OpAnalizar only hides it again and never shows it, so its save handler cannot be reached
    // from the window.
    CmOp[2]->setEnabled(false);
    CmOp[2]->hide();
    connect(CmOp[1], &QPushButton::clicked, this, [this] { OpAnalizar(true); });
    connect(CmOp[0], &QPushButton::clicked, this, &QDialog::reject);
    connect(CmOp[2], &QPushButton::clicked, this, [this] { AnalisisBD::OpGuardarAnalisis(app_, resultado_.lineas); });

    Lb = f.caption(QStringLiteral("Resultados del Análisis"), {}, QStringLiteral("Lb"));
    Lb->hide();
    LsRes = new QListWidget(this);
    LsRes->setObjectName(QStringLiteral("LsRes"));
    LsRes->hide();

    auto* principal = new QVBoxLayout(this);
    principal->addWidget(Shape1);
    principal->addLayout(botones.row);
    principal->setSizeConstraint(QLayout::SetFixedSize);

    PonerColorTexto(Shape1, app_.ColorTexto);
}

void AnalizarBD::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // activado_ stops later show events, such as a restore after minimising, from running the
    // activation again.
    if (!activado_) {
        activado_ = true;
        // After the window is on screen, as an activation handler would.
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
    }
}

void AnalizarBD::Form_Activate()
{
    // Tag must be set before the first show, because this check runs only once.
    if (Tag == u"*") {
        OpAnalizar(false);
        return;
    }
    RutinasMnt::AspectoForm(app_, this, 0, 0, true, true);
    Aviso();
}

void AnalizarBD::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        Selectores::PedirAyuda(app_);
        return;
    }
    QDialog::keyPressEvent(event);
}

void AnalizarBD::Aviso()
{
    app_.prompter().ask({AnalisisBD::Aviso(), MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("Información")});
}

void AnalizarBD::OpAnalizar(bool interactivo)
{
    CursorEspera reloj;
    CmOp[1]->setEnabled(false);
    LsRes->clear();
    CmOp[2]->hide();
    AnalisisBD::Opciones o;
    o.interactivo = interactivo;
    o.mensaje = [this](const QString& texto) {
        LbMsg->setText(texto);
        // repaint rather than update: the analysis runs on this thread, so a queued update would
        // not paint until the run ends.
        LbMsg->repaint();
    };
    // The result replaces resultado_ even when the run did not finish, so UltimoResultado reports
    // the last attempt.
    resultado_ = AnalisisBD::OpAnalizar(app_, o);
    // Restored here so the cursor is back before the list is filled and the dialog possibly
    // closes.
    Cursor::Normal();
    CmOp[1]->setEnabled(true);
    LsRes->addItems(resultado_.lineas);
    if (LsRes->count() > 0)
        LsRes->setCurrentRow(0);
    // Closes with Accepted only when the run finished. Otherwise the window stays open and
    // "&Inicio" is usable again for another try.
    if (resultado_.terminado)
        accept();
}
