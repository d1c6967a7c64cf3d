/*
 * Adapts windows laid out for Windows fonts and colours to this platform. Windows font names map
 * to DejaVu families at a reduced size. Each control is sorted by its Qt type and object name into
 * a class, and colours are read and written through the palette role that class paints with.
 * IconoYCentrado sets the application icon and centres a window with offsets in twips.
 * RutinasMnt::AspectoForm combines these steps to give a whole window, and every widget inside it,
 * the application's colours.
 */
#include "foundation/ui/aspecto_form.h"

#include "foundation/app_state.h"
#include "foundation/ui/imagenes_tema.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

namespace {

// The windows were drawn with Windows fonts; DejaVu (always installed here) is wider, so its
// size is scaled down to keep captions inside the boxes drawn for them.
struct Sustituto {
    const char* windows;
    const char* familia;
    qreal escala;
};
// Keys are matched against the trimmed, lower-cased family. For example, "Ms Sans Serif" at 10
// points becomes DejaVu Sans at 9 points.
constexpr Sustituto kSustitutos[] = {
    {"ms sans serif", "DejaVu Sans", 0.9},   {"microsoft sans serif", "DejaVu Sans", 0.9},
    {"ms shell dlg", "DejaVu Sans", 0.9},    {"arial", "DejaVu Sans", 0.9},
    {"verdana", "DejaVu Sans", 0.95},        {"tahoma", "DejaVu Sans", 0.9},
    {"times new roman", "DejaVu Serif", 0.95}, {"courier new", "DejaVu Sans Mono", 1.0},
    {"courier", "DejaVu Sans Mono", 1.0},
};

// The palette role a control draws its text and background with.
enum class Rol { Entrada, Boton, Otro };

Rol RolDe(const QWidget* w)
{
    // Line edits, scroll areas such as lists and text boxes, and combo boxes draw on Base with
    // Text.
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractScrollArea*>(w)
        || qobject_cast<const QComboBox*>(w))
        return Rol::Entrada;
    if (qobject_cast<const QAbstractButton*>(w))
        return Rol::Boton;
    return Rol::Otro;
}

bool NombreDeImagen(const QString& n)
{
    // Matches "Image…" or "Im" followed by a capital letter or digit. "Im0" and "ImNom" match;
    // "Imprimir" does not, and neither does "Im" alone.
    return n.startsWith(QLatin1String("Image"))
           || (n.size() > 2 && n.startsWith(QLatin1String("Im")) && (n[2].isUpper() || n[2].isDigit()));
}

}  // namespace

std::optional<QPoint> PosicionCentrada(const QRect& pantalla, const QSize& ventana, int arribaTwips,
                                       int izquierdaTwips)
{
    // A screen of 8000 twips or less gets no position, and the caller leaves the window where it
    // is.
    if (pantalla.height() * TwipsPorPixel <= 8000)
        return std::nullopt;
    // Integer centring plus the twips offsets. For example, a 520-pixel-wide window on a 1920-wide
    // screen at x 0 starts at 700 before the left offset is added.
    return QPoint(pantalla.x() + (pantalla.width() - ventana.width()) / 2 + Pixeles(izquierdaTwips),
                  pantalla.y() + (pantalla.height() - ventana.height()) / 2 + Pixeles(arribaTwips));
}

QFont FuenteWindows(const QString& familia, qreal puntos, bool negrita)
{
    QString sustituto = familia;
    qreal escala = 1.0;
    // An unknown family is kept as given, at scale 1.
    const QString clave = familia.trimmed().toLower();
    for (const Sustituto& s : kSustitutos)
        if (clave == QLatin1String(s.windows)) {
            sustituto = QString::fromLatin1(s.familia);
            escala = s.escala;
            break;
        }
    QFont f;
    // DejaVu Sans stays as the fallback when the first family is not installed.
    f.setFamilies({sustituto, QStringLiteral("DejaVu Sans")});
    f.setPointSizeF(puntos * escala);
    f.setBold(negrita);
    return f;
}

void PonerColorTexto(QWidget* control, const QColor& color)
{
    if (!control || !color.isValid())
        return;
    QPalette p = control->palette();
    // Only the enabled groups: a disabled control keeps the greyed text of the style.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        switch (RolDe(control)) {
        case Rol::Entrada: p.setColor(g, QPalette::Text, color); break;
        case Rol::Boton:
            // Buttons get both roles, so the colour holds whichever one the style draws the
            // caption with.
            p.setColor(g, QPalette::ButtonText, color);
            p.setColor(g, QPalette::WindowText, color);
            break;
        case Rol::Otro: p.setColor(g, QPalette::WindowText, color); break;
        }
    }
    // A shape's border is drawn in the text colour whether or not it is enabled.
    if (RolDe(control) == Rol::Otro && qobject_cast<QFrame*>(control)
        && !qobject_cast<QLabel*>(control))
        p.setColor(QPalette::Disabled, QPalette::WindowText, color);
    control->setPalette(p);
}

