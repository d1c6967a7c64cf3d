/*
 * Looks up rows of a maintenance window's field table by box index, and builds the value-list part
 * of a box's descriptor from RutinasMnt::RetornaLista.
 */
#include "foundation/campos_mnt.h"

#include "foundation/app_state.h"
#include "foundation/descriptor_campo.h"

bool CampoMnt::TieneLista() const { return QLatin1String(lista) != QLatin1String(CamposMnt::kSinLista); }

namespace CamposMnt {

// Linear scan that returns a copy of the first matching row, so with a duplicate index only the
// earlier row is ever found.
std::optional<CampoMnt> Buscar(const QList<CampoMnt>& tabla, int indice)
{
    for (const CampoMnt& c : tabla)
        if (c.indice == indice)
            return c;
    return std::nullopt;
}

QString ParteLista(AppState& app, const CampoMnt& campo)
{
    if (!campo.TieneLista())
        return QString::fromLatin1(kSinLista);
    return QStringLiteral("****02") + RutinasMnt::RetornaLista(app, QString::fromLatin1(campo.lista));
}

}  // namespace CamposMnt
