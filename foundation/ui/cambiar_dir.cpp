/*
 * Checks the program and data folder texts and lets the user change them in a dialog.
 * ComprobarDirectorios runs the checks in a fixed order and returns the first step that fails,
 * with its message, title and the box to focus. CambiarDir fills its two boxes from PathAplicacion
 * and PathDatos on first show. Its folder buttons run a picker or open the folder on the desktop.
 * On accept, OpAceptar writes the program folder to the settings file before it looks at the data
 * folder, creates the data folder, updates PathDatos and ValorRetorno, and closes the databases.
 * ValorRetorno is cleared on activation and after a pick, and only OpAceptar fills it.
 */
#include "foundation/ui/cambiar_dir.h"

#include "foundation/app_state.h"
#include "foundation/ui/arranque.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/ui/ayuda.h"
#include "foundation/bases_datos.h"
#include "foundation/ui/elegir_directorio.h"
#include "foundation/ui/imagenes_tema.h"
#include "foundation/program_folders.h"
#include "foundation/rutinas_gen_general.h"
#include "foundation/rutinas_gen_ini.h"
#include "platform/core/cursor.h"
#include "platform/ui/form_builder.h"

#include <QFileInfo>
#include <algorithm>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Default title of every message; only the not-installed case replaces it.
const QString kTitulo = QStringLiteral("Información");

// A text of spaces only counts as blank, so "   " fails as a missing folder, not as a bad path.
bool EnBlanco(const QString& texto) { return texto.trimmed().isEmpty(); }

}  // namespace

// Returns at the first failing step. A missing data folder does not return early, but it is the
// last check anyway. programas and datos are filled only once their blank checks pass, so a blank
// folder leaves them "".
ComprobacionDirectorios ComprobarDirectorios(const QString& programas, const QString& datos)
{
    using Paso = ComprobacionDirectorios::Paso;
    ComprobacionDirectorios c;
    c.titulo = kTitulo;
    // A program-folder problem focuses box 1 (the program box); data-folder problems focus box 0.
    if (EnBlanco(programas)) {
        c.paso = Paso::FaltaProgramas;
        c.campo = 1;
        c.mensaje = QStringLiteral("Se ha de informar un directorio de programas.");
        return c;
    }
    // The install check and the text later written to settings both use this normalized form.
    c.programas = ProgramFolders::NormalizarCarpeta(programas);
    if (!ElegirDirectorio::EsCarpetaDeProgramas(c.programas)) {
        c.paso = Paso::ProgramasNoInstalados;
        c.campo = 1;
        c.mensaje = QStringLiteral("Faltan algunos ficheros necesarios para el buen funcionamineto del programa.")
                    + QStringLiteral("\n\nSe recomienda reinstalar la Aplicación.");
        // This case titles the message with the program folder followed by the Ejercicio number.
        c.titulo = c.programas + QString::number(AppState::Ejercicio);
        return c;
    }
    if (EnBlanco(datos)) {
        c.paso = Paso::FaltanDatos;
        c.campo = 0;
        c.mensaje = QStringLiteral("Se ha de informar el directorio de datos.");
        return c;
    }
    c.datos = ProgramFolders::NormalizarCarpeta(datos);
    // Not a refusal by itself: mensaje is a question, and OpAceptar asks it and acts on the
    // answer.
    if (!QFileInfo(c.datos).isDir()) {
        c.paso = Paso::DatosNoExisten;
        c.campo = 0;
        c.mensaje = QStringLiteral("El directorio de datos no existe. ¿Desea crearlo ahora?");
    }
    return c;
}

// ---------------------------------------------------------------------------------------------

