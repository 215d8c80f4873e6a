#include "shell/ParentConsole.h"

// Standard output and error are the terminal's or wherever they were redirected.
void UseParentConsole() { }
