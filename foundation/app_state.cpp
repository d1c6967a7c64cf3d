/*
 * Builds the shared state with the real desktop services and hands out the two services that have
 * no default.
 */
#include "foundation/app_state.h"

#include "platform/mail/desktop_mail_transport.h"

AppState::AppState()
    : locations(Locations::fromEnvironment()),
      launcher_(std::make_unique<DesktopProcessLauncher>()),
      mail_(std::make_unique<DesktopMailTransport>(
          [this]() -> ProcessLauncher& { return *launcher_; },
          [this] { locations.ensureExist(); return locations.tempDir; })),
      clock_(std::make_unique<Clock>()),
      storage_(std::make_unique<Storage>()),
      threads_(std::make_unique<ThreadStarter>())
{
}

AppState::~AppState() = default;

Prompter& AppState::prompter()
{
    if (!prompter_)
        qFatal("AppState: no prompter installed (the program's main installs QtPrompter)");
    return *prompter_;
}

PrintService& AppState::impresion()
{
    if (!impresion_)
        qFatal("AppState: no print service installed (the program's main installs QtPrintService)");
    return *impresion_;
}
