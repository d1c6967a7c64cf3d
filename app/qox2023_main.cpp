// The billing program.

#include "app/ventanas_qox.h"
#include "foundation/app_state.h"
#include "foundation/ui/arranque.h"
#include "foundation/ui/ejecutar_exe.h"
#include "foundation/ui/principal.h"
#include "foundation/ui/qt_prompter.h"
#include "foundation/program_folders.h"
#include "foundation/rutinas_gen_ini.h"
#include "platform/core/legacy_error.h"
#include "platform/report/ui/qt_print_service.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstring>

namespace {

// `Qox2023 --set-program-folder <folder>`: records the program folder in the settings file unless
// one is already recorded, without opening a window (the run script uses it on a first start).
int SetProgramFolder(int argc, char** argv)
{
    if (argc != 3 || argv[2][0] == '\0') {
        std::fprintf(stderr, "Uso: Qox2023 --set-program-folder <carpeta>\n");
        return 2;
    }
    const QFileInfo folder(QFile::decodeName(argv[2]));
    if (!folder.isDir()) {
        std::fprintf(stderr, "No existe la carpeta %s\n", argv[2]);
        return 1;
    }
    AppState app;
    if (!ProgramFolders::PathAplicacionIni(app).isEmpty())
        return 0;
    QDir().mkpath(app.locations.windowsDir);
    const QString path = ProgramFolders::NormalizarCarpeta(folder.absoluteFilePath());
    if (!RutinasGen::EscribirIni(app, app.FicheroIni, QStringLiteral("General"),
                                 QStringLiteral("PathAplicacion"), path)) {
        std::fprintf(stderr, "No se puede escribir %s\n",
                     qPrintable(app.locations.resolve(app.FicheroIni)));
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--set-program-folder") == 0)
        return SetProgramFolder(argc, argv);

    QApplication qapp(argc, argv);
    QApplication::setApplicationName(AppState::TituloAplicacion);
    AppState app;
    app.setPrompter(std::make_unique<QtPrompter>(app));
    app.setImpresion(std::make_unique<QtPrintService>([&app]() -> Prompter& { return app.prompter(); }));

    RutinasImp::InstalarListados(app);
    VentanasPrincipal ventanas = VentanasPrincipal::Predeterminadas();
    InstalarVentanas(ventanas);
    Principal principal(app, std::move(ventanas));
    principal.setLineaComandos(Arranque::LineaComandos(QApplication::arguments().mid(1)));
    QObject::connect(&principal, &Principal::programaTerminado, &qapp, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    // A second copy started directly still runs; it just does not answer for the title.
    try {
        app.locations.ensureExist();
        RutinasGen::AtenderActivaciones(app, &principal, AppState::TituloAplicacion);
    } catch (const LegacyError&) {
        // The start-up tells the user about an unusable temp folder.
    }
    principal.show();
    return qapp.exec();
}
