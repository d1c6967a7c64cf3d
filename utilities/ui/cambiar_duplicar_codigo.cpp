/*
 * A dialog that takes a current and a new client code and hands both to
 * RutinasCambioCodigo::Aceptar, with the change-or-duplicate mode fixed from the tag at
 * construction. The constructor builds the two fields, the progress label, the list icon and the
 * buttons, then installs the shared key handling, whose callbacks are TeclaCampo and ColocarIcono.
 * ColocarIcono records the field beside the icon in campoIcono_, and ImBrw_Click fills that field.
 * The tables are opened on the first show; if that fails, the dialog closes itself. After each run
 * the fields keep their text and focus returns to the current code.
 */
#include "utilities/ui/cambiar_duplicar_codigo.h"

#include "clients/rutinas_clientes.h"
#include "clients/ui/selec_un_codigo.h"
#include "foundation/app_state.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/rutinas_gen_ini.h"
#include "foundation/rutinas_mnt_busquedas.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/ui/ayuda.h"
#include "foundation/ui/descriptor_campo.h"
#include "foundation/ui/imagenes_tema.h"
#include "foundation/ui/selectores.h"
#include "foundation/ui/teclado.h"
#include "platform/core/cursor.h"
#include "platform/ui/form_builder.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QWidget>

namespace {

const QString kNombre = QStringLiteral("CambiarDuplicarCodigo");

}  // namespace

CambiarDuplicarCodigo::CambiarDuplicarCodigo(AppState& app, const QString& etiqueta, QWidget* padre)
    : QDialog(padre), app_(app), modo_(RutinasCambioCodigo::ModoDeEtiqueta(etiqueta))
{
    setObjectName(kNombre);
    setWindowTitle(RutinasCambioCodigo::TituloVentana(etiqueta));
    setFixedSize(Pixeles(5400), Pixeles(2700));
    // The shared return value is emptied so that nothing left by an earlier window is read back
    // from it.
    app_.ValorRetorno.clear();

    FormBuilder f(*this);
    const QString titulos[2] = {QStringLiteral("Código Actual"), QStringLiteral("Código Nuevo")};
    for (int i = 0; i < 2; ++i) {
        // Each field sits 500 units below the previous one: field 0 at 300, field 1 at 800.
        Cmp[i] = f.lineEdit(QStringLiteral("Cmp%1").arg(i), RectTwips(2100, 300 + i * 500, 1500, 330));
        LbCmp[i] = f.captionLeftOf(*Cmp[i], titulos[i], Pixeles(300), QStringLiteral("LbCmp%1").arg(i));
    }
    // The new code holds only a client code's characters, dropped when typed or pasted; the
    // current one names an existing client, whose code may come from another program.
    // The validator cuts it to the code's size after dropping them.
    Cmp[0]->setMaxLength(RutinasClientes::LongitudCodigo);
    Cmp[1]->setValidator(new RutinasClientes::ValidadorCodigo(Cmp[1]));

    LbMsg = f.caption(QString(), RectTwips(300, 1350, 4800, 300), QStringLiteral("LbMsg"));

    RutinasGen::CrearMarcoEIcono(this, ShCmp, ImBrw);
    // The icon starts beside field 0. This matches campoIcono_'s initial value and the field that
    // gets focus on the first show.
    ColocarIcono(0);

    const auto botones = f.acceptCancelRow(QStringLiteral("&Salir"));
    CmOp[0] = botones.cancel;
    CmOp[1] = botones.accept;
    CmOp[0]->setObjectName(QStringLiteral("CmOp0"));
    CmOp[1]->setObjectName(QStringLiteral("CmOp1"));
    // The button row is a layout, so it needs a host widget before it can be given a fixed place
    // among the absolutely positioned controls.
    auto* fila = new QWidget(this);
    fila->setLayout(botones.row);
    fila->setGeometry(RectTwips(300, 1800, 4800, 600));
    connect(CmOp[0], &QPushButton::clicked, this, &QDialog::reject);
    connect(CmOp[1], &QPushButton::clicked, this, &CambiarDuplicarCodigo::Aceptar);

    RutinasMnt::AspectoForm(app_, this, 0, 0, true, true);
    Teclado = RutinasGen::InstalarCamposLimite(
        app_, this, kNombre, Cmp[0], Cmp[1], ShCmp, ImBrw,
        [this](int indice, QKeyEvent* ke) { return TeclaCampo(indice, ke); },
        [this](int indice) { ColocarIcono(indice); });
}

void CambiarDuplicarCodigo::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // activada_ limits the table opening and the initial focus to the first show; later shows only
    // run the base handler.
    if (!activada_) {
        activada_ = true;
        if (!RutinasCambioCodigo::AbrirTablas(app_)) {
            // The reject is queued so that it runs after showEvent returns, not while the dialog
            // is still being shown.
            QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
            return;
        }
        Cursor::Normal();
        Cmp[0]->setFocus(Qt::OtherFocusReason);
    }
}

void CambiarDuplicarCodigo::ColocarIcono(int indice)
{
    RutinasGen::ColocarIconoLista(ImBrw, Cmp[indice]);
    campoIcono_ = indice;
}

bool CambiarDuplicarCodigo::TeclaCampo(int indice, QKeyEvent* ke)
{
    // Passes the key to the shared handler, with one callback that runs Aceptar and one that opens
    // the client list. The result says whether the key was consumed.
    return RutinasGen::TeclaLimite(ke, indice, 1, [this] { Aceptar(); }, [this] { ImBrw_Click(); });
}

void CambiarDuplicarCodigo::Aceptar()
{
    // Both texts are handed to the routine as variables; whatever text it leaves in them is
    // written back to the fields afterwards.
    QString actual = Cmp[0]->text(), nuevo = Cmp[1]->text();
    RutinasCambioCodigo::Aceptar(app_, modo_, actual, nuevo, [this](const QString& texto) {
        LbMsg->setText(texto);
        // repaint paints at once, so each progress step shows while the routine is still running.
        LbMsg->repaint();
    });
    Cmp[0]->setText(actual);
    Cmp[1]->setText(nuevo);
    LbMsg->clear();
    Cmp[0]->setFocus(Qt::OtherFocusReason);
}

void CambiarDuplicarCodigo::ImBrw_Click()
{
    // The list fills whichever field the icon was last placed beside, as recorded by ColocarIcono.
    ElegirCodigoCliente(app_, Cmp[campoIcono_], kNombre);
}

bool CambiarDuplicarCodigo::eventFilter(QObject* objeto, QEvent* evento)
{
    // A QLabel has no clicked signal, so a left-button release on the icon is turned into the
    // click here and consumed.
    if (objeto == ImBrw && evento->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton) {
        ImBrw_Click();
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

void AbrirCambiarDuplicarCodigo(AppState& app, QWidget* padre, const QString& etiqueta)
{
    // The dialog lives on the stack: exec blocks until it closes, and it is destroyed on return.
    CambiarDuplicarCodigo ventana(app, etiqueta, padre);
    app.prompter().exec(ventana);
}
