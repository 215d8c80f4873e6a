#pragma once

#include <QString>

#include <sys/stat.h>

namespace quillmar::core {

// What another user may do with a file, by its permission bits (owner, group with the user's
// supplementary groups, others), as the kernel would decide for that user. Root may do
// everything. Used where this program acts for someone else, say as root for the owner of a
// spool file or a link. On Windows, where access goes by access-control lists that this
// program does not evaluate for others, the answer is no.

// Whether the user may do what mask asks (S_IROTH, S_IWOTH, S_IXOTH, or a combination, as
// the bits for others) with a file of that status.
bool UserMay(unsigned uid, const struct stat& status, mode_t othersMask);

// Whether the user could open the file at path for reading: every folder on the way must be
// searchable by him and the file (whose status is given, as opened) readable.
bool UserCouldRead(unsigned uid, const QString& path, const struct stat& file);

} // namespace quillmar::core
