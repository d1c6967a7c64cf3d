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
#include "foundation/ui/principal_opciones.h"
#include "invoicing/ui/generacion_fac.h"
#include "invoicing/ui/ver_factura.h"
#include "utilities/ui/cambiar_duplicar_codigo.h"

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
    v.CambiarDuplicarCodigo = [](Principal& p, const QString& etiqueta) {
        AbrirCambiarDuplicarCodigo(AppDe(p), VentanaDe(p), etiqueta);
    };
}
