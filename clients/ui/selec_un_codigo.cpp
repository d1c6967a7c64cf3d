/*
 * Asks for one client code. Keys in the field reach TeclaCampo through the TecladoCampos hook:
 * Enter runs Aceptar, Esc runs Cancelar and Ctrl+L opens the client list. Aceptar collects the
 * problems found (empty code, or no client with that code), shows them and keeps focus in the
 * field. Otherwise it stores the code and accepts. Cancelar clears the code, so Codigo() is ""
 * after cancelling. ElegirCodigoCliente, shared with other code fields, fills the field from the
 * clients' browse.
 */
#include "clients/ui/selec_un_codigo.h"

#include "foundation/ui/rutinas_mnt.h"
#include "foundation/app_state.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/ui/ayuda.h"
#include "foundation/ui/brw_mnt.h"
#include "foundation/ui/descriptor_campo.h"
#include "foundation/ui/imagenes_tema.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/rutinas_gen_ini.h"
#include "foundation/rutinas_mnt_busquedas.h"
#include "foundation/ui/teclado.h"
#include "platform/core/cursor.h"
#include "foundation/ui/selectores.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace {

// Used as the object name, the help key and the module name for error reports.
const QString kNombre = QStringLiteral("SelecUnCodigo");

}  // namespace

SelecUnCodigo::SelecUnCodigo(AppState& app, QWidget* padre) : QDialog(padre), app_(app)
{
    setObjectName(kNombre);
    setWindowTitle(QStringLiteral("Seleccionar ..."));
    setFixedSize(Pixeles(4200), Pixeles(1800));

    LbCmp0 = new QLabel(QStringLiteral("Código"), this);
    LbCmp0->setObjectName(QStringLiteral("LbCmp0"));
    LbCmp0->setGeometry(RectTwips(240, 300, 900, 300));

    ShCmp = new QFrame(this);
    ShCmp->setObjectName(QStringLiteral("ShCmp"));
    ShCmp->setFrameShape(QFrame::Box);
    // Hidden until TecladoCampos, which receives it below, uses it as the field's focus frame.
    ShCmp->hide();

    Cmp0 = new QLineEdit(this);
    Cmp0->setObjectName(QStringLiteral("Cmp0"));
    Cmp0->setGeometry(RectTwips(1200, 270, 1500, 330));
    Cmp0->setMaxLength(9);

    ImBrw = new QLabel(this);
    ImBrw->setObjectName(QStringLiteral("ImBrw"));
    ImBrw->setGeometry(RectTwips(2790, 285, 300, 300));
    ImBrw->setToolTip(QStringLiteral(" Ctrl+L  Lista de Códigos "));
    ImBrw->setCursor(Qt::PointingHandCursor);
    ImBrw->installEventFilter(this);

    CmOp[0] = new QPushButton(QStringLiteral("&Cancelar"), this);
    CmOp[1] = new QPushButton(QStringLiteral("&Aceptar"), this);
    CmOp[0]->setGeometry(RectTwips(1320, 1050, 1260, 420));
    CmOp[1]->setGeometry(RectTwips(2700, 1050, 1260, 420));
    for (int i = 0; i < 2; ++i) {
        CmOp[i]->setObjectName(QStringLiteral("CmOp%1").arg(i));
        CmOp[i]->setAutoDefault(false);
    }
    connect(CmOp[0], &QPushButton::clicked, this, &SelecUnCodigo::Cancelar);
    connect(CmOp[1], &QPushButton::clicked, this, &SelecUnCodigo::Aceptar);

    RutinasMnt::AspectoForm(app_, this, 0, 0, true, true);
    RutinasMnt::DefineCampo(app_, Cmp0, 0, QString(), QStringLiteral("A09  "), QStringLiteral("@"));
    ImBrw->setPixmap(MenuConIconos::ImBuscar(app_.ColorAPL, ImBrw->size()));
    RutinasMnt::PonerAyudaCampo(app_, kNombre, 0, Cmp0);

    Teclado = new TecladoCampos(app_, this);
    Teclado->ShCmp = ShCmp;
    Teclado->MostrarAyuda = [this] { RutinasGen::MostrarAyuda(app_); };
    // TeclaCampo answers true only for the keys it acts on; for any other key it returns false.
    Teclado->TeclaPropia = [this](int, QKeyEvent* ke) { return TeclaCampo(ke); };
    OpcionesCampo op;
    op.marco = true;
    Teclado->Instalar(Cmp0, 0, op);
}

void SelecUnCodigo::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (!activada_) {
        activada_ = true;
        Cursor::Normal();
        Cmp0->setFocus(Qt::OtherFocusReason);
    }
}

bool SelecUnCodigo::TeclaCampo(QKeyEvent* ke)
{
    // The keypad flag is removed so that Ctrl+L compares equal to Ctrl alone.
    const auto estado = ke->modifiers() & ~Qt::KeypadModifier;
    switch (ke->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Aceptar();
        return true;
    case Qt::Key_Escape:
        Cancelar();
        return true;
    case Qt::Key_L:
        if (estado == Qt::ControlModifier) {
            ImBrw_Click();
            return true;
        }
        // A plain L returns false, so it is typed into the field.
        break;
    default: break;
    }
    return false;
}

void SelecUnCodigo::Aceptar()
{
    const QString texto = Cmp0->text();
    QStringList lineas;
    if (texto.trimmed().isEmpty()) {
        lineas << QStringLiteral("- Se ha de informar un Código.");
    } else {
        bool existe = false;
        // A database error goes to TratarError and leaves existe false, so the code is also
        // reported as not existing.
        try {
            existe = RutinasMnt::ExisteContribuyente(app_, texto);
        } catch (const LegacyError& e) {
            RutinasGen::TratarError(app_, e, kNombre, QStringLiteral("Aceptar"));
        }
        if (!existe)
            lineas << QStringLiteral("- No existe el código ") + texto + QLatin1Char('.');
    }
    // All problems found are shown together in one message, each on its own line.
    if (!lineas.isEmpty()) {
        Cursor::Normal();
        app_.prompter().info(QStringLiteral("Verificar los siguientes datos:\n\n") + lineas.join(QLatin1Char('\n'))
                                 + QLatin1Char('\n'),
                             QStringLiteral("Validaciones"));
        Cmp0->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The code is stored as typed, without trimming.
    codigo_ = texto;
    accept();
}

void SelecUnCodigo::Cancelar()
{
    codigo_.clear();
    QDialog::reject();
}

void SelecUnCodigo::ImBrw_Click()
{
    ElegirCodigoCliente(app_, Cmp0, kNombre);
}

void ElegirCodigoCliente(AppState& app, QLineEdit* campo, const QString& modulo)
{
    bool hay = false;
    try {
        // On error hay stays false, so no browse opens, but focus still returns to the field.
        hay = RutinasMnt::HayContribuyentes(app);
    } catch (const LegacyError& e) {
        RutinasGen::TratarError(app, e, modulo, QStringLiteral("ImBrw_Click"));
    }
    if (hay) {
        const QString elegido = Selectores::PedirBrw(app, QStringLiteral("EntradaDatos"), campo->text().trimmed());
        // An empty choice leaves the field's text as it was.
        if (!elegido.isEmpty())
            campo->setText(elegido);
    }
    RutinasGen::DevolverFoco(campo);
}

bool SelecUnCodigo::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == ImBrw && evento->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton) {
        ImBrw_Click();
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}
