#pragma once

namespace quillmar::shell {

// A Windows program without a console window of its own writes to the console of the command
// that started it, where there is one and its output is not redirected, so that --version,
// --help and the headless log show there. Elsewhere this does nothing.
void UseParentConsole();

} // namespace quillmar::shell
