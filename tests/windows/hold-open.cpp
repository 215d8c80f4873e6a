// Writes a spool file the way a DOS program under Windows does while it prints: the file is
// open for writing (shared for reading and writing, as the C runtime opens it) and half written
// until the file named second appears; then the rest is written and the file closed.
//   hold-open FILE RELEASE
#include <cstdio>
#include <windows.h>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: hold-open FILE RELEASE\n", stderr);
        return 2;
    }
    const HANDLE file = CreateFileA(argv[1], GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "hold-open: cannot create %s (%lu)\n", argv[1], GetLastError());
        return 1;
    }
    DWORD written = 0;
    const char first[] = "Eerste helft\r\n";
    const char second[] = "Tweede helft\r\n\f";
    WriteFile(file, first, sizeof first - 1, &written, nullptr);
    std::puts("open");
    std::fflush(stdout);
    while (GetFileAttributesA(argv[2]) == INVALID_FILE_ATTRIBUTES)
        Sleep(100);
    WriteFile(file, second, sizeof second - 1, &written, nullptr);
    CloseHandle(file);
    return 0;
}
