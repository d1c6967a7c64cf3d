// The billing program.

#include "app/ventanas_qox.h"
#include "foundation/app_state.h"
#include "foundation/ui/arranque.h"
#include "foundation/ui/ejecutar_exe.h"
#include "foundation/ui/principal.h"
#include "foundation/ui/qt_prompter.h"
#include "foundation/ui/red_eventos.h"
#include "foundation/program_folders.h"
#include "foundation/rutinas_gen_ini.h"
#include "platform/core/legacy_error.h"
#include "platform/core/qt_spanish.h"
#include "platform/report/ui/qt_print_service.h"
#include "platform/ui/screen_fit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// `Qox2023 --set-program-folder <folder>` and `Qox2023 --set-data-folder <folder>`: record the
// program folder (PathAplicacion) or the data folder (PathDatos) in the settings file unless one is
// already recorded, without opening a window (the run script uses them on a first start). The data
// folder is created when it is missing.
int SetFolder(int argc, char** argv, const QString& clave, bool crear)
{
    if (argc != 3 || argv[2][0] == '\0') {
        std::fprintf(stderr, "Uso: Qox2023 %s <carpeta>\n", argv[1]);
        return 2;
    }
    AppState app;
    if (!RutinasGen::LeerIni(app, app.FicheroIni, QStringLiteral("General"), clave).trimmed().isEmpty())
        return 0;
    const QString carpeta = QFile::decodeName(argv[2]);
    if (crear && !QDir().mkpath(carpeta)) {
        std::fprintf(stderr, "No se puede crear la carpeta %s\n", argv[2]);
        return 1;
    }
    const QFileInfo folder(carpeta);
    if (!folder.isDir()) {
        std::fprintf(stderr, "No existe la carpeta %s\n", argv[2]);
        return 1;
    }
    QDir().mkpath(app.locations.windowsDir);
    const QString path = ProgramFolders::NormalizarCarpeta(folder.absoluteFilePath());
    if (!RutinasGen::EscribirIni(app, app.FicheroIni, QStringLiteral("General"), clave, path)) {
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
        return SetFolder(argc, argv, QStringLiteral("PathAplicacion"), false);
    if (argc >= 2 && std::strcmp(argv[1], "--set-data-folder") == 0)
        return SetFolder(argc, argv, QStringLiteral("PathDatos"), true);

    UseSpanishSystemLocale();
    AplicacionConRed qapp(argc, argv);
    QApplication::setApplicationName(AppState::TituloAplicacion);
    InstallQtSpanish(qapp);
    ScreenFit::install(qapp);
    AppState app;
    app.setPrompter(std::make_unique<QtPrompter>(app));
    qapp.FijarApp(&app);
    app.setImpresion(std::make_unique<QtPrintService>([&app]() -> Prompter& { return app.prompter(); }));

    // The start begins here: the year databases' keys are derived while the window is being built.
    auto arranque = std::make_unique<Arranque::Secuencia>(app);
    arranque->AnticiparApertura();
    RutinasImp::InstalarListados(app);
    VentanasPrincipal ventanas = VentanasPrincipal::Predeterminadas();
    InstalarVentanas(ventanas);
    Principal principal(app, std::move(ventanas));
    principal.setArranque(std::move(arranque));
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
    const int resultado = qapp.exec();
    qapp.FijarApp(nullptr);
    return resultado;
}
