#pragma once
// The billing listings: the journal (window LimitesDiario), the summary by client (LimitesResumen)
// and the incident listing (LimitesIncidencias). The windows' first values and checks are plain
// functions of the field texts; each listing reads its rows into a ReportData and shows its
// report (collections/informes_listados.h) through the preview sequence, so the whole run is
// tested without a window.

#include "foundation/de_qox.h"
#include "foundation/fechas_limite.h"
#include "platform/report/report_data.h"

#include <QDate>
#include <QString>
#include <array>
#include <functional>
#include <optional>

class AppState;

namespace ListadosFacturacion {

using RutinasLimites::Comprobacion;
using RutinasLimites::kTituloInformacion;
using RutinasLimites::kTituloValidar;

// ---- Dates of the three windows (see foundation/fechas_limite.h) --------------------------------

using RutinasLimites::CompletarFechaLimite;
using RutinasLimites::ComprobarFechas;
using RutinasLimites::FechaLimite;
using RutinasLimites::kFechaIncorrecta;
// The end date as the windows start: today as "dd-mm", or "31-12" once the fiscal year is over
// (today's day and month would select a part of the year nobody asked for).
QString FechaFinalInicial(const QDate& hoy);

// ---- Journal ------------------------------------------------------------------------------------

enum CampoDiario : int { kFechaInicial = 0, kFechaFinal, kCodigoF, kCodigoD, kCodigoG, kBanco, kCamposDiario };
using TextosDiario = std::array<QString, kCamposDiario>;

TextosDiario ValoresInicialesDiario(const QDate& hoy);
// The remittance bank of a non-blank bank field; -1 for a text that is not a number.
int NumeroBanco(const QString& texto);
// The date checks, then a non-blank bank field must name one of the firm's banks
// ("El número de remesa informado no existe.", title "Información", field 5).
Comprobacion ComprobarDiario(const TextosDiario& campos, const std::function<bool(int)>& existeBanco);
// True when the firm (Asesor 0) has that bank.
bool ExisteBanco(AppState& app, int codigo);

// Grouped by client when either client field is filled; by date (landscape) when both are blank.
bool DiarioPorCliente(const TextosDiario& campos);
// The four ranges of fields that passed the checks.
DeQox::ParametrosCabecerasGrupos ParametrosDiario(const TextosDiario& campos);
// "Número de remesa :  3" or "Todas las remesas".
QString TextoRemesa(const TextosDiario& campos);

// The rows of the two journals (see informes_listados.h for their columns). The journal by date
// leaves the client range out.
ReportData FilasDiarioPorCliente(AppState& app, const DeQox::ParametrosCabecerasGrupos& p);
ReportData FilasDiarioPorFecha(AppState& app, const DeQox::ParametrosCabecerasGrupos& p);

// "&Listar" after the checks: the journal in the preview. An error goes to the error handler, which
// may repeat the failed step; limits that select no invoice are told so (RutinasImp::HayDatosQueListar).
// False when nothing was shown.
bool ListarDiario(AppState& app, const TextosDiario& campos);

// ---- Summary by client --------------------------------------------------------------------------

enum CampoResumen : int { kResumenFechaInicial = 0, kResumenFechaFinal, kResumenCanal, kCamposResumen };
using TextosResumen = std::array<QString, kCamposResumen>;
enum class OrdenResumen { Nif = 0, Nombre = 1, Codigo = 2 };

TextosResumen ValoresInicialesResumen(const QDate& hoy);
Comprobacion ComprobarResumen(const TextosResumen& campos);
// One line per distinct copy of the client's name and tax number within the period (and the
// channel when given), with the sums of the seven amounts (vBaseImponible ... vTotalFactura).
ReportData FilasResumen(AppState& app, const QDate& desde, const QDate& hasta, const QString& canal,
                        OrdenResumen orden);
// The summary in the preview, as ListarDiario shows the journal.
bool ListarResumen(AppState& app, const TextosResumen& campos, OrdenResumen orden);

// ---- Incidents ----------------------------------------------------------------------------------

enum CampoIncidencias : int { kIncFechaInicial = 0, kIncFechaFinal, kCamposIncidencias };
using TextosIncidencias = std::array<QString, kCamposIncidencias>;

TextosIncidencias ValoresInicialesIncidencias(const QDate& hoy);
Comprobacion ComprobarIncidencias(const TextosIncidencias& campos);
inline const QString kSinRegistros = QStringLiteral("No existen registros entre los límites seleccionados.");

// The scratch table IncidenciasTMP, created when the scratch database lacks it; false after an
// error the user did not retry.
bool CrearIncidenciasTMP(AppState& app);
// The incidents of the period copied into IncidenciasTMP with the client's full name ("" for an
// unknown client), in the order of client code and date; the table is emptied and filled in one
// transaction. Returns the number of rows; with none the table is left as it was.
int CopiarIncidencias(AppState& app, const QDate& desde, const QDate& hasta);
// The rows of IncidenciasTMP in the order they were written.
ReportData FilasIncidencias(AppState& app);
// "&Listar" after the checks: the message when the period has no incidents, else the listing.
bool ListadoIncidencias(AppState& app, const TextosIncidencias& campos);

}  // namespace ListadosFacturacion
