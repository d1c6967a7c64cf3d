/*
 * Builds the main window's option table and the window entries this library fills itself. Each
 * option pairs an index with a caption, a flag for needing a client, and a plain function pointer.
 * An action opens a `VentanasPrincipal` entry through `Principal::Abrir`, calls a `Principal`
 * method, or passes a letter to `LlamarOpcion`. `BuscarOpcion` looks an index up in the table.
 * `AppDe` and `VentanaDe` let the header's `AbrirModal` template work with only a forward
 * declaration of `Principal`.
 */
#include "foundation/ui/acerca_de.h"
#include "foundation/ui/ayuda.h"
#include "foundation/ui/rutinas_gen_correo.h"
#include "foundation/ui/principal_opciones.h"

#include "foundation/ui/cambiar_dir.h"
#include "foundation/ui/principal.h"

namespace {

using V = VentanasPrincipal;

// An option that opens one window of the table.
template <V::Ventana V::*entrada>
void Abrir(Principal& p)
{
    // The member pointer is a template argument, so each instantiation is a captureless function
    // that converts to the table's `void (*)(Principal&)`; a lambda capturing the member could
    // not.
    p.Abrir(p.ventanas().*entrada);
}

void ConceptosGenerales(Principal& p)
{
    // The choice is made on every call, so a change of `ModoCantidad` shows the next time the
    // option runs; true opens `ConceptosGenCan`.
    p.Abrir(p.app().ModoCantidad() ? p.ventanas().ConceptosGenCan : p.ventanas().ConceptosGen);
}

// Like `Abrir`, each index gives its own captureless function; `Acceder<101>` calls
// `AccederAplicacion(101)`.
template <int indice>
void Acceder(Principal& p)
{
    p.AccederAplicacion(indice);
}

}  // namespace

// Only five entries are filled here; every other entry stays an empty `std::function` until the
// program assigns it.
VentanasPrincipal VentanasPrincipal::Predeterminadas()
{
    VentanasPrincipal v;
    // The leading `::` names the global window class, since inside this struct `CambiarDir` would
    // mean the member.
    v.CambiarDir = AbrirModal<::CambiarDir>;
    v.Ayuda = [](Principal& p) { RutinasGen::MostrarAyuda(p.app()); };
    v.AcercaDe = [](Principal& p) { MostrarAcercaDe(p.app(), &p); };
    v.PaginaWeb = [](Principal& p) { RutinasGen::AbrirWebFabricante(p.app()); };
    v.CorreoFabricante = [](Principal& p) { RutinasGen::EscribirAlFabricante(p.app()); };
    return v;
}

// These are defined out of line so that the header template never needs `Principal`'s full
// definition.
AppState& AppDe(Principal& principal) { return principal.app(); }
QWidget* VentanaDe(Principal& principal) { return &principal; }

