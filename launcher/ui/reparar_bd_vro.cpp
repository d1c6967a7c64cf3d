/*
 * Window that runs the repair of a data folder's databases. The constructor builds the four
 * program boxes, the folder field with its picker and the progress label, then centres itself. The
 * first show fills the folder from PathDatos and ticks every box. INICIO runs ComprobarInicio and
 * asks for confirmation. It then calls ProcesoReparacion, which shows progress in LbMsg, reports
 * the notices or the error, and clears the repair notes of the databases it finished.
 */
#include "launcher/ui/reparar_bd_vro.h"

#include "foundation/app_state.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/ui/imagenes_tema.h"
#include "foundation/ui/teclado.h"
#include "foundation/rutinas_gen_ini.h"
#include "foundation/rutinas_gen_reparacion.h"
#include "platform/core/legacy_error.h"
#include "platform/core/cursor.h"
#include "platform/ui/form_builder.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace Vro {

RepararBD::RepararBD(AppState& app, QWidget* parent) : QDialog(parent), app_(app)
{
    setObjectName(QStringLiteral("RepararBD"));
    setWindowTitle(QStringLiteral("Reparar Bases de Datos"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QApplication::windowIcon());

    ImAyuda = new QLabel(QStringLiteral("Reparar Bases de Datos"), this);
    ImAyuda->setObjectName(QStringLiteral("ImAyuda"));
    ImAyuda->setFont(FuenteWindows(QStringLiteral("Arial"), 14, true));
    ImAyuda->setStyleSheet(QStringLiteral("color: #B22245;"));
    ImAyuda->setAlignment(Qt::AlignCenter);

    Shape1[0] = new QFrame(this);
    Shape1[0]->setObjectName(QStringLiteral("Shape1_0"));
    Shape1[0]->setFrameStyle(QFrame::Box | QFrame::Plain);
    auto* programas = new QGridLayout(Shape1[0]);
    programas->setContentsMargins(14, 8, 14, 8);
    for (int i = 0; i < 4; ++i) {
        LbPunto[i] = new QLabel(QStringLiteral("•"), Shape1[0]);
        LbPunto[i]->setObjectName(QStringLiteral("LbPunto_%1").arg(i));
        // Captions come from AplicacionesReparables, so box i is entry i of Marcadas.
        cCh[i] = new QCheckBox(AplicacionesReparables()[std::size_t(i)].nombre, Shape1[0]);
        cCh[i]->setObjectName(QStringLiteral("cCh_%1").arg(i));
        // Two boxes per row: box i goes to row i / 2, its bullet in column (i % 2) * 2 and the box
        // in the next column; box 3 lands in row 1, columns 2 and 3.
        programas->addWidget(LbPunto[i], i / 2, (i % 2) * 2);
        programas->addWidget(cCh[i], i / 2, (i % 2) * 2 + 1);
    }
    programas->setColumnStretch(1, 1);
    programas->setColumnStretch(3, 1);

    Shape1[1] = new QFrame(this);
    Shape1[1]->setObjectName(QStringLiteral("Shape1_1"));
    Shape1[1]->setFrameStyle(QFrame::Box | QFrame::Plain);
    FormBuilder f(*this);
    Lb[0] = f.caption(QStringLiteral("Partición de datos"), {}, QStringLiteral("Lb_0"));
    Cmp[0] = f.lineEdit(QStringLiteral("Cmp_0"), {});
    Cmp[0]->setFont(FuenteWindows(QStringLiteral("Arial"), 11.25));
    Cmp[0]->setMinimumWidth(380);
    Cmp[0]->installEventFilter(this);
    Lb[0]->setBuddy(Cmp[0]);
    ImSel[0] = new QToolButton(Shape1[1]);
    ImSel[0]->setObjectName(QStringLiteral("ImSel_0"));
    ImSel[0]->setToolTip(QStringLiteral(" Seleccionar una partición ... "));
    ImSel[0]->setAutoRaise(true);
    // The picker cannot take the keyboard focus; OpExaminar hands the focus back to the field
    // after picking.
    ImSel[0]->setFocusPolicy(Qt::NoFocus);
    ImSel[0]->setIcon(QIcon(MenuConIconos::ImBuscar(app_.ColorAPL)));
    connect(ImSel[0], &QToolButton::clicked, this, [this] { OpExaminar(0); });
    LbMsg = f.caption({}, {}, QStringLiteral("LbMsg"));
    LbMsg->setMinimumHeight(LbMsg->sizeHint().height());
    auto* particion = new QGridLayout(Shape1[1]);
    particion->setContentsMargins(10, 8, 10, 8);
    particion->addWidget(Lb[0], 0, 0, 1, 2);
    particion->addWidget(Cmp[0], 1, 0);
    particion->addWidget(ImSel[0], 1, 1);
    particion->addWidget(LbMsg, 2, 0, 1, 2);

    const auto botones = f.acceptCancelRow(QStringLiteral("&Salir"));
    CmOp[1] = botones.accept;
    CmOp[0] = botones.cancel;
    // The accept button becomes INICIO, wired to OpInicio; with neither button default nor
    // auto-default, Enter in the field triggers neither.
    CmOp[1]->setText(QStringLiteral("INICIO"));
    CmOp[1]->setDefault(false);
    for (int i = 0; i < 2; ++i) {
        CmOp[i]->setObjectName(QStringLiteral("CmOp_%1").arg(i));
        CmOp[i]->setAutoDefault(false);
    }
    connect(CmOp[1], &QPushButton::clicked, this, [this] { OpInicio(); });
    connect(CmOp[0], &QPushButton::clicked, this, &QDialog::reject);

    auto* principal = new QVBoxLayout(this);
    principal->addWidget(ImAyuda);
    principal->addWidget(Shape1[0]);
    principal->addWidget(Shape1[1]);
    principal->addLayout(botones.row);
    principal->setSizeConstraint(QLayout::SetFixedSize);

    LbMsg->clear();
    // Centred on the screen whatever its size.
    adjustSize();
    // adjustSize above fixes the size first, so rect() already has its final size when the dialog
    // is centred on the screen's free area.
    if (const QScreen* pantalla = QGuiApplication::primaryScreen())
        move(pantalla->availableGeometry().center() - rect().center());
}

void RepararBD::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!activado_) {
        activado_ = true;
        Form_Activate();
    }
}

