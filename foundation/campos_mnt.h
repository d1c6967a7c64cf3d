#pragma once
// The rows of a maintenance window's field table: for every entry box, its index in the window's
// field array, the record field it is bound to and its descriptor. Each window keeps its own
// table and gives it to the engine (FormularioMnt::TablaCampos), which reads and writes the
// records through it (formulario_mnt.h, rutinas_mnt.h).

#include <QList>
#include <QString>
#include <optional>

class AppState;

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

// The value of `lista` for a field without a value list.
inline constexpr const char* kSinLista = "@";

// The row of that index in a table; nullopt when the table has no such field.
std::optional<CampoMnt> Buscar(const QList<CampoMnt>& tabla, int indice);

// The list part of the box's descriptor: "@", or "****02" and the named list.
QString ParteLista(AppState& app, const CampoMnt& campo);

}  // namespace CamposMnt
