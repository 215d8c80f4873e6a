#include "platform/Descriptor.h"

#include <unistd.h>

void CloseDescriptor(int fd)
{
    if (fd >= 0)
        ::close(fd);
}
