#include "platform/ReadinessProofs.h"

namespace quillmar::platform {

// Windows needs neither leases nor a look at other processes: the open that shares nothing
// (ShareNoneOpen.cpp) fails while any program has the file open, whoever it runs as.

ReadinessProofs readinessProofs()
{
    ReadinessProofs proofs;
    proofs.openSharingNothing = true;
    return proofs;
}

bool procHidesOtherProcesses()
{
    return false;
}

} // namespace quillmar::platform
