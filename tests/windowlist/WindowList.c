/* Lists the visible top-level windows of the Wine session it runs in, one line each:
   X window id (decimal, 0 when unknown), Win32 class, window rectangle, title; tab-separated,
   UTF-8. The end-to-end scripts find our windows by class through it (their X windows carry
   only the title, and Wine names the X class after the process). */
#include <windows.h>
#include <stdio.h>

static void PrintUtf8(const wchar_t *text)
{
    char buffer[1024];
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, (int)sizeof(buffer), NULL, NULL);
    if (n > 0)
        fputs(buffer, stdout);
}

static BOOL CALLBACK ListWindow(HWND hwnd, LPARAM unused)
{
    wchar_t cls[256] = L"", title[256] = L"";
    RECT rc;
    HANDLE whole;
    (void)unused;
    if (!IsWindowVisible(hwnd))
        return TRUE;
    GetClassNameW(hwnd, cls, 256);
    GetWindowTextW(hwnd, title, 256);
    GetWindowRect(hwnd, &rc);
    /* Wine's X11 driver keeps the X window of a top-level window as this property. */
    whole = GetPropW(hwnd, L"__wine_x11_whole_window");
    printf("%lu\t", (unsigned long)(ULONG_PTR)whole);
    PrintUtf8(cls);
    printf("\t%ld,%ld,%ld,%ld\t", rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    PrintUtf8(title);
    printf("\n");
    return TRUE;
}

int wmain(void)
{
    EnumWindows(ListWindow, 0);
    fflush(stdout);
    return 0;
}
