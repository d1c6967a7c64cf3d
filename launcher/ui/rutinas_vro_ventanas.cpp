#include "launcher/ui/rutinas_vro_ventanas.h"

#include "foundation/aspecto_form.h"
#include "launcher/ui/imagenes_vro.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>

namespace RutinasVroInicio {

void CentrarForm(QWidget* ventana)
{
    if (!ventana)
        return;
    ventana->setWindowIcon(ImagenesVro::Icono());
    QScreen* pantalla = ventana->screen() ? ventana->screen() : QGuiApplication::primaryScreen();
    if (!pantalla)
        return;
    const QSize tam = ventana->testAttribute(Qt::WA_Resized) ? ventana->size() : ventana->sizeHint();
    if (auto pos = PosicionCentrada(pantalla->geometry(), tam, 0, 0))
        ventana->move(*pos);
}

void SeleccionarTexto(QLineEdit* caja)
{
    if (caja)
        QTimer::singleShot(0, caja, [caja] { caja->selectAll(); });
}

}  // namespace RutinasVroInicio
