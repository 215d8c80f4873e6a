#include "shell/TrayProgram.h"

#include <QApplication>

// Stands in until the tray program is built.
int runTrayProgram(const CommandLine&, int argc, char** argv)
{
    QApplication app(argc, argv);
    return 0;
}
