#pragma once
// The client list, the client card and the master-data lists. The windows (collections/ui:
// LimitesCod, Ficha) only read their controls: the answer of LimitesCod, its check, the rows of
// every report and the printing of a card are plain functions here, tested without a window.
//
// The card's section reports stay loaded, with their rows, from one section to the next
// (AppState::informesFicha) until DescargarInformesFicha releases them: when the card window
// closes, after a maintenance window's card and before the databases close.

#include "foundation/rutinas_imp_informes.h"
#include "platform/report/report.h"
#include "platform/report/report_data.h"

#include <QString>
#include <array>
#include <memory>
#include <utility>
#include <vector>

class AppState;

// What the card keeps loaded: each section's report with its rows (0 client data, 1 concepts,
// 2 incidents) and the cover.
struct InformesFicha {
    struct Apartado {
        std::unique_ptr<Report> informe;
        ReportData filas;
    };
    std::array<Apartado, 3> apartados;
    std::unique_ptr<Report> portada;
};

namespace RutinasImp {

// ---- Client list ---------------------------------------------------------------------------------

// The order options of LimitesCod: Op(0) "N.I.F.", Op(1) "Apellidos y nombre", Op(2) "Código".
enum class OrdenClientes { Nif = 0, Apellido1 = 1, Codigo = 2 };
// "Nif", "Apellido1", "Codigo".
QString CampoOrden(OrdenClientes orden);

struct LimitesClientes {
    QString Desde;
    QString Hasta;
    OrdenClientes Orden = OrdenClientes::Codigo;
};

// The answer of LimitesCod: each code padded with blanks (or cut) to 9 characters, the two
// joined by ",", then "," and the order field ("A        ,ZZZZZZZZZ,Codigo").
QString ResultadoLimitesCod(const LimitesClientes& limites);
// Read back: characters 1-9 and 11-19 trimmed, the order field from character 21. The order comes
// from the fixed list: any other text reads as Codigo.
LimitesClientes LeerLimitesCod(const QString& resultado);

// "&Aceptar" of LimitesCod refuses two blank limits with this message (title "Validaciones").
inline const QString kFaltaLimite =
    QStringLiteral("Verificar los siguientes datos:\n\n- Se ha de informar algún límite.\n");
inline const QString kTituloValidaciones = QStringLiteral("Validaciones");
bool FaltaLimite(const QString& desde, const QString& hasta);

// The clients of this program (Apl3 = 1) between the two codes, both included, in the order
// chosen (then by code); in descending order when the range was typed from high to low. Columns:
// those of Contribuyentes and vNom (surnames and name). Throws LegacyError.
ReportData FilasContribuyentes(AppState& app, const LimitesClientes& limites);

// The client list of a LimitesCod answer in the preview (RptContribuyentes); a range without
// clients is told so (HayDatosQueListar). An error goes to the error handler and the listing is
// abandoned, whatever the answer.
void ListarContribuyentes(AppState& app, const QString& resultado);

// ---- Card and master lists -------------------------------------------------------------------------

// The rows of a kind: the client of the code (0), its concepts (1) or incidents (2) in concept
// order, the firm's banks (10) or the general concepts (50). Throws LegacyError; no rows for
// another kind.
ReportData FilasSubFicha(AppState& app, int tipo, const QString& codigo);

// One section of the card (kinds 0, 1, 2), previewed or printed at once (with the printer dialog
// when `dialogo`), kept loaded afterwards; the bank list (10) or the general concepts (50), always
// previewed. `texto` is the client text "code - name" of the concepts' and incidents' code label.
// Any other kind does nothing. A failed read goes to the error handler, which may repeat it;
// otherwise the card's reports are released. False when nothing was shown or printed.
bool ListarSubFicha(AppState& app, int tipo, const QString& codigo, const QString& texto, bool dialogo, bool vista);

// Releases the card's reports and their rows; safe when none is loaded.
void DescargarInformesFicha(AppState& app);

// The cover page with its labels: code, name, the firm and the program.
std::unique_ptr<Report> PortadaFicha(AppState& app, const QString& codigo, const QString& nombre);

// What "&Imprimir" of the card prints.
struct ApartadosFicha {
    std::array<bool, 3> Apartados{true, true, true};  // client data, concepts, incidents
    bool Portada = false;
};

inline const QString kSinApartados = QStringLiteral("No hay seleccionado ningún apartado.");
inline const QString kFichaEnviada =
    QStringLiteral("Listado de la Ficha de Clientes enviado a la impresora.\n\nEl proceso ha finalizado.");

enum class ResultadoFicha { SinApartados, Cancelada, Impresa, Fallida };

// "&Imprimir" of the card: no section ticked gives kSinApartados; otherwise the printer dialog
// (cancel: nothing more), then the cover when ticked and each ticked section in order, each a job
// of its own on the printer chosen (one batch: a printer that writes a file gets them all in it),
// and kFichaEnviada (for a file, the batch's message of where it went instead). A section that
// could not be printed stops the run without that message (the user has been told why).
ResultadoFicha ImprimirFicha(AppState& app, const QString& codigo, const QString& nombre, const ApartadosFicha& que);

// The clients of a client-list answer (codes joined by ";") that exist in the general database,
// each with its surnames and name, in the order given.
std::vector<std::pair<QString, QString>> ClientesFicha(AppState& app, const QString& respuesta);

}  // namespace RutinasImp
