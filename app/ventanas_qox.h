/*
 * InstalarVentanas fills in a VentanasPrincipal whose entries are callables that the main window
 * runs when an option is chosen. The program's main first takes the defaults from
 * VentanasPrincipal::Predeterminadas, passes them through here, and only then moves them into
 * Principal, so this must run before the Principal is built. Most entries are the generic
 * AbrirModal for one window class. Entries that need a parameter, a tag or a return value are
 * small lambdas that reach the AppState and parent widget through AppDe and VentanaDe.
 */
#pragma once
// The windows of the clients, invoicing, collections and utilities libraries that the options of
// the main window open. Each library's window is plugged in here with one line, for example
//     v.Bancos = AbrirModal<Bancos>;
// An entry left empty tells the user that the option is not available in this version.

#include "clients/ui/asesoria.h"
#include "clients/ui/bancos.h"
#include "clients/ui/conceptos_gen.h"
#include "clients/ui/entrada_datos.h"
#include "clients/ui/tel_email.h"
#include "collections/ui/limites_recibo.h"
#include "collections/ui/limites_remesa.h"
#include "collections/ui/limites_listados.h"
#include "collections/ui/ficha.h"
#include "foundation/ui/principal_opciones.h"
#include "invoicing/ui/entrada_facturas.h"
#include "invoicing/ui/generacion_fac.h"
#include "invoicing/ui/limites_facturas.h"
#include "invoicing/ui/ver_factura.h"
#include "utilities/ui/actualizar_version.h"
#include "utilities/ui/buscar.h"
#include "utilities/ui/traspasar_codigos.h"
#include "utilities/ui/traspaso_qox_maz.h"
#include "utilities/ui/traspaso_ejer.h"
#include "utilities/ui/analizar_bd.h"
#include "utilities/ui/reparar_bd.h"
#include "utilities/ui/cambiar_duplicar_codigo.h"

// Only the entries assigned below change; any other entry keeps the value it had in
// Predeterminadas.
inline void InstalarVentanas(VentanasPrincipal& v)
{
    (void)v;
    v.Contribuyentes = AbrirEntradaDatos;
    v.Asesoria = AbrirModal<Asesoria>;
    v.Bancos = AbrirModal<Bancos>;
    v.ConceptosGen = AbrirModal<ConceptosGen>;
    v.ConceptosGenCan = AbrirModal<ConceptosGenCan>;
    v.TelEmail = AbrirModal<TelEmail>;
    v.GeneracionFac = AbrirModal<GeneracionFac>;
    v.VerFactura = AbrirModal<VerFactura>;
    v.EntradaFacturas = AbrirModal<EntradaFacturas>;
    v.EntradaFacturasCan = AbrirModal<EntradaFacturasCan>;
    v.EliminaFac = AbrirModal<EliminaFac>;
    v.LimitesLisFactura = AbrirModal<LimitesLisFactura>;
    // The update options are plain functions of Actualizaciones and are stored as they are, not
    // wrapped in AbrirModal.
    v.ActualizacionManual = Actualizaciones::OpcionActualizacionManual;
    v.ActualizacionAutomatica = Actualizaciones::OpcionActualizacionAutomatica;
    v.RecuperarActualizacion = Actualizaciones::RecuperarActualizacion;
    // The window lives on the stack for the length of exec. Parametro and Tag are set before exec
    // so that they are already in place when the window opens.
    v.TraspasarCodigos = [](Principal& p, const QString& parametro) {
        TraspasarCodigos ventana(AppDe(p), VentanaDe(p));
        ventana.Parametro = parametro;
        ventana.Tag = QStringLiteral("T");
        AppDe(p).prompter().exec(ventana);
    };
    v.Buscar = AbrirModal<Buscar>;
    v.TraspasoQoxMaz = AbrirModal<TraspasoQoxMaz>;
    v.TraspasoEjer = AbrirModal<TraspasoEjer>;
    v.LimitesRemesa = AbrirModal<LimitesRemesa>;
    v.LimitesRecibo = AbrirModal<LimitesRecibo>;
    v.AnalizarBD = AbrirModal<AnalizarBD>;
    // Unlike the other entries, this one returns what AbrirRepararBD gives, so the caller receives
    // the repair's result.
    v.Reparacion = [](Principal& p, const QString& fichero) {
        return AbrirRepararBD(AppDe(p), VentanaDe(p), fichero);
    };
    v.LimitesDiario = AbrirModal<LimitesDiario>;
    v.LimitesResumen = AbrirModal<LimitesResumen>;
    v.LimitesIncidencias = AbrirModal<LimitesIncidencias>;
    // The two client listings print directly through RutinasImp and open no window of their own.
    v.ListadoFichaCliente = [](Principal& p) { RutinasImp::ListarFichasClientes(AppDe(p), VentanaDe(p)); };
    v.ListadoClientes = [](Principal& p) { RutinasImp::ListadoContribuyentes(AppDe(p), VentanaDe(p)); };
    v.CambiarDuplicarCodigo = [](Principal& p, const QString& etiqueta) {
        AbrirCambiarDuplicarCodigo(AppDe(p), VentanaDe(p), etiqueta);
    };
}
