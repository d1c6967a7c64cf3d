#include "foundation/ui/rutinas_gen_general.h"

#include <QListWidget>

namespace RutinasGen {

int BuscarEnLista(const QListWidget& lista, const QString& texto)
{
    QStringList textos;
    for (int i = 0; i < lista.count(); ++i)
        textos << lista.item(i)->text();
    return BuscarEnLista(textos, texto);
}

}  // namespace RutinasGen
