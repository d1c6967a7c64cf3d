#include "foundation/ui/cambiar_dir.h"

#include "foundation/app_state.h"
#include "foundation/ui/arranque.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/ui/ayuda.h"
#include "foundation/bases_datos.h"
#include "foundation/ui/imagenes_tema.h"
#include "foundation/ui/panel_carpetas.h"
#include "foundation/program_folders.h"
#include "foundation/rutinas_gen_general.h"
#include "foundation/rutinas_gen_ini.h"
#include "platform/core/cursor.h"

#include <QFileInfo>
#include <algorithm>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

const QString kTitulo = QStringLiteral("Información");

}  // namespace

// ---------------------------------------------------------------------------------------------

CambiarDir::CambiarDir(AppState& app, QWidget* parent) : QDialog(parent), app_(app)
{
    setObjectName(QStringLiteral("CambiarDir"));
    setWindowTitle(QStringLiteral("Cambiar Directorio de Datos"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    const PanelCarpetas panel = CrearPanelCarpetas(app_, *this);
    Shape1[1] = panel.Shape1;
    Lb[3] = panel.LbProgramas;
    Lb[2] = panel.LbDatos;
    Cmp = panel.Cmp;
    Img = panel.Img;
    Image1 = panel.Image1;
    Image2 = panel.Image2;
    for (QLineEdit* c : Cmp)
        c->installEventFilter(this);

    CmOp = panel.CmOp;
    for (int i = 0; i < 2; ++i)
        connect(CmOp[i], &QPushButton::clicked, this, [this, i] { CmOp_Click(i); });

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

void CambiarDir::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!activado_) {
        activado_ = true;
        Form_Activate();
    }
}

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
    app_.ValorRetorno.clear();
    // Paths keep their case: on this system two spellings are two folders.
    Cmp[1]->setText(app_.PathAplicacion);
    Cmp[0]->setText(app_.PathDatos);
    Cursor::Normal();
}

void CambiarDir::Cmp_GotFocus(int index)
{
    QLineEdit* caja = Cmp[index];
    QTimer::singleShot(0, caja, [caja] { caja->selectAll(); });
    const int fuera = std::max(1, Pixeles(15));
    ShCmp->setGeometry(caja->geometry().adjusted(-fuera, -fuera, fuera, fuera));
    ShCmp->raise();
    ShCmp->show();
}

void CambiarDir::Cmp_LostFocus() { ShCmp->hide(); }

void CambiarDir::CmOp_Click(int index)
{
    if (index == 0) {
        reject();
        return;
    }
    if (OpAceptar())
        accept();
}

bool CambiarDir::OpAceptar()
{
    using Paso = ComprobacionDirectorios::Paso;
    const ComprobacionDirectorios c = ComprobarDirectorios(Cmp[1]->text(), Cmp[0]->text());
    auto rechazar = [&] {
        app_.prompter().info(c.mensaje, c.titulo);
        Cmp[c.campo]->setFocus();
        return false;
    };
    if (c.paso == Paso::FaltaProgramas || c.paso == Paso::ProgramasNoInstalados)
        return rechazar();

    Cmp[1]->setText(c.programas);
    if (!RutinasGen::EscribirIni(app_, app_.FicheroIni, QStringLiteral("General"),
                                 QStringLiteral("PathAplicacion"), c.programas)) {
        app_.prompter().info(QStringLiteral("No se ha podido grabar el directorio de programas en el fichero ")
                                 + app_.FicheroIni + QLatin1Char('.'),
                             kTitulo);
        Cmp[1]->setFocus();
        return false;
    }

    if (c.paso == Paso::FaltanDatos)
        return rechazar();
    Cmp[0]->setText(c.datos);
    if (c.paso == Paso::DatosNoExisten && !app_.prompter().yesNo(c.mensaje)) {
        Cmp[0]->setFocus();
        return false;
    }

    QString datos = c.datos;
    if (!RutinasGen::CrearPathDatos(app_, datos))
        return false;

    app_.PathDatos = datos;
    app_.ValorRetorno = datos;
    RutinasGen::CerrarBDs(app_);
    const QString imagenes = datos + QStringLiteral("Imagenes/");
    if (!QFileInfo(imagenes).isDir())
        RutinasGen::CrearDirectorio(app_, imagenes);
    return true;
}
