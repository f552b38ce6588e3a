#include "Dialogs.h"

#include <windows.h>

#include "Resources.h"

namespace {

constexpr wchar_t kTitle[] = L"NorqREZ";
constexpr size_t kMostLinesShown = 20;  // a long list would not fit on the screen

INT_PTR CALLBACK QuestionProc(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        SendDlgItemMessageW(dialog, IDC_QUESTION_ICON, STM_SETICON,
                            reinterpret_cast<WPARAM>(LoadIconW(nullptr, IDI_QUESTION)), 0);
        return TRUE;  // focus on the first button, Yes
    case WM_COMMAND:
        if (LOWORD(wparam) == IDYES)
            EndDialog(dialog, IDYES);
        else if (LOWORD(wparam) == IDNO || LOWORD(wparam) == IDCANCEL)  // Escape, close button
            EndDialog(dialog, IDNO);
        return TRUE;
    }
    return FALSE;
}

std::wstring Lines(const std::vector<std::wstring> &items)
{
    std::wstring text;
    for (size_t i = 0; i < items.size() && i < kMostLinesShown; ++i)
        text += L"\n" + items[i];
    if (items.size() > kMostLinesShown)
        text += L"\n(and " + std::to_wstring(items.size() - kMostLinesShown) + L" more)";
    return text;
}

}  // namespace

bool AskToRemove()
{
    return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_QUESTION), nullptr, QuestionProc, 0) ==
           IDYES;
}

bool AskToRetry(const std::vector<FileProblem> &held)
{
    std::vector<std::wstring> lines;
    for (const FileProblem &file : held)
        lines.push_back(file.path + L" (" + file.reason + L")");
    const std::wstring text = L"These files are in use or locked, so nothing was removed:" + Lines(lines) +
                              L"\n\nClose NorqREZ and press Retry, or press Cancel to leave everything in place.";
    return MessageBoxW(nullptr, text.c_str(), kTitle, MB_RETRYCANCEL | MB_ICONWARNING) == IDRETRY;
}

void ShowReport(const Report &report)
{
    std::wstring text;
    UINT icon = MB_ICONINFORMATION;
    if (report.left.empty()) {
        text = L"NorqREZ was removed.";
    } else {
        text = L"NorqREZ was not completely removed. These are left:" + Lines(report.left);
        icon = MB_ICONWARNING;
    }
    if (!report.notes.empty())
        text += L"\n\nSkipped or kept:" + Lines(report.notes);
    MessageBoxW(nullptr, text.c_str(), kTitle, MB_OK | icon);
}

void ShowError(const std::wstring &text)
{
    MessageBoxW(nullptr, text.c_str(), kTitle, MB_OK | MB_ICONERROR);
}
