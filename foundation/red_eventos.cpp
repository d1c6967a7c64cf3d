/*
 * Entregar turns any exception from an event handler into a LegacyError and passes it to Contar.
 * Contar tells each fault once until AccionDelUsuario clears what has been told. That clearing
 * happens only while no error window is open, and contando_ counts those windows.
 */
#include "foundation/red_eventos.h"

#include "foundation/rutinas_gen_errores.h"
#include "platform/core/legacy_error.h"

#include <exception>

namespace RutinasGen {

bool RedEventos::Entregar(AppState& app, const QString& ventana, const QString& objeto,
                          const std::function<bool()>& entregar)
{
    try {
        return entregar();
    } catch (const LegacyError& e) {
        Contar(app, e, ventana, objeto);
    } catch (const std::exception& e) {
        // The text of a standard exception is read in the local 8-bit encoding and reported under
        // the generic error number.
        Contar(app, LegacyError(ErrorNumbers::Generic, QString::fromLocal8Bit(e.what())), ventana, objeto);
    } catch (...) {
        Contar(app, LegacyError(ErrorNumbers::Generic, QStringLiteral("Error desconocido.")), ventana, objeto);
    }
    return false;
}

void RedEventos::AccionDelUsuario()
{
    // A click inside an open error window leaves contando_ above 0, so the faults told stay
    // remembered.
    if (contando_ == 0)
        contadas_.clear();
}

void RedEventos::Contar(AppState& app, const LegacyError& error, const QString& ventana, const QString& objeto)
{
    // The key is window, object, number and text joined by newlines.
    const QString falta = ventana + u'\n' + objeto + u'\n' + QString::number(error.number()) + u'\n'
                          + error.description();
    // Kept before the error window opens: the window behind it repainting while it is shown throws
    // again, into this same fault.
    if (contadas_.contains(falta))
        return;
    contadas_.insert(falta);
    ++contando_;
    // The count goes back down even when TratarError throws.
    struct Contado {
        int& contando;
        ~Contado() { --contando; }
    } contado{contando_};
    TratarError(app, error, ventana, QStringLiteral("Evento()"));
}

}  // namespace RutinasGen
