// The main of the window tests: they run inside a QApplication on Qt's offscreen platform, so
// they need no display, in the Spanish system locale the programs set up, and the scripted
// prompter runs modal windows through the callbacks the test registered with onDialog. The
// application is the programs' own, so that a test can arm its event net.

#include "foundation/ui/red_eventos.h"
#include "platform/core/qt_spanish.h"
#include "tests/support/ui/ventanas_guionizadas.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("FENDRAL_SOURCE_DIR"))
        qputenv("FENDRAL_SOURCE_DIR", FENDRAL_SOURCE_DIR_DEFAULT);
    if (qEnvironmentVariableIsEmpty("FENDRAL_APP_DIR"))
        qputenv("FENDRAL_APP_DIR", FENDRAL_APP_DIR_DEFAULT);
    UseSpanishSystemLocale();
    AplicacionConRed app(argc, argv);
    ScriptedPrompter::setWindowRunner(&EjecutarVentanaGuionizada);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
