#pragma once
// The field tables of the one-record maintenance windows: for every entry box of the clients,
// client-concepts, incidents, firm and banks windows, its index in the window's field array, the
// record field it is bound to and its descriptor. The engine (formulario_mnt.h, rutinas_mnt.h)
// reads and writes the records through them.

#include <QList>
#include <QString>
#include <optional>

class AppState;

// The windows that have a field table.
enum class VentanaMnt { EntradaDatos, ConceptosCli, Incidencias, Asesoria, Bancos, Otra };

// One row of a field table. `lista` names the value list of a list field ("SINO"), or is "@".
struct CampoMnt {
    int indice;
    const char* campo;
    const char* tipo;
    const char* lista;
    int ayuda;

    QString Campo() const { return QString::fromLatin1(campo); }
    QString Tipo() const { return QString::fromLatin1(tipo); }
    bool TieneLista() const;
};

namespace CamposMnt {

// "EntradaDatos", "ConceptosCli", "Incidencias", "Asesoria", "Bancos"; "" for Otra.
QString NombreVentana(VentanaMnt ventana);
// The window of that name (exact spelling); Otra for any other name.
VentanaMnt VentanaDeNombre(const QString& nombre);

// The field table of a window, in index order; empty for Otra.
const QList<CampoMnt>& Tabla(VentanaMnt ventana);
// The row of that index; nullopt when the window has no such field.
std::optional<CampoMnt> Buscar(VentanaMnt ventana, int indice);

// The table the window keeps ("Contribuyentes", "ConceptosCliente", "Incidencias", "Asesoria",
// "Bancos"); "" for Otra.
QString Tabla(const QString& nombreVentana);

// The list part of the box's descriptor: "@", or "****02" and the named list.
QString ParteLista(AppState& app, const CampoMnt& campo);

}  // namespace CamposMnt
