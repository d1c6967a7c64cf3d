#include "foundation/app_state.h"

#include "platform/mail/desktop_mail_transport.h"
#include "platform/report/ui/qt_print_service.h"
#include "platform/ui/qt_prompter.h"

AppState::AppState()
    : locations(Locations::fromEnvironment()),
      prompter_(std::make_unique<QtPrompter>()),
      launcher_(std::make_unique<DesktopProcessLauncher>()),
      mail_(std::make_unique<DesktopMailTransport>(
          [this]() -> ProcessLauncher& { return *launcher_; },
          [this] { locations.ensureExist(); return locations.tempDir; })),
      clock_(std::make_unique<Clock>()),
      impresion_(std::make_unique<QtPrintService>([this]() -> Prompter& { return *prompter_; }))
{
}

AppState::~AppState() = default;
