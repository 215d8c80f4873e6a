/*
 * Answers, on Linux, what this process can see and do. It reports whether the /proc mount hides
 * other users' processes, and whether CAP_LEASE and CAP_SYS_PTRACE are in its effective capability
 * set. On other systems, procHidesOtherProcesses gives false and readinessProofs gives a default
 * ReadinessProofs.
 */
#include "platform/ReadinessProofs.h"

#ifdef __linux__

#include <cstdint>
#include <fstream>
#include <linux/capability.h>
#include <sstream>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace quillmar::platform {

namespace {

// Whether capability is in this process's effective set (asked of the kernel directly:
// the capability library is not needed for one question).
bool hasEffectiveCapability(unsigned capability)
{
    __user_cap_header_struct header {};
    header.version = _LINUX_CAPABILITY_VERSION_3;
    header.pid = 0;
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] {};
    // With version 3 and pid 0 the kernel fills the sets of this process; on failure, no
    // capability is claimed.
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    // Each data element holds 32 capabilities: capability 40 is bit 8 of element 1.
    const unsigned word = capability / 32;
    return word < _LINUX_CAPABILITY_U32S_3
        && (data[word].effective & (std::uint32_t(1) << (capability % 32))) != 0;
}

} // namespace

bool procHidesOtherProcesses()
{
    // /proc/self/mountinfo: "... mount-point ... - fstype source super-options".
    std::ifstream mounts("/proc/self/mountinfo");
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string id, parent, device, root, mountPoint;
        // The fifth field of a mountinfo line is the mount point.
        fields >> id >> parent >> device >> root >> mountPoint;
        if (mountPoint != "/proc")
            continue;
        const auto separator = line.find(" - ");
        if (separator == std::string::npos)
            continue;
        // Only the text after " - " is searched, so a "hidepid=" in the fields before it is not
        // counted.
        const std::string options = line.substr(separator);
        // hidepid=0 and hidepid=off show every process.
        const auto at = options.find("hidepid=");
        // The first /proc mount decides; without hidepid it shows every process.
        if (at == std::string::npos)
            return false;
        // The value runs to the next comma or space, or to the end of the line: in "rw,hidepid=2"
        // it is "2", which hides.
        const std::string value = options.substr(at + 8, options.find_first_of(", ", at + 8) - (at + 8));
        return value != "0" && value != "off";
    }
    // Without a /proc mount, nothing is reported hidden.
    return false;
}

ReadinessProofs readinessProofs()
{
    ReadinessProofs proofs;
    proofs.leaseOnEveryFile = hasEffectiveCapability(CAP_LEASE);
    proofs.seesEveryProcess = hasEffectiveCapability(CAP_SYS_PTRACE);
    return proofs;
}

} // namespace quillmar::platform

#else

namespace quillmar::platform {

bool procHidesOtherProcesses()
{
    return false;
}

ReadinessProofs readinessProofs()
{
    return {};
}

} // namespace quillmar::platform

#endif
