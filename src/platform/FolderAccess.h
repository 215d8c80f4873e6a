#pragma once

#include <QString>

namespace quillmar::platform {

// Whether this program may create files in the folder. On Windows the answer comes from trying
// (a file that deletes itself when closed), as the folder's read-only flag tells nothing and
// access-control lists decide (Program Files is closed to a user's programs).
bool MayCreateFilesIn(const QString& folder);

} // namespace quillmar::platform
