#include "foundation/red_eventos.h"

#include "foundation/rutinas_gen_errores.h"
#include "platform/core/legacy_error.h"

#include <exception>

namespace RutinasGen {

bool EntregarConRed(AppState& app, const QString& modulo, const std::function<bool()>& entregar)
{
    const QString rutina = QStringLiteral("Evento()");
    try {
        return entregar();
    } catch (const LegacyError& e) {
        TratarError(app, e, modulo, rutina);
    } catch (const std::exception& e) {
        TratarError(app, LegacyError(ErrorNumbers::Generic, QString::fromLocal8Bit(e.what())), modulo, rutina);
    } catch (...) {
        TratarError(app, LegacyError(ErrorNumbers::Generic, QStringLiteral("Error desconocido.")), modulo, rutina);
    }
    return false;
}

}  // namespace RutinasGen
