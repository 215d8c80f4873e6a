#include "platform/ExclusiveOpen.h"

#ifdef __linux__

#include "platform/posix/OpenFilesInProc.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmar::platform {

namespace {

// Linux has no share modes. A write lease is granted only while no other descriptor of
// the file is open (for reading or writing), which is exactly the question; it is
// released at once. Where the kernel refuses a lease for another reason (a file of
// another owner without CAP_LEASE, a file system without leases) the open descriptors
// of all processes are looked through instead. That look proves a file free only when
// every process could be looked at (root, or no processes of other users); otherwise
// the answer is Unknown and the caller decides with a test of its own.
class LeaseExclusiveOpen : public ExclusiveOpenTest
{
public:
    LeaseExclusiveOpen()
    {
        // Someone opening the file while we hold the lease sends us SIGIO, whose default
        // action ends the process. The lease is dropped at once anyway, so the signal
        // carries nothing we need.
        static std::once_flag once;
        std::call_once(once, [] {
            struct sigaction old = {};
            if (sigaction(SIGIO, nullptr, &old) == 0 && old.sa_handler == SIG_DFL)
                std::signal(SIGIO, SIG_IGN);
        });
    }

    bool opensExclusively(const std::filesystem::path& path) override
    {
        // Non-blocking: an open that would break somebody else's lease fails instead of
        // waiting for it.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            return false;
        const Answer answer = heldByOthers(fd);
        ::close(fd);
        return answer == Answer::Free;
    }

    Answer heldByOthers(int fd) override
    {
        // Leases exist for regular files only; F_UNLCK drops ours again.
        if (fcntl(fd, F_SETLEASE, F_WRLCK) == 0) {
            fcntl(fd, F_SETLEASE, F_UNLCK);
            return Answer::Free;
        }
        const int error = errno;
        struct stat st;
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || error == EAGAIN)
            return Answer::Held;
        if (m_openFiles.isOpen(st.st_dev, st.st_ino))
            return Answer::Held;
        return m_openFiles.sawEveryProcess() ? Answer::Free : Answer::Unknown;
    }

private:
    OpenFilesInProc m_openFiles;
};

} // namespace

std::unique_ptr<ExclusiveOpenTest> makeExclusiveOpenTest()
{
    return std::make_unique<LeaseExclusiveOpen>();
}

} // namespace quillmar::platform

#endif
