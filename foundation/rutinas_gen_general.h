#pragma once
// The small shared routines for text, numbers, files, folders and processes.

#include "platform/core/currency.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

class AppState;

namespace RutinasGen {

// Text

// Splits at the delimiter into a 0-based list and returns the number of pieces; "" gives 0 and an
// empty list. Read the pieces through Pieza, which gives "" past the end.
int Trocear(const QString& texto, QChar delimitador, QStringList& piezas);
QString Pieza(const QStringList& piezas, int indice);

// Replaces every occurrence ignoring case; the search resumes after the inserted text. An empty
// search text returns the text unchanged.
QString Reemplazar(const QString& texto, const QString& buscar, const QString& reemplazo);
// The text cut to at most `longitud` characters at the end of a word, blanks and commas after it
// dropped; a text that fits is returned as it is. Only a first word longer than the room is cut
// inside it.
// `cortado` (when given) tells whether anything was left out, for the caller to say so.
QString CortarEnPalabra(const QString& texto, int longitud, bool* cortado = nullptr);
// "Siglas Domicilio Numero" of an address, each part trimmed and an empty one left out; the
// street's type ("CL") only beside a street, where alone it would read as the address.
QString LineaCalle(const QString& siglas, const QString& domicilio, const QString& numero);
// Removes every occurrence of `caracter` from `texto` and returns the result.
QString QuitarCaracter(QString& texto, const QString& caracter);
// Removes the template lines still holding "#", the tabs and every element left empty.
void DepurarXml(QString& texto);
// Joins the lines with CR LF, skipping empty ones and putting a closing tag on the line of its
// opening tag.
QString UnirLineasXml(const QStringList& lineas);
// Empties every element but the last that contains `buscar` (case-sensitive).
void VaciarElementosCon(QStringList& lista, const QString& buscar);
QString PonerPuntoNif(const QString& codigo);
QString QuitarPuntoNif(const QString& codigo);
QString NombreMes(int mes);
// Position of the first item equal to the text, both trimmed, ignoring case; -1 when absent.
int BuscarEnLista(const QStringList& lista, const QString& texto);

// Numbers
Currency Redondear(Currency importe, const QString& modo = {});
// Free bytes for the user on the file system holding `ruta`, at most 2147483647; a path that
// does not exist goes to the error handler and gives -1.
double EspacioLibreEnDisco(AppState& app, const QString& ruta);
// The bytes as the 32-bit counter reported them: 2147483647 for 2 GB or more.
double LimitarEspacioLibre(std::uintmax_t bytes);

// Files and processes

// True when the path names a file (not a folder), even one this user may not read.
bool ExisteFichero(const QString& ruta);
// The whole content as raw bytes. Throws LegacyError (53, 70, 75 or 76).
QByteArray LeerFichero(const QString& ruta);
// Replaces the file with the text in UTF-8 followed by CR LF. Throws LegacyError.
void GrabarFichero(const QString& ruta, const QString& texto);
// The same for bytes kept as they are (content read with LeerFichero).
void GrabarFicheroBytes(const QString& ruta, const QByteArray& bytes);
// Opens the file with the desktop's default program; non-zero when it started, 0 otherwise.
int VerFicheroTexto(AppState& app, const QString& ruta);
// Opens a file the program has written with the desktop's default program. When no program takes
// it, at once or after the desktop looked for one, the user learns where it is: "No se ha podido
// abrir " + `queEs` + ":" and the path. False when it could not be opened at once.
bool AbrirConEscritorio(AppState& app, const QString& ruta, const QString& queEs);
// Starts the program with its arguments (never through a shell) without waiting. The hidden flag
// has no meaning here: programs show their own windows or none.
bool CrearProceso(AppState& app, const QString& programa, const QStringList& argumentos,
                  bool oculto = false);
// Starts the program and waits until it ends (0 or fewer milliseconds: without limit); true when
// it ended within the time. With `esperarInactivo` it waits only until the program has started,
// the nearest this system has to "ready for input".
bool EjecutarYEsperar(AppState& app, const QString& programa, const QStringList& argumentos,
                      int milisegundos, bool esperarInactivo = false, bool oculto = false);
// 0 when the file is missing or nobody holds a lock on it; otherwise the legacy number of the
// last attempt (70 in use, after the user gave up retrying). It opens and closes the file, which
// drops any POSIX record locks this process holds on it: do not use it on a database this process
// has open.
int FicheroEnUso(AppState& app, const QString& ruta);

// Folders (ending in "/")

// The private temp folder, created when missing. Throws LegacyError (75) when the folder of that
// name belongs to someone else or is open to others.
QString DirectorioTemporal(const AppState& app);
QString DirectorioSistema(const AppState& app);
QString DirectorioWindows(const AppState& app);
// Creates every missing level without changing the working folder; an existing folder succeeds
// silently; a failure is told to the user and gives false.
bool CrearDirectorio(AppState& app, const QString& ruta);

// Others

// Waits the given seconds while the program keeps handling its events.
void Esperar(double segundos);
void AvisoOpcionNoDisponible(AppState& app);
inline void ProcedimientoVacio() {}

}  // namespace RutinasGen
