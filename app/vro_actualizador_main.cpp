// The updater of the program folder: `VroActualizador <paquete> <pid>`. It waits for the program
// with that process id to end, checks the package again against the build's key, installs its
// files into its own folder (all of them or none), tells the user how it went and starts nothing.

#include "platform/ui/qt_prompter.h"
#include "utilities/instalar_actualizacion.h"

#include <QApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VroActualizador"));
    const QStringList args = QApplication::arguments().mid(1);
    bool pidCorrecto = false;
    const qint64 pid = args.size() == 2 ? args[1].toLongLong(&pidCorrecto) : 0;
    if (!pidCorrecto) {
        std::fprintf(stderr, "Uso: VroActualizador <paquete> <pid>\n");
        return 2;
    }

    InstalarActualizacion::Resultado r;
    if (!InstalarActualizacion::EsperarFinProceso(pid, 120000))
        r.detalle = QStringLiteral("la aplicación sigue abierta");
    else
        r = InstalarActualizacion::Instalar(args[0], QApplication::applicationDirPath(),
                                            PaqueteActualizacion::ClavePublicaCompilada());
    if (!r.detalle.isEmpty())
        std::fprintf(stderr, "VroActualizador: %s\n", qPrintable(r.detalle));
    QtPrompter prompter;
    prompter.ask({r.mensaje(), MsgButtons::Ok, r.instalada ? MsgIcon::Information : MsgIcon::Exclamation});
    return r.instalada ? 0 : 1;
}