void RepararBD::Form_Activate()
{
    QString datos = RutinasGen::LeerIniLargo(app_, app_.FicheroIni, QStringLiteral("General"), QStringLiteral("PathDatos"));
    // An empty setting stays empty: a bare "/" would name the root of the system.
    Cmp[0]->setText(datos.trimmed().isEmpty() ? QString() : BarraFinal(datos));
    // All four boxes start ticked.
    for (QCheckBox* c : cCh)
        c->setChecked(true);
    Cmp[0]->setFocus();
    Cursor::Normal();
}

bool RepararBD::eventFilter(QObject* watched, QEvent* event)
{
    // Events of the folder field that RutinasGen::FiltroCajaSuelta handles go no further.
    if (watched == Cmp[0] && RutinasGen::FiltroCajaSuelta(Cmp[0], event))
        return true;
    return QDialog::eventFilter(watched, event);
}

// Reads the boxes in index order, the order that BasesDatosAProcesar and ProcesoReparacion expect.
Marcadas RepararBD::Marcas() const
{
    Marcadas m{};
    for (std::size_t i = 0; i < m.size(); ++i)
        m[i] = cCh[i]->isChecked();
    return m;
}

void RepararBD::OpExaminar(int indice)
{
    QFileDialog cdDialogo(this);
    cdDialogo.setObjectName(QStringLiteral("cdDialogo"));
    cdDialogo.setWindowTitle(QStringLiteral("Seleccionar partición de datos"));
    cdDialogo.setFileMode(QFileDialog::Directory);
    cdDialogo.setOption(QFileDialog::ShowDirsOnly, true);
    const QString actual = Cmp[std::size_t(indice)]->text().trimmed();
    // The picker starts in the typed folder only when that folder exists; otherwise it keeps its
    // own default.
    if (!actual.isEmpty() && ExisteDirectorio(actual))
        cdDialogo.setDirectory(actual);
    if (app_.prompter().exec(cdDialogo) == QDialog::Accepted) {
        const QStringList elegidas = cdDialogo.selectedFiles();
        // A chosen folder is stored with its final "/"; cancelling keeps the field as it was.
        if (!elegidas.isEmpty() && !elegidas.first().isEmpty())
            Cmp[std::size_t(indice)]->setText(BarraFinal(elegidas.first()));
    }
    Cmp[std::size_t(indice)]->setFocus();
}

