#include "platform/ExclusiveOpen.h"

#ifdef _WIN32

#include <windows.h>

namespace {

// Windows answers the question itself: an open with no sharing fails while anyone else
// has the file open.
class ShareNoneOpen : public ExclusiveOpenTest
{
public:
    // A descriptor of the C runtime says nothing about the sharing of its handle.
    Answer heldByOthers(int) override { return Answer::Unknown; }

    bool opensExclusively(const std::filesystem::path& path) override
    {
        const HANDLE h = CreateFileW(
            path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return false;
        CloseHandle(h);
        return true;
    }
};

} // namespace

std::unique_ptr<ExclusiveOpenTest> makeExclusiveOpenTest()
{
    return std::make_unique<ShareNoneOpen>();
}

#endif
