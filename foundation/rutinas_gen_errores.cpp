/*
 * Classifies legacy error numbers and turns each failure into a dialog or an error report, keeping
 * the user's answer in app.UltimaRespuesta.RutinasGen as well as returning it. ClaseError groups
 * the numbers into locked (1) and damaged (2), and TratarError picks the message from that class
 * or from a permission check. ConReintento runs a step and calls TratarError on each LegacyError
 * until the step succeeds or the answer is not a retry. ConReintentoEnTransaccion adds a check of
 * the open transaction before every attempt.
 */
#include "foundation/rutinas_gen_errores.h"

#include "foundation/app_state.h"
#include "platform/core/cursor.h"
#include "platform/db/database.h"


namespace RutinasGen {

// Besides the listed cases, 3185 to 3189 and 3260 to 3262 are also class 1. For example, 3187
// gives 1, and 3050, which is in neither list nor range, comes back as 3050.
int ClaseError(int numero)
{
    switch (numero) {
    case 3000:
    case 3006:
    case 3008:
    case 3009:
    case 3045:
    case 3197:
    case 3356:
        return 1;
    case 3049:
    case 3051:
    case 3343:
        return 2;
    default:
        break;
    }
    if ((numero >= 3185 && numero <= 3189) || (numero >= 3260 && numero <= 3262))
        return 1;
    return numero;
}

int TratarError(AppState& app, const LegacyError& error, const QString& modulo,
                const QString& rutina, const QString& fichero)
{
    // Restores the normal cursor before any dialog is shown, so a wait cursor left by the caller
    // does not stay over the prompt.
    Cursor::Normal();
    const int clase = ClaseError(error.number());
    const QString titulo = QStringLiteral("Información");
    const QString nombre = fichero.isEmpty() ? QStringLiteral("Fichero") : fichero;
    int respuesta = RespuestaOtro;

    if (clase == 1) {
        const MsgAnswer a = app.prompter().ask(
            {nombre + QStringLiteral(" bloqueado(a) en estos momentos."), MsgButtons::RetryCancel,
             MsgIcon::Question, titulo});
        respuesta = a == MsgAnswer::Retry ? RespuestaReintentar : RespuestaCancelar;
    } else if (clase == 2) {
        app.prompter().ask(
            {nombre
                 + QStringLiteral(" está defectuosa o el formato de la base de datos es incorrecto.")
                 + QStringLiteral("\n\n")
                 // Start-up offers a repair only when the opening fails, and damage inside a table
                 // passes the opening: these two repair whatever the damage.
                 + QStringLiteral("Repárela con \"Analizar la Base de Datos\" de las \"Utilidades para "
                                  "Base de Datos\" de este programa, o salga de esta aplicación y ejecute "
                                  "\"Reparar Bases de Datos\" de Vro2023. Si el problema persiste anote "
                                  "este error y contacte con VRO."),
             MsgButtons::Ok, MsgIcon::Information, titulo});
        respuesta = RespuestaDefectuosa;
    } else if (Database::isPermissionError(error.number())) {
        // A folder or file the user may not write: nothing for the maker to look at.
        app.prompter().ask({QStringLiteral("Su usuario no tiene permiso para escribir aquí:\n\n") + error.description()
                                + QStringLiteral("\n\nDé permiso de escritura a su usuario sobre ese fichero y su "
                                                 "carpeta, y vuelva a intentarlo."),
                            MsgButtons::Ok, MsgIcon::Exclamation, titulo});
        respuesta = RespuestaOtro;
    } else {
        ErrorReport informe;
        informe.application = app.IdAplicacion + QStringLiteral(" - Versión ") + AppState::Version;
        informe.module = modulo;
        informe.routine = rutina;
        informe.number = error.number();
        QString descripcion = error.description();
        // CR LF is replaced before a lone CR. In the other order each CR LF would become two line
        // breaks.
        descripcion.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        descripcion.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        informe.description = fichero.isEmpty() ? descripcion
                                                : QStringLiteral("Fichero: ") + fichero
                                                      + QLatin1Char('\n') + descripcion;
        app.prompter().reportError(informe);
        respuesta = RespuestaOtro;
    }
    // The answer is stored as well as returned, for callers that read UltimaRespuesta instead of
    // the return value.
    app.UltimaRespuesta.RutinasGen = respuesta;
    return respuesta;
}

bool ConReintento(AppState& app, const QString& modulo, const QString& rutina,
                  const QString& fichero, const std::function<void()>& step, int* respuesta)
{
    // Each failure shows a dialog, so the loop ends only when the user chooses something other
    // than Retry. Exceptions that are not a LegacyError pass through unchanged.
    for (;;) {
        try {
            step();
            return true;
        } catch (const LegacyError& e) {
            const int r = TratarError(app, e, modulo, rutina, fichero);
            if (r != RespuestaReintentar) {
                if (respuesta)
                    *respuesta = r;
                return false;
            }
        }
    }
}

bool ConReintentoEnTransaccion(AppState& app, Database& db, const QString& modulo, const QString& rutina,
                               const QString& fichero, const std::function<void()>& step)
{
    // The check runs before every attempt, the first one included. A closed transaction raises a
    // LegacyError that goes through TratarError like any other failure.
    return ConReintento(app, modulo, rutina, fichero, [&] {
        if (!db.transactionOpen())
            throw LegacyError(ErrorNumbers::Generic, QStringLiteral("La transacción se ha anulado."));
        step();
    });
}

}  // namespace RutinasGen
