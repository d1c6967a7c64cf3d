#pragma once
// The work of the transfer of invoices to the estimates-and-VAT program (utilities/ui/
// traspaso_qox_maz.h), callable without the window: the sibling database MAZ23.MDB (made from its
// model when missing), a taxpayer's income concepts, the checks of the concept number and of what
// was confirmed before staging, the staging of a series and number range in the scratch table
// TraspasoMov3, and the transfer of the staged invoices into Movimientos and ClientesProveedores.
//
// The transfer writes in one transaction on the sibling database: every staged invoice and every
// new customer, or, after an error, nothing. Invoices that the sibling already holds (same code,
// series and number) are listed and written again only when the user says so; a transfer that finds,
// under the write lock, invoices another transfer wrote since it looked writes nothing.

#include "platform/db/row_set.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

class AppState;
class Database;
class Recordset;

namespace TraspasoMaz {

inline const QString kVentana = QStringLiteral("TraspasoQoxMaz");
inline const QString kTablaTraspaso = QStringLiteral("TraspasoMov3");

inline const QString kCodigoNoExiste = QStringLiteral("El código no existe.");
inline const QString kRangoConcepto =
    QStringLiteral("El número de concepto ha de estar comprendido entre 1 y 13.");
inline const QString kConceptoNoExiste = QStringLiteral("El concepto no existe.");
inline const QString kSinConceptos = QStringLiteral("No existen conceptos a presentar.");
inline const QString kSinActividad = QStringLiteral("Se ha de informar la actividad.");
inline const QString kSinRegistros = QStringLiteral("No existen registros entre los límites seleccionados.");
inline const QString kYaTraspasadas = QStringLiteral("Las siguientes facturas ya se han traspasado:");
inline const QString kDeNuevo = QStringLiteral("¿Desea traspasarlas de nuevo?");
inline const QString kTituloTraspaso = QStringLiteral("Traspaso de Facturas");
inline const QString kOtroTraspaso =
    QStringLiteral("Se han traspasado facturas de este contribuyente desde otro programa mientras se preparaba "
                   "el traspaso. No se ha traspasado ninguna factura.");

// The number of invoices the repeat question names one by one; the rest are counted.
constexpr int kFacturasListadas = 20;

// ---- The sibling database ---------------------------------------------------------------------
// MAZ23.MDB in the data folder, found whatever the case of its name (PathDatos + "MAZ23.MDB" when
// there is none).
QString RutaBDMaz(const AppState& app);
// The model PathAplicacion + "2023/_MAZ23.MDB", found whatever the case of its name.
QString RutaModeloMaz(const AppState& app);
// Copies the model to `ruta` when no file is there. Throws LegacyError (53 without the model).
void PrepararBDMaz(const AppState& app, const QString& ruta);
// PrepararBDMaz, then opens the file shared with the database password. Throws LegacyError.
Database AbrirBDMaz(const AppState& app);

// ---- Concepts ---------------------------------------------------------------------------------
// Slots 1 to 15 (slot 0 unused): a taxpayer's income concept names.
using NombresConceptos = std::array<QString, 16>;

// The names of the taxpayer's Conceptos row, found by Seek "=" on a cursor of Conceptos on index
// "Principal"; all blank when there is no row. Throws LegacyError.
NombresConceptos LeerConceptos(Recordset& conceptos, const QString& codigo);

// The lines of the concept pick-list: "NN-  name" for every slot whose name is not blank.
QStringList LineasConceptos(const NombresConceptos& nombres);
// A picked line: its number (the first two characters) and name (the line after its fifth).
struct ConceptoElegido {
    int Numero = 0;
    QString Nombre;
};
ConceptoElegido ConceptoDeLinea(const QString& linea);

// The integer of "0" & text: the leading digits of the text, 0 when it starts otherwise.
std::int64_t EnteroDeTexto(const QString& texto);

// "Filled in" for the concept number field: blank is not, a number is when it is not 0, any other
// text is.
bool ConceptoInformado(const QString& texto);

// Enter on the concept number: the name of a typed number from 1 to 13 whose slot holds one, or
// the message that refuses it.
struct ComprobacionConcepto {
    QString Nombre;   // trimmed; the concept taken when Mensaje is empty
    QString Mensaje;  // kRangoConcepto or kConceptoNoExiste
};
ComprobacionConcepto ComprobarConcepto(const NombresConceptos& nombres, const QString& texto);

// ---- Before staging ---------------------------------------------------------------------------
// The fields as the window shows them when "&Ver Facturas" is asked for.
struct Seleccion {
    QString CodigoConfirmado;  // the code last taken with Enter ("" when none)
    QString Codigo;            // the code field
    QString Actividad;         // the activity field's tag (its Contador; "0" or "" when none)
    QString NumConcepto;       // the concept number field
    QString Concepto;          // the concept name field
};
// Staging needs the code shown to be the one confirmed, an activity and a concept with a name.
struct ComprobacionSeleccion {
    QString Mensaje;  // empty: the selection may be staged
    enum class Destino { Ninguno, Codigo, Concepto };
    Destino Foco = Destino::Ninguno;
};
ComprobacionSeleccion ComprobarSeleccion(const Seleccion& s);

// ---- Staging ----------------------------------------------------------------------------------
// The range as the fields give it: the series and the two number texts (blank: "0" and
// "999999999"), put in order.
struct Rango {
    QString Serie;
    std::int64_t Desde = 0;
    std::int64_t Hasta = 999999999;
};
Rango RangoDeCampos(const QString& serie, const QString& desde, const QString& hasta);

// Creates TraspasoMov3 in the scratch database when missing, empties it and fills it, in one
// transaction, with the invoices of the billing database in the series (trimmed on both sides,
// compared as the databases compare text) and the number range, in date order, all under `codigo`.
// The number staged; 0 after kSinRegistros; -1 when a step failed (told by the error handler).
int VerFacturas(AppState& app, const QString& codigo, const Rango& rango);

// The staged rows, in the order staged (for the window's grid). Throws LegacyError.
RowSet LeerTraspaso(AppState& app);

// ---- Transfer ---------------------------------------------------------------------------------
struct DatosTraspaso {
    QString Codigo;             // the taxpayer (trimmed)
    std::int64_t Actividad = 0; // the activity's Contador
    int NumConcepto = 0;
    QString Concepto;           // trimmed
    QString Comentario;         // trimmed
};

// The customer name of a staged row: the surnames and the name, cut to 40 characters, trimmed.
QString NombreCliente(const QString& apellido1, const QString& apellido2, const QString& nombre);

struct ResultadoTraspaso {
    bool Correcto = false;
    int Escritas = 0;         // Movimientos rows written
    int Omitidas = 0;         // invoices already there and left out
    int ClientesNuevos = 0;   // ClientesProveedores rows added
};

// Writes every staged invoice into the open sibling database as the mapping says, finding or
// adding its customer, in one transaction begun with the write lock. Invoices already there are
// named first (kYaTraspasadas ... kDeNuevo): Yes writes them again, No leaves them out. When, under
// the lock, the sibling holds a staged invoice more often than it did at the question (another
// transfer wrote it meanwhile), nothing is written and kOtroTraspaso says so. An error
// goes to the error handler ("Traspaso facturas"): 99 repeats the failed statement while the
// transaction is open; any other answer, or a transaction the engine gave up, rolls everything
// back.
ResultadoTraspaso Traspasar(AppState& app, Database& maz, const DatosTraspaso& datos);

}  // namespace TraspasoMaz
