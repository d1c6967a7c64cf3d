// The updater of the program folder: `VroActualizador <paquete> <pid>`. It waits for the program
// with that process id to end, checks the package again against the build's key, installs its
// files into its own folder (all of them or none, and none into the data folder the settings name),
// tells the user how it went and starts nothing.

#include "foundation/app_state.h"
#include "foundation/rutinas_gen_ini.h"
#include "foundation/ui/qt_prompter.h"
#include "utilities/instalar_actualizacion.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>

namespace {

// The folder of this executable, without needing an application object.
QString CarpetaPropia()
{
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
}

bool HayEscritorio()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
           || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

}  // namespace

int main(int argc, char** argv)
{
    char* fin = nullptr;
    const long long pid = argc == 3 ? std::strtoll(argv[2], &fin, 10) : 0;
    if (argc != 3 || !fin || *fin != '\0' || pid <= 0) {
        std::fprintf(stderr, "Uso: VroActualizador <paquete> <pid>\n");
        return 2;
    }

    AppState app;
    InstalarActualizacion::Opciones opciones;
    opciones.pathDatos =
        RutinasGen::LeerIni(app, app.FicheroIni, QStringLiteral("General"), QStringLiteral("PathDatos"));
    const InstalarActualizacion::Resultado r = InstalarActualizacion::Actualizar(
        QFile::decodeName(argv[1]), CarpetaPropia(), PaqueteActualizacion::ClavePublicaCompilada(), pid, opciones);
    if (!r.detalle.isEmpty())
        std::fprintf(stderr, "VroActualizador: %s\n", qPrintable(r.detalle));
    std::fprintf(stderr, "%s\n", qPrintable(r.mensaje()));
    if (HayEscritorio()) {
        QApplication qapp(argc, argv);
        QtPrompter prompter(app);
        prompter.ask({r.mensaje(), MsgButtons::Ok, r.instalada ? MsgIcon::Information : MsgIcon::Exclamation});
    }
    return r.instalada ? 0 : 1;
}
