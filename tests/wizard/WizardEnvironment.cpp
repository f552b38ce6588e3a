// What the entry point sets up before any window exists, once for all wizard tests. The test
// program also stands in for the programs the wizard starts (see Recorder.cpp).
#include <gtest/gtest.h>
#include <windows.h>
#include "text/LanguageTable.h"
#include "toolkit/GdiPlus.h"
#include "toolkit/UIlib.h"

namespace {

class WizardEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        CoInitialize(nullptr);
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&m_token, &input, nullptr);
        HINSTANCE self = GetModuleHandleW(nullptr);
        NorqUI::CPaintManagerUI::SetInstance(self);
        NorqUI::CPaintManagerUI::SetResourceInstance(self);
        LoadLanguageTable(1024, self); // English: the texts carry the links the tests click
        LoadLanguageSupplement(3, self);
    }
    void TearDown() override
    {
        FreeLanguageTable();
        Gdiplus::GdiplusShutdown(m_token);
        CoUninitialize();
    }

private:
    ULONG_PTR m_token = 0;
};

const auto *const g_environment = ::testing::AddGlobalTestEnvironment(new WizardEnvironment);

} // namespace
