/* The yardstick for the progress page's cost: a bare window of the wizard's size that does only
   what the page is specified to do over time, drawn straight with GDI: the bar's highlight
   advances 3 pixels every 10 ms and is drawn where it overlaps the filled part (a third of the
   bar here), and every 3 s the next 450 x 190 picture fades in over the last in nine steps 35 ms
   apart, each step blended off-screen and copied to the window. */
#include <windows.h>

enum { kHighlight = 45, kRotate = 20, kFade = 40 };
enum { kBarX = 17, kBarY = 287, kInner = 446, kFilled = 149, kBandWidth = 113, kBarHeight = 6 };
enum { kShowX = 15, kShowY = 90, kShowWidth = 450, kShowHeight = 190 };

static HDC pictures[2], fill, band, back;
static int offset, fade = 255, current;

/* A memory DC holding a width x height 32-bit picture of a gradient; alpha 0x80 when blended. */
static HDC Picture(int width, int height, unsigned seed, BYTE alpha)
{
    BITMAPINFO bmi = {{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB}};
    DWORD *bits = NULL;
    HBITMAP bitmap = CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, (void **)&bits, NULL, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const BYTE v = (BYTE)((x * 255 / width + y * 255 / height + seed) / 2);
            const BYTE p = (BYTE)(v * alpha / 255);
            bits[y * width + x] = (DWORD)alpha << 24 | (DWORD)p << 16 | (DWORD)(p / 2) << 8 | (BYTE)(alpha - p);
        }
    HDC dc = CreateCompatibleDC(NULL);
    SelectObject(dc, bitmap);
    return dc;
}

static void DrawHighlight(HWND window)
{
    const int before = offset;
    offset += 3;
    if (offset > kInner + kBandWidth)
        offset = 0;
    /* What changes: where the band was and is, inside the filled part. */
    RECT was = {kBarX + before - kBandWidth, kBarY, kBarX + before, kBarY + kBarHeight};
    RECT now = {kBarX + offset - kBandWidth, kBarY, kBarX + offset, kBarY + kBarHeight};
    RECT filled = {kBarX, kBarY, kBarX + kFilled, kBarY + kBarHeight}, area;
    UnionRect(&area, &was, &now);
    if (!IntersectRect(&area, &area, &filled))
        return;
    HDC dc = GetDC(window);
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    BitBlt(dc, area.left, area.top, area.right - area.left, kBarHeight, fill, area.left - kBarX, 0, SRCCOPY);
    BLENDFUNCTION bf = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(dc, now.left, kBarY, kBandWidth, kBarHeight, band, 0, 0, kBandWidth, kBarHeight, bf);
    ReleaseDC(window, dc);
}

static void DrawFade(HWND window)
{
    BitBlt(back, 0, 0, kShowWidth, kShowHeight, pictures[!current], 0, 0, SRCCOPY);
    BLENDFUNCTION bf = {AC_SRC_OVER, 0, (BYTE)fade, 0};
    AlphaBlend(back, 0, 0, kShowWidth, kShowHeight, pictures[current], 0, 0, kShowWidth, kShowHeight, bf);
    HDC dc = GetDC(window);
    BitBlt(dc, kShowX, kShowY, kShowWidth, kShowHeight, back, 0, 0, SRCCOPY);
    ReleaseDC(window, dc);
}

static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_TIMER:
        if (wparam == kHighlight) {
            DrawHighlight(window);
        } else if (wparam == kRotate) {
            current = !current;
            fade = 0;
            SetTimer(window, kFade, 35, NULL);
        } else if (wparam == kFade) {
            fade += 30;
            if (fade >= 255) {
                fade = 255;
                KillTimer(window, kFade);
            }
            DrawFade(window);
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
    pictures[0] = Picture(kShowWidth, kShowHeight, 0, 255);
    pictures[1] = Picture(kShowWidth, kShowHeight, 90, 255);
    back = Picture(kShowWidth, kShowHeight, 0, 255);
    fill = Picture(kInner, kBarHeight, 40, 255);
    band = Picture(kBandWidth, kBarHeight, 200, 0x80);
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
