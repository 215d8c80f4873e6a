#include "output/FormattedPrinter.h"

#include "platform/PrintSpooler.h"

// Placeholder until formatted printing lands.
bool PrintFormatted(Services&, const QString&, const QString&, int, bool)
{
    throw PrintError("formatted printing is not built yet");
}