CambiarDir::CambiarDir(AppState& app, QWidget* parent) : QDialog(parent), app_(app)
{
    setObjectName(QStringLiteral("CambiarDir"));
    setWindowTitle(QStringLiteral("Cambiar Directorio de Datos"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    Shape1[1] = new QFrame(this);
    Shape1[1]->setObjectName(QStringLiteral("Shape1_1"));
    Shape1[1]->setFrameStyle(QFrame::Box | QFrame::Plain);

    Lb[3] = new QLabel(QStringLiteral("Directorio donde están instalados los programas (*.EXE)"), Shape1[1]);
    Lb[2] = new QLabel(QStringLiteral("Directorio donde están los datos"), Shape1[1]);
    Lb[3]->setObjectName(QStringLiteral("Lb_3"));
    Lb[2]->setObjectName(QStringLiteral("Lb_2"));

    // Both boxes get this dialog as event filter, for the focus frame and for F1. Each lambda
    // captures its own index, so Img[i] always opens Cmp[i].
    for (int i = 0; i < 2; ++i) {
        Cmp[i] = new QLineEdit(Shape1[1]);
        Cmp[i]->setObjectName(QStringLiteral("Cmp_%1").arg(i));
        Cmp[i]->setMinimumWidth(420);
        Cmp[i]->installEventFilter(this);
        Img[i] = new QToolButton(Shape1[1]);
        Img[i]->setObjectName(QStringLiteral("Img_%1").arg(i));
        Img[i]->setAutoRaise(true);
        Img[i]->setFocusPolicy(Qt::NoFocus);
        Img[i]->setToolTip(QStringLiteral(" Ver el contenido de este directorio ... "));
        connect(Img[i], &QToolButton::clicked, this, [this, i] { Img_Click(i); });
    }
    // Label 3 goes with the program box Cmp[1], and label 2 with the data box Cmp[0].
    Lb[3]->setBuddy(Cmp[1]);
    Lb[2]->setBuddy(Cmp[0]);

    Image1 = new QToolButton(Shape1[1]);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setToolTip(QStringLiteral(" Cambiar el directorio de datos ... "));
    Image2 = new QToolButton(Shape1[1]);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setToolTip(QStringLiteral(" Cambiar el directorio de programas ... "));
    // NoFocus keeps a click on these buttons from taking the focus, and with it the focus frame,
    // away from the box.
    for (QToolButton* b : {Image1, Image2}) {
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(Image1, &QToolButton::clicked, this, [this] { Image1_Click(); });
    connect(Image2, &QToolButton::clicked, this, [this] { Image2_Click(); });

    // Program rows 0–1 sit above data rows 3–4; row 2 is an 8-pixel gap.
    auto* caja = new QGridLayout(Shape1[1]);
    caja->setContentsMargins(10, 8, 10, 10);
    caja->addWidget(Lb[3], 0, 0, 1, 3);
    caja->addWidget(Cmp[1], 1, 0);
    caja->addWidget(Img[1], 1, 1);
    caja->addWidget(Image2, 1, 2);
    caja->setRowMinimumHeight(2, 8);
    caja->addWidget(Lb[2], 3, 0, 1, 3);
    caja->addWidget(Cmp[0], 4, 0);
    caja->addWidget(Img[0], 4, 1);
    caja->addWidget(Image1, 4, 2);

    // CmOp[1] is the accept button and CmOp[0] the cancel button; CmOp_Click tells them apart by
    // index.
    const auto botones = FormBuilder(*this).acceptCancelRow(QStringLiteral("&Salir"));
    CmOp[1] = botones.accept;
    CmOp[0] = botones.cancel;
    for (int i = 0; i < 2; ++i) {
        CmOp[i]->setObjectName(QStringLiteral("CmOp_%1").arg(i));
        connect(CmOp[i], &QPushButton::clicked, this, [this, i] { CmOp_Click(i); });
    }

    auto* principal = new QVBoxLayout(this);
    principal->addWidget(Shape1[1]);
    principal->addLayout(botones.row);
    // The dialog takes its layout's size and cannot be resized.
    principal->setSizeConstraint(QLayout::SetFixedSize);

    // The focus frame is drawn around the box that has the focus, over the other controls.
    ShCmp = new QFrame(Shape1[1]);
    ShCmp->setObjectName(QStringLiteral("ShCmp"));
    ShCmp->setFrameStyle(QFrame::Box | QFrame::Plain);
    ShCmp->setAttribute(Qt::WA_TransparentForMouseEvents);
    ShCmp->hide();

    RutinasMnt::AspectoForm(app_, this);
    for (int i = 0; i < 2; ++i) {
        Img[i]->setIcon(QIcon(MenuConIconos::ImInfo(app_.ColorAPL)));
        PonerColorTexto(Cmp[i], app_.ColorTextoCampo);
        PonerColorFondo(Cmp[i], app_.ColorFondo);
    }
    Image1->setIcon(QIcon(MenuConIconos::ImBuscar(app_.ColorAPL)));
    Image2->setIcon(QIcon(MenuConIconos::ImBuscar(app_.ColorAPL)));
}

// Form_Activate runs only on the first show, so showing the dialog again does not reload the boxes
// over the user's edits.
void CambiarDir::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!activado_) {
        activado_ = true;
        Form_Activate();
    }
}

// F1 in either box shows help and is consumed. Focus events are only observed, so the line edit
// still gets them.
bool CambiarDir::eventFilter(QObject* watched, QEvent* event)
{
    for (int i = 0; i < 2; ++i) {
        if (watched != Cmp[i])
            continue;
        if (event->type() == QEvent::FocusIn)
            Cmp_GotFocus(i);
        else if (event->type() == QEvent::FocusOut)
            Cmp_LostFocus();
        else if (event->type() == QEvent::KeyPress
                 && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
            RutinasGen::MostrarAyuda(app_);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CambiarDir::Form_Activate()
{
    // Cleared so that a cancelled dialog leaves ValorRetorno empty.
    app_.ValorRetorno.clear();
    // Paths keep their case: on this system two spellings are two folders.
    Cmp[1]->setText(app_.PathAplicacion);
    Cmp[0]->setText(app_.PathDatos);
    Cursor::Normal();
}

void CambiarDir::Cmp_GotFocus(int index)
{
    QLineEdit* caja = Cmp[index];
    // Deferred until the current event has been handled, so that the box's own focus and click
    // handling does not undo the selection.
    QTimer::singleShot(0, caja, [caja] { caja->selectAll(); });
    // The frame sits this many pixels outside each edge. max keeps it at least 1 pixel if
    // Pixeles(15) rounds to 0.
    const int fuera = std::max(1, Pixeles(15));
    // The box and ShCmp share Shape1[1] as parent, so the box geometry is already in the frame's
    // coordinates.
    ShCmp->setGeometry(caja->geometry().adjusted(-fuera, -fuera, fuera, fuera));
    ShCmp->raise();
    ShCmp->show();
}

void CambiarDir::Cmp_LostFocus() { ShCmp->hide(); }

void CambiarDir::ElegirPara(int index, const QString& inicio, const QString& patron)
{
    Cursor::Espera();
    const QString actual = Cmp[index]->text();
    // The picker starts from the box's text, or from inicio when the box is blank.
    const QString elegido =
        ElegirDirectorio::Mostrar(app_, {}, EnBlanco(actual) ? inicio : actual, patron, this);
    Cursor::Normal();
    // An empty result means the picker was cancelled, and the box keeps its text.
    if (!elegido.isEmpty()) {
        Cmp[index]->setText(elegido);
        app_.ValorRetorno.clear();
    }
    // Returning the focus to the box also brings the focus frame back through eventFilter.
    Cmp[index]->setFocus();
}

// The data picker filters nothing; the program picker looks for PatronProgramas.
void CambiarDir::Image1_Click() { ElegirPara(0, ElegirDirectorio::InicioDatos(), {}); }

void CambiarDir::Image2_Click()
{
    ElegirPara(1, ElegirDirectorio::InicioProgramas(), ElegirDirectorio::PatronProgramas);
}

void CambiarDir::Img_Click(int index)
{
    // Only a folder is handed to the desktop: a typed program or document name is not opened.
    const QString carpeta = Cmp[index]->text().trimmed();
    // Blank text or a path that is not an existing folder is ignored without a message.
    if (!carpeta.isEmpty() && QFileInfo(carpeta).isDir())
        app_.launcher().openUrl(QUrl::fromLocalFile(carpeta));
}

void CambiarDir::CmOp_Click(int index)
{
    if (index == 0) {
        reject();
        return;
    }
    if (OpAceptar())
        accept();
}

// Refusals return false and leave the dialog open with a box focused. Once the program folder is
// written, a later data-folder refusal does not undo that write.
bool CambiarDir::OpAceptar()
{
    using Paso = ComprobacionDirectorios::Paso;
    const ComprobacionDirectorios c = ComprobarDirectorios(Cmp[1]->text(), Cmp[0]->text());
    // Shows the check's message under its title and focuses the box the check named.
    auto rechazar = [&] {
        app_.prompter().info(c.mensaje, c.titulo);
        Cmp[c.campo]->setFocus();
        return false;
    };
    // Program-folder problems are refused before anything is written.
    if (c.paso == Paso::FaltaProgramas || c.paso == Paso::ProgramasNoInstalados)
        return rechazar();

    // The box shows the normalized folder, the same text the settings file receives.
    Cmp[1]->setText(c.programas);
    if (!RutinasGen::EscribirIni(app_, app_.FicheroIni, QStringLiteral("General"),
                                 QStringLiteral("PathAplicacion"), c.programas)) {
        app_.prompter().info(QStringLiteral("No se ha podido grabar el directorio de programas en el fichero ")
                                 + app_.FicheroIni + QLatin1Char('.'),
                             kTitulo);
        Cmp[1]->setFocus();
        return false;
    }

    // A blank data folder is refused only after the program folder has been stored.
    if (c.paso == Paso::FaltanDatos)
        return rechazar();
    Cmp[0]->setText(c.datos);
    // Only a missing folder asks; answering No keeps the dialog open on the data box. A correct
    // check goes straight on.
    if (c.paso == Paso::DatosNoExisten && !app_.prompter().yesNo(c.mensaje)) {
        Cmp[0]->setFocus();
        return false;
    }

    // The value that CrearPathDatos leaves in datos is the one stored. If it fails, the dialog
    // stays open with no message from here.
    QString datos = c.datos;
    if (!RutinasGen::CrearPathDatos(app_, datos))
        return false;

    app_.PathDatos = datos;
    app_.ValorRetorno = datos;
    RutinasGen::CerrarBDs(app_);
    // Appended directly, which relies on the normalized data folder ending in "/". The folder is
    // created only when missing.
    const QString imagenes = datos + QStringLiteral("Imagenes/");
    if (!QFileInfo(imagenes).isDir())
        RutinasGen::CrearDirectorio(app_, imagenes);
    return true;
}
