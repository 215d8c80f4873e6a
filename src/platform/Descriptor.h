#pragma once

namespace quillmar::platform {

// Closes a descriptor of the C runtime (on Windows one that wraps a handle, which goes with
// it); nothing for -1.
void CloseDescriptor(int fd);

} // namespace quillmar::platform
