#pragma once
// The options of the main window and the windows they open.
//
// `TablaOpciones` gives every option label its caption, whether it first needs a client in the
// general database, and its action. `VentanasPrincipal` holds one entry per window that an option
// opens; an empty entry means that window is not in this version, and the option tells the user
// so. A window is plugged in by filling its entry: the windows of this library in
// `VentanasPrincipal::Predeterminadas()`, the windows of the other libraries where the program
// assembles them (app/ventanas_qox.h), for example
//     v.Bancos = AbrirModal<Bancos>;

#include "foundation/app_state.h"
#include "platform/core/prompter.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class Principal;

struct VentanasPrincipal {
    using Ventana = std::function<void(Principal&)>;

    // Clients window, with its sub-window request (0 client concepts, 1 incidents).
    std::function<void(Principal&, std::optional<int> peticion)> Contribuyentes;
    Ventana Asesoria;
    Ventana ConceptosGen;
    Ventana ConceptosGenCan;       // when the firm works with quantities
    Ventana Bancos;
    Ventana GeneracionFac;         // leaves the result of a run in ValorRetorno
    Ventana VerFactura;            // the result of a generation run
    Ventana EntradaFacturas;
    Ventana EntradaFacturasCan;    // when the firm works with quantities
    Ventana EliminaFac;
    Ventana LimitesLisFactura;
    Ventana LimitesRemesa;
    Ventana LimitesRecibo;
    Ventana LimitesDiario;
    Ventana LimitesResumen;
    Ventana LimitesIncidencias;
    Ventana ListadoFichaCliente;
    Ventana ListadoClientes;
    Ventana TraspasoQoxMaz;
    Ventana TelEmail;
    Ventana ActualizacionManual;      // "Actualizar versión" of the utilities
    Ventana ActualizacionAutomatica;  // "Actualizar versión" of the bottom bar
    Ventana TraspasoEjer;
    Ventana Ayuda;                 // the help page
    Ventana AcercaDe;
    Ventana PaginaWeb;             // the maker's web page
    Ventana CorreoFabricante;      // a new mail to the maker
    std::function<void(Principal&, const QString& tag)> CambiarDuplicarCodigo;  // "D" or "C"
    std::function<void(Principal&, const QString& parametro)> TraspasarCodigos;  // "I" or "E"
    Ventana Buscar;
    Ventana AnalizarBD;            // shown with the databases closed
    // Shown with the databases closed, on the database file that failed to open; the databases it
    // rebuilt from a damaged file.
    std::function<QStringList(Principal&, const QString& fichero)> Reparacion;
    Ventana CambiarDir;            // leaves the new data folder in ValorRetorno
    // At the start, once the program folder is known: finishes with an update installation that
    // was stopped there; true when the program must close.
    std::function<bool(Principal&)> RecuperarActualizacion;

    // The windows of this library.
    static VentanasPrincipal Predeterminadas();
};

// Shows a window of type W, built as W(AppState&, QWidget* parent), modally over the main window.
template <class W>
void AbrirModal(Principal& principal);

struct OpcionPrincipal {
    int indice;
    QString caption;
    bool clientes;  // needs a client in the general database
    void (*accion)(Principal&);
};

// Every option label of the main window, in index order.
const std::vector<OpcionPrincipal>& TablaOpciones();
const OpcionPrincipal* BuscarOpcion(int indice);

// ---- implementation of the template --------------------------------------------------------
AppState& AppDe(Principal& principal);
QWidget* VentanaDe(Principal& principal);

template <class W>
void AbrirModal(Principal& principal)
{
    W ventana(AppDe(principal), VentanaDe(principal));
    AppDe(principal).prompter().exec(ventana);
}
