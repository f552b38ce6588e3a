// Entry point of the setup program: the language dialog, then the wizard, then tear-down.
#include <memory>
#include <objbase.h>
#include <windows.h>

#include "app/SingleSetup.h"
#include "shell/MessageBoxSkin.h"
#include "text/DlgLanguage.h"
#include "text/LanguageCode.h"
#include "text/LanguageTable.h"
#include "toolkit/GdiPlus.h"
#include "toolkit/PaintManagerUI.h"
#include "wizard/DlgSetup.h"

// The command line is not read; the exit code is always 0.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    // First of all: DLLs load from the system folder only, never from the download folder.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);

    // A second copy only shows the first one.
    if (!ClaimSingleSetup()) {
        BringRunningSetupToFront();
        return 0;
    }

    if (FAILED(CoInitialize(nullptr)))
        return 0;
    ULONG_PTR gdiplusToken = 0;
    Gdiplus::GdiplusStartupInput gdiplusInput;
    Gdiplus::GdiplusStartup(&gdiplusToken, &gdiplusInput, nullptr); // failure shows as undrawn images

    NorqUI::CPaintManagerUI::SetInstance(instance);
    NorqUI::CPaintManagerUI::SetResourceInstance(instance);
    SetProgramMessageBoxSkin();

    // The English texts answer every key until a language is chosen (the close question's
    // buttons), and afterwards every key the chosen table lacks.
    LoadFallbackTable(instance);

    // Lives until the very end, after the graphics library has gone: it holds only GDI objects.
    CDlgLanguage language;
    language.RunModal(GetActiveWindow());
    if (!language.IsCancelled()) {
        const int code = language.GetLanguageCode();
        LoadLanguageTable(LanguageTableId(code), instance); // a missing table leaves the English texts

        auto wizard = std::make_unique<CDlgSetup>();
        wizard->SetLanguageCode(code);
        wizard->RunModal(nullptr);
        wizard.reset(); // its window is gone; the worker threads it started are not waited for
    }

    FreeLanguageTable();
    CoUninitialize();
    Gdiplus::GdiplusShutdown(gdiplusToken);
    return 0;
}
