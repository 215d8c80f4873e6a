#include "core/UserAccess.h"

#include "core/GuardedRead.h"

namespace quillmar::core {

// Windows decides access by the access-control lists of files and folders, for the user a
// process runs as. The program asks it only for itself, so no other user's access is ever
// granted here, and no file is read on another user's behalf.

bool UserMay(unsigned, const struct stat&, mode_t)
{
    return false;
}

bool UserCouldRead(unsigned, const QString&, const struct stat&)
{
    return false;
}

std::optional<unsigned> ReadOnBehalfOf::ownerToCheckFor(const QString&)
{
    return std::nullopt;
}

std::optional<unsigned> ReadOnBehalfOf::ownerToCheckFor(unsigned)
{
    return std::nullopt;
}

} // namespace quillmar::core
