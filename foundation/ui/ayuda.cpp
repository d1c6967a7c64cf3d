/*
 * Finds and opens the program's HTML help page, and shows a small busy window that does not block.
 * RutaAyuda builds the page's path from the year's folder and the application id. MostrarAyuda
 * checks that the file exists before it hands the file to the desktop. MostrarEnProceso builds an
 * EnProceso, lets it paint at once and gives ownership to the caller.
 */
#include "foundation/ui/ayuda.h"

#include "foundation/app_state.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/ui/imagenes_tema.h"
#include "foundation/program_folders.h"
#include "foundation/rutinas_gen_general.h"
#include "platform/core/file_utils.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace RutinasGen {

QString RutaAyuda(const AppState& app)
{
    // The id is upper-cased, and the name is then matched to whatever case the existing file has
    // on disk.
    return FileUtils::resolveIgnoringCase(ProgramFolders::CarpetaEjercicio(app)
                                          + app.IdAplicacion.toUpper() + QStringLiteral(".HTM"));
}

int MostrarAyuda(AppState& app)
{
    const QString ruta = RutaAyuda(app);
    const QFileInfo fi(ruta);
    // Only a regular file counts, so a directory at that path is reported as missing.
    if (!fi.isFile()) {
        app.prompter().info(QStringLiteral("No se ha encontrado el fichero de ayudas:\n\n") + ruta,
                            QStringLiteral("Información"));
        return 0;
    }
    // AbrirConEscritorio decides the result, and its third argument names the file in its own
    // messages.
    return AbrirConEscritorio(app, ruta, QStringLiteral("el fichero de ayudas")) ? 1 : 0;
}

std::unique_ptr<EnProceso> MostrarEnProceso(AppState& app, const QString& mensaje, QWidget* parent)
{
    // With no parent given, the window currently active becomes the parent.
    auto ventana = std::make_unique<EnProceso>(app, parent ? parent : QApplication::activeWindow());
    ventana->LbMsg->setText(mensaje);
    ventana->setWindowTitle(QString());
    ventana->show();
    ventana->raise();
    // Pending events are processed once so the window paints before the caller starts its work,
    // which holds up the event loop.
    QCoreApplication::processEvents();
    return ventana;
}

}  // namespace RutinasGen

EnProceso::EnProceso(AppState& app, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("EnProceso"));
    setModal(false);

    Shape1[1] = new QFrame(this);
    Shape1[1]->setObjectName(QStringLiteral("Shape1"));
    Shape1[1]->setFrameShape(QFrame::Box);
    Shape1[1]->setFrameShadow(QFrame::Plain);

    Image1 = new QLabel(Shape1[1]);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(MenuConIconos::ImApli(app.ColorAPL, QSize(48, 48)));

    LbMsg = new QLabel(QStringLiteral("Actualizando ..."), Shape1[1]);
    LbMsg->setObjectName(QStringLiteral("LbMsg"));
    LbMsg->setTextFormat(Qt::PlainText);
    LbMsg->setFont(FuenteWindows(QStringLiteral("Arial"), 9.75, true));
    LbMsg->setMinimumWidth(220);

    auto* dentro = new QHBoxLayout(Shape1[1]);
    dentro->setContentsMargins(12, 10, 16, 10);
    dentro->setSpacing(12);
    dentro->addWidget(Image1);
    dentro->addWidget(LbMsg, 1);

    auto* todo = new QVBoxLayout(this);
    todo->setContentsMargins(6, 6, 6, 6);
    todo->addWidget(Shape1[1]);
    // The fixed size follows the message's length.
    todo->setSizeConstraint(QLayout::SetFixedSize);

    // The common look is applied last, once every control exists.
    RutinasMnt::AspectoForm(app, this);
}
