#pragma once
// Filling a list or combo box from a NUL-separated text (RutinasImp::PiezasNulos).

#include <QString>

class QComboBox;
class QListWidget;

namespace RutinasImp {

// Adds each NUL-separated piece of the text as an item, in order, the piece after the last NUL
// included (a text ending in NUL adds a last empty item).
void CargarListaNulos(QComboBox* lista, const QString& texto);
void CargarListaNulos(QListWidget* lista, const QString& texto);

}  // namespace RutinasImp
