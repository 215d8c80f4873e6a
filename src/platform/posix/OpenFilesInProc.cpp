#include "platform/posix/OpenFilesInProc.h"

#ifdef __linux__

#include "platform/ReadinessProofs.h"

#include <cctype>
#include <cerrno>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmar::platform {

namespace {

bool isNumber(const char* name)
{
    if (!*name)
        return false;
    for (; *name; ++name) {
        if (!std::isdigit(static_cast<unsigned char>(*name)))
            return false;
    }
    return true;
}

// Calls f with every entry of a folder whose name is a number (the processes of /proc,
// the descriptors of /proc/<pid>/fd).
template <typename F> bool forEachNumberedEntry(const std::string& folder, F f)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return false;
    while (const dirent* entry = readdir(dir)) {
        if (isNumber(entry->d_name))
            f(entry->d_name);
    }
    closedir(dir);
    return true;
}

} // namespace

bool OpenFilesInProc::isOpen(dev_t device, ino_t inode)
{
    if (!m_read)
        read();
    return m_open.count({ device, inode }) > 0;
}

bool OpenFilesInProc::sawEveryProcess()
{
    if (!m_read)
        read();
    return m_sawAll;
}

void OpenFilesInProc::read()
{
    m_read = true;
    const std::string self = std::to_string(::getpid());
    m_sawAll = true;
    const bool listed = forEachNumberedEntry("/proc", [&](const char* pid) {
        // This process holds the very descriptor being asked about.
        if (self == pid)
            return;
        const std::string fds = std::string("/proc/") + pid + "/fd";
        // A process that ended meanwhile hides nothing; one we may not look into might.
        const bool seen = forEachNumberedEntry(fds, [&](const char* fd) {
            struct stat st;
            // stat follows the descriptor's link to the open file itself.
            if (stat((fds + '/' + fd).c_str(), &st) == 0 && S_ISREG(st.st_mode))
                m_open.insert({ st.st_dev, st.st_ino });
        });
        if (!seen && errno != ENOENT)
            m_sawAll = false;
    });
    // A /proc mounted with hidepid leaves other users' processes out of the list itself,
    // so nothing above was refused, yet they were not seen.
    m_sawAll = m_sawAll && listed && (readinessProofs().seesEveryProcess || !procHidesOtherProcesses());
}

} // namespace quillmar::platform

#endif
