/*
 * Turns the texts of the receipt-limits window into a receipt print run. ComprobarListar checks
 * the dates and the ranges, and ParametrosDeCampos converts the texts into ParametrosRecibo.
 * GeneraRecibo chooses the invoice query through ConsultaRecibos and runs the listing, after which
 * it stamps the invoices that were printed. The checks are expected to pass before the parameters
 * are built and used.
 */
#include "collections/limites_recibo.h"

#include "collections/cabeceras_tmp.h"
#include "collections/limites_remesa.h"
#include "collections/recibos.h"
#include "foundation/app_state.h"
#include "foundation/de_qox.h"
#include "foundation/rutinas_gen_errores.h"
#include "platform/core/legacy_error.h"

namespace RutinasLimitesRecibo {

namespace {
const QString kVentana = QStringLiteral("LimitesRecibo");

}  // namespace

Comprobacion ComprobarListar(const TextosCampos& c, bool codigoACodigo)
{
    // The check is left to the remittance routines, which receive the two channels and the two
    // numbers as pairs along with the code-by-code flag.
    return RutinasLimitesRemesa::ComprobarFechasYRango(c[kFechaPresentacion], c[kFechaCargo], {c[kCanal1], c[kCanal2]},
                                                       {c[kNumero1], c[kNumero2]}, codigoACodigo);
}

ParametrosRecibo ParametrosDeCampos(const TextosCampos& c, bool codigoACodigo)
{
    using RutinasLimitesRemesa::NumeroDeCampo;
    ParametrosRecibo p;
    // A date text that cannot be read becomes a null QDate instead of stopping here.
    p.FechaPresentacion = RutinasLimitesRemesa::LeerFecha(c[kFechaPresentacion]).value_or(QDate());
    p.FechaCargo = RutinasLimitesRemesa::LeerFecha(c[kFechaCargo]).value_or(QDate());
    p.CodigoACodigo = codigoACodigo;
    p.Canal1 = c[kCanal1];
    p.Numero1 = NumeroDeCampo(c[kNumero1]);
    p.Numero2 = NumeroDeCampo(c[kNumero2]);
    p.Texto = c[kTexto];
    return p;
}

RutinasRemesa::ConsultaRemesa ConsultaRecibos(const ParametrosRecibo& p)
{
    // When printing code by code, the invoices come from the scratch-table query instead of from a
    // channel and number range.
    if (p.CodigoACodigo)
        return RutinasRecibos::ConsultaCabecerasTMP();
    // The three parameters fill the placeholders in order: the channel, then the lowest number,
    // then the highest. The rows are ordered as in the remittance listings.
    return {QStringLiteral("SELECT ") + RutinasRecibos::kCamposInformes
                + QStringLiteral(", FechaPago FROM [Cabeceras] WHERE Asesor=0 AND CanalFactura=? AND "
                                 "NumeroFactura BETWEEN ? AND ?")
                + RutinasRemesa::kOrdenListados,
            {DbValue(p.Canal1), DbValue(p.Numero1), DbValue(p.Numero2)},
            false};
}

bool GeneraRecibo(AppState& app, const ParametrosRecibo& p, const RutinasRemesa::SeleccionFacturas& seleccion,
                  const RutinasRemesa::PasoRemesaFn& paso)
{
    RutinasRecibos::Listado l;
    l.Opcion = RutinasRemesa::kListarRecibos;
    l.Cobro = Remesa::Cobro::Recibo;
    l.Consulta = ConsultaRecibos(p);
    l.Seleccion = seleccion;
    l.Rotulos = true;
    l.FechaPresentacion = p.FechaPresentacion;
    l.FechaCargo = p.FechaCargo;
    l.Texto = p.Texto;
    l.Titulo = kTitulo;
    l.Ventana = kVentana;
    l.Rutina = QStringLiteral("ListarRecibo()");
    try {
        // A charge date the user does not accept ends the run before any scratch table is created
        // or anything is printed.
        if (!RutinasRemesa::AceptarFechaCargo(app, p.FechaCargo, false))
            return false;
        // The scratch table is created here because the code-by-code query chosen above reads it.
        if (p.CodigoACodigo)
            RutinasImp::CrearCabecerasTMP(DeQox::BaseDe(app, DeQox::Conexion::ConTmp));
        RutinasRemesa::Reparto listadas;
        if (!RutinasRecibos::Listar(app, l, listadas))
            return false;
        // Stamping runs only after a successful listing, and only on the invoices Listar recorded
        // in `listadas`.
        RutinasRecibos::EstamparCobradas(app, l, listadas, paso);
        return true;
    } catch (const LegacyError& e) {
        RutinasGen::TratarError(app, e, kVentana, QStringLiteral("GeneraRecibo()"), l.Consulta.Tabla());
        return false;
    }
}

}  // namespace RutinasLimitesRecibo
