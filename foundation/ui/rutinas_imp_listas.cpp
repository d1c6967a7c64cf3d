/*
 * Fills a combo or list box with the pieces `PiezasNulos` splits from a text; a null box is
 * ignored.
 */
#include "foundation/ui/rutinas_imp_listas.h"

#include "foundation/rutinas_imp_impresora.h"

#include <QComboBox>
#include <QListWidget>

namespace RutinasImp {

void CargarListaNulos(QComboBox* lista, const QString& texto)
{
    if (lista)
        lista->addItems(PiezasNulos(texto));
}

void CargarListaNulos(QListWidget* lista, const QString& texto)
{
    if (lista)
        lista->addItems(PiezasNulos(texto));
}

}  // namespace RutinasImp
