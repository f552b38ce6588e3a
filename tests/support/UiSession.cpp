/*
 * Runs once around all the tests of a program that registers it, and shuts GDI+ down before COM,
 * the reverse of the setup.
 */
#include "tests/support/UiSession.h"

#include <objbase.h>

#include "shell/MessageBoxSkin.h"
#include "toolkit/GdiPlus.h"
#include "toolkit/PaintManagerUI.h"

void UiSession::SetUp()
{
    CoInitialize(nullptr);
    // ULONG_PTR changes width with the build, so the token passes through a local of the exact
    // type.
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    m_gdiplusToken = token;
    const HINSTANCE module = GetModuleHandleW(nullptr);
    NorqUI::CPaintManagerUI::SetInstance(module);
    NorqUI::CPaintManagerUI::SetResourceInstance(module);

    SetProgramMessageBoxSkin();
}

void UiSession::TearDown()
{
    Gdiplus::GdiplusShutdown(static_cast<ULONG_PTR>(m_gdiplusToken));
    CoUninitialize();
}
