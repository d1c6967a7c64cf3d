/*
 * A frameless confirmation dialog asks whether to exit the application, showing a border, the
 * application picture, the question and Sí/No buttons. Sí accepts and leaves TextoRetorno empty,
 * while No or Esc rejects and sets it to "No", so the choice appears both in the dialog result and
 * in TextoRetorno.
 */
#include "foundation/ui/vro_salir.h"

#include "foundation/app_state.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/ui/imagenes_tema.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

VroSalir::VroSalir(AppState& app, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), app_(app)
{
    setObjectName(QStringLiteral("VroSalir"));
    setFixedSize(Pixeles(6840), Pixeles(2280));

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setFrameShadow(QFrame::Plain);
    Shape1->setLineWidth(2);
    // The box covers the whole window and draws its only border, since the window has no frame.
    Shape1->setGeometry(RectTwips(0, 0, 6840, 2280));

    Im[0] = new QLabel(this);
    Im[0]->setObjectName(QStringLiteral("Im"));
    Im[0]->setGeometry(RectTwips(240, 240, 1140, 1140));
    Im[0]->setScaledContents(true);

    lbMsg = new QLabel(QStringLiteral("¿ Desea salir de la aplicación ?"), this);
    lbMsg->setObjectName(QStringLiteral("lbMsg"));
    lbMsg->setGeometry(RectTwips(1560, 360, 5100, 780));
    lbMsg->setFont(FuenteWindows(QStringLiteral("Arial"), 18));
    lbMsg->setAlignment(Qt::AlignCenter);
    lbMsg->setWordWrap(true);

    const QString textos[2] = {QStringLiteral("Sí"), QStringLiteral("No")};
    for (int i = 0; i < 2; ++i) {
        CmdOp[i] = new QPushButton(textos[i], this);
        CmdOp[i]->setObjectName(QStringLiteral("CmdOp"));
        CmdOp[i]->setProperty("Index", i);
        // The buttons are 1680 twips apart: Sí at 2400 and No at 4080.
        CmdOp[i]->setGeometry(RectTwips(2400 + i * 1680, 1500, 1455, 495));
        CmdOp[i]->setAutoDefault(false);
        connect(CmdOp[i], &QPushButton::clicked, this, [this, i] { CmdOp_Click(i); });
    }
    // With Sí as the default button, Enter confirms the exit.
    CmdOp[0]->setDefault(true);

    // Load.
    RutinasMnt::AspectoForm(app_, this);
    // The picture is made at the size the label's geometry already gives it, after the form's look
    // is applied.
    Im[0]->setPixmap(MenuConIconos::ImApli(app_.ColorAPL, Im[0]->size()));
}

void VroSalir::CmdOp_Click(int index)
{
    app_.TextoRetorno = index == 1 ? QStringLiteral("No") : QString();
    if (index == 1)
        reject();
    else
        accept();
}

void VroSalir::keyPressEvent(QKeyEvent* event)
{
    // Esc is the "No" button.
    if (event->key() == Qt::Key_Escape) {
        // Esc goes through the "No" button's handler instead of QDialog's own reject, so
        // TextoRetorno is set to "No" as well.
        CmdOp_Click(1);
        return;
    }
    QDialog::keyPressEvent(event);
}
