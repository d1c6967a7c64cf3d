/*
 * Record helpers for windowless maintenance code. AnadirRegistro runs each step through
 * ConReintento and starts a step only after the one before it succeeds.
 */
#include "foundation/registros_mnt.h"

#include "foundation/rutinas_gen_errores.h"
#include "foundation/rutinas_gen_tablas.h"
#include "platform/core/legacy_error.h"
#include "platform/db/recordset.h"
#include "platform/core/ignorar_errores.h"

namespace RutinasMnt {

qint64 Registros(const Recordset& rs)
{
    try {
        // A counting error raised as LegacyError gives 0. Any other exception propagates.
        return rs.isOpen() ? rs.recordCount() : 0;
    } catch (const LegacyError&) {
        return 0;
    }
}

void DescartarEdicion(Recordset& rs)
{
    IgnorarErrores("there is nothing left to undo", [&] {
        if (rs.editMode() != EditMode::None)
            rs.cancelUpdate();
    });
}

bool AnadirRegistro(AppState& app, Recordset& rs, const LugarError& lugar,
                    const std::function<void(Recordset&)>& rellenar)
{
    auto paso = [&](const std::function<void()>& f) {
        return RutinasGen::ConReintento(app, lugar.modulo, lugar.rutina, lugar.tabla, f);
    };
    auto fallo = [&] {
        DescartarEdicion(rs);
        return false;
    };
    if (!paso([&] { rs.addNew(); }))
        return fallo();
    if (!paso([&] {
            rellenar(rs);
            // Runs after rellenar, so the fields it filled are already set when the defaults are
            // applied to the empty ones.
            RutinasGen::IniCamposRegistro(rs);
        }))
        return fallo();
    if (!paso([&] { rs.update(); }))
        return fallo();
    // The new record wherever the cursor's order puts it.
    return paso([&] { rs.setBookmark(rs.lastModified()); });
}

}  // namespace RutinasMnt
