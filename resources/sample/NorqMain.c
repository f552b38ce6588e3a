/* The sample product's main program: a small window that names the product and shows the
   interface language that setup recorded in norqconfig.ini beside it. */
#include <windows.h>
#include <stdio.h>

/* Filled once by ReadLanguage, before the window exists, and only read after that, by each
   WM_PAINT. */
static wchar_t g_text[512];

static void ReadLanguage(void)
{
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(NULL, path, MAX_PATH);
    while (n > 0 && path[n - 1] != L'\\') --n;
    /* Cuts the program's name off behind the last backslash: C:\Apps\Norq.exe has 16 characters,
       and n stops at 8, just after C:\Apps\. When the module's path could not be read, n is 0 and
       path becomes the bare file name. */
    path[n] = 0;
    wcscat_s(path, MAX_PATH, L"norqconfig.ini");
    wchar_t language[64];
    GetPrivateProfileStringW(L"NORQCONFIG", L"Language", L"(none)", language, 64, path);
    swprintf(g_text, 512, L"NorqREZ    Language: %ls", language);
}

static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_PAINT) {
        /* BeginPaint marks the window's area as drawn; without it Windows would keep sending
           WM_PAINT. */
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT r;
        GetClientRect(window, &r);
        SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        DrawTextW(dc, g_text, -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        EndPaint(window, &ps);
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR command_line, int show)
{
    (void)previous; (void)command_line;
    /* Must come before the window is shown, since the first paint already draws g_text. */
    ReadLanguage();
    WNDCLASSW wc = {0};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(NULL, (LPCWSTR)IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = L"NorqREZ";
    RegisterClassW(&wc);
    HWND window = CreateWindowW(L"NorqREZ", L"NorqREZ", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                360, 120, NULL, NULL, instance, NULL);
    ShowWindow(window, show);
    MSG msg;
    /* GetMessageW gives 0 for WM_QUIT and -1 for an error: testing for more than 0 ends the loop
       on both. */
    while (GetMessageW(&msg, NULL, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
