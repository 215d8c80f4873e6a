#include "shell/ParentConsole.h"

namespace quillmar::shell {

// Standard output and error are the terminal's or wherever they were redirected.
void UseParentConsole() { }

} // namespace quillmar::shell
