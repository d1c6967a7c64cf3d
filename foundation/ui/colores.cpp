/*
 * Shows one preview per application colour theme and stores the one the user clicks. A tick label
 * (LbSel) marks the selected preview, and its "Tag" property holds the selected index as text. A
 * grey frame (Sh) follows the mouse behind the previews. Clicking a preview saves its index with
 * GuardarColorAPL and closes the window as accepted. ElegirColorApli runs the window, then reads
 * the stored colour back and applies it if it changed.
 */
#include "foundation/ui/colores.h"

#include "foundation/app_state.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/ui/imagenes_tema.h"
#include "platform/core/cursor.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace {

// Layout of the theme window, in twips.
constexpr int kAnchoPrevia = 5190;
constexpr int kAltoPrevia = 3525;
// Top-left corner of each preview in a two-by-two grid: columns at x 480 and 6270, rows at y 840
// and 4965.
constexpr int kPrevias[Tema::Cantidad][2] = {{480, 840}, {6270, 840}, {480, 4965}, {6270, 4965}};

}  // namespace

namespace Tema {

// Returns true only when the stored colour differs from the current ColorAPL. Leaving with Salir
// stores nothing here.
bool ElegirColorApli(AppState& app, QWidget* parent)
{
    {
        // The inner block destroys the window before the new colour is applied.
        Colores ventana(app, parent);
        app.prompter().exec(ventana);
    }
    const int nuevo = RetornaColorAPL(app);
    if (nuevo == app.ColorAPL)
        return false;
    app.ColorAPL = nuevo;
    AsignaColorAPL(app, nuevo);
    return true;
}

}  // namespace Tema

Colores::Colores(AppState& app, QWidget* parent) : QDialog(parent), app_(app)
{
    setObjectName(QStringLiteral("Colores"));
    setWindowTitle(QStringLiteral("Selección de colores") + QStringLiteral(" - Ejercicio ")
                   + QString::number(AppState::Ejercicio));
    setFixedSize(Pixeles(11940), Pixeles(9600));

    // Created first so that it lies behind the previews.
    Sh = new QFrame(this);
    Sh->setObjectName(QStringLiteral("Sh"));
    Sh->setFrameShape(QFrame::Box);
    Sh->setFrameShadow(QFrame::Plain);
    Sh->setLineWidth(1);
    PonerColorTexto(Sh, QColor(128, 128, 128));
    PonerColorFondo(Sh, QColor(224, 224, 224));

    LbPunto[0] = new QLabel(QStringLiteral("\u25A0"), this);
    LbPunto[0]->setObjectName(QStringLiteral("LbPunto"));
    LbPunto[0]->setGeometry(RectTwips(240, 255, 240, 285));
    LbPunto[0]->setFont(FuenteWindows(QStringLiteral("Ms Sans Serif"), 7));

    Lb[0] = new QLabel(
        QStringLiteral(
            "Seleccione con el ratón el color que desea que tengan las aplicaciones para este ejercicio"),
        this);
    Lb[0]->setObjectName(QStringLiteral("Lb"));
    Lb[0]->setGeometry(RectTwips(540, 240, 11000, 330));
    Lb[0]->setFont(FuenteWindows(QStringLiteral("Ms Sans Serif"), 10, true));

    // Each preview carries its index in the "Index" property; clicks and hovering reach
    // eventFilter.
    for (int n = 0; n < Tema::Cantidad; ++n) {
        auto* im = new QLabel(this);
        im->setObjectName(QStringLiteral("ImCol"));
        im->setProperty("Index", n);
        im->setGeometry(RectTwips(kPrevias[n][0], kPrevias[n][1], kAnchoPrevia, kAltoPrevia));
        im->setPixmap(MenuConIconos::VistaPrevia(n, im->size()));
        im->setCursor(Qt::PointingHandCursor);
        im->installEventFilter(this);
        ImCol[n] = im;
    }

    // The filter on the tick matters because the tick covers part of a preview. Hovering over it
    // must move the frame back to the selected preview.
    LbSel = new QLabel(QStringLiteral("\u2714"), this);
    LbSel->setObjectName(QStringLiteral("LbSel"));
    LbSel->setFont(FuenteWindows(QStringLiteral("Arial"), 48, true));
    LbSel->setAlignment(Qt::AlignCenter);
    LbSel->resize(Pixeles(1500), Pixeles(1500));
    PonerColorTexto(LbSel, QColor(0, 0, 0));
    LbSel->hide();
    LbSel->installEventFilter(this);

    CmOp[0] = new QPushButton(QStringLiteral("&Salir"), this);
    CmOp[0]->setObjectName(QStringLiteral("CmOp"));
    CmOp[0]->setGeometry(RectTwips(10125, 8880, 1335, 435));
    CmOp[0]->setAutoDefault(false);
    connect(CmOp[0], &QPushButton::clicked, this, &QDialog::reject);

    // Load.
    IconoYCentrado(this);
    // The tick and the frame start on the current ColorAPL.
    SelecColor(app_.ColorAPL);
    SituarSh(app_.ColorAPL);
    PonerColorTexto(Lb[0], app_.ColorTexto);
    PonerColorTexto(LbPunto[0], app_.ColorTexto);
    PonerColorFondo(CmOp[0], app_.ColorBoton);
    CmOp[0]->setFont(FuenteWindows(QStringLiteral("Ms Sans Serif"), 10));
    Cursor::Normal();
}

void Colores::SelecColor(int n)
{
    // An out-of-range index leaves the tick where it was, or hidden.
    if (n < 0 || n >= Tema::Cantidad)
        return;
    const QRect r = ImCol[n]->geometry();
    LbSel->move(r.left() + Pixeles(1900), r.top() + Pixeles(600));
    LbSel->raise();
    LbSel->show();
    // Seleccionado reads the selection back from this text.
    LbSel->setProperty("Tag", QString::number(n));
}

void Colores::SituarSh(int n)
{
    if (n < 0 || n >= Tema::Cantidad)
        return;
    const QRect r = ImCol[n]->geometry();
    // The frame reaches 200 twips beyond the left and top edges and 230 beyond the right and
    // bottom (430 − 200). lower() keeps it behind the previews.
    Sh->setGeometry(r.left() - Pixeles(200), r.top() - Pixeles(200), r.width() + Pixeles(430),
                    r.height() + Pixeles(430));
    Sh->lower();
}

int Colores::Seleccionado() const
{
    // The leading "0" makes an unset Tag read as 0, while "3" becomes "03" and reads as 3.
    return (QStringLiteral("0") + LbSel->property("Tag").toString()).toInt();
}

void Colores::GuardarColor()
{
    Tema::GuardarColorAPL(app_, Seleccionado());
}

void Colores::ImCol_Click(int n)
{
    SelecColor(n);
    GuardarColor();
    accept();
}

bool Colores::eventFilter(QObject* watched, QEvent* event)
{
    // Entering the tick puts the frame back on the selected preview. Tick events are never
    // consumed.
    if (watched == LbSel) {
        if (event->type() == QEvent::Enter)
            SituarSh(Seleccionado());
        return false;
    }
    for (int n = 0; n < Tema::Cantidad; ++n) {
        if (watched != ImCol[n])
            continue;
        if (event->type() == QEvent::Enter) {
            SituarSh(n);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(event);
            // Only a left-button release inside the preview counts, so pressing and then dragging
            // off the preview does not choose it.
            if (me->button() == Qt::LeftButton && ImCol[n]->rect().contains(me->position().toPoint())) {
                ImCol_Click(n);
                return true;
            }
        }
        return false;
    }
    return QDialog::eventFilter(watched, event);
}
