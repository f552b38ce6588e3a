// The skinned message box: background, close button, logo, a system icon, one text and a row
// of buttons, laid out around the measured text.
#pragma once
#include <string>
#include <windows.h>
#include "shell/ProgramTitle.h"
#include "shell/SkinDialog.h"

class CMessageBoxWnd : public NorqUI::CSkinDialog {
public:
    // Control identifiers.
    static constexpr int kCloseId = 0;
    static constexpr int kIconId = 2;
    static constexpr int kMessageId = 3;
    static constexpr int kOkId = 4;
    static constexpr int kCancelId = 5;
    static constexpr int kYesId = 6;
    static constexpr int kNoId = 7;
    static constexpr int kRetryId = 8;
    static constexpr int kSkipId = 9;
    static constexpr int kStopId = 10;

    CMessageBoxWnd() = default;
    ~CMessageBoxWnd() override;

    LPCWSTR GetWindowClassName() const override { return L"MessageBoxWnd"; }
    LPCWSTR GetWindowTitle() const override { return kProgramWindowTitle; }
    LRESULT OnNcHitTest(WPARAM wParam, LPARAM lParam, bool &handled) override;
    void InitialiseDialog() override;
    void Notify(NorqUI::TNotifyUI &msg) override;

    // Stores what the box shows and tells the owner (or, with none, the active window) that it
    // stays active while the box is up. The owner given to RunModal is the one it disables.
    void Prepare(const wchar_t *text, HWND owner, UINT style);

    // The button that closed this box: IDOK, IDCANCEL, IDYES, IDNO, or with MB_ABORTRETRYIGNORE
    // IDRETRY, IDIGNORE (Skip) or IDABORT (Stop). A box closed any other way (its system close
    // command, Alt+F4) answers IDCANCEL, as its close button does.
    int GetResult() const { return m_result; }

private:
    // Registers the icon for the style as "msgBoxIcon"; its size, or 0 x 0 without one.
    SIZE RegisterIcon();
    void AddButtons(int width, int height);

    HWND m_owner = nullptr;
    std::wstring m_caption;
    std::wstring m_message;
    UINT m_style = 0;
    HICON m_icon = nullptr; // owned
    int m_result = IDCANCEL;
};
