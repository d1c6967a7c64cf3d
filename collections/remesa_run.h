#pragma once
// The remittance run behind the buttons of the remittance window (collections/ui/limites_remesa.h):
// selects the invoices of one of the firm's banks (a range of one series, or invoices picked one
// by one), writes one remittance file (SEPA XML, SEPA 19.14 or Norma 19) or has a remittance
// report shown, and stamps every invoice that was charged with the charge date as its FechaPago.
// Runs without a window: its questions and messages go through the application's prompter.
//
// A file is written whole under a temporary name beside it; the stamps are made in one
// transaction that commits only once the file has replaced the old one, so a failure leaves
// neither a new file nor a new stamp. The old file is kept beside until the stamps commit, and
// put back when they fail. A run killed between the two leaves the mark "<file>.pendiente"
// (foundation/remesa_pendiente.h), which the next run into that file asks about. The run holds that
// mark locked before it copies the old file, and then replaces only the file the user was asked
// about: one another run has put there since is asked about again. A run that begins
// to write its file stores the folder as the last remittance folder ([General] PathRemesa); a
// listing or a refused run leaves it as it was.

#include "collections/remesa_valores.h"
#include "platform/db/db_value.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class AppState;
class Database;

namespace RutinasRemesa {

// The buttons of the window, by their run option.
enum Opcion : int {
    kListarRecibos = 1,
    kGrabarXml = 2,
    kListarResumen = 3,
    kGrabarSepa = 4,
    kGrabarN19 = 5,
};
bool EsOpcionFichero(int opcion);

// One picked invoice.
struct ClaveFactura {
    QString Canal;
    qint64 Numero = 0;
    bool operator==(const ClaveFactura&) const = default;
};
using SeleccionFacturas = std::vector<ClaveFactura>;

// What the window hands to the run.
struct ParametrosRemesa {
    int Banco = 0;             // the code of the firm's bank (checked by the window)
    QString Sufijo;            // the window's text, normalised by the window
    QDate FechaPresentacion;
    QDate FechaCargo;
    bool CodigoACodigo = false;
    QString Canal1;            // range mode: the series and the numbers, both ends included
    qint64 Numero1 = 0;
    qint64 Numero2 = 0;
    QString Fichero;           // the file name without folder
    QString Texto1;
    QString TipoAdeudo;        // the stored value of the list ("19143-Estándar 19143")
};

// What the window keeps between runs.
struct EstadoRemesa {
    SeleccionFacturas Seleccion;          // the last pick; a file run consumes it
    SeleccionFacturas SeleccionAnterior;  // the invoices of the last file written from a pick
};

// The selection of a report run: the query that lists it, on the billing database or (picked
// invoices) on the scratch database, whose CabecerasTMP then holds the pick.
struct ConsultaRemesa {
    QString Sql;
    DbValues Parametros;
    bool Temporal = false;

