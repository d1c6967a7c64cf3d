#pragma once
// Captions that fit: every shown QLabel, QAbstractButton and QGroupBox of a window, and every column
// heading of its grids, must show its whole text at the window's font. A window test calls
//
//     ComprobarRotulos(ventana);
//
// which shows the window (offscreen) when it is not shown yet, so that every size is final, and
// fails once for each caption that is cut, naming the control, its text and the widths.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

// The captions of the window (and of its shown children) that do not fit: "name «text» needs N
// px, has M px", one line each.
QStringList RotulosCortados(QWidget& ventana);

// Fails the current test with the list of RotulosCortados, if any; `contexto` names the window
// state in the message (for example the field whose help line is shown). With FENDRAL_CAPTURAS set
// to a folder, the window (checked without a context) is also saved there as <name>.png.
void ComprobarRotulos(QWidget& ventana, const QString& contexto = QString());

// ComprobarRotulos over windows made one at a time (each window goes before the next is made).
using FabricaVentana = std::function<std::unique_ptr<QWidget>()>;
void ComprobarRotulos(const std::vector<FabricaVentana>& ventanas);
