// The first window: the user picks the interface language, or decides to stop.
#pragma once
#include <functional>
#include <windows.h>
#include "shell/ProgramTitle.h"
#include "shell/SkinDialog.h"

// The code OK yields with the item a default code preselects: what a run that shows no dialog
// takes (English for every code without an item of its own).
int PreselectedLanguageCode(int defaultCode);

class CDlgLanguage : public NorqUI::CSkinDialog {
public:
    static constexpr int kCloseId = 1000;
    static constexpr int kListId = 1001;
    static constexpr int kOkId = 1002;

    // defaultCode gives the code to preselect; the system's locale unless a test says otherwise.
    explicit CDlgLanguage(std::function<int()> defaultCode = {});

    LPCWSTR GetWindowClassName() const override { return L"CDlgSetup"; }
    LPCWSTR GetWindowTitle() const override { return kProgramWindowTitle; }
    UINT GetClassStyle() const override { return CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_SAVEBITS; }
    LRESULT OnNcHitTest(WPARAM wParam, LPARAM lParam, bool &handled) override;
    void InitialiseDialog() override;
    void Notify(NorqUI::TNotifyUI &msg) override;

    // What the main flow reads once the window is gone.
    int GetLanguageCode() const { return m_languageCode; }
    bool IsCancelled() const { return m_cancelled != 0; }

private:
    int m_languageCode = 0;
    int m_cancelled = 0;
    bool m_asking = false; // the close question is open
    std::function<int()> m_defaultCode;
};
