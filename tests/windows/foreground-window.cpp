// Tells which window is in front, as the user sees it, for the test of a second start:
//   foreground-window               prints the foreground window's title, then "shown" or
//                                   "hidden", then "minimised" or "normal"
//   foreground-window take RELEASE  puts a window of its own in front, prints "in front", and
//                                   keeps it until the file named RELEASE appears
#include <cstdio>
#include <cstring>
#include <windows.h>

namespace {

const char* release = nullptr;

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && GetFileAttributesA(release) != INVALID_FILE_ATTRIBUTES)
        DestroyWindow(window);
    if (message == WM_DESTROY)
        PostQuitMessage(0);
    return DefWindowProcW(window, message, wParam, lParam);
}

int take()
{
    WNDCLASSW type {};
    type.lpfnWndProc = windowProc;
    type.hInstance = GetModuleHandleW(nullptr);
    type.lpszClassName = L"ForegroundTaker";
    RegisterClassW(&type);
    const HWND window = CreateWindowExW(0, type.lpszClassName, L"Ander programma", WS_OVERLAPPEDWINDOW, 0, 0,
        300, 200, nullptr, nullptr, type.hInstance, nullptr);
    if (!window)
        return 1;
    ShowWindow(window, SW_SHOWNORMAL);
    SetForegroundWindow(window);
    SetTimer(window, 1, 100, nullptr);
    std::puts("in front");
    std::fflush(stdout);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    return 0;
}

int show()
{
    const HWND window = GetForegroundWindow();
    if (!window) {
        std::puts("-");
        return 0;
    }
    wchar_t title[256] = {};
    GetWindowTextW(window, title, 256);
    char text[1024] = {};
    WideCharToMultiByte(CP_UTF8, 0, title, -1, text, sizeof text, nullptr, nullptr);
    std::printf("%s\t%s\t%s\n", text, IsWindowVisible(window) ? "shown" : "hidden",
        IsIconic(window) ? "minimised" : "normal");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "take") == 0) {
        release = argv[2];
        return take();
    }
    if (argc == 1)
        return show();
    std::fputs("usage: foreground-window [take RELEASE]\n", stderr);
    return 2;
}