void RepararBD::OpInicio()
{
    const ComprobacionInicio c = ComprobarInicio(Marcas(), Cmp[0]->text());
    // A failed check shows its message and puts the focus on the first box when no program is
    // ticked, otherwise on the folder field.
    if (c.paso != ComprobacionInicio::Paso::Correcto) {
        app_.prompter().info(c.mensaje);
        if (c.focoEnCasillas)
            cCh[0]->setFocus();
        else
            Cmp[0]->setFocus();
        return;
    }
    if (app_.prompter().yesNo(PreguntaInicio(), MsgIcon::Question, TituloPregunta))
        ProcesoReparacion();
    else
        Cmp[0]->setFocus();
}

void RepararBD::ProcesoReparacion()
{
    Cursor::Espera();
    LbMsg->clear();
    LbMsg->show();
    // A copy of Opciones whose callback writes and repaints LbMsg at once, so the text shows
    // before the long work that follows. It still forwards to any callback set in Opciones.
    OpcionesProceso o = Opciones;
    o.mensaje = [this](const QString& texto) {
        LbMsg->setText(texto);
        LbMsg->repaint();
        if (Opciones.mensaje)
            Opciones.mensaje(texto);
    };
    QStringList procesadas;
    // What was rebuilt is told also when a later database stops the process.
    QStringList avisos;
    try {
        // Qualified with Vro:: because this member hides the free function of the same name.
        Vro::ProcesoReparacion(app_, Cmp[0]->text(), Marcas(), o, procesadas, &avisos);
        LbMsg->clear();
        LbMsg->hide();
        Cursor::Normal();
        // The end message carries every notice gathered.
        app_.prompter().info(RutinasGen::ConAvisos(RutinasGen::kFinReparacion, avisos));
    } catch (const LegacyError& e) {
        LbMsg->hide();
        // The process stops at the first database that fails, after those it did.
        const QStringList bases = BasesDatosAProcesar(BarraFinal(Cmp[0]->text()), Marcas());
        const QString fallida = procesadas.size() < bases.size() ? bases[procesadas.size()] : QString();
        MostrarError(fallida.isEmpty() ? e.description() : RutinasGen::AvisoReparacionFallida(e, fallida),
                     windowTitle() + QStringLiteral(": ProcesoReparacion"), avisos);
    }
    // Told: a later opening does not tell them again.
    for (const QString& ruta : procesadas)
        RutinasGen::QuitarNotaReparacion(ruta);
}

void RepararBD::MostrarError(const QString& descripcion, const QString& proceso, const QStringList& avisos)
{
    // The wait cursor is cleared before the message box appears.
    Cursor::Normal();
    app_.prompter().info(RutinasGen::ConAvisos(TextoError(descripcion, proceso), avisos));
}

void AbrirRepararBD(AppState& app, QWidget* parent)
{
    // The wait cursor covers building the window; the window's own first show puts it back to
    // normal.
    Cursor::Espera();
    RepararBD ventana(app, parent);
    // Runs modally through the prompter; the window is destroyed when this function returns.
    app.prompter().exec(ventana);
    Cursor::Normal();
}

}  // namespace Vro
