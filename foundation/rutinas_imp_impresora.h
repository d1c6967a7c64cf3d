#pragma once
// The printer, registry and PDF routines of the printing module, over the program's print service
// (AppState::impresion) and the registry file (platform/core/registry_store.h), and a few small
// utilities of the same module.
//
// Nothing here writes the system's printer settings or its default printer: orientation and
// duplex go to the next job of the program's printer, and "the default printer" these routines
// set is the program's printer. PDF files are written by the report layer itself, so the checks
// for the PDF printer succeed whenever PDF output is possible.

#include "platform/core/registry_store.h"
#include "platform/report/print_service.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class AppState;

namespace RutinasImp {

// ---- Printer -------------------------------------------------------------------------------
// Orientation (1 portrait, 2 landscape) and duplex (1 simplex, 2 vertical, 3 horizontal) of the
// next job of the program's printer; after that job (also a failed one) it is portrait and simplex.
void ConfigurarImpresora(AppState& app, int duplex, int orientacion);

// A printer the system reports becomes the program's printer when its entry ("driver,port")
// splits into a driver and a port; returns the length of that entry, 0 for a blank or unknown
// name (nothing changes then).
int EstablecerImpresoraDefecto(AppState& app, const QString& nombre);

// driver = the text before the first comma; port = the text between the first and the second
// comma ("" without a second comma); both "" when the entry has no comma.
void SepararDriverPuerto(const QString& entrada, QString& driver, QString& puerto);

// Makes the named printer the program's printer (driver and port are those of its entry). False
// when the system does not report that printer.
bool GrabarImpresoraDefecto(AppState& app, const QString& nombre, const QString& driver, const QString& puerto);

// True when the program's printer feeds by tractor; otherwise asks whether to choose another
// printer: Cancel gives false, No true, Yes the printer dialog (cancelled: false).
bool ComprobarImpresoraMatricial(AppState& app);

// Opens a job named `documento` on the named printer with its first page started. When the printer
// cannot be opened: "No se reconoce el tipo de impresora." and false.
bool AbrirImpresora(AppState& app, const QString& documento, const QString& impresora,
                    std::unique_ptr<RawPrintJob>& trabajo);
// Ends the page and the document and releases the job; the result of the close.
bool CerrarImpresora(std::unique_ptr<RawPrintJob>& trabajo);

// ---- Registry ------------------------------------------------------------------------------
// An open key of the registry file.
struct ClaveRegistro {
    RegistryStore almacen;
    RegistryStore::Hive raiz = RegistryStore::Hive::CurrentUser;
    QString ruta;
};

// Text: the value's text; 32-bit number: the number (quint32). 0 when read; the store's error code
// when the query fails, -1 for a value of any other type; `valor` untouched unless 0.
long ConsultarValorClave(const ClaveRegistro& clave, const QString& nombre, QVariant& valor);
// tipo 1 text, 4 32-bit number; the store's result (0 done; 87 for another type).
long EscribirValorClave(const ClaveRegistro& clave, const QString& nombre, int tipo, const QVariant& valor);

// A value under the current user's hive, as text; "" when the key or the value is missing.
QString LeerValorRegistro(AppState& app, const QString& clave, const QString& nombre);
// Writes a value into an existing key of the current user's hive (never created); 0 when done.
long GrabarValorRegistro(AppState& app, const QString& clave, const QString& nombre, const QVariant& valor,
                         int tipo);

// ---- PDF -------------------------------------------------------------------------------------
// "InstallDir" of "Software\PDFPrint" in the local machine's hive; "" when absent (always here:
// no outside PDF printer is installed or needed).
QString DirectorioPDF24(AppState& app);
// Saves the user's auto-save folder and file name of the PDF printer and writes the settings
// that save every document in the temp folder as "VroTmp". The writes fail silently when the key
// "Software\PDFPrint" does not exist.
void ConfigurarPDF24(AppState& app);
// Writes the saved folder and file name back (empty ones when ConfigurarPDF24 did not run).
void RestaurarPDF24(AppState& app);
// True when a PDF can be written: always, since the report layer writes PDF files itself; shows
// nothing.
bool ComprobarPDF24(AppState& app);

// ---- Utilities -------------------------------------------------------------------------------
// "0" for false, "1" for true.
QString BooleanoATexto(bool valor);
// True when the path holds no double backslash.
bool NoEsRutaRed(const QString& ruta);
// The NUL-separated pieces of the text, in order, the piece after the last NUL included.
QStringList PiezasNulos(const QString& texto);

}  // namespace RutinasImp
