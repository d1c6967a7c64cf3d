#pragma once
// The clients windows' work on data, callable without the windows: what a client code may hold,
// a new client's, client concept's and firm's record, the client criteria's names, the shipping
// data composed from the address, the remittance bank typed in a field, the fields shown by its
// sub-windows, and the deletion of a client with every row that carries its code.

#include <QString>
#include <QStringList>
#include <QValidator>
#include <array>
#include <cstdint>
#include <optional>

class AppState;
class Database;
class Recordset;

namespace RutinasClientes {

// Longest client code (the size of Contribuyentes.Codigo).
constexpr int LongitudCodigo = 9;

// Digits, A to Z, a to z, Ñ, ñ, Ç, ç and "-".
bool CaracterCodigoValido(QChar c);
// The text without the characters a code may not hold.
QString FiltrarCodigo(const QString& texto);
// The code a typed or pasted text stands for: filtered, trimmed, at most LongitudCodigo characters.
QString NormalizarCodigo(const QString& texto);

// Keeps the code box within the code's characters and size on every change (typing, pasting,
// dropping): a forbidden character is dropped instead of refusing the whole change.
class ValidadorCodigo : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& texto, int& posicion) const override;
};

// The address fields the shipping data are copied from, as shown.
struct DireccionCliente {
    QString Nombre, Apellido1, Apellido2, Siglas, Domicilio, Numero, Escalera, Piso, Puerta,
        CodigoPostal, Poblacion, Provincia;
};
struct DatosEnvio {
    QString NombreEnvio, DireccionEnvio, CodigoPostalEnvio, PoblacionEnvio, ProvinciaEnvio;
    QString NombreEntero;        // the name before it was cut to its field
    bool NombreCortado = false;  // the whole name did not fit: the user is to be told
};
// "Nombre Apellido1 Apellido2" and "Siglas Domicilio Numero[ Escalera][ Piso][-Puerta]", each
// trimmed; every text cut to the size of its shipping field, so the record can always be saved.
// The name is cut after its last whole word that fits (NombreCortado then says so).
DatosEnvio ComponerDatosEnvio(const DireccionCliente& d);
// What the user is told when a name was cut to the `longitud` characters of the shipping name.
QString AvisoNombreCortado(const QString& entero, int longitud, const QString& copiado);
// The size of a field of the clients window (its descriptor's length; 0 for none).
int LongitudCampo(int indice);

// The number a remittance-bank text stands for: its leading digits, blanks aside ("" is 0).
int NumeroBanco(const QString& texto);
// True for 0 and for the code of a bank of the firm (the read-only cursor on Bancos).
bool ExisteBancoRemesa(Recordset& bancos, int asesor, int numero);

// A field of the current record as shown in the client sub-windows: its text ("" for null), or an
// amount as "#,##0.00" (negative with "-", zero as "0.00"). Throw LegacyError.
QString TextoCampo(const Recordset& rs, const char* campo);
QString ImporteCampo(const Recordset& rs, const char* campo);

// Deletes the client with its concepts, incidents, invoices, invoice lines and the carry-over log's
// rows that name it (RegistroTraspasos) in one transaction over the general and the billing database: everything or nothing. The code is
// bound in every statement. Each step goes through the error handler (`modulo`, "RegEliminarM%()")
// and is repeated while it answers 99; any other answer rolls back and gives false.
bool EliminarCliente(AppState& app, const QString& codigo, const QString& modulo);
// The invoices the firm has issued to the client, which its deletion takes with it: "series number"
// ("A 10", the series without its trailing blanks), by series and number; and how many of them have a
// payment date (charged, or sent to the bank in a remittance). Throws LegacyError.
struct FacturasDeCliente {
    QStringList facturas;
    int pagadas = 0;
};
FacturasDeCliente FacturasCliente(Database& facturas, const QString& codigo);
// The question asked before deleting a client: "¿Eliminar el registro?", after the warning that other
// programs use the code (`otraApl`) and the count of the client's invoices, the first few named, and
// of those already paid.
QString PreguntaEliminarCliente(const FacturasDeCliente& facturas, bool otraApl);
// The clients (of the general database) whose invoices are remitted through the bank of that number,
// by code. Throws LegacyError.
QStringList ClientesDeBanco(Database& general, int banco);
// The question asked before deleting a bank: "¿Eliminar el registro?", after the clients that remit
// through it, the first few named.
QString PreguntaEliminarBanco(int banco, const QStringList& clientes);

// Names as a question lists them: the first five joined by ", ", then " y 3 más" for the rest.
QString NombrarAlgunos(const QStringList& nombres);

// ---- The firm's series

// The counter the firm's record writes for one of its series whose letter was `anterior` as stored
// and is `canal` now, `contador` being the counter typed. The same series: `contador`. A letter
// changed takes the counter of its own series (ContadorSerie): `contador` when the user set it for
// that letter (`paraCanal`) and it points at no issued invoice, else the number after the series'
// highest invoice, 1 when it has none. Throws LegacyError.
std::int64_t ContadorSerieCambiada(Database& facturas, std::int64_t asesor, const QString& anterior,
                                   const QString& canal, std::int64_t contador, bool paraCanal);
// What the firm's window says of a series' counter set by its letter: "La serie F no tiene
// facturas: su número de factura empieza en el 1." or "La serie A tiene facturas hasta la 2: ...".
// Throws LegacyError.
QString AvisoContadorSerie(Database& facturas, std::int64_t asesor, const QString& canal, std::int64_t contador);

// ---- New records ----------------------------------------------------------------------------

// Whether a client of that code exists: sought on the open client cursor when there is one,
// else counted in Contribuyentes. Throws LegacyError.
bool ExisteCodigo(AppState& app, const QString& codigo);
// A new client's fields: its code, "CL", the five criteria "No" and the mark of this program.
void ValoresNuevoCliente(Recordset& rs, const QString& codigo);
// A new client concept's fields: firm, client, concept and, when not empty, the class
// (Periodicidad) the concept has in the firm's concepts, so that a run selecting by class takes
// it before any further save.
void ValoresNuevoConceptoCliente(Recordset& rs, int asesor, const QString& codigo,
                                 const QString& concepto, const QString& clase);
// The firm's record (Asesor 0) as a new firm starts it: "CL", one copy, no mail folder, amounts
// without quantity.
void ValoresNuevaAsesoria(Recordset& rs);

// The names of the five client criteria (Seleccion1..5 of the firm's record, a null one empty);
// nullopt when the firm has no record. Throws LegacyError.
std::optional<std::array<QString, 5>> LeerCriterios(AppState& app);

}  // namespace RutinasClientes
