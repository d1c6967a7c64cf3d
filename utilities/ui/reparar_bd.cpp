/*
 * A dialog where the user types or browses to a database file and starts its repair with
 * Reparacion::OpReparar. Progress text from the routine shows in Lb[1], which is hidden outside a
 * run. Paths of databases that had to be rebuilt collect in Reconstruidas, which AbrirRepararBD
 * returns once the modal dialog closes. Key events of the file field go through
 * RutinasGen::FiltroCajaSuelta, and the window's size is fixed by its layout.
 */
#include "utilities/ui/reparar_bd.h"

#include "foundation/app_state.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/ui/imagenes_tema.h"
#include "foundation/rutinas_gen_reparacion.h"
#include "foundation/ui/teclado.h"
#include "platform/db/repair.h"
#include "platform/core/cursor.h"
#include "platform/ui/form_builder.h"
#include "utilities/reparacion_bd.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

RepararBD::RepararBD(AppState& app, QWidget* parent) : QDialog(parent), app_(app)
{
    setObjectName(QStringLiteral("RepararBD"));
    setWindowTitle(Reparacion::kTitulo);
    // A fixed-size dialog whose only title-bar controls are the title and the close button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameStyle(QFrame::Box | QFrame::Plain);

    FormBuilder f(*this);
    Lb[0] = f.caption(QStringLiteral("Partición y nombre de la base de datos a restaurar"), {}, QStringLiteral("Lb_0"));
    Cmp[0] = f.lineEdit(QStringLiteral("Cmp_0"), {});
    Cmp[0]->setMinimumWidth(420);
    // The dialog filters the field's events so that eventFilter can pass them to FiltroCajaSuelta.
    Cmp[0]->installEventFilter(this);
    Lb[0]->setBuddy(Cmp[0]);
    Image1 = new QToolButton(Shape1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setToolTip(QStringLiteral(" Buscar Fichero "));
    Image1->setAutoRaise(true);
    Image1->setFocusPolicy(Qt::NoFocus);
    // The search button lives inside Shape1 and never takes focus, so the field keeps the caret
    // while the file dialog is used.
    connect(Image1, &QToolButton::clicked, this, [this] { BuscarFichero(); });
    Lb[1] = f.caption({}, {}, QStringLiteral("Lb_1"));
    Lb[1]->hide();

    auto* caja = new QGridLayout(Shape1);
    caja->setContentsMargins(10, 8, 10, 10);
    caja->addWidget(Lb[0], 0, 0, 1, 2);
    caja->addWidget(Cmp[0], 1, 0);
    caja->addWidget(Image1, 1, 1);
    caja->addWidget(Lb[1], 2, 0, 1, 2);
    // The row keeps the progress label's height even while the label is hidden, so showing it
    // during a run does not resize the fixed-size window.
    caja->setRowMinimumHeight(2, Lb[1]->sizeHint().height());

    // Enter in the field moves on: "Inicio" is not the default button.
    const auto botones = f.acceptCancelRow(QStringLiteral("&Salir"));
    CmOp[1] = botones.accept;
    CmOp[0] = botones.cancel;
    CmOp[1]->setText(QStringLiteral("Inicio"));
    CmOp[1]->setDefault(false);
    for (int i = 0; i < 2; ++i) {
        CmOp[i]->setObjectName(QStringLiteral("CmOp_%1").arg(i));
        // autoDefault is off on both buttons as well, so a focused button does not become the
        // default either.
        CmOp[i]->setAutoDefault(false);
    }
    connect(CmOp[1], &QPushButton::clicked, this, [this] { OpReparar(); });
    connect(CmOp[0], &QPushButton::clicked, this, &QDialog::reject);

    auto* principal = new QVBoxLayout(this);
    principal->addWidget(Shape1);
    principal->addLayout(botones.row);
    // SetFixedSize fixes the dialog to its layout's size hint, so the user cannot resize it.
    principal->setSizeConstraint(QLayout::SetFixedSize);

    RutinasMnt::AspectoForm(app_, this);
    Image1->setIcon(QIcon(MenuConIconos::ImBuscar(app_.ColorAPL)));
    PonerColorTexto(Cmp[0], app_.ColorTextoCampo);
    PonerColorFondo(Cmp[0], app_.ColorFondo);
    for (QLabel* l : Lb)
        PonerColorTexto(l, app_.ColorTexto);
    for (QPushButton* b : CmOp)
        PonerColorFondo(b, app_.ColorBoton);
}

bool RepararBD::eventFilter(QObject* watched, QEvent* event)
{
    // When FiltroCajaSuelta handles the event, it goes no further.
    if (watched == Cmp[0] && RutinasGen::FiltroCajaSuelta(Cmp[0], event))
        return true;
    return QDialog::eventFilter(watched, event);
}

void RepararBD::BuscarFichero()
{
    Cmp[0]->setFocus();
    QFileDialog cmd(this);
    cmd.setObjectName(QStringLiteral("Cmd"));
    cmd.setFileMode(QFileDialog::ExistingFile);
    cmd.setAcceptMode(QFileDialog::AcceptOpen);
    const QString archivosMdb = QStringLiteral("Archivos MDB (*.Mdb)");
    cmd.setNameFilters({QStringLiteral("Todos los archivos (*)"), archivosMdb});
    // The MDB filter is selected at the start, with "all files" still available in the list.
    cmd.selectNameFilter(archivosMdb);
    // Name patterns ignore case: "*.Mdb" also shows QOX23.MDB.
    cmd.setFilter(cmd.filter() & ~QDir::CaseSensitive);
    const QFileInfo actual(Cmp[0]->text().trimmed());
    if (!Cmp[0]->text().trimmed().isEmpty()) {
        // If the text names a folder, the dialog opens in that folder. Otherwise it opens in the
        // parent folder and preselects the file when it exists. For example, an existing
        // "C:/datos/x.mdb" opens in C:/datos with x.mdb selected. QFileInfo resolves relative text
        // against the working directory.
        cmd.setDirectory(actual.isDir() ? actual.absoluteFilePath() : actual.absolutePath());
        if (actual.isFile())
            cmd.selectFile(actual.fileName());
    } else if (!app_.PathDatos.isEmpty()) {
        // The databases are there, not in the folder the program was started from.
        cmd.setDirectory(app_.PathDatos);
    }
    if (app_.prompter().exec(cmd) == QDialog::Accepted) {
        const QStringList elegidos = cmd.selectedFiles();
        // A cancelled or empty choice leaves the field as it was.
        if (!elegidos.isEmpty() && !elegidos.first().isEmpty())
            Cmp[0]->setText(elegidos.first());
    }
    Cmp[0]->setFocus();
}

void RepararBD::OpReparar()
{
    const QString ruta = Cmp[0]->text().trimmed();
    // The file must exist before anything changes. Otherwise the user is told, the focus goes back
    // to the field, and no run starts.
    if (!Reparacion::ExisteBaseDatos(ruta)) {
        app_.prompter().info(Reparacion::kNoExiste, windowTitle());
        Cmp[0]->setFocus();
        return;
    }
    // CursorEspera shows the wait cursor for the rest of the method. Cursor::Normal is called
    // explicitly before each message box so that no message appears under the wait cursor.
    CursorEspera reloj;
    // Inicio stays disabled for the length of the run and is re-enabled on both the error path and
    // the normal path.
    CmOp[1]->setEnabled(false);
    Lb[1]->setText(QStringLiteral("Analizando ..."));
    Lb[1]->show();
    QString mensaje;
    try {
        const RepairResult r = Reparacion::OpReparar(app_, ruta, [this](const QString& texto) {
            Lb[1]->setText(texto);
            Lb[1]->repaint();
        });
        mensaje = Reparacion::MensajeFinal(r);
        // Only files that were rebuilt are recorded. Running the same file again adds its path
        // again.
        if (r.rebuilt)
            Reconstruidas << r.path;
    } catch (const LegacyError& e) {
        Lb[1]->hide();
        Cursor::Normal();
        app_.prompter().ask({RutinasGen::AvisoReparacionFallida(e, ruta), MsgButtons::Ok, MsgIcon::Critical, windowTitle()});
        CmOp[1]->setEnabled(true);
        return;
    }
    Lb[1]->hide();
    Cursor::Normal();
    app_.prompter().info(mensaje, windowTitle());
    // The repair note is removed only after a run that ended without an error.
    RutinasGen::QuitarNotaReparacion(ruta);
    Cmp[0]->setFocus();
    CmOp[1]->setEnabled(true);
}

QStringList AbrirRepararBD(AppState& app, QWidget* parent, const QString& fichero)
{
    RepararBD ventana(app, parent);
    // The field is filled before exec, so the window opens showing the database that failed.
    ventana.Cmp[0]->setText(fichero);
    app.prompter().exec(ventana);
    // Read after the modal loop ends; the list is empty when nothing was rebuilt.
    return ventana.Reconstruidas;
}
