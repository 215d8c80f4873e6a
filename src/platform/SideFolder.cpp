#include "platform/SideFolder.h"

#include "platform/Descriptor.h"

#include <utility>

namespace quillmar::platform {

// Both descriptors are this object's own (on Windows they wrap the folders' handles); how
// they are opened, and what goes through them, is each system's own part.

SideFolder::SideFolder(int spool, int fd, QString path)
    : m_spool(spool)
    , m_fd(fd)
    , m_path(std::move(path))
{ }

SideFolder::~SideFolder()
{
    CloseDescriptor(m_fd);
    CloseDescriptor(m_spool);
}

SideFolder::SideFolder(SideFolder&& other) noexcept
    : m_spool(std::exchange(other.m_spool, -1))
    , m_fd(std::exchange(other.m_fd, -1))
    , m_path(std::move(other.m_path))
{ }

} // namespace quillmar::platform
