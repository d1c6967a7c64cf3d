#pragma once
// The set-up and the checks of the remittance window (collections/ui/limites_remesa.h): plain
// functions of the field texts, tested without a screen; the window only shows them.

#include "collections/remesa_run.h"

#include <QString>
#include <QStringList>
#include <QDate>
#include <array>
#include <optional>

class AppState;
class Database;


namespace RutinasLimitesRemesa {

enum IndiceCampo : int {
    kBanco = 0,
    kSufijo = 1,
    kFechaPresentacion = 2,
    kFechaCargo = 3,
    kCanal1 = 4,
    kNumero1 = 5,
    kCanal2 = 6,
    kNumero2 = 7,
    kFichero = 8,
    kTexto1 = 9,
    kParti = 10,
    kTipoAdeudo = 11,
    kNumeroCampos = 12,
};
using TextosCampos = std::array<QString, kNumeroCampos>;

inline const QString kFicheroInicial = QStringLiteral("REMESA");
inline const QString kTipoAdeudoInicial = QStringLiteral("Estándar 19143");
inline const QString kFechaIncorrecta = QStringLiteral("La fecha es incorrecta. ");

// The stored value of a TipoAdeudo list item ("Estándar 19143" → "19143-Estándar 19143").
QString ValorTipoAdeudo(const QString& texto);

// The folder of the output: VRO.INI [General] PathRemesa, or the user's documents folder, with
// a final "/" and its case kept.
QString CarpetaInicial(const AppState& app);
// A folder text as it is used and stored: native separators turned to "/", a final "/" added.
QString NormalizarCarpeta(const QString& carpeta);

// Enter in a date field: "ddmmyyyy" becomes "dd-mm-yyyy", a date is rewritten as "dd-mm-yyyy";
// `valida` false when the (completed) text is not a date. An empty field stays empty and valid.
struct FechaTecleada {
    QString Texto;
    bool Valida = true;
};
FechaTecleada CompletarFecha(const QString& texto);

// A date field's text as a date (it holds "-" or "/"); nullopt otherwise.
std::optional<QDate> LeerFecha(const QString& texto);

// What the file name field accepts as typed.
bool CaracterDeFichero(QChar c);
// What the suffix field keeps of a typed or pasted text: 0-9 and A-Z (lower case upper-cased).
QString FiltrarSufijo(const QString& texto);

// A field's text with "0" put in front, as a number (empty or not a number: 0).
qint64 NumeroDeCampo(const QString& texto);

// The first check of a button that fails: its message (title "Información") and the field that
// takes the focus. `PreguntarCarpeta`: every check so far passed but the folder does not exist,
// so the window asks whether to create it.
struct Comprobacion {
    QString Mensaje;
    int Foco = -1;
    bool PreguntarCarpeta = false;
    bool Correcta() const { return Mensaje.isEmpty() && !PreguntarCarpeta; }
};
// The checks both remittance and receipts windows make, in this order: the charge date has no "-"
// or "/"; the presentation date is not a date; the charge date is not a date; in range mode the
// last series, when set, is not the first one; the last number is below the first. The fields are
// those of kFechaPresentacion ... kNumero2 (series and numbers as {first, last}).
Comprobacion ComprobarFechasYRango(const QString& presentacion, const QString& cargo,
                                   const std::array<QString, 2>& canales, const std::array<QString, 2>& numeros,
                                   bool codigoACodigo);
inline const QString kPreguntaCarpeta = QStringLiteral("El Directorio no existe. ¿Desea crearlo ahora?");
Comprobacion ComprobarBoton(const TextosCampos& campos, int opcion, bool codigoACodigo, bool bancoExiste,
                            bool carpetaExiste);

// The run's parameters from fields that passed the checks.
RutinasRemesa::ParametrosRemesa ParametrosDeCampos(const TextosCampos& campos, bool codigoACodigo);

// Whether a folder can take a remittance: a test file can be made and removed in it, and the
// disk has more than 1,000,000 bytes free. Each failure is told to the user; false then.
bool ComprobarUnidad(AppState& app, const QString& carpeta);

// ---- The invoice picker ------------------------------------------------------------------------

// A line of the picker (55 characters): series to 2, blank, number to 9, blank, client code to
// 9, blank, name to 26, blank, invoice date "dd-mm" (empty when it has none).
QString LineaFactura(const QString& canal, qint64 numero, const QString& codigo, const QString& nombre,
                     const QDate& fecha);
// The key of a picker line: its first two characters and the number in characters 4 to 12.
RutinasRemesa::ClaveFactura ClaveDeLinea(const QString& linea);

// The invoices the picker lists, as lines: the bank's (`banco` as text, "" = every invoice of
// the firm). The name is "Apellido1 Apellido2 Nombre" trimmed, blank when one of them is Null.
QStringList LineasFacturas(Database& facturas, const QString& banco);

}  // namespace RutinasLimitesRemesa