const std::vector<OpcionPrincipal>& TablaOpciones()
{
    // Built once on first use and never changed, so the returned reference and the pointers
    // `BuscarOpcion` hands out stay valid. Indices run 0–24, 100–103, 110–113 and 120–121; the
    // last two have empty captions. Every lambda here is captureless, as `accion` requires.
    static const std::vector<OpcionPrincipal> tabla = {
        {0, QStringLiteral("Entrada de clientes"), false, [](Principal& p) { p.LlamarOpcion(QStringLiteral("C")); }},
        {1, QStringLiteral("Información de la asesoría"), false, Abrir<&V::Asesoria>},
        {2, QStringLiteral("Conceptos generales"), false, ConceptosGenerales},
        {3, QStringLiteral("Mantenimiento de bancos"), false, Abrir<&V::Bancos>},
        {4, QStringLiteral("Generación de facturas"), false, [](Principal& p) { p.LlamarOpcion(QStringLiteral("G")); }},
        {5, QStringLiteral("Entrada y modificación de facturas"), false,
         [](Principal& p) { p.LlamarOpcion(QStringLiteral("M")); }},
        {6, QStringLiteral("Eliminación de facturas"), false, Abrir<&V::EliminaFac>},
        {7, QStringLiteral("Listado de facturas"), false, [](Principal& p) { p.LlamarOpcion(QStringLiteral("L")); }},
        {8, QStringLiteral("Generar remesas"), false, [](Principal& p) { p.LlamarOpcion(QStringLiteral("R")); }},
        {9, QStringLiteral("Diario de facturación"), false, Abrir<&V::LimitesDiario>},
        {10, QStringLiteral("Listado resumen de facturas"), false, Abrir<&V::LimitesResumen>},
        {11, QStringLiteral("Listado de incidencias"), false, Abrir<&V::LimitesIncidencias>},
        {12, QStringLiteral("Listado de la ficha del cliente"), true, Abrir<&V::ListadoFichaCliente>},
        {13, QStringLiteral("Listado de clientes"), true, Abrir<&V::ListadoClientes>},
        {14, QStringLiteral("Traspaso a Mazerine"), false, [](Principal& p) { p.TraspasoMazerine(); }},
        {15, QStringLiteral("Gestión de códigos"), false, [](Principal& p) { p.MostrarMenuCodigos(); }},
        {16, QStringLiteral("Teléfonos y email"), true, Abrir<&V::TelEmail>},
        {17, QStringLiteral("Edición de cartas"), true,
         [](Principal& p) { p.EjecutarEditor(QStringLiteral("VRO - Edición de Cartas"), QStringLiteral("VroEdit.exe")); }},
        {18, QStringLiteral("Etiquetas postales"), true,
         [](Principal& p) { p.EjecutarEditor(QStringLiteral("VRO - Etiquetas Postales"), QStringLiteral("VroEtiq.exe")); }},
        {19, QStringLiteral("Listado de recibos"), false, [](Principal& p) { p.LlamarOpcion(QStringLiteral("B")); }},
        {20, QStringLiteral("Utilidades para base de datos"), false, [](Principal& p) { p.MostrarMenuBD(); }},
        {21, QStringLiteral("Actualizar versión"), false, Abrir<&V::ActualizacionManual>},
        {22, QStringLiteral("Manual de ayuda"), false, [](Principal& p) { p.MostrarAyuda(); }},
        {23, QStringLiteral("Acerca de Cobrix"), false, [](Principal& p) { p.MostrarAcercaDe(); }},
        {24, QStringLiteral("Cambiar el color"), false, [](Principal& p) { p.CambiarColorApli(); }},
        {100, QStringLiteral("Mazerine"), false, Acceder<100>},
        {101, QStringLiteral("Nevoria"), false, Acceder<101>},
        {102, QStringLiteral("Duvalis"), false, Acceder<102>},
        {103, QStringLiteral("Lumetra"), false, Acceder<103>},
        {110, QStringLiteral("Cambiar directorio de datos"), false, [](Principal& p) { p.CambiarDirectorioDatos(); }},
        {111, QStringLiteral("Traspaso de datos"), false, [](Principal& p) { p.TraspasoDatos(); }},
        {112, QStringLiteral("Ejercicios anteriores"), false, [](Principal& p) { p.BuscarExesAnteriores(); }},
        {113, QStringLiteral("Actualizar versión"), false, Abrir<&V::ActualizacionAutomatica>},
        {120, QString(), false, Abrir<&V::PaginaWeb>},
        {121, QString(), false, Abrir<&V::CorreoFabricante>},
    };
    return tabla;
}

// This is a linear scan of the 35 entries, and the first match wins; an index between groups, such
// as 105, gives `nullptr`.
const OpcionPrincipal* BuscarOpcion(int indice)
{
    for (const OpcionPrincipal& o : TablaOpciones())
        if (o.indice == indice)
            return &o;
    return nullptr;
}
