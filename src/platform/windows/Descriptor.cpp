#include "platform/Descriptor.h"

#include <io.h>

void CloseDescriptor(int fd)
{
    if (fd >= 0)
        ::_close(fd);
}
