/*
 * Lays out the receipts window on LimitesSeleccion: the dates frame, the selection frame, and a
 * frame holding the text box, followed by buttons 0 and 1. The picker stores its result in
 * seleccion_. The list button first checks the fields with ComprobarListar, then passes the field
 * parameters and seleccion_ to GeneraRecibo.
 */
#include "collections/ui/limites_recibo.h"

#include "collections/ui/limites_remesa_cod.h"
#include "foundation/app_state.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/ui/descriptor_campo.h"
#include "foundation/ui/rutinas_mnt.h"
#include "platform/core/cursor.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

using namespace RutinasLimitesRecibo;

namespace {
const QString kInformacion = QStringLiteral("Información");
}  // namespace

LimitesRecibo::LimitesRecibo(AppState& app, QWidget* parent)
    : LimitesSeleccion(app, Nombre, kTitulo, QSize(10200, 4560), kNumeroCampos, 2, 3, parent)
{
    MarcoFechas(QRect(120, 120, 9960, 900), 570, 3240);
    MarcoSeleccion(1140);

    Marco(120, 2820, 9960, 840);
    Etiqueta(QStringLiteral("Texto"), 240, 3105, 1100, true);
    CajaTexto(QRect(1440, 2940, 6000, 600));

    Boton(0, QStringLiteral("&Salir"), QRect(8520, 3900, 1560, 450));
    Boton(1, QStringLiteral("&Listar Recibos"), QRect(120, 3900, 2040, 450));

    // The tab order runs through the fields, ending on the text, and then "&Listar Recibos" before
    // "&Salir".
    Preparar({kFechaPresentacion, kFechaCargo, kCanal1, kNumero1, kCanal2, kNumero2, kTexto}, {1, 0});

    for (QRadioButton* op : OpSel) {
        QPalette p = op->palette();
        p.setColor(QPalette::WindowText, app_.ColorTexto);
        op->setPalette(p);
    }
}

void LimitesRecibo::DefinirCampos()
{
    const QString sinLista = QStringLiteral("@");
    auto definir = [&](int i, const char* nombre, const char* tipo) {
        RutinasMnt::DefineCampo(app_, Cmp[i], i, QString::fromLatin1(nombre), QString::fromLatin1(tipo), sinLista);
    };
    definir(kFechaPresentacion, "FechaPresentacion", "F10  ");
    definir(kFechaCargo, "FechaCargo", "F10  ");
    definir(kCanal1, "Canal1", "A02  ");
    definir(kNumero1, "Numero1", "n09  ");
    definir(kCanal2, "Canal2", "A02  ");
    definir(kNumero2, "Numero2", "n09  ");
    // The text has no descriptor: the field colours and 40 characters.
    PonerColorTexto(CmpTexto, app_.ColorTextoCampo);
    PonerColorFondo(CmpTexto, app_.ColorFondo);
    PonerLongitudMaximaCampo(CmpTexto, kLongitudTexto);
}

RutinasLimitesRecibo::TextosCampos LimitesRecibo::Textos() const
{
    TextosCampos t;
    // Cmp is null at indexes this window has no line for, so those entries keep their default. The
    // text comes from CmpTexto instead.
    for (int i = 0; i < kNumeroCampos; ++i)
        if (Cmp[i])
            t[i] = Cmp[i]->text();
    t[kTexto] = CmpTexto->text();
    return t;
}

void LimitesRecibo::CmSel_Click()
{
    std::unique_ptr<LimitesRemesaCod> picker;
    {
        // The wait cursor covers only the building of the picker. Its scope ends before exec, so
        // the cursor is back to normal while the picker waits for the user.
        CursorEspera espera;
        app_.TextoRetorno.clear();
        // The two empty strings stand where the remittance window passes its bank code and name.
        picker = std::make_unique<LimitesRemesaCod>(app_, QString(), QString(), this);
    }
    // A cancelled pick empties seleccion_, so the next listing goes without a pick.
    if (app_.prompter().exec(*picker) == QDialog::Accepted)
        seleccion_ = picker->Resultado();
    else
        seleccion_.clear();
}

void LimitesRecibo::CmOp_Click(int indice)
{
    app_.ValorRetorno = QString();
    if (indice == 0) {
        Salir();
        return;
    }
    // On a refused check the message is shown and the focus goes to the field named in c.Foco.
    // Nothing is listed then.
    const Comprobacion c = ComprobarListar(Textos(), CodigoACodigo());
    if (!c.Correcta()) {
        app_.prompter().info(c.Mensaje, kInformacion);
        Cmp[c.Foco]->setFocus(Qt::OtherFocusReason);
        return;
    }
    GeneraRecibo(app_, ParametrosDeCampos(Textos(), CodigoACodigo()), seleccion_);
    // After the listing the focus returns to the presentation date, ready for another listing.
    Cmp[kFechaPresentacion]->setFocus(Qt::OtherFocusReason);
}
