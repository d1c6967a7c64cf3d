/*
 * Builds the manual update dialog as a column: the label, the path field with a search icon beside
 * it, and the accept/cancel row. The field's keys are routed through TecladoCampos to TeclaCampo.
 * On first show the field is filled from Actualizaciones::RutaInicial, and the path can then be
 * typed or picked with OpBuscar from the icon or with Ctrl+B. PrepararActualizacion runs
 * Actualizaciones::Comprobar on the text, then Actualizaciones::Preparar with the stored key
 * inside RutinasGen::ConReintento. A non-empty package path is written to app.ValorRetorno before
 * the dialog accepts, and ActualizarManual reads it from there.
 */
#include "utilities/ui/buscar_update.h"

#include "foundation/ui/rutinas_mnt.h"
#include "foundation/app_state.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/ui/imagenes_tema.h"
#include "foundation/ui/selectores.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/rutinas_gen_ini.h"
#include "foundation/ui/teclado.h"
#include "platform/core/cursor.h"
#include "platform/ui/form_builder.h"
#include "utilities/actualizaciones.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kNombre = QStringLiteral("BuscarUpdate");
}

BuscarUpdate::BuscarUpdate(AppState& app, QWidget* padre, const QByteArray& clavePublica)
    : QDialog(padre), app_(app), clave_(clavePublica)
{
    setObjectName(kNombre);
    setWindowTitle(QStringLiteral("Actualizador de Versiones - Manual"));
    FormBuilder f(*this);
    Lb[1] = f.caption(QStringLiteral("Nombre del fichero con la actualización"), {}, QStringLiteral("Lb1"));

    ShCmp = new QFrame(this);
    ShCmp->setObjectName(QStringLiteral("ShCmp"));
    ShCmp->setFrameShape(QFrame::Box);
    ShCmp->hide();

    Cmp[0] = f.lineEdit(QStringLiteral("Cmp0"), {});
    Cmp[0]->setMinimumWidth(Pixeles(6240));
    Lb[1]->setBuddy(Cmp[0]);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(Pixeles(300), Pixeles(300));
    Image1->setToolTip(QStringLiteral(" Ctrl+B  Buscar Fichero "));
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->installEventFilter(this);

    const auto botones = f.acceptCancelRow(QStringLiteral("&Salir"));
    CmOp[1] = botones.accept;
    CmOp[0] = botones.cancel;
    for (int i = 0; i < 2; ++i)
        CmOp[i]->setObjectName(QStringLiteral("CmOp%1").arg(i));

    auto* campo = new QHBoxLayout;
    campo->addWidget(Cmp[0]);
    campo->addSpacing(Pixeles(120));
    campo->addWidget(Image1);
    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(Pixeles(240), Pixeles(240), Pixeles(240), Pixeles(240));
    principal->addWidget(Lb[1]);
    principal->addLayout(campo);
    principal->addSpacing(Pixeles(300));
    principal->addLayout(botones.row);
    principal->setSizeConstraint(QLayout::SetFixedSize);
    connect(CmOp[1], &QPushButton::clicked, this, &BuscarUpdate::PrepararActualizacion);
    connect(CmOp[0], &QPushButton::clicked, this, &QDialog::reject);

    RutinasMnt::AspectoForm(app_, this, 0, 0, true, true);
    PonerColorTexto(Cmp[0], app_.ColorTextoCampo);
    PonerColorFondo(Cmp[0], app_.ColorFondo);
    Image1->setPixmap(MenuConIconos::ImBuscar(app_.ColorAPL, Image1->size()));
    RutinasMnt::PonerAyudaCampo(app_, kNombre, 0, Cmp[0]);

    Teclado = new TecladoCampos(app_, this);
    Teclado->ShCmp = ShCmp;
    Teclado->MostrarAyuda = [this] { Selectores::PedirAyuda(app_); };
    // The field number is ignored; the lambda passes back TeclaCampo's result, which is true for
    // the keys it handled.
    Teclado->TeclaPropia = [this](int, QKeyEvent* ke) { return TeclaCampo(ke); };
    OpcionesCampo op;
    op.marco = true;
    op.filtrar = false;
    Teclado->Instalar(Cmp[0], 0, op);
}

