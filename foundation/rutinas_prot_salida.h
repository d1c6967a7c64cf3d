#pragma once
// Output routines of the system utilities that need no window: the page of a window printout, the
// picture of a window placed on a report page, the desktop's program for PDF files and the
// printing of PDF files through the printing system. The capture and the printout themselves are
// in foundation/ui/rutinas_prot_captura.h.

#include <QDate>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

class AppState;
class Report;
class ReportSection;

namespace RutinasImp {

// Adds the picture of a window to a section at `origen` (twips) at its size on a 96 dpi screen,
// reduced (keeping its shape) to `disponible` when it is larger.
void ColocarImagenVentana(ReportSection& seccion, const QImage& imagen, QPoint origen, QSize disponible);

}  // namespace RutinasImp

namespace RutinasProt {

// The page of a window printout, in the printout's orientation (1 portrait, 2 landscape): two
// empty lines, two blanks and the title (14 points, bold, underlined), 70 blanks (170 in
// landscape) and the date in the long Spanish form, with a subtitle three blanks and the subtitle
// (12 points), then the picture at 100 screen pixels from the left and 600 (with a subtitle) or
// 300 from the top.
void ComponerInformePantalla(Report& informe, const QString& titulo, const QString& subtitulo, int orientacion,
                             const QDate& hoy, const QImage& imagen);

// The folders of the desktop's default-applications lists and application entries.
struct CarpetasXdg {
    QStringList configuracion;  // XDG_CONFIG_HOME, then XDG_CONFIG_DIRS
    QStringList datos;          // XDG_DATA_HOME, then XDG_DATA_DIRS
    QString escritorio;         // XDG_CURRENT_DESKTOP (its first name, lower case)
    QStringList rutaProgramas;  // PATH
    static CarpetasXdg DelEntorno();
};

// The program the desktop opens files of that type with, as a full path: the first application
// of the type's default list (mimeapps.list, as `xdg-mime query default` reads it) whose entry
// exists, and its Exec program, sought on the PATH when it is a bare name. "" when there is none.
QString AplicacionPorDefecto(const QString& tipoMime, const CarpetasXdg& carpetas);

inline const QString kSinVisorPdf =
    QStringLiteral("No existe ninguna aplicación para poder visualizar ficheros PDF.");

// The program that opens PDF files, for an existing file by its own type (its name as given, never
// upper-cased); "" when there is none, and then, with `mensaje`, the message kSinVisorPdf.
QString VisorPdf(AppState& app, const QString& fichero, bool mensaje);

inline const QString kErrorVisorPdf = QStringLiteral("Se ha detectado un error al acceder al visor de PDF.");

// With a PDF program on the desktop, hands every existing file of the list (from the first to the
// one before the last) to the printing system's `lp` and empties its element. True when they were
// handed over; false, without starting anything, when there is no PDF program, and false with
// kErrorVisorPdf when `lp` cannot be started.
bool ImprimirPdf(AppState& app, QStringList& ficheros);

}  // namespace RutinasProt
