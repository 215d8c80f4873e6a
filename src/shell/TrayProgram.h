#pragma once

namespace quillmar::shell {

struct CommandLine;

// The tray program: the main window, the tray icon and its menu. Returns the exit code.
int runTrayProgram(const CommandLine& commandLine, int argc, char** argv);

} // namespace quillmar::shell
