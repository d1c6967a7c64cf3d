/*
 * Wraps SelecDir and the desktop launcher for the program's folder boxes. Mostrar shows the picker
 * in the program's colours and leaves its answer in app.ValorRetorno, while the box helpers fill a
 * box with a chosen folder or open the box's folder. A program folder is recognised by a subfolder
 * named after AppState::Ejercicio.
 */
#include "foundation/ui/elegir_directorio.h"

#include "foundation/app_state.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/program_folders.h"
#include "foundation/ui/selec_dir.h"
#include "platform/core/cursor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QUrl>

namespace ElegirDirectorio {

QString InicioProgramas()
{
    const QString carpeta = QCoreApplication::applicationDirPath();
    // Falls back to the home folder when the executable's folder is empty or is not a folder.
    return !carpeta.isEmpty() && QFileInfo(carpeta).isDir() ? carpeta : QDir::homePath();
}

QString InicioDatos() { return QDir::homePath(); }

QString Mostrar(AppState& app, const QString& caption, const QString& tag, const QString& patron,
                QWidget* parent)
{
    SelecDir dlg(app.prompter(), parent);
    if (!caption.isEmpty())
        dlg.setWindowTitle(caption);
    dlg.setTag(tag);
    if (!patron.isEmpty())
        dlg.setPatron(patron);
    RutinasMnt::AspectoForm(app, &dlg);
    AspectoSelecDir aspecto;
    aspecto.textoCampo = app.ColorTextoCampo;
    aspecto.fondo = app.ColorFondo;
    dlg.aplicarAspecto(aspecto);
    // The dialog's exec result is not used; only what seleccionado reports decides the answer.
    app.prompter().exec(dlg);
    const QString elegido = dlg.seleccionado();
    app.ValorRetorno = elegido;
    return elegido;
}

void ElegirParaCaja(AppState& app, QLineEdit* caja, const QString& inicio, const QString& patron,
                    QWidget* parent)
{
    Cursor::Espera();
    const QString actual = caja->text();
    // A blank or all-space box starts the picker at inicio; otherwise the box's untrimmed text is
    // the starting folder.
    const QString elegido = Mostrar(app, {}, actual.trimmed().isEmpty() ? inicio : actual, patron, parent);
    Cursor::Normal();
    if (!elegido.isEmpty()) {
        caja->setText(elegido);
        // A choice placed in the box is cleared from ValorRetorno; a cancelled pick leaves
        // Mostrar's empty text there.
        app.ValorRetorno.clear();
    }
    caja->setFocus();
}

void AbrirCarpetaDeCaja(AppState& app, const QLineEdit* caja)
{
    const QString carpeta = caja->text().trimmed();
    if (carpeta.isEmpty())
        return;
    const QString titulo = QStringLiteral("Información");
    if (!QFileInfo(carpeta).isDir()) {
        app.prompter().info(QStringLiteral("No existe el directorio:\n\n") + carpeta, titulo);
        return;
    }
    // No file manager took it, at once or after the desktop looked for one.
    const auto sinPrograma = [&app, carpeta, titulo] {
        app.prompter().info(QStringLiteral("No hay ningún programa para ver el contenido del directorio:\n\n")
                                + carpeta,
                            titulo);
    };
    // The lambda holds copies of carpeta and titulo, so it stays valid if the launcher calls it
    // after this function has returned; app is captured by reference.
    if (!app.launcher().openUrl(QUrl::fromLocalFile(carpeta), sinPrograma))
        sinPrograma();
}

bool EsCarpetaDeProgramas(const QString& carpeta)
{
    if (carpeta.trimmed().isEmpty())
        return false;
    // For example, with Ejercicio 2023 the year number is appended to the normalised folder, and
    // the folder counts as a program folder only when that subfolder exists.
    return QFileInfo(ProgramFolders::NormalizarCarpeta(carpeta) + QString::number(AppState::Ejercicio))
        .isDir();
}

void AvisarFaltanFicheros(AppState& app, const QString& carpetaProgramas)
{
    app.prompter().info(
        QStringLiteral("Faltan algunos ficheros necesarios para el buen funcionamineto del programa.")
            + QStringLiteral("\n\nSe recomienda reinstalar la Aplicación."),
        ProgramFolders::NormalizarCarpeta(carpetaProgramas) + QString::number(AppState::Ejercicio));
}

}  // namespace ElegirDirectorio
