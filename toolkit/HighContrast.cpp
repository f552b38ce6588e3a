/*
 * Caches the high contrast state and colours. The first reader triggers the query; after that the
 * answer changes only through RefreshHighContrast or a replaced query.
 */
#include "toolkit/HighContrast.h"
#include <cstring>

namespace NorqUI {
namespace {

bool AskWindows()
{
    HIGHCONTRASTW hc = {sizeof(hc)};
    return ::SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(hc), &hc, 0) && (hc.dwFlags & HCF_HIGHCONTRASTON);
}

bool (*g_query)() = AskWindows;
bool g_asked = false;
bool g_on = false;
unsigned g_version = 0;
TSystemColors g_colors = {};

DWORD SystemColor(int index)
{
    const COLORREF c = ::GetSysColor(index);
    // COLORREF keeps red in the low byte, the toolkit in the third. Orange, 0x000080FF as a
    // COLORREF, becomes 0xFFFF8000.
    return 0xFF000000 | static_cast<DWORD>(GetRValue(c)) << 16 | static_cast<DWORD>(GetGValue(c)) << 8 |
           GetBValue(c);
}

} // namespace

void RefreshHighContrast()
{
    const bool was = g_on;
    const TSystemColors old = g_colors;
    g_asked = true;
    g_on = g_query();
    // The colours are read only in the mode that draws with them.
    if (g_on)
        g_colors = {SystemColor(COLOR_WINDOW),    SystemColor(COLOR_WINDOWTEXT),    SystemColor(COLOR_BTNFACE),
                    SystemColor(COLOR_BTNTEXT),   SystemColor(COLOR_HIGHLIGHT),     SystemColor(COLOR_HIGHLIGHTTEXT),
                    SystemColor(COLOR_HOTLIGHT),  SystemColor(COLOR_GRAYTEXT)};
    // Colours count only while the mode is on. The bytewise comparison works because the struct
    // holds nothing but DWORDs, with no padding.
    if (g_on != was || (g_on && std::memcmp(&old, &g_colors, sizeof(old)) != 0))
        ++g_version;
}

bool IsHighContrast()
{
    if (!g_asked)
        RefreshHighContrast();
    return g_on;
}

const TSystemColors &SystemColors()
{
    // Called for its side effect, the first query. Outside high contrast the colours are zero or
    // left from the last time it was on.
    IsHighContrast();
    return g_colors;
}

unsigned HighContrastVersion()
{
    IsHighContrast();
    return g_version;
}

void SetHighContrastQuery(bool (*query)())
{
    g_query = query ? query : AskWindows;
    g_asked = false;
}

} // namespace NorqUI
