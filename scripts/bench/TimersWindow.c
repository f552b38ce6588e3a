/* The yardstick for the progress page's cost: a bare window of the wizard's size that runs only
   the timers the page is specified to run, and draws nothing: the bar's highlight every 10 ms,
   the slideshow's rotation every 3 s and, after each, its nine fade steps every 35 ms. */
#include <windows.h>

enum { kHighlight = 45, kRotate = 20, kFade = 40, kFadeSteps = 9 };
static int fadeSteps;

static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_TIMER:
        if (wparam == kRotate) {
            fadeSteps = 0;
            SetTimer(window, kFade, 35, NULL);
        } else if (wparam == kFade && ++fadeSteps >= kFadeSteps) {
            KillTimer(window, kFade);
        }
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR command_line, int show)
{
    WNDCLASSW wc = {0};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = L"TimersWindow";
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    RegisterClassW(&wc);
    HWND window = CreateWindowW(L"TimersWindow", L"TimersWindow", WS_POPUP | WS_VISIBLE, 272, 219, 480, 330,
                                NULL, NULL, instance, NULL);
    SetTimer(window, kHighlight, 10, NULL);
    SetTimer(window, kRotate, 3000, NULL);
    MSG msg;
    while (GetMessageW(&msg, NULL, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
