// Every test program runs inside a QApplication on Qt's offscreen platform, so widget tests need
// no display.

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("FENDRAL_SOURCE_DIR"))
        qputenv("FENDRAL_SOURCE_DIR", FENDRAL_SOURCE_DIR_DEFAULT);
    if (qEnvironmentVariableIsEmpty("FENDRAL_APP_DIR"))
        qputenv("FENDRAL_APP_DIR", FENDRAL_APP_DIR_DEFAULT);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
