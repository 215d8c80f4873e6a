/*
 * Closes a POSIX descriptor; negative values mean none and are skipped.
 */
#include "platform/Descriptor.h"

#include <unistd.h>

namespace quillmar::platform {

void CloseDescriptor(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

} // namespace quillmar::platform
