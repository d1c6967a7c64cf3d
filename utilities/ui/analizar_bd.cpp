#include "utilities/ui/analizar_bd.h"

#include "foundation/app_state.h"
#include "foundation/aspecto_form.h"
#include "foundation/ayuda.h"
#include "platform/ui/cursor.h"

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
    LbMsg = new QLabel(QStringLiteral("Pulse INICIO para analizar las bases de datos"), Shape1);
    LbMsg->setObjectName(QStringLiteral("LbMsg"));
    LbMsg->setAlignment(Qt::AlignCenter);
    LbMsg->setWordWrap(true);
    LbMsg->setMinimumSize(Pixeles(4800), Pixeles(900));
    auto* marco = new QVBoxLayout(Shape1);
    marco->setContentsMargins(10, 10, 10, 10);
    marco->addWidget(LbMsg);

    CmOp[1] = new QPushButton(QStringLiteral("&Inicio"), this);
    CmOp[0] = new QPushButton(QStringLiteral("&Salir"), this);
    CmOp[2] = new QPushButton(QStringLiteral("&Guardar ..."), this);
    CmOp[2]->setToolTip(QStringLiteral(" Guradar el resultado del análisis "));
    for (int i = 0; i < 3; ++i) {
        CmOp[i]->setObjectName(QStringLiteral("CmOp_%1").arg(i));
        CmOp[i]->setMinimumWidth(110);
        CmOp[i]->setAutoDefault(false);
    }
    CmOp[2]->setEnabled(false);
    CmOp[2]->hide();
    connect(CmOp[1], &QPushButton::clicked, this, [this] { OpAnalizar(true); });
    connect(CmOp[0], &QPushButton::clicked, this, &QDialog::reject);
    connect(CmOp[2], &QPushButton::clicked, this, [this] { AnalisisBD::OpGuardarAnalisis(app_, resultado_.lineas); });

    Lb = new QLabel(QStringLiteral("Resultados del Análisis"), this);
    Lb->setObjectName(QStringLiteral("Lb"));
    Lb->hide();
    LsRes = new QListWidget(this);
    LsRes->setObjectName(QStringLiteral("LsRes"));
    LsRes->hide();

    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CmOp[1]);
    botones->addWidget(CmOp[0]);
    botones->addStretch();
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(Shape1);
    principal->addLayout(botones);
    principal->setSizeConstraint(QLayout::SetFixedSize);

    PonerColorTexto(Shape1, app_.ColorTexto);
}

void AnalizarBD::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!activado_) {
        activado_ = true;
        // After the window is on screen, as an activation handler would.
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
    }
}

void AnalizarBD::Form_Activate()
{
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
        RutinasGen::MostrarAyuda(app_);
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
    Cursor::Espera();
    CmOp[1]->setEnabled(false);
    LsRes->clear();
    CmOp[2]->hide();
    AnalisisBD::Opciones o;
    o.interactivo = interactivo;
    o.volumen = Volumen;
    o.mensaje = [this](const QString& texto) {
        LbMsg->setText(texto);
        LbMsg->repaint();
    };
    resultado_ = AnalisisBD::OpAnalizar(app_, o);
    Cursor::Normal();
    CmOp[1]->setEnabled(true);
    LsRes->addItems(resultado_.lineas);
    if (LsRes->count() > 0)
        LsRes->setCurrentRow(0);
    if (resultado_.terminado)
        accept();
}
