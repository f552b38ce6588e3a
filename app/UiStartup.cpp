/*
 * Starts COM first and the rest only if that succeeds; m_started keeps the destructor from undoing
 * what was never set up.
 */
#include "app/UiStartup.h"

#include <objbase.h>

#include "shell/MessageBoxSkin.h"
#include "toolkit/GdiPlus.h"
#include "toolkit/PaintManagerUI.h"

CUiStartup::CUiStartup(HINSTANCE instance)
{
    // S_FALSE, COM already up on this thread, counts as success and also needs its CoUninitialize.
    if (FAILED(CoInitialize(nullptr)))
        return;
    m_started = true;
    Gdiplus::GdiplusStartupInput gdiplusInput;
    Gdiplus::GdiplusStartup(&m_gdiplusToken, &gdiplusInput, nullptr); // failure shows as undrawn images
    NorqUI::CPaintManagerUI::SetInstance(instance);
    NorqUI::CPaintManagerUI::SetResourceInstance(instance);
    SetProgramMessageBoxSkin();
}

CUiStartup::~CUiStartup()
{
    if (!m_started)
        return;
    CoUninitialize();
    Gdiplus::GdiplusShutdown(m_gdiplusToken);
}
