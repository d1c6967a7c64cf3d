#pragma once
// The billing program's use of the folder picker: in the program's colours, with its result left
// in ValorRetorno, and the sign by which a program folder is recognised.

#include <QString>

class AppState;
class QLineEdit;
class QWidget;

namespace ElegirDirectorio {

// The file pattern shown when the user looks for the program folder: the suite's executables.
inline const QString PatronProgramas = QStringLiteral("*2023;*2023.exe");

// Where the picker starts when no folder is known: for the program folder, the folder of the
// running executable; for a data folder, the user's home folder.
QString InicioProgramas();
QString InicioDatos();

// Shows SelecDir modally and returns the folder text the user accepted ("" when cancelled); the
// same text is left in app.ValorRetorno.
QString Mostrar(AppState& app, const QString& caption, const QString& tag,
                const QString& patron = {}, QWidget* parent = nullptr);

// A folder box's picker button: the picker starts at the box's folder (at `inicio` when the box
// is blank); a chosen folder replaces the box's text; the focus goes back to the box.
void ElegirParaCaja(AppState& app, QLineEdit* caja, const QString& inicio, const QString& patron,
                    QWidget* parent);

// A folder box's open button: the folder typed in the box opens in the desktop's file manager.
// Only a folder is handed to the desktop: a typed program or document name is not opened, and the
// user is told that the folder does not exist; a desktop with no program to show folders is told
// too. A blank box does nothing.
void AbrirCarpetaDeCaja(AppState& app, const QLineEdit* caja);

// True when `carpeta` holds the year's installed-data folder "2023/", the sign of a program
// folder.
bool EsCarpetaDeProgramas(const QString& carpeta);

// The missing-files message; its title is the year's folder that was looked for.
void AvisarFaltanFicheros(AppState& app, const QString& carpetaProgramas);

}  // namespace ElegirDirectorio
