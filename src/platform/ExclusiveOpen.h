#pragma once

#include <filesystem>
#include <memory>

namespace quillmar::platform {

// Whether a spool file's writer has finished with it: the file can be opened for reading
// with no sharing, that is no other process (this one included) has it open, even only
// for reading. One object serves one pass over a folder; it may keep what it learnt about
// the system's open files for that pass.
class ExclusiveOpenTest
{
public:
    enum class Answer {
        Free, // nobody else holds the file open
        Held, // some process holds it open
        Unknown, // this process cannot tell (another owner's file, processes it may not see)
    };

    virtual ~ExclusiveOpenTest() = default;
    // False also when the file cannot be opened, is no regular file, or the answer is
    // unknown.
    virtual bool opensExclusively(const std::filesystem::path& path) = 0;
    // The same question about a file this process has open once, through fd (opened for
    // reading only).
    virtual Answer heldByOthers(int fd) = 0;
};

// The test of this platform.
std::unique_ptr<ExclusiveOpenTest> makeExclusiveOpenTest();

} // namespace quillmar::platform
