/*
 * Closes a C runtime descriptor; negative values mean none and are skipped.
 */
#include "platform/Descriptor.h"

#include <io.h>

namespace quillmar::platform {

void CloseDescriptor(int fd)
{
    if (fd >= 0)
        ::_close(fd);
}

} // namespace quillmar::platform
