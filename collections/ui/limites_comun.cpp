#include "collections/ui/limites_comun.h"

#include "collections/limites_remesa.h"
#include "foundation/ui/teclado.h"
#include "foundation/app_state.h"
#include "foundation/ui/selectores.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace LimitesComun {

bool IntroFecha(AppState& app, QLineEdit* campo)
{
    const RutinasLimitesRemesa::FechaTecleada f = RutinasLimitesRemesa::CompletarFecha(campo->text());
    campo->setText(f.Texto);
    if (f.Valida)
        return true;
    app.prompter().info(RutinasLimitesRemesa::kFechaIncorrecta, QStringLiteral("Información"));
    campo->clear();
    campo->setFocus(Qt::OtherFocusReason);
    return false;
}

void ElegirFactura(AppState& app, const QString& serie, QLineEdit* canal, QLineEdit* numero)
{
    const QString r = Selectores::PedirBrw(app, QStringLiteral("EntradaFacNumero"), serie);
    if (!r.isEmpty()) {
        canal->setText(r.section(u'|', 0, 0));
        numero->setText(r.section(u'|', 1));
    }
    RutinasGen::DevolverFoco(numero);
}

void ModoSeleccion(const CamposRango& c, bool rango)
{
    for (QLabel* l : c.Rotulos)
        l->setEnabled(rango);
    for (QLineEdit* e : {c.Canal1, c.Numero1, c.Numero2})
        e->setEnabled(rango);
    c.Canal2->setEnabled(false);
    c.Seleccionar->setEnabled(!rango);
    if (!rango)
        for (QLineEdit* e : {c.Canal1, c.Numero1, c.Canal2, c.Numero2})
            e->clear();
}

}  // namespace LimitesComun
