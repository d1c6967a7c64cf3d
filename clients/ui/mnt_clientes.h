#pragma once
// The engine's hooks (FormularioMnt) as the clients library's maintenance windows fill them:
// what each window shows besides its boxes, the checks of its record, what it writes besides its
// boxes, a new record's fields and the seek of a key. The windows' overrides call these; the
// engine's tests drive them through a test window of the same kind.

#include <QString>

class FormularioMnt;
class Recordset;
struct ValidacionMnt;

namespace MntClientes {

// ---- Tax numbers, alike in the clients', banks' and firm's windows.
// The box keeps the NIF's one form as it is typed or pasted (RutinasGen::ValidadorNif).
void PrepararNif(FormularioMnt& w, int indice);
// Enter on the box: the DNI's letter completed or asked about (RutinasGen::LetraDni).
void ComprobarNif(FormularioMnt& w, int indice);
// Leaving the box (Tab, a click away) and saving the record: the letter checked as on Enter, unless
// the user has already answered for that very text since the record was shown. A letter added or
// replaced marks the record.
void ComprobarNifPendiente(FormularioMnt& w, int indice);
// A record shown: nothing answered yet about its NIF.
void NifPresentado(FormularioMnt& w, int indice);

// ---- Clients (EntradaDatos).
// The code label and the program check boxes Apl1..Apl5 of the record.
void PresentarCliente(FormularioMnt& w, Recordset& rs);
// Nif and first surname required; unless the IBAN prefix is a foreign one, an account begun must be
// whole (4, 4 and 10 digits) and is then completed.
void ValidarCliente(FormularioMnt& w, ValidacionMnt& v);
// Apl1..Apl5 from the program check boxes.
void GrabarProgramas(FormularioMnt& w, Recordset& rs);
// The client of a code (index "PrimaryKey").
bool SituarCliente(Recordset& rs, const QString& clave);

// ---- Client concepts (ConceptosCli).
// The code label and the general concept's panel of the record's concept.
void PresentarConceptoCli(FormularioMnt& w, Recordset& rs);
// Concept required and existing; discount between 0 and 100.
void ValidarConceptoCli(FormularioMnt& w, ValidacionMnt& v);
bool SituarConceptoCli(Recordset& rs, const QString& codigoCliente, const QString& concepto);

// ---- Incidents (Incidencias).
// A date that is a real date of the year; a description.
void ValidarIncidencia(FormularioMnt& w, ValidacionMnt& v);
// The client code, Asesor 0 and both flags "No".
void IniciarIncidencia(Recordset& rs, const QString& codigoCliente);
// The incident of a counter.
bool SituarIncidencia(Recordset& rs, const QString& codigoCliente, const QString& contador);

// ---- The firm's data (Asesoria).
void ValidarAsesoria(FormularioMnt& w, ValidacionMnt& v);

// ---- Cards (option 4).
// The card listing of a kind (RutinasImp::TipoFicha: concepts, incidents, banks) previewed for the code,
// with the client header `texto`; then the engine's steps after a card.
void PrevisualizarFicha(FormularioMnt& w, int tipo, const QString& codigo, const QString& texto);
// The clients window: the card window of the client, named by its surnames and name.
void FichaCliente(FormularioMnt& w, const QString& codigo);

// ---- Banks (Bancos).
// The code label.
void PresentarCodigo(FormularioMnt& w);
// Nif, name and a whole account (4, 4 and 10 digits) required; the account's digits completed on
// every save.
void ValidarBanco(FormularioMnt& w, ValidacionMnt& v);
// The bank of a code (index: firm, code).
bool SituarBanco(Recordset& rs, const QString& clave);

}  // namespace MntClientes