QColor ColorTextoDe(const QWidget* control)
{
    // Reads back the Active group of the same role PonerColorTexto writes.
    switch (RolDe(control)) {
    case Rol::Entrada: return control->palette().color(QPalette::Active, QPalette::Text);
    case Rol::Boton: return control->palette().color(QPalette::Active, QPalette::ButtonText);
    case Rol::Otro: break;
    }
    return control->palette().color(QPalette::Active, QPalette::WindowText);
}

void PonerColorFondo(QWidget* control, const QColor& color)
{
    if (!control || !color.isValid())
        return;
    QPalette p = control->palette();
    switch (RolDe(control)) {
    case Rol::Entrada: p.setColor(QPalette::Base, color); break;
    case Rol::Boton: p.setColor(QPalette::Button, color); break;
    case Rol::Otro:
        p.setColor(QPalette::Window, color);
        // Without auto-fill, a plain widget does not paint its Window colour.
        control->setAutoFillBackground(true);
        break;
    }
    control->setPalette(p);
}

QColor ColorFondoDe(const QWidget* control)
{
    switch (RolDe(control)) {
    case Rol::Entrada: return control->palette().color(QPalette::Active, QPalette::Base);
    case Rol::Boton: return control->palette().color(QPalette::Active, QPalette::Button);
    case Rol::Otro: break;
    }
    return control->palette().color(QPalette::Active, QPalette::Window);
}

ClaseControl ClaseDeControl(const QWidget* control)
{
    const QString nombre = control->objectName();
    // Only push buttons count as buttons; check boxes and radio buttons fall through to Otro.
    if (qobject_cast<const QPushButton*>(control))
        return ClaseControl::Boton;
    if (auto* l = qobject_cast<const QLabel*>(control)) {
        if (NombreDeImagen(nombre) || !l->pixmap().isNull())
            return ClaseControl::Otro;
        return ClaseControl::Etiqueta;
    }
    // Only an exact QFrame counts here, so labels handled above and QFrame subclasses such as
    // scroll areas never become lines or shapes.
    if (control->metaObject() == &QFrame::staticMetaObject) {
        auto* f = static_cast<const QFrame*>(control);
        if (nombre.startsWith(QLatin1String("Line")) || f->frameShape() == QFrame::HLine
            || f->frameShape() == QFrame::VLine)
            return ClaseControl::Linea;
        return ClaseControl::Forma;
    }
    return ClaseControl::Otro;
}

void IconoYCentrado(QWidget* ventana, int arribaTwips, int izquierdaTwips)
{
    ventana->setWindowIcon(MenuConIconos::IconoAplicacion());
    QScreen* pantalla = ventana->screen();
    if (!pantalla)
        pantalla = QGuiApplication::primaryScreen();
    if (!pantalla)
        return;
    QSize tam = ventana->size();
    // Before the first show the size has not been set yet, so the size hint, at least the minimum
    // size, gives the size to centre.
    if (!ventana->testAttribute(Qt::WA_Resized) && ventana->sizeHint().isValid())
        tam = ventana->sizeHint().expandedTo(ventana->minimumSize());
    if (auto pos = PosicionCentrada(pantalla->geometry(), tam, arribaTwips, izquierdaTwips))
        ventana->move(*pos);
}

namespace RutinasMnt {

void AspectoForm(const AppState& app, QWidget* ventana, int arriba, int izquierda, bool fuente,
                 bool fondo)
{
    if (!ventana)
        return;
    IconoYCentrado(ventana, arriba, izquierda);
    const QFont fuenteBoton = FuenteWindows(QStringLiteral("Ms Sans Serif"), 10);
    // findChildren is recursive, so widgets nested in sub-layouts and containers are styled too.
    for (QWidget* w : ventana->findChildren<QWidget*>()) {
        switch (ClaseDeControl(w)) {
        case ClaseControl::Forma: PonerColorTexto(w, app.ColorBorde); break;
        case ClaseControl::Etiqueta: PonerColorTexto(w, app.ColorTexto); break;
        case ClaseControl::Boton:
            if (fondo)
                PonerColorFondo(w, app.ColorBoton);
            if (fuente)
                w->setFont(fuenteBoton);
            break;
        case ClaseControl::Linea:
        // Lines and images are left untouched; a caller colours a line itself when it needs to.
        case ClaseControl::Otro: break;
        }
    }
    // Looked up by object name after the loop, so these overrides win over the class-based
    // colours; only the first match is changed.
    if (auto* lista = ventana->findChild<QWidget*>(QStringLiteral("LsCmp")))
        PonerColorTexto(lista, app.ColorTextoCampo);
    if (auto* marco = ventana->findChild<QFrame*>(QStringLiteral("ShCmp"))) {
        marco->setFrameShape(QFrame::Box);
        marco->setFrameShadow(QFrame::Plain);
        PonerColorTexto(marco, app.ColorBorde);
    }
}

}  // namespace RutinasMnt
