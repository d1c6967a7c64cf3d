// The main of the core tests: they run inside a QGuiApplication on Qt's offscreen platform (the
// core may use colours, pictures and the busy cursor, never a widget). A window shown modally
// fails the test.

#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("FENDRAL_SOURCE_DIR"))
        qputenv("FENDRAL_SOURCE_DIR", FENDRAL_SOURCE_DIR_DEFAULT);
    if (qEnvironmentVariableIsEmpty("FENDRAL_APP_DIR"))
        qputenv("FENDRAL_APP_DIR", FENDRAL_APP_DIR_DEFAULT);
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
