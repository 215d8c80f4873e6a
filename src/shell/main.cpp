#include "shell/CommandLine.h"
#include "shell/HeadlessRunner.h"
#include "shell/ParentConsole.h"
#ifndef QUILLMAR_HEADLESS_ONLY
#include "shell/TrayProgram.h"
#endif

#include <cstdio>

int main(int argc, char** argv)
{
    UseParentConsole();
    const CommandLine commandLine = CommandLine::parse(argc, argv);
    if (!commandLine.error.isEmpty()) {
        std::fprintf(stderr, "quillmar: %s\n", qPrintable(commandLine.error));
        return 2;
    }
    if (commandLine.help) {
        std::fputs(qPrintable(CommandLine::usage()), stdout);
        return 0;
    }
    if (commandLine.version) {
        std::printf("quillmar %s\n", QUILLMAR_VERSION);
        return 0;
    }
    if (commandLine.headless)
        return runHeadless(commandLine, argc, argv);
#ifdef QUILLMAR_HEADLESS_ONLY
    std::fprintf(stderr, "quillmar: this build has no tray program; start it with --headless\n");
    return 2;
#else
    return runTrayProgram(commandLine, argc, argv);
#endif
}
