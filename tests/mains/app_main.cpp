#include <QGuiApplication>

#include <gtest/gtest.h>

// Every test program runs with a Qt application object, so that timers, signals,
// fonts and paint devices behave as they do in the program.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
