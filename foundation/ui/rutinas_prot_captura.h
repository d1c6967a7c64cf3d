#pragma once
// Pictures of windows and their printout, and a grid's export to a spreadsheet, for the system
// utilities. The picture is what the window draws (its frame and caption belong to the window
// manager and are not in it).

#include <QImage>
#include <QPixmap>
#include <QString>

class AppState;
class QLabel;
class QTableView;
class QWidget;

namespace RutinasProt {

// The picture of the whole window.
QPixmap CapturarFormulario(QWidget* formulario);
// The picture of a rectangle of the window, in pixels from its top left corner (the part outside
// the window stays empty).
QPixmap CapturarVentana(QWidget* ventana, int izquierda, int arriba, int ancho, int alto);
// A bitmap as the picture type of the windows.
QPixmap CrearImagenDeBitmap(const QImage& bitmap);

inline const QString kVerifiqueImpresora =
    QStringLiteral("Verifique si existe una impresora instalada en su ordenador o en la red de trabajo.");

// Prints the window's picture on the program's printer, in the orientation given (1 portrait,
// 2 landscape), under the title (the window's caption when empty), today's date and the subtitle
// (see ComponerInformePantalla), and then tells the user the document went to the printer. With
// no printer kVerifiqueImpresora. The printer is left in portrait in every case. True when printed.
bool ImprimirPantalla(AppState& app, QWidget* formulario, QString titulo, const QString& subtitulo,
                      int orientacion);

// Exports the visible columns of the grid, in display order, with the texts it shows (see
// RutinasProt::GridToExcel); the label, when given, shows the progress.
bool GridToExcel(AppState& app, QTableView* grid, const QString& titulo, const QString& hoja,
                 QLabel* progreso = nullptr);

}  // namespace RutinasProt