void BuscarUpdate::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (!activada_) {
        activada_ = true;
        // activada_ stops later show events from resetting the field and clearing ValorRetorno
        // again.
        Form_Activate();
    }
}

void BuscarUpdate::Form_Activate()
{
    // Cleared so that leaving with "&Salir" or Esc leaves ValorRetorno empty for ActualizarManual.
    app_.ValorRetorno.clear();
    Cmp[0]->setText(Actualizaciones::RutaInicial(app_));
    Cmp[0]->setFocus(Qt::OtherFocusReason);
    Cursor::Normal();
}

bool BuscarUpdate::eventFilter(QObject* objeto, QEvent* evento)
{
    // Reacting on release makes the icon behave like a button click. Returning true keeps the
    // label from handling the event.
    if (objeto == Image1 && evento->type() == QEvent::MouseButtonRelease) {
        OpBuscar();
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

bool BuscarUpdate::TeclaCampo(QKeyEvent* ke)
{
    // Only the keypad flag is masked off, so only plain Ctrl matches below; Ctrl+Shift+B falls
    // through and returns false.
    const auto estado = ke->modifiers() & ~Qt::KeypadModifier;
    switch (ke->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        PrepararActualizacion();
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_B:
        if (estado == Qt::ControlModifier) {
            OpBuscar();
            return true;
        }
        break;
    default: break;
    }
    return false;
}

void BuscarUpdate::OpBuscar()
{
    QFileDialog cmd(this);
    cmd.setObjectName(QStringLiteral("Cmd"));
    cmd.setFileMode(QFileDialog::ExistingFile);
    cmd.setAcceptMode(QFileDialog::AcceptOpen);
    const QString filtroVro = QStringLiteral("Archivos VRO (*.Vro)");
    cmd.setNameFilters({QStringLiteral("Todos los archivos (*)"), filtroVro});
    cmd.selectNameFilter(filtroVro);
    // A directory opens the dialog inside it. A file whose folder exists opens that folder with
    // the file preselected, so "C:/upd/v2.Vro" opens C:/upd with v2.Vro selected. Any other text
    // keeps the dialog's default folder.
    const QFileInfo actual(Cmp[0]->text().trimmed());
    if (actual.isDir()) {
        cmd.setDirectory(actual.absoluteFilePath());
    } else if (actual.dir().exists()) {
        cmd.setDirectory(actual.absolutePath());
        cmd.selectFile(actual.fileName());
    }
    if (app_.prompter().exec(cmd) == QDialog::Accepted) {
        const QStringList elegidos = cmd.selectedFiles();
        // An accepted dialog with no usable selection leaves the field unchanged.
        if (!elegidos.isEmpty() && !elegidos.first().isEmpty())
            Cmp[0]->setText(elegidos.first());
    }
    Cmp[0]->setFocus(Qt::OtherFocusReason);
}

void BuscarUpdate::PrepararActualizacion()
{
    const Actualizaciones::Comprobacion c = Actualizaciones::Comprobar(Cmp[0]->text());
    // The field shows the path as Comprobar returned it, even when the check fails, so the user
    // sees what was tested.
    Cmp[0]->setText(c.ruta);
    Cmp[0]->setFocus(Qt::OtherFocusReason);
    if (!c.correcta) {
        Cursor::Normal();
        app_.prompter().info(c.mensaje);
        return;
    }
    Actualizaciones::Preparacion p;
    {
        CursorEspera reloj;
        // The wait cursor is scoped to this block, so it ends before any message below. If
        // ConReintento gives up, the dialog stays open with ValorRetorno empty.
        if (!RutinasGen::ConReintento(app_, kNombre, QStringLiteral("PrepararActualizacion()"), c.ruta,
                                      [&] { p = Actualizaciones::Preparar(app_, c.ruta, clave_); }))
            return;
    }
    // An empty package means Preparar refused the file; its message is shown and the dialog stays
    // open for another path.
    if (p.paquete.isEmpty()) {
        app_.prompter().info(p.mensaje);
        return;
    }
    // Set before accept(), because ActualizarManual reads ValorRetorno as soon as exec returns.
    app_.ValorRetorno = p.paquete;
    accept();
}
