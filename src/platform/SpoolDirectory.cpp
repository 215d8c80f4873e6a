/*
 * Owns the descriptors of spool files and the spool folder: each destructor closes its descriptor,
 * and a move leaves -1 behind so that the moved-from object's close does nothing.
 */
#include "platform/SpoolDirectory.h"

#include "platform/Descriptor.h"

#include <utility>

namespace quillmar::platform {

// The handles' lifetimes, alike on every system; the files of posix/ and windows/ open, list,
// examine and remove.

SpoolFile::SpoolFile(int fd, QString path, const FileStamp& stamp)
    : m_fd(fd)
    , m_path(std::move(path))
    , m_stamp(stamp)
{ }

SpoolFile::~SpoolFile()
{
    CloseDescriptor(m_fd);
}

SpoolFile::SpoolFile(SpoolFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_path(std::move(other.m_path))
    , m_name(std::move(other.m_name))
    , m_stamp(other.m_stamp)
{ }

// Closes its own descriptor before taking the other's; the self check keeps a self-move from
// closing the descriptor it then keeps.
SpoolFile& SpoolFile::operator=(SpoolFile&& other) noexcept
{
    if (this != &other) {
        CloseDescriptor(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
        m_name = std::move(other.m_name);
        m_stamp = other.m_stamp;
    }
    return *this;
}

// The reader is opened only when rewind() succeeds; DontCloseHandle leaves the descriptor to this
// SpoolFile, so closing the QFile does not close it.
bool SpoolFile::openReader(QFile& reader) const
{
    return rewind() && reader.open(m_fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle);
}

SpoolDirectory::SpoolDirectory(int fd, QString folder, const FileStamp& identity)
    : m_fd(fd)
    , m_folder(std::move(folder))
    , m_identity(identity)
{ }

SpoolDirectory::~SpoolDirectory()
{
    CloseDescriptor(m_fd);
}

// The identity is copied, not moved: a FileStamp needs no ownership transfer, only the descriptor
// does.
SpoolDirectory::SpoolDirectory(SpoolDirectory&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_folder(std::move(other.m_folder))
    , m_identity(other.m_identity)
{ }

} // namespace quillmar::platform
