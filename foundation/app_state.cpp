#include "foundation/app_state.h"

#include "platform/ui/qt_prompter.h"

AppState::AppState()
    : locations(Locations::fromEnvironment()),
      prompter_(std::make_unique<QtPrompter>()),
      launcher_(std::make_unique<DesktopProcessLauncher>()),
      mail_(std::make_unique<UnavailableMailTransport>()),
      clock_(std::make_unique<Clock>())
{
}

AppState::~AppState() = default;
