/*
 * Fixture for the main window's tests, built on the program and data folders of the shared
 * principal fixture. VentanasEspia returns a VentanasPrincipal table in which every window entry
 * appends its name to the caller's list instead of opening anything. Tests can then compare that
 * list with the windows a menu or key was expected to ask for. The entries hold a reference to the
 * list, so the list must outlive the table and every call made through it.
 */
#pragma once
// The main window's fixture: the program and data folders of tests/foundation/principal_fixture.h,
// and windows that record that they were asked for.

#include "foundation/ui/principal.h"
#include "tests/foundation/principal_fixture.h"

#include <QStringList>

namespace principal_fixture {

// Every window of the table records its name (and its argument) in `llamadas` instead of opening.
inline VentanasPrincipal VentanasEspia(QStringList& llamadas)
{
    VentanasPrincipal v;
    // Each entry built here keeps the nombre pointer. The names are string literals, so they stay
    // valid for as long as the table lives.
    auto espia = [&llamadas](const char* nombre) {
        return [&llamadas, nombre](Principal&) { llamadas << QString::fromLatin1(nombre); };
    };
    // The number is recorded after a space only when it is present; for example, 5 is recorded as
    // "Contribuyentes 5", and no number as plain "Contribuyentes".
    v.Contribuyentes = [&llamadas](Principal&, std::optional<int> n) {
        llamadas << (n ? QStringLiteral("Contribuyentes %1").arg(*n) : QStringLiteral("Contribuyentes"));
    };
    v.Asesoria = espia("Asesoria");
    v.ConceptosGen = espia("ConceptosGen");
    v.ConceptosGenCan = espia("ConceptosGenCan");
    v.Bancos = espia("Bancos");
    v.GeneracionFac = espia("GeneracionFac");
    v.VerFactura = espia("VerFactura");
    v.EntradaFacturas = espia("EntradaFacturas");
    v.EntradaFacturasCan = espia("EntradaFacturasCan");
    v.EliminaFac = espia("EliminaFac");
    v.LimitesLisFactura = espia("LimitesLisFactura");
    v.LimitesRemesa = espia("LimitesRemesa");
    v.LimitesRecibo = espia("LimitesRecibo");
    v.LimitesDiario = espia("LimitesDiario");
    v.LimitesResumen = espia("LimitesResumen");
    v.LimitesIncidencias = espia("LimitesIncidencias");
    v.ListadoFichaCliente = espia("ListadoFichaCliente");
    v.ListadoClientes = espia("ListadoClientes");
    v.TraspasoQoxMaz = espia("TraspasoQoxMaz");
    v.TelEmail = espia("TelEmail");
    v.ActualizacionManual = espia("ActualizacionManual");
    v.ActualizacionAutomatica = espia("ActualizacionAutomatica");
    v.TraspasoEjer = espia("TraspasoEjer");
    v.Ayuda = espia("Ayuda");
    v.AcercaDe = espia("AcercaDe");
    v.PaginaWeb = espia("PaginaWeb");
    v.CorreoFabricante = espia("CorreoFabricante");
    // These entries take a string argument and record it after the name, so tests can check which
    // tag or parameter was passed.
    v.CambiarDuplicarCodigo = [&llamadas](Principal&, const QString& tag) {
        llamadas << QStringLiteral("CambiarDuplicarCodigo ") + tag;
    };
    v.TraspasarCodigos = [&llamadas](Principal&, const QString& parametro) {
        llamadas << QStringLiteral("TraspasarCodigos ") + parametro;
    };
    v.Buscar = espia("Buscar");
    v.AnalizarBD = espia("AnalizarBD");
    // Records the file name and returns an empty list, so callers that use the result get nothing
    // back.
    v.Reparacion = [&llamadas](Principal&, const QString& fichero) {
        llamadas << QStringLiteral("Reparacion ") + fichero;
        return QStringList{};
    };
    v.CambiarDir = espia("CambiarDir");
    return v;
}

}  // namespace principal_fixture
