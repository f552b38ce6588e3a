/* The yardstick for start-up time: the least a Win32 program does to show a window. */
#include <windows.h>

static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR command_line, int show)
{
    WNDCLASSW wc = {0};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = L"MinimalWindow";
    /* A class brush may be given as a system colour index plus one; the offset keeps index 0 from
       reading as no brush. */
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    RegisterClassW(&wc);
    CreateWindowW(L"MinimalWindow", L"MinimalWindow", WS_POPUP | WS_VISIBLE, 100, 100, 220, 100,
                  NULL, NULL, instance, NULL);
    MSG msg;
    /* GetMessageW gives 0 once WM_DESTROY has posted the quit message and -1 on failure; a plain
       nonzero test would keep looping on the -1. */
    while (GetMessageW(&msg, NULL, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
