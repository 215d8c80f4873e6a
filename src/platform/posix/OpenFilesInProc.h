#pragma once

#include <set>
#include <sys/types.h>
#include <utility>

namespace quillmar::platform {

// The files that processes hold open, as listed under /proc/<pid>/fd. Used where a lease
// cannot tell (another owner's file, a file system without leases). The list is read once,
// at the first question, so that a pass over a large folder reads /proc only once.
// Processes whose descriptors this process may not read are not seen, and this process
// itself is left out (it asks about files it has open).
class OpenFilesInProc
{
public:
    bool isOpen(dev_t device, ino_t inode);
    // Whether the descriptors of every process could be read (false when the list of some
    // other user's process was refused); asked after isOpen.
    bool sawEveryProcess();

private:
    void read();

    bool m_read = false;
    bool m_sawAll = true;
    std::set<std::pair<dev_t, ino_t>> m_open;
};

} // namespace quillmar::platform
