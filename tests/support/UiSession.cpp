#include "tests/support/UiSession.h"

#include <objbase.h>

#include "shell/MessageBoxSkin.h"
#include "toolkit/GdiPlus.h"
#include "toolkit/PaintManagerUI.h"

void UiSession::SetUp()
{
    CoInitialize(nullptr);
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    m_gdiplusToken = token;
    const HINSTANCE module = GetModuleHandleW(nullptr);
    NorqUI::CPaintManagerUI::SetInstance(module);
    NorqUI::CPaintManagerUI::SetResourceInstance(module);

    // The program's own message box settings.
    MessageBoxSkinSettings &skin = MessageBoxSkin;
    skin = MessageBoxSkinSettings{};
    skin.backgroundImage = 1000;
    skin.logoImage = 1008;
    skin.closeImage = 1001;
    skin.closeWidth = 29;
    skin.closeHeight = 25;
    skin.closeRightMargin = 2;
    skin.closeTopMargin = 2;
    skin.buttonWidth = 100;
    skin.buttonHeight = 30;
    skin.okYesImage = 1002;
    skin.cancelNoImage = 1002;
    skin.loneOkImage = 1002;
}

void UiSession::TearDown()
{
    Gdiplus::GdiplusShutdown(static_cast<ULONG_PTR>(m_gdiplusToken));
    CoUninitialize();
}