    // The table it reads: what an error report names (a statement means nothing to the user).
    QString Tabla() const { return Temporal ? QStringLiteral("CabecerasTMP") : QStringLiteral("Cabeceras"); }
};

// Points where a test may make the run fail: "estampado" after the first invoice is stamped,
// "grabar" just before the file is written, "confirmar" after the file is in place and before the
// stamps commit.
using PasoRemesaFn = std::function<void(const char* paso)>;

// The run. `carpeta` is the output folder (ending in "/" for the file options). Every run stamps
// the charge date, so every run first passes AceptarFechaCargo; a full disk is told to the user as
// such, with nothing written or stamped. The report options show the receipts (1) or the summary
// (3) of the selection (collections/recibos.h) and, once shown, stamp the listed invoices that the
// remittance admits (RutinasRecibos::EstamparCobradas). Its own errors go to the error handler; it does not throw.
// True when a file was written or a report shown.
bool GeneraRemesa(AppState& app, int opcion, const QString& carpeta, const ParametrosRemesa& p,
                  EstadoRemesa& estado, const PasoRemesaFn& paso = {});

// The order of every selection: bank entity, branch and client code; rows equal in these keep
// the invoice order.
inline const QString kOrdenListados =
    QStringLiteral(" ORDER BY BancoEntidad, BancoOficina, Codigo, CanalFactura, NumeroFactura");

// FechaPago = the charge date on each of the firm's invoices of the list (one that no longer
// exists is passed over), inside the caller's transaction; `paso` gets "estampado" after the
// first one.
void EstamparFacturas(Database& facturas, const SeleccionFacturas& claves, const QDate& fechaCargo,
                      const PasoRemesaFn& paso);

// Pieces of the run, exposed for their tests.
inline const QString kNoExistenFacturas = QStringLiteral("No existen facturas con estos límites");
inline const QString kTodasCobradas =
    QStringLiteral("Todas las facturas seleccionadas ya tienen fecha de cobro; no se ha generado el fichero.");
inline const QString kFinGrabacion =
    QStringLiteral("El proceso de grabación ha terminado. El fichero se ha generado correctamente en:");

// A file name the window accepts: one to twelve of 0-9, A-Z, a-z, Ç, Ñ, ç, ñ and "-".
bool NombreFicheroCorrecto(const QString& fichero);

// The question before a file (or, `fichero` false, a listing that stamps) whose charge date is
// before today, asked with "No" as the button Enter presses.
QString PreguntaFechaPasada(const QDate& fechaCargo, const QDate& hoy, bool fichero = true);

// The charge date's rule of every run that stamps it as the payment date, a file or a listing:
// a date before the mandates (or none) is refused (Remesa::RechazoFechaCargo), one before today
// asked with "No" as Enter's answer. False when nothing may be written, listed or stamped.
bool AceptarFechaCargo(AppState& app, const QDate& fechaCargo, bool fichero);

// An invoice that already has a payment date.
struct FacturaCobrada {
    ClaveFactura Clave;
    QDate FechaPago;
};
// "Las siguientes facturas ya tienen fecha de cobro:" with the first 20, how many more, the warning
// that their payment date will be replaced by the charge date, and the question whether to include
// them again in the remittance or, for a listing (`marcar`), to mark them again as collected.
// Asked with "No" as the button Enter presses.
QString PreguntaCobradas(const std::vector<FacturaCobrada>& cobradas, const QDate& fechaCargo,
                         bool marcar = false);

// A selected or listed invoice: its debit, its date and its payment date (null when it has none).
struct FacturaSeleccionada {
    Remesa::Adeudo Adeudo;
    QDate FechaFactura;
    QDate FechaPago;
};
// From a row's fields by name (a field the row lacks is Null; Null texts read as "", a Null
// amount as 0).
FacturaSeleccionada FacturaDeFila(const std::function<DbValue(const QString& campo)>& campo);
// The payment dates of rows read from CabecerasTMP, which has none, from those the copy gave
// (RutinasRecibos::LlenarCabecerasTMP); the series is matched without its blanks or case.
void PonerFechasPago(std::vector<FacturaSeleccionada>& filas, const std::vector<FacturaCobrada>& fechas);

// A selected invoice as a run charges it (Remesa::MotivoExclusionDe): why it is left out, or,
// charged, its debit with the amount charged and its IBAN prefix.
struct FacturaRepartida {
    FacturaSeleccionada Factura;
    std::optional<Remesa::MotivoExclusion> Motivo;
};
// The selection as a run charges it, in the selection's order: what the file, the summary and the
// receipts of a remittance, and the receipts window, all read.
struct Reparto {
    std::vector<FacturaRepartida> Filas;
    std::vector<FacturaSeleccionada> Admitidas() const;
    std::vector<Remesa::AdeudoExcluido> Excluidas() const;
};
Reparto Repartir(std::vector<FacturaSeleccionada> filas, Remesa::Cobro cobro);

// The question before a run stamps a charge date earlier than the date of some of the invoices it
// charges, naming them, asked with "No" as Enter's answer: false, and nothing may be written,
// listed or stamped, unless the user says Yes. None such asks nothing.
bool AceptarFechasFactura(AppState& app, const std::vector<FacturaSeleccionada>& cobradas, const QDate& fechaCargo,
                          bool fichero);

}  // namespace RutinasRemesa
