#pragma once
// The common look every window of the billing program takes when it loads, and the small screen
// conventions it rests on: window measures in twips, the centring rule, the substitutes of the
// Windows fonts the windows were drawn with, and colours set by the role a control plays.

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

class AppState;
class QWidget;

// ---- Measures --------------------------------------------------------------------------------
constexpr int TwipsPorPixel = 15;
constexpr int Pixeles(int twips) { return twips / TwipsPorPixel; }
inline QRect RectTwips(int left, int top, int width, int height)
{
    return {Pixeles(left), Pixeles(top), Pixeles(width), Pixeles(height)};
}

// Where a window of the given size goes on a screen: centred, moved by the offsets (twips), when
// the screen is taller than 8000 twips; nullopt (stays where it was drawn) on a smaller screen.
std::optional<QPoint> PosicionCentrada(const QRect& pantalla, const QSize& ventana, int arribaTwips,
                                       int izquierdaTwips);

// ---- Fonts -----------------------------------------------------------------------------------
// The font that stands in for a Windows font ("Ms Sans Serif", "Arial", "Verdana", "Courier New"
// ...) at that size in points.
QFont FuenteWindows(const QString& familia, qreal puntos, bool negrita = false);

// ---- Colours by role -------------------------------------------------------------------------
// A colour that was never set (the launcher has no colour theme) leaves the control's own.
// The colour of a control's text: the text of an entry box or list, the caption of a button or
// label, the border of a shape.
void PonerColorTexto(QWidget* control, const QColor& color);
QColor ColorTextoDe(const QWidget* control);
// The background: of an entry box or list, of a button face, or of any other control (filled).
void PonerColorFondo(QWidget* control, const QColor& color);
QColor ColorFondoDe(const QWidget* control);

// What a control of a window is, for the common look: a shape (a plain frame, named "Sh..." or
// "Carpeta..."), a line (a plain frame drawn as a line or named "Linea..."), a label (a label
// that is not a picture "Im..."), a command button, or anything else.
enum class ClaseControl { Forma, Linea, Etiqueta, Boton, Otro };
ClaseControl ClaseDeControl(const QWidget* control);

// ---- The common look -------------------------------------------------------------------------
namespace RutinasMnt {

// The window takes the program's icon; it is centred on a screen taller than 8000 twips (plus the
// offsets, in twips); its shapes take the border colour, its labels the text colour and, by the
// flags, its command buttons the button colour and their font; the value list "LsCmp" takes the
// field text colour and the focus frame "ShCmp" the border colour. Called again after a change of
// theme to repaint a window.
void AspectoForm(const AppState& app, QWidget* ventana, int arriba = 0, int izquierda = 0,
                 bool fuente = true, bool fondo = true);

}  // namespace RutinasMnt

// The first step of the common look alone: the program's icon and the centring rule.
void IconoYCentrado(QWidget* ventana, int arribaTwips = 0, int izquierdaTwips = 0);
