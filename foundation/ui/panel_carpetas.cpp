/*
 * Builds the folder panel inside the given dialog and returns pointers to its widgets. Every
 * widget is parented to the dialog or its frame, so the dialog owns them and the returned struct
 * only refers to them. The frame's grid puts the program row above the data row, each row being a
 * box, its open-folder button and its picker button. A vertical layout adds FormBuilder's
 * accept/cancel row under the frame and fixes the dialog to the size of its content.
 */
#include "foundation/ui/panel_carpetas.h"

#include "foundation/ui/elegir_directorio.h"
#include "platform/ui/form_builder.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The buttons are flat and kept out of the focus chain, so Tab moves only between the folder boxes
// and the dialog buttons.
QToolButton* Boton(QWidget* padre, const QString& nombre, const QString& ayuda)
{
    auto* b = new QToolButton(padre);
    b->setObjectName(nombre);
    b->setToolTip(ayuda);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

}  // namespace

PanelCarpetas CrearPanelCarpetas(AppState& app, QWidget& dialogo)
{
    PanelCarpetas p;
    p.Shape1 = new QFrame(&dialogo);
    p.Shape1->setObjectName(QStringLiteral("Shape1_1"));
    p.Shape1->setFrameStyle(QFrame::Box | QFrame::Plain);
    QFrame* marco = p.Shape1;

    p.LbProgramas = new QLabel(QStringLiteral("Directorio donde están instalados los programas"), marco);
    p.LbProgramas->setObjectName(QStringLiteral("Lb_3"));
    p.LbDatos = new QLabel(QStringLiteral("Directorio donde están los datos"), marco);
    p.LbDatos->setObjectName(QStringLiteral("Lb_2"));
    for (int i = 0; i < 2; ++i) {
        p.Cmp[i] = new QLineEdit(marco);
        p.Cmp[i]->setObjectName(QStringLiteral("Cmp_%1").arg(i));
        p.Cmp[i]->setMinimumWidth(420);
        p.Img[i] = Boton(marco, QStringLiteral("Img_%1").arg(i), QStringLiteral(" Ver el contenido de este directorio ... "));
    }
    // Each caption is tied to the box in its own row, which makes the indices cross over: Cmp[1]
    // holds the program folder and Cmp[0] the data folder.
    p.LbProgramas->setBuddy(p.Cmp[1]);
    p.LbDatos->setBuddy(p.Cmp[0]);
    p.Image1 = Boton(marco, QStringLiteral("Image1"), QStringLiteral(" Cambiar el directorio de datos ... "));
    p.Image2 = Boton(marco, QStringLiteral("Image2"), QStringLiteral(" Cambiar el directorio de programas ... "));

    auto* caja = new QGridLayout(marco);
    caja->setContentsMargins(10, 8, 10, 10);
    caja->addWidget(p.LbProgramas, 0, 0, 1, 3);
    caja->addWidget(p.Cmp[1], 1, 0);
    caja->addWidget(p.Img[1], 1, 1);
    caja->addWidget(p.Image2, 1, 2);
    caja->setRowMinimumHeight(2, 8);
    caja->addWidget(p.LbDatos, 3, 0, 1, 3);
    caja->addWidget(p.Cmp[0], 4, 0);
    caja->addWidget(p.Img[0], 4, 1);
    caja->addWidget(p.Image1, 4, 2);

    for (int i = 0; i < 2; ++i) {
        // Each lambda copies its box pointer, but app is captured by reference, so the AppState
        // must outlive the dialog's buttons.
        QLineEdit* caja = p.Cmp[i];
        QObject::connect(p.Img[i], &QToolButton::clicked, &dialogo,
                         [&app, caja] { ElegirDirectorio::AbrirCarpetaDeCaja(app, caja); });
    }
    QObject::connect(p.Image1, &QToolButton::clicked, &dialogo, [&app, &dialogo, caja = p.Cmp[0]] {
        // The data picker starts at InicioDatos and passes no name pattern. The program picker
        // below also passes PatronProgramas.
        ElegirDirectorio::ElegirParaCaja(app, caja, ElegirDirectorio::InicioDatos(), {}, &dialogo);
    });
    QObject::connect(p.Image2, &QToolButton::clicked, &dialogo, [&app, &dialogo, caja = p.Cmp[1]] {
        ElegirDirectorio::ElegirParaCaja(app, caja, ElegirDirectorio::InicioProgramas(),
                                         ElegirDirectorio::PatronProgramas, &dialogo);
    });

    const auto botones = FormBuilder(dialogo).acceptCancelRow(QStringLiteral("&Salir"));
    p.CmOp[1] = botones.accept;
    p.CmOp[0] = botones.cancel;
    for (int i = 0; i < 2; ++i)
        p.CmOp[i]->setObjectName(QStringLiteral("CmOp_%1").arg(i));
    auto* principal = new QVBoxLayout(&dialogo);
    principal->addWidget(p.Shape1);
    principal->addLayout(botones.row);
    principal->setSizeConstraint(QLayout::SetFixedSize);
    return p;
}
