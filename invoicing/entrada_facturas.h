#pragma once
// The data side of the invoice entry windows (invoicing/ui/entrada_facturas.h): the thirteen totals
// of an invoice from its lines and the header's rates, the header's exchange list CadenaCabecera
// built from a stored header and written back, the rules a grid line is checked and stored by, and
// the writes. Every write of lines commits in one transaction with the header's totals recomputed
// from the stored lines, so a header never disagrees with its lines.

#include "foundation/importes_factura.h"
#include "invoicing/contador_factura.h"
#include "invoicing/ver_factura.h"
#include "platform/core/currency.h"

#include <QChar>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class AppState;
class Database;
class Recordset;

namespace EntradaFac {

using IntercambioFactura::ClaveFactura;

// ---- Totals ----------------------------------------------------------------------------------

// Totales(0..12), stored in the header fields of the same index (CamposTotales).
enum IndiceTotal {
    kBaseImponible = 0,  // fees before the header discount
    kProvisionFondos,
    kSuplidos,
    kBaseIva,  // after the header discount
    kPorcentajeIVA,
    kCuotaIva,
    kBaseRetencion,  // after the header discount
    kPorcentajeRetencion,
    kRetencion,
    kBaseDescuento,  // the fees before the discount (0 without discount)
    kPorcentajeDescuento,
    kImporteDescuento,
    kTotalFactura,
    kNumTotales
};
using Totales = std::array<Currency, kNumTotales>;
const std::array<QString, kNumTotales>& CamposTotales();

// One line as stored (or as the grid would store it).
struct LineaFactura {
    std::int64_t Contador = 0;  // ContadorLineas; 0 for a line not stored yet
    QString CodigoConcepto;
    QDate FechaLinea;
    QString Descripcion;
    Currency Cantidad;
    Currency Precio;
    Currency ImporteConcepto;  // the fee
    Currency ImporteSuplidos;
    Currency ImporteProvision;
    // "Sí"/"No" as stored; nullopt for a flag stored without value, which counts in neither base
    // (an empty text counts, as any text but "No").
    std::optional<QString> AplicaRetencion = QStringLiteral("Sí");
    std::optional<QString> AplicaIva = QStringLiteral("Sí");
};

struct CalculoFactura {
    Totales T{};
    // HonorariosTxt, ProvisionesTxt, SuplidosTxt, IvaTxt, RetencionTxt, DescuentoTxt: each its
    // text when its amount is not 0, else empty.
    std::array<QString, 6> Rotulos;
};
const std::array<QString, 6>& CamposRotulos();

// The totals of an invoice from its lines and the three rates. A discount rate of 0 or below is
// no discount (stored as 0). Total = fees − provisions + disbursements + VAT − withholding −
// discount. A flag without value counts in neither base.
CalculoFactura CalculaFactura(const std::vector<LineaFactura>& lineas, Currency porIva, Currency porRet,
                              Currency porDes);
// Whether CalculaFactura can reckon these lines with these rates: no amount or total of the invoice
// passes what an amount holds. The grid refuses a cell that would break it (kTotalesNoCaben).
bool TotalesCaben(const std::vector<LineaFactura>& lineas, Currency porIva, Currency porRet, Currency porDes);
inline const QString kTotalesNoCaben =
    QStringLiteral("El importe no cabe en los totales de la factura: revise los importes de las líneas.");

// ---- CadenaCabecera --------------------------------------------------------------------------

inline constexpr int kSlots = 34;
// The header field of each slot ("CodigoPoblacion" for slot 16, which the header does not hold).
const std::array<QString, kSlots>& CamposCadena();
enum SlotCadena {
    kSlotCodigo = 0,
    kSlotApellido1 = 2,
    kSlotApellido2 = 3,
    kSlotNombre = 4,
    kSlotCodigoPoblacion = 16,
    kSlotPorRetencion = 18,
    kSlotPorIva = 19,
    kSlotPorDescuento = 20,
    kSlotRemesa = 25,
    kSlotFechaFactura = 31,
    kSlotFechaPago = 32,
};

// The 34 slots of the current header record: texts as stored, dates "dd-mm-yyyy", rates as plain
// numbers with a decimal comma ("21", "-5", "10,5"), the remittance bank a whole number; a field
// without value an empty slot; slot 16 a single blank.
QStringList CadenaDeCabecera(const Recordset& cabecera);
// The value of an amount slot: 0 when blank. A text that is not a number throws LegacyError 13.
Currency ImporteSlot(const QStringList& cadena, int slot);

// ---- Reading ---------------------------------------------------------------------------------

// The series as stored: two blanks for a blank series.
QString CanalAlmacenado(const QString& canal);

struct CabeceraLeida {
    ClaveFactura Clave;    // as stored
    QStringList Cadena;    // CadenaCabecera
    QString Notas;         // "" when none
    Totales T{};           // as stored (0 for a field without value)
    QString FechaPago;     // "dd-mm-yyyy" or ""
    QString Codigo;
    QString Nombre;        // RutinasMnt::NombreApellidos
};

// The header of the key (BuscaFactura); nullopt when there is none. Throws LegacyError.
std::optional<CabeceraLeida> LeerCabecera(Database& bd, const ClaveFactura& clave);
// The lines of an invoice by date, then counter. Throws LegacyError.
std::vector<LineaFactura> LeerLineas(Database& bd, const ClaveFactura& clave);
// The invoice after (or before) the key in the order of series, then number; nullopt past the end.
std::optional<ClaveFactura> FacturaVecina(Database& bd, const ClaveFactura& clave, bool siguiente);

// The question before an invoice of the key is created (title "Nuevo"). A number above its
// series' next free number (RutinasGeneracion::HuecoDeSerie) would leave the numbers in between
// without an invoice, and the next run would give them to invoices dated after it: the question
// names them, and Enter answers "No".
struct PreguntaAlta {
    QString Texto;
    int BotonPorDefecto = 0;
};
PreguntaAlta PreguntaAltaFactura(Database& bd, const ClaveFactura& clave);

// ---- Writing (each in one transaction; throws LegacyError and then changes nothing) -----------

// A new invoice: its header from the slots (totals 0, the three rates kept, notes " ") and its
// first line, its series written as the firm's (IntercambioFactura::SerieDeLaEmpresa); the series'
// counter moves past it when it was at or below its number. Returns the first line's counter.
std::int64_t AltaFactura(Database& bd, const ClaveFactura& clave, const QStringList& cadena,
                         LineaFactura primeraLinea);
// The header's data from the slots and the notes, and its totals recomputed from the stored lines
// with the slots' rates. The calculation written. A header given another client takes its lines
// with it.
CalculoFactura ModificaCabecera(Database& bd, const ClaveFactura& clave, const QStringList& cadena,
                                const QString& notas);
// The header's totals recomputed from the stored lines with the header's own rates (inside the
// caller's transaction when there is one).
CalculoFactura RecalcularTotales(Database& bd, const ClaveFactura& clave);
// Stores the line (a new one when its counter is 0, which it then gets) and the header's totals.
// A new line goes under the stored header's client; Precio only when the table has that field. A
// stored line changes only in what the window shows: its quantity and price are written only by a
// window with those columns (`conCantidad`), so the plain window keeps them.
CalculoFactura GrabarLinea(Database& bd, const ClaveFactura& clave, LineaFactura& linea, bool conCantidad);
// Deletes these lines and stores the header's totals.
CalculoFactura EliminarLineas(Database& bd, const ClaveFactura& clave, const std::vector<std::int64_t>& contadores);
// Deletes the invoice's lines and header together, and brings the series' counter back as the range
// deletion does (ContadorFactura::AjustarContador). What is to be told of it.
ContadorFactura::Borrado EliminarFactura(Database& bd, const ClaveFactura& clave);

// ---- The grid's cells ------------------------------------------------------------------------

enum class TipoCelda { Concepto, Fecha, Descripcion, Importe, Marca };

struct ColumnaLinea {
    QString titulo;  // trailing blanks included
    QString campo;
    TipoCelda tipo;
    int limite;  // characters that can be typed; 0 none
    int ancho;   // twips
};
// The columns of the plain (false) or quantity (true) window.
const QList<ColumnaLinea>& ColumnasLineas(bool cantidad);

// A line as the grid holds it: one text per column, the date cell "dd-mm".
struct CeldasLinea {
    std::int64_t Contador = 0;
    QStringList celdas;
};

// Whether a key typed in a cell other than an amount goes in (DgColSize): Backspace (8) always,
// any key in the description, else while the cell holds fewer than `limite` characters. Amount
// cells follow the amount rule (foundation/importe_tecleado.h).
bool FiltrarTeclaCelda(TipoCelda tipo, int limite, const QString& texto, QChar tecla);

// The texts an amount cell takes as 0 once typed: ",", "-", "-,", "-,," and ",,".
bool ImporteNulo(const QString& texto);
// An amount cell as stored: ",", "-", "-,", "-,,", ",," and blank are 0; two or more commas lose
// the last character; more than two decimals are rounded to cents. nullopt when it does not read as
// a number.
std::optional<Currency> ImporteCelda(const QString& texto);
// The text the cell then shows while it is edited ("12,5"; "" for 0).
QString TextoImporteCelda(Currency importe);
// A flag cell as stored: "No" for what RutinasMnt::LeerSiNo reads as No, else "Sí" (the cells
// refuse any other text as it is typed).
QString MarcaCelda(const QString& texto);
// A day and month of the fiscal year, typed as "dd-mm" (or "d/m") or as the digits "ddmm", the
// same shorthand as the header boxes and the range windows; nullopt otherwise.
std::optional<QDate> FechaCelda(const QString& texto);

// The day the lines and headers default to: today, or 31-12 of the fiscal year once it is over.
QDate FechaPorDefecto(const AppState& app);
// The day a new line of an invoice proposes (its first line, a line opened in the grid, an empty date
// cell, a concept picked): the invoice's own date (slot 31 of its CadenaCabecera), so that a line
// does not print another day than its invoice; FechaPorDefecto when the header holds no day of the
// fiscal year.
QDate FechaNuevaLinea(const AppState& app, const QStringList& cadena);

// The cells of a stored line, and the new-line cells (date cell `hoy` "dd-mm", flags "Sí").
CeldasLinea CeldasDeLinea(const LineaFactura& linea, bool cantidad);
CeldasLinea CeldasNuevas(const QDate& hoy, bool cantidad);

// The cell the line check refuses: its column and the message that names it ("La fecha es
// incorrecta.", "El importe es incorrecto.", "Los suplidos son incorrectos." ...).
struct CeldaErronea {
    int columna = -1;
    QString mensaje;
};

// The line check before a line is written: an empty concept " ", an empty date `hoy`, amounts and
// flags as stored. nullopt when the date cell is not a date of the fiscal year or an amount cell
// does not read as a number; `error` then gets the first such cell.
std::optional<LineaFactura> ComprobarLinea(const CeldasLinea& celdas, bool cantidad, const QDate& hoy,
                                           CeldaErronea* error = nullptr);
// The same, for the live totals: a wrong date or amount counts as blank.
LineaFactura LineaParaTotales(const CeldasLinea& celdas, bool cantidad);

// Whether a fee the grid computes fits its cell as the fee column takes it typed (its text within
// the column's characters), so that editing the cell never cuts it.
bool CabeEnCelda(Currency importe);
inline const QString kImporteNoCabe =
    QStringLiteral("El importe no cabe en su columna: revise la cantidad y el precio.");

// The fee of a quantity line after its quantity or price changed: R(quantity × price). No Importe
// when either is 0 (the fee then keeps its value); Cabe false when the product does not fit the
// fee's cell (CabeEnCelda): the value that made it is refused.
struct ImporteCantidad {
    std::optional<Currency> Importe;
    bool Cabe = true;
};
ImporteCantidad ImporteDeCantidad(const QString& cantidad, const QString& precio);

// A concept picked from the list, its "|"-joined values split: the line's cells and values. The
// quantity list gives quantity and unit amount: the fee is R(q × amount) with that price when the
// quantity is above 0, else the amount with price 0. nullopt for an empty pick, or (`noCabe` set)
// for a concept whose fee does not fit its cell.
std::optional<LineaFactura> LineaDeConcepto(const QString& valor, bool cantidad, const QDate& hoy,
                                            bool* noCabe = nullptr);

}  // namespace EntradaFac
