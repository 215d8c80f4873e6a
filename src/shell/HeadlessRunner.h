#pragma once

namespace quillmar::shell {

struct CommandLine;

// Runs the print manager without window and tray, and without a display: loads the
// settings, starts the manager and logs to standard error until SIGINT or SIGTERM.
// Returns 0 after a clean end, 1 when the start was refused, 2 when another manager runs
// on the same settings file.
int runHeadless(const CommandLine& commandLine, int argc, char** argv);

} // namespace quillmar::shell
