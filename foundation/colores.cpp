#include "foundation/colores.h"

#include "foundation/app_state.h"
#include "foundation/aspecto_form.h"
#include "foundation/imagenes_tema.h"
#include "foundation/rutinas_gen_ini.h"
#include "platform/ui/cursor.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace {

// Per theme, as Windows colour values: title, button, text, field, background.
struct FilaTema {
    quint32 titulo, boton, texto, campo, fondo;
};
constexpr FilaTema kTemas[Tema::Cantidad] = {
    {0xB77D59, 0xE7C6A8, 0x4B1C01, 0xE7C6A8, 0xF4EFE0},  // blue
    {0x28AC47, 0x5EE882, 0x008000, 0xAFF2BF, 0xCBFCCE},  // green
    {0x31AAF0, 0x5DCAFF, 0x9A6863, 0x9BD4FF, 0xD5EEFC},  // orange
    {0x6E21BE, 0xA474EA, 0x610B75, 0xDCC8F3, 0xEADEFA},  // pink
};
constexpr quint32 kTextoCampo = 0x000000;
constexpr quint32 kBlanco = 0xFFFFFF;
constexpr quint32 kAcentoNaranja = 0x0084FF;
constexpr int kTemaNaranja = 2;

// Layout of the theme window, in twips.
constexpr int kAnchoPrevia = 5190;
constexpr int kAltoPrevia = 3525;
constexpr int kPrevias[Tema::Cantidad][2] = {{480, 840}, {6270, 840}, {480, 4965}, {6270, 4965}};

QString Seccion() { return QStringLiteral("General"); }
QString Clave() { return QStringLiteral("Color2023"); }

}  // namespace

namespace Tema {

QColor DesdeBGR(quint32 bgr)
{
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

ColoresTema DeNumero(int tema)
{
    if (tema < 0 || tema >= Cantidad)
        tema = PorDefecto;
    const FilaTema& f = kTemas[tema];
    ColoresTema c;
    c.Titulo = DesdeBGR(f.titulo);
    c.Boton = DesdeBGR(f.boton);
    c.Texto = DesdeBGR(f.texto);
    c.Campo = DesdeBGR(f.campo);
    c.Fondo = DesdeBGR(f.fondo);
    c.TextoCampo = DesdeBGR(kTextoCampo);
    c.Blanco = DesdeBGR(kBlanco);
    c.Borde = c.Titulo;
    c.Resalte = c.Titulo;
    c.Acento = tema == kTemaNaranja ? DesdeBGR(kAcentoNaranja) : c.Texto;
    return c;
}

int RetornaColorAPL(const AppState& app)
{
    const QString valor = RutinasGen::LeerIni(app, app.FicheroIni, Seccion(), Clave()).trimmed();
    bool ok = false;
    const int tema = valor.toInt(&ok);
    if (!ok || tema < 0 || tema >= Cantidad)
        return PorDefecto;
    return tema;
}

void AsignaColorAPL(AppState& app, int tema)
{
    const ColoresTema c = DeNumero(tema);
    app.ColorTitulo = c.Titulo;
    app.ColorBoton = c.Boton;
    app.ColorTexto = c.Texto;
    app.ColorCampo = c.Campo;
    app.ColorFondo = c.Fondo;
    app.ColorTextoCampo = c.TextoCampo;
    app.ColorBlanco = c.Blanco;
    app.ColorBorde = c.Borde;
    app.ColorResalte = c.Resalte;
    app.ColorAcento = c.Acento;
}

void CargarColores(AppState& app)
{
    app.ColorAPL = RetornaColorAPL(app);
    AsignaColorAPL(app, app.ColorAPL);
}

bool ElegirColorApli(AppState& app, QWidget* parent)
{
    {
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
    if (n < 0 || n >= Tema::Cantidad)
        return;
    const QRect r = ImCol[n]->geometry();
    LbSel->move(r.left() + Pixeles(1900), r.top() + Pixeles(600));
    LbSel->raise();
    LbSel->show();
    LbSel->setProperty("Tag", QString::number(n));
}

void Colores::SituarSh(int n)
{
    if (n < 0 || n >= Tema::Cantidad)
        return;
    const QRect r = ImCol[n]->geometry();
    Sh->setGeometry(r.left() - Pixeles(200), r.top() - Pixeles(200), r.width() + Pixeles(430),
                    r.height() + Pixeles(430));
    Sh->lower();
}

int Colores::Seleccionado() const
{
    return (QStringLiteral("0") + LbSel->property("Tag").toString()).toInt();
}

void Colores::GuardarColor()
{
    RutinasGen::EscribirIni(app_, app_.FicheroIni, Seccion(), Clave(),
                            QString::number(Seleccionado()));
}

void Colores::ImCol_Click(int n)
{
    SelecColor(n);
    GuardarColor();
    accept();
}

bool Colores::eventFilter(QObject* watched, QEvent* event)
{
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
            if (me->button() == Qt::LeftButton && ImCol[n]->rect().contains(me->position().toPoint())) {
                ImCol_Click(n);
                return true;
            }
        }
        return false;
    }
    return QDialog::eventFilter(watched, event);
}
