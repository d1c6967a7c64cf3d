/*
 * Builds the launcher window at fixed pixel positions and handles every input through one event
 * filter. Each item has a picture (Im) with a transparent label (Lb) on top of it. Moving over a
 * label moves the frame (Sh[0]) onto it and records ElementoActual; moving over the background or
 * a link removes the frame. Clicking an item opens the repair window, runs the backup, or starts a
 * program, and starting a program only happens after ComprobarBasesDatos passes. The links below
 * the items turn black while under the mouse.
 */
#include "launcher/ui/vro_inicio.h"

#include "foundation/app_state.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/rutinas_gen_general.h"
#include "launcher/aplicaciones.h"
#include "launcher/comprobar_bases_datos.h"
#include "launcher/rutinas_vro_inicio.h"
#include "launcher/ui/cambiar_dir_vro.h"
#include "launcher/ui/imagenes_vro.h"
#include "launcher/ui/run_time_info.h"
#include "launcher/ui/rutinas_vro_ventanas.h"
#include "platform/core/cursor.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

namespace Vro {

namespace {
const QColor kGris(0x40, 0x40, 0x40);  // &H404040
constexpr int kMargen = 1;              // 15 twips around each picture

// Where each item's picture goes.
QRect RectItem(int i)
{
    // Items alternate between two columns and fill rows 88 pixels apart; for example, i = 3 gives
    // x = 306 and y = 92 + 1 × 88 = 180.
    const int x = i % 2 == 0 ? 24 : 306;
    const int y = 92 + (i / 2) * 88;
    return {QPoint(x, y), ImagenesVro::TamBanner};
}
}  // namespace

// The selection frame: a rounded rectangle in the suite's colour that lets the mouse through.
class Marco : public QWidget {
public:
    explicit Marco(QWidget* parent) : QWidget(parent)
    {
        // Lets mouse moves and clicks reach the labels and the window instead of stopping at the
        // frame.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter g(this);
        g.setRenderHint(QPainter::Antialiasing);
        g.setPen(QPen(ImagenesVro::ColorMarca, 2));
        g.setBrush(Qt::NoBrush);
        // Drawing one pixel inside the edge keeps the 2-pixel pen from being clipped by the
        // widget's border.
        g.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
};

Vro_Inicio::Vro_Inicio(AppState& app, VroInicio::Lanzador lanzador, VentanasVro ventanas, QWidget* parent)
    : QWidget(parent), app_(app), lanzador_(std::move(lanzador)), ventanas_(std::move(ventanas))
{
    setObjectName(QStringLiteral("Vro_Inicio"));
    setWindowTitle(VroInicio::Caption);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    // Without mouse tracking, mouseMoveEvent would arrive only while a button is held. It could
    // then not remove the frame when the mouse leaves an item.
    setMouseTracking(true);
    // Gives the window keyboard focus, so the Up, Down and Escape keys reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(ImagenesVro::Marca(QSize(44, 44)));
    Image1->setGeometry(24, 13, 44, 44);

    auto* nombre = new QLabel(QStringLiteral("FENDRAL"), this);
    nombre->setFont(FuenteWindows(QStringLiteral("Arial"), 18, true));
    PonerColorTexto(nombre, kGris);
    nombre->setGeometry(80, 12, 260, 30);
    auto* lema = new QLabel(QStringLiteral("Programas del ejercicio"), this);
    lema->setFont(FuenteWindows(QStringLiteral("Arial"), 9));
    PonerColorTexto(lema, kGris);
    lema->setGeometry(81, 40, 260, 18);

    LbEjer = new QLabel(QString::number(AppState::Ejercicio), this);
    LbEjer->setObjectName(QStringLiteral("LbEjer"));
    LbEjer->setFont(FuenteWindows(QStringLiteral("Arial"), 27.75));
    PonerColorTexto(LbEjer, ImagenesVro::ColorMarca);
    LbEjer->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LbEjer->setGeometry(430, 8, 146, 54);

    for (int i = 0; i < VroInicio::NumeroItems; ++i) {
        Im[i] = new QLabel(this);
        Im[i]->setObjectName(QStringLiteral("Im_%1").arg(i));
        Im[i]->setPixmap(ImagenesVro::Item(i));
        Im[i]->setGeometry(RectItem(i));
    }
    // Created after the pictures and before the labels, so the frame stacks above the pictures and
    // below the labels that take the mouse.
    Sh[0] = new Marco(this);
    Sh[0]->setObjectName(QStringLiteral("Sh_0"));
    Sh[0]->hide();
    for (int i = 0; i < VroInicio::NumeroItems; ++i) {
        Lb[i] = new QLabel(this);
        Lb[i]->setObjectName(QStringLiteral("Lb_%1").arg(i));
        // Each label covers its picture plus kMargen on every side. Lb_MouseMove later gives the
        // frame exactly this rectangle.
        Lb[i]->setGeometry(RectItem(i).adjusted(-kMargen, -kMargen, kMargen, kMargen));
        Lb[i]->setCursor(Qt::PointingHandCursor);
        Lb[i]->setMouseTracking(true);
        Lb[i]->installEventFilter(this);
        Lb[i]->raise();
    }

    LbPathDatos = new QLabel(this);
    LbPathDatos->setObjectName(QStringLiteral("LbPathDatos"));
    LbPathDatos->setToolTip(QStringLiteral(" Cambiar directorios ... "));
    LbPathDatos->setGeometry(24, 362, 552, 20);
    LbWWW = new QLabel(RutinasVroInicio::WebFabricante(app_), this);
    LbWWW->setObjectName(QStringLiteral("LbWWW"));
    LbWWW->setGeometry(24, 388, 420, 18);
    LbMail = new QLabel(RutinasVroInicio::EmailFabricante(app_), this);
    LbMail->setObjectName(QStringLiteral("LbMail"));
    LbMail->setGeometry(24, 408, 420, 18);
    for (QLabel* l : {LbPathDatos, LbWWW, LbMail}) {
        l->setFont(FuenteWindows(QStringLiteral("Arial"), 9));
        l->setCursor(Qt::PointingHandCursor);
        l->setMouseTracking(true);
        l->installEventFilter(this);
        // The data-folder label is always shown. The web and mail labels are hidden when the
        // settings give them no text.
        l->setVisible(l == LbPathDatos || !l->text().isEmpty());
    }

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(ImagenesVro::Conmemorativa(QSize(52, 52)));
    Image2->setGeometry(524, 382, 52, 52);
    // Without a page, the picture gets no tooltip and no hand cursor. It is still filtered, and a
    // click then passes an empty address.
    const QString pagina = RutinasVroInicio::PaginaImagen(app_);
    if (!pagina.isEmpty()) {
        Image2->setToolTip(QStringLiteral(" ") + pagina + QStringLiteral(" "));
        Image2->setCursor(Qt::PointingHandCursor);
    }
    Image2->installEventFilter(this);

    LbCpy = new QLabel(RutinasVroInicio::AvisoFabricante(app_), this);
    LbCpy->setObjectName(QStringLiteral("LbCpy"));
    LbCpy->setFont(FuenteWindows(QStringLiteral("Arial"), 8));
    PonerColorTexto(LbCpy, kGris);
    LbCpy->setGeometry(24, 440, 480, 18);

    // Order matters here. resize sets WA_Resized, so CentrarForm centres the window by TamDiseno
    // rather than by its size hint.
    resize(TamDiseno);
    setMaximumSize(TamDiseno);
    RutinasVroInicio::CentrarForm(this);
    EnlacesGrises();
    PresentarPathDatos();
}

QString Vro_Inicio::CarpetaProgramas() const { return VroInicio::CarpetaProgramas(app_, lanzador_.carpeta); }

void Vro_Inicio::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    // The background is requested at the window's current size on every paint.
    g.drawPixmap(0, 0, ImagenesVro::Fondo(size()));
}

void Vro_Inicio::PresentarPathDatos()
{
    LbPathDatos->setText(VroInicio::PresentarPathDatos(app_, lanzador_.carpeta));
}

void Vro_Inicio::EnlacesGrises(QLabel* negro)
{
    // Passing nullptr turns all three links grey; passing a link turns only that link black.
    for (QLabel* l : {LbWWW, LbMail, LbPathDatos})
        PonerColorTexto(l, l == negro ? QColor(Qt::black) : kGris);
}

void Vro_Inicio::QuitarMarco()
{
    Sh[0]->hide();
    // -1 means no item is selected, so the next move onto any item, including the previous one,
    // puts the frame back.
    ElementoActual = -1;
}

void Vro_Inicio::Lb_MouseMove(int index)
{
    EnlacesGrises();
    // Indices outside the items are ignored. The current item is skipped, so that repeated moves
    // over the same label do not reposition and raise the frame each time.
    if (index < 0 || index >= VroInicio::NumeroItems || index == ElementoActual)
        return;
    ElementoActual = index;
    Sh[0]->setGeometry(Lb[index]->geometry());
    Sh[0]->show();
    // The labels are raised again after the frame, so they stay on top and keep receiving the
    // mouse.
    Sh[0]->raise();
    for (QLabel* l : Lb)
        l->raise();
}

void Vro_Inicio::mouseMoveEvent(QMouseEvent* event)
{
    EnlacesGrises();
    // Only moves over the bare window arrive here, because moves over the labels are taken in
    // eventFilter.
    QuitarMarco();
    QWidget::mouseMoveEvent(event);
}

bool Vro_Inicio::eventFilter(QObject* watched, QEvent* event)
{
    // A click is a left-button release, so pressing on one item and letting go over another
    // triggers the second item.
    const bool clic = event->type() == QEvent::MouseButtonRelease
                      && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    for (int i = 0; i < VroInicio::NumeroItems; ++i) {
        if (watched != Lb[i])
            continue;
        // The move is taken here: passed on, the window would take the frame away again.
        if (event->type() == QEvent::MouseMove) {
            Lb_MouseMove(i);
            return true;
        }
        if (clic) {
            Lb_Click(i);
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    for (QLabel* enlace : {LbWWW, LbMail, LbPathDatos}) {
        if (watched != enlace)
            continue;
        // The move is taken so that the window does not also clear the frame. Enter is passed on
        // by returning false.
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
            EnlacesGrises(enlace);
            QuitarMarco();
            return event->type() == QEvent::MouseMove;
        }
        if (clic) {
            if (enlace == LbWWW)
                LbWWW_Click();
            else if (enlace == LbMail)
                LbMail_Click();
            else
                LbPathDatos_Click();
            return true;
        }
    }
    if (watched == Image2 && clic) {
        Image2_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Vro_Inicio::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Up and Down move the selection from ElementoActual through ElementoSiguiente, drawing
        // the frame just as a mouse move does.
        Lb_MouseMove(VroInicio::ElementoSiguiente(ElementoActual, event->key() == Qt::Key_Down));
        return;
    default:
        // No key starts an item.
        event->accept();
    }
}

void Vro_Inicio::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Capping applies only to a normal window, so minimizing, maximizing and full screen are left
    // alone.
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    // Each side is capped on its own; for example, a resize to 640 × 400 becomes 600 × 400.
    if (width() > TamDiseno.width() || height() > TamDiseno.height())
        resize(size().boundedTo(TamDiseno));
}

bool Vro_Inicio::ComprobarBasesDatos()
{
    using Causa = VroInicio::ComprobacionBD::Causa;
    // The wait cursor lives only inside the lambda, so it is gone before any message or window
    // below appears.
    const VroInicio::ComprobacionBD r = [this] {
        CursorEspera reloj;
        return ComprobarMotor ? ComprobarMotor(app_) : VroInicio::ComprobarMotorBD(app_);
    }();
    if (r.causa == Causa::Ninguna)
        return true;
    // A folder failure gets a plain message. Every other cause opens RunTimeInfo, with the check's
    // text available under F1.
    if (r.causa == Causa::Carpeta) {
        app_.prompter().info(r.texto, VroInicio::Caption);
        return false;
    }
    RunTimeInfo info(app_, this);
    info.setTag(r.texto);
    app_.prompter().exec(info);
    return false;
}

void Vro_Inicio::Lb_Click(int index)
{
    if (index == VroInicio::ItemReparacion) {
        // The wait cursor stays for the whole call, including the modal repair window or the
        // notice that the option is not available.
        CursorEspera reloj;
        if (ventanas_.RepararBD)
            ventanas_.RepararBD(app_, this);
        else
            RutinasGen::AvisoOpcionNoDisponible(app_);
    } else if (index == VroInicio::ItemCopiaSeguridad) {
        VroInicio::EjecutarCopiaSeguridad(app_, CarpetaProgramas());
    } else if (index >= 0 && index < VroInicio::ItemCopiaSeguridad && ComprobarBasesDatos()) {
        VroInicio::EjecutarAplicacion(app_, CarpetaProgramas(), index);
    }
}

void Vro_Inicio::LbPathDatos_Click()
{
    {
        CursorEspera reloj;
        CambiarDir dialogo(app_, lanzador_, this);
        app_.prompter().exec(dialogo);
    }
    PresentarPathDatos();
}

void Vro_Inicio::LbWWW_Click() { RutinasVroInicio::AbrirPagina(app_, LbWWW->text()); }

void Vro_Inicio::LbMail_Click()
{
    CursorEspera reloj;
    // The mail address is trimmed before being added after "mailto:". The result of opening it is
    // not checked.
    app_.launcher().openUrl(QUrl(QStringLiteral("mailto:") + LbMail->text().trimmed()));
}

// The page is read from the settings again at click time, not taken from the tooltip set in the
// constructor.
void Vro_Inicio::Image2_Click() { RutinasVroInicio::AbrirPagina(app_, RutinasVroInicio::PaginaImagen(app_)); }

}  // namespace Vro
