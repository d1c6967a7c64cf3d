#pragma once
// The record maintenance engine: the routines that show, validate, save, create, delete and move
// through the records of a one-record window (FormularioMnt), ask before leaving, switch the
// window's fields and options, its tabs, its look and help line, its keys and its value list.
// Every routine takes the window and, where it works on records, the window's recordset; none of
// them keeps either. Questions go through the prompter, errors through the central error handler.
// The record steps that need no window (count, add with retry) are in foundation/registros_mnt.h.

#include "foundation/registros_mnt.h"

#include <QString>
#include <Qt>
#include <functional>
#include <utility>
#include <vector>

class AppState;
class FormularioMnt;
class QLabel;
class QLineEdit;
class QListWidget;
class QWidget;
class Recordset;
struct ValidacionMnt;

namespace RutinasMnt {

// ---- Records ---------------------------------------------------------------------------------
// Shows the current record in every field bound to a field of the recordset, then what the window
// shows besides (FormularioMnt::PresentarExtra).
void RegPresentar(FormularioMnt& w, Recordset& rs);
// Writes every field box into the record being edited or added, by its descriptor; boxes bound to
// a field the record lacks are skipped. Throws LegacyError.
void CamposARegistro(FormularioMnt& w, Recordset& rs);
// Validates and saves the shown record in one transaction (always, marked or not). True also with
// nothing to save. The modified mark is cleared only once the save has committed; a failed save
// is rolled back and keeps the typed values and the mark.
bool RegGrabar(FormularioMnt& w, Recordset& rs);
// The checks of the window; on failure "Verificar los siguientes datos:" with every problem, the
// focus on the first field named, and false.
bool RegValidar(FormularioMnt& w);
// An account in the boxes of those indices (bank, branch, control digits, account, IBAN prefix):
// the control digits checked (asking before replacing wrong ones) and the IBAN prefix computed
// from the 20 digits, both written back into their boxes.
// Control digits kept wrong by the user give no IBAN prefix: the box keeps a whole prefix the user
// typed there; anything else (one computed over that wrong account included) is taken away and
// RutinasProt::AvisoSinIBAN says why.
void CompletarCuenta(FormularioMnt& w, int entidad, int oficina, int dc, int cuenta, int iban);
// Saves the shown record, adds a new one for the client and shows it, marked modified.
bool RegNuevoD(FormularioMnt& w, const QString& codigoCliente, Recordset& rs);
// Asks and deletes the shown record; false when none is left (the window then closes) or on error.
// A window whose record others depend on asks its own `pregunta`, with the button Enter presses
// (`porDefecto`: 0 Sí, 1 No).
bool RegEliminar(FormularioMnt& w, Recordset& rs, const QString& pregunta = QStringLiteral("¿Eliminar el registro?"),
                 int porDefecto = 0);
// First display of a sub-window: the record of the window's Tag, or the first one; with no records
// asks to create one. False only when the user declines.
bool RegInicial(FormularioMnt& w, Recordset& rs);
// The start of a window's first display: with no records the question to create one (Crear: the
// user wants one; SinRegistros: the user declined, the window closes); else the cursor on the
// record of the window's Tag, or on the first (HayRegistro: the caller shows it).
enum class Inicio { HayRegistro, Crear, SinRegistros };
Inicio SituarInicio(FormularioMnt& w, Recordset& rs);
// With no records: "No existen registros. ¿Crear un registro ahora?"; true when the user wants one.
bool PreguntarCrearRegistro(FormularioMnt& w);
// Asks whether to save a modified record; true = stay in the window.
bool GrabarAntesDeSalir(FormularioMnt& w, Recordset& rs);
// The option labels of an engine-driven window (0 exit, 1 delete, 2 save, 3 new, 4 card, 5 and 6
// the window's own): the window's step for each (FormularioMnt::OpcionSalir, ...), the save the
// engine's own; nothing for a label the window lacks or that is disabled or hidden.
void OpcionMnt(FormularioMnt& w, int opcion, Recordset& rs);
// Moves the recordset: 0 first, 1 previous, 2 search, 3 next, 4 last.
void RegSituar(FormularioMnt& w, int movimiento, Recordset& rs);
// A navigation label: save, move, show, focus back.
void RegMover(FormularioMnt& w, int movimiento, Recordset& rs);
// Search through the browse window of that kind; the caller shows the record.
void RegBuscar(FormularioMnt& w, Recordset& rs, const QString& tipo);

// ---- Window state ----------------------------------------------------------------------------
void HabilitarCampos(FormularioMnt& w, bool activar);
void HabilitarOpciones(FormularioMnt& w, bool activar);
void LimpiarCampos(FormularioMnt& w);
// The record count in parentheses at the end of the caption.
void PresentarNumRegistros(FormularioMnt& w, const Recordset& rs);
QString TituloConRegistros(const QString& titulo, qint64 registros);
// The table of the window for error reports (FormularioMnt::TablaDatos); a window without one
// "Form.Name no encontardo" and "".
QString TablaForm(FormularioMnt& w);
// The brief notice that the record was saved.
void MensajeActualizando(FormularioMnt& w);
// The card of the shown record (saved before by the caller): nothing for a blank code; otherwise
// `listar` with the trimmed code (a window without a card passes none: nothing is printed), then
// the card's reports are released and the last field gets the focus back.
void ImprimirFicha(FormularioMnt& w, const QString& codigo, const std::function<void(const QString&)>& listar);

// ---- Tabs of the client sub-windows ----------------------------------------------------------
// Mouse down on a tab: saves the record, leaves the request in w.Peticion and closes the window.
void CambiarCarpeta(FormularioMnt& w, int carpeta, Recordset& rs, Qt::MouseButton boton);
// The key picked in the browse list of the tab's records (FormularioMnt::TipoBrwCarpeta); "" when
// cancelled or for a tab without one.
QString BrwSubMnt(FormularioMnt& w, int carpeta, const QString& codigoCliente);

// ---- Look and help line ----------------------------------------------------------------------
void AspectoMnt(FormularioMnt& w);
void IniAyuda(FormularioMnt& w);
// The help text of a field from the help INI (section = window name, key = index), "|" as line
// breaks, after seven blanks for the info icon (shown); "" and the icon hidden when there is none.
QString LeerAyudaCampo(FormularioMnt& w, int indice);
// "EJERCICIO 2023" at the given position (twips).
void PresentarEjercicio(const AppState& app, QLabel* etiqueta, int izquierda, int arriba);
// "code - surnames, name" of a client followed by two blanks, each part trimmed and a separator
// only between parts that are there; the code alone without a name.
QString TituloCliente(const QString& codigo, const QString& apellido1, const QString& apellido2,
                      const QString& nombre);
// The same from the clients window's fields 0, 2, 3 and 4.
QString TituloCliente(const FormularioMnt& entradaDatos);

// ---- Keys, value list, municipality, calculator ---------------------------------------------
// The window's keys: Ctrl+A/E/F/G/N/R options 5/1/4/2/3/6, Ctrl+B search, F5-F8 moves. True when
// the key was one of them.
bool TeclasMnt(FormularioMnt& w, int tecla, Qt::KeyboardModifiers estado);
// Opens the value list under a list field (hides it first; nothing more for other fields).
void PresentarLista(QListWidget* lista, QWidget* campo, int indice);
// The field's help from the help settings file (section: the window's name; key: the field's
// index) as its tooltip, each "|" a line break. Nothing without a help file or a text.
void PonerAyudaCampo(const AppState& app, const QString& ventana, int indice, QWidget* campo);
// The row of the item equal to the text, -1 when absent.
int BuscarEnLista(const QListWidget* lista, const QString& texto);
// The selected item goes into its field, the record is marked, the focus moves on.
void AceptarLista(FormularioMnt& w);
// Keys of the value list: Enter accepts, Esc goes back to the field unchanged. True when handled.
bool TeclaLista(FormularioMnt& w, int tecla, Qt::KeyboardModifiers estado);
// Writes each text into its field (by index; missing fields are skipped) and marks the record
// modified when one of them changed, so values filled by code are not lost on leaving. True when
// one changed.
bool AsignarCampos(FormularioMnt& w, const std::vector<std::pair<int, QString>>& valores);
// The calculator with no field attached.
void MostrarCalculadora(FormularioMnt& w);

// Defines every box of the window's table that the window has (DefineCampo), installs the
// keyboard and focus routines of a maintenance field on its one-line boxes and turns on the
// window's key preview. The table is the window's (FormularioMnt::TablaCampos); a window without
// one is told "CASE No informado" and nothing is defined; false then.
bool DefineCamposMnt(AppState& app, FormularioMnt& ventana);

}  // namespace RutinasMnt
