#include "platform/ExclusiveOpen.h"
#include "platform/windows/WindowsErrors.h"

#include <QString>

#include <windows.h>

namespace quillmar::platform {

namespace {

// Windows answers the question itself: an open that shares nothing fails while any other
// program has the file open.
class ShareNoneOpen : public ExclusiveOpenTest
{
public:
    // Spool files are opened sharing neither reading nor writing (SpoolDirectory::openFile):
    // that the handle exists shows that nobody else had the file open for either, and nobody
    // can open it so while it is held.
    Answer heldByOthers(int) override { return Answer::Free; }

    bool opensExclusively(const std::filesystem::path& path) override
    {
        const std::wstring name = WindowsErrors::widePath(QString::fromStdWString(path.wstring()));
        const HANDLE h = CreateFileW(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return false;
        BY_HANDLE_FILE_INFORMATION info {};
        const bool plain = GetFileType(h) == FILE_TYPE_DISK && GetFileInformationByHandle(h, &info)
            && !(info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY));
        CloseHandle(h);
        return plain;
    }
};

} // namespace

std::unique_ptr<ExclusiveOpenTest> makeExclusiveOpenTest()
{
    return std::make_unique<ShareNoneOpen>();
}

} // namespace quillmar::platform
