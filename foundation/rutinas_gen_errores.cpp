#include "foundation/rutinas_gen_errores.h"

#include "foundation/app_state.h"
#include "foundation/presentar_error.h"
#include "platform/ui/cursor.h"

#include <QApplication>
#include <QLabel>

namespace RutinasGen {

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
                 + QStringLiteral("Salga de esta aplicación y vuelva a entrar: al arrancar se le "
                                  "ofrecerá reparar la base de datos en la ventana \"Reparar Bases de "
                                  "Datos\". También puede repararla desde \"Reparar Bases de Datos\" "
                                  "de Vro2023. Si el problema persiste anote este error y contacte "
                                  "con VRO."),
             MsgButtons::Ok, MsgIcon::Information, titulo});
        respuesta = RespuestaDefectuosa;
    } else {
        Cursor::Espera();
        PresentarError ventana(app, QApplication::activeWindow());
        ventana.LbMsg[0]->setText(app.IdAplicacion + QStringLiteral(" - Versión ")
                                  + AppState::Version);
        ventana.LbMsg[1]->setText(modulo);
        ventana.LbMsg[2]->setText(rutina);
        ventana.LbMsg[3]->setText(QString::number(error.number()));
        QString descripcion = error.description();
        descripcion.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        descripcion.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        ventana.LbMsg[4]->setText(fichero.isEmpty()
                                      ? descripcion
                                      : QStringLiteral("Fichero: ") + fichero + QLatin1Char('\n')
                                            + descripcion);
        app.prompter().exec(ventana);
        Cursor::Normal();
        respuesta = RespuestaOtro;
    }
    app.UltimaRespuesta.RutinasGen = respuesta;
    return respuesta;
}

bool ConReintento(AppState& app, const QString& modulo, const QString& rutina,
                  const QString& fichero, const std::function<void()>& step, int* respuesta)
{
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

}  // namespace RutinasGen
