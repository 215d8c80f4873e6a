#include "shell/CommandLine.h"
#include "shell/HeadlessRunner.h"
#include "shell/TrayProgram.h"

#include <cstdio>

int main(int argc, char** argv)
{
    const CommandLine commandLine = CommandLine::parse(argc, argv);
    if (!commandLine.error.isEmpty()) {
        std::fprintf(stderr, "quillmar: %s\n", qPrintable(commandLine.error));
        return 2;
    }
    if (commandLine.headless)
        return runHeadless(commandLine, argc, argv);
    return runTrayProgram(commandLine, argc, argv);
}
