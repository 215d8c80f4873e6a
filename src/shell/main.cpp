/*
 * Reads the command line, handles a parse error (exit 2), help or version (exit 0), then runs the
 * program either headless or as the tray program. Builds made with QUILLMAR_HEADLESS_ONLY have no
 * tray path and refuse any start without --headless. On Linux the tray start first checks for a
 * display.
 */
#include "Version.h"
#include "shell/CommandLine.h"
#include "shell/HeadlessRunner.h"
#include "shell/ParentConsole.h"
#ifndef QUILLMAR_HEADLESS_ONLY
#include "shell/TrayProgram.h"
#endif

#include <QtGlobal>

#include <cstdio>
#include <cstring>

using namespace quillmar::shell;

#ifndef QUILLMAR_HEADLESS_ONLY
namespace {

// Whether the tray program has a display to show on; without one Qt would abort. A platform
// chosen by the environment or by -platform is taken as given.
bool hasDisplay(int argc, char** argv)
{
#ifdef Q_OS_LINUX
    // Any one of these being non-empty is enough; a set DISPLAY alone passes.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return true;
    for (int i = 1; i < argc; ++i) {
        // Compared as a prefix of each argument after the program name; the value that follows is
        // not checked.
        if (std::strncmp(argv[i], "-platform", 9) == 0 || std::strncmp(argv[i], "--platform", 10) == 0)
            return true;
    }
    return false;
#else
    // Other platforms are always taken to have a display.
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    return true;
#endif
}

} // namespace
#endif

int main(int argc, char** argv)
{
    // Runs first, so that the error, help and version output below can reach a console on Windows.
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
        std::printf("quillmar %s\n", QuillmarVersion::Full);
        return 0;
    }
    // Checked before the build switch, so headless-only builds still run with --headless.
    if (commandLine.headless)
        return runHeadless(commandLine, argc, argv);
#ifdef QUILLMAR_HEADLESS_ONLY
    std::fprintf(stderr, "quillmar: this build has no tray program; start it with --headless\n");
    return 2;
#else
    // Checked before runTrayProgram creates the QApplication, which would abort without a display.
    if (!hasDisplay(argc, argv)) {
        std::fprintf(stderr, "quillmar: %s\n",
            "geen beeldscherm (DISPLAY en WAYLAND_DISPLAY zijn niet gezet); start de printmanager zonder "
            "venster met --headless");
        return 2;
    }
    return runTrayProgram(commandLine, argc, argv);
#endif
}
