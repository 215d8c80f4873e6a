#include "output/RawPrinter.h"

#include "platform/PrintSpooler.h"

// Placeholder until raw printing lands.
bool PrintRaw(Services&, const QString&, const QString&, int)
{
    throw PrintError("raw printing is not built yet");
}
