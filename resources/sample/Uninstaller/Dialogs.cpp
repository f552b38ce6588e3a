/*
 * Shows the uninstaller's question, warnings and results, and turns the user's answers into plain
 * booleans. The first question is a dialog from the program's resources, run by QuestionProc; the
 * other windows are message boxes that go through ShowBox, which sets a hook just for that call so
 * that NameButtons can rename the buttons. File lists pass through Lines, which keeps them short
 * enough for the screen.
 */
#include "Dialogs.h"

#include <windows.h>

#include "Resources.h"
#include "Texts.h"

namespace {

constexpr wchar_t kTitle[] = L"NorqREZ";
constexpr size_t kMostLinesShown = 20;  // a long list would not fit on the screen

INT_PTR CALLBACK QuestionProc(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        SendDlgItemMessageW(dialog, IDC_QUESTION_ICON, STM_SETICON,
                            reinterpret_cast<WPARAM>(LoadIconW(nullptr, IDI_QUESTION)), 0);
        SetDlgItemTextW(dialog, IDC_QUESTION_TEXT, Text(TextId::Question));
        SetDlgItemTextW(dialog, IDYES, Text(TextId::Yes));
        SetDlgItemTextW(dialog, IDNO, Text(TextId::No));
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

// Each item brings its own line break in front, so the result can be appended straight to a
// heading, and an empty list adds nothing. With 23 items, 20 are shown and the closing line counts
// the other 3.
std::wstring Lines(const std::vector<std::wstring> &items)
{
    std::wstring text;
    for (size_t i = 0; i < items.size() && i < kMostLinesShown; ++i)
        text += L"\n" + items[i];
    if (items.size() > kMostLinesShown)
        text += L"\n" + TextWith(TextId::AndMore, static_cast<int>(items.size() - kMostLinesShown));
    return text;
}

// A message box gives its buttons the system's language: they take the texts' language here.
LRESULT CALLBACK NameButtons(int code, WPARAM wparam, LPARAM lparam)
{
    // By the time the box is about to be activated its buttons exist, yet the user has not seen
    // them. GetDlgItem gives null for a button this box does not have, which is then passed over.
    if (code == HCBT_ACTIVATE) {
        const HWND box = reinterpret_cast<HWND>(wparam);
        const struct {
            int id;
            TextId text;
        } buttons[] = {{IDRETRY, TextId::Retry}, {IDCANCEL, TextId::Cancel}, {IDOK, TextId::Ok}};
        for (const auto &button : buttons) {
            if (HWND control = GetDlgItem(box, button.id))
                SetWindowTextW(control, Text(button.text));
        }
    }
    // The next hook's answer is handed back as it is: a nonzero one would stop the box from being
    // activated.
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

// A standard message box titled "NorqREZ", its buttons named in the texts' language.
int ShowBox(const std::wstring &text, UINT style)
{
    // Limited to this thread, so no other program's windows are touched. If the hook cannot be set
    // the box still appears, with the system's button names.
    const HHOOK hook = SetWindowsHookExW(WH_CBT, NameButtons, nullptr, GetCurrentThreadId());
    const int answer = MessageBoxW(nullptr, text.c_str(), kTitle, style);
    if (hook)
        UnhookWindowsHookEx(hook);
    return answer;
}

}  // namespace

bool AskToRemove()
{
    // A dialog that could not be created returns 0 or -1, which counts as No: nothing is removed
    // without a clear Yes.
    return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_QUESTION), nullptr, QuestionProc, 0) ==
           IDYES;
}

bool AskToRetry(const std::vector<FileProblem> &held)
{
    std::vector<std::wstring> lines;
    for (const FileProblem &file : held)
        lines.push_back(file.path + L" (" + file.reason + L")");
    const std::wstring text = Text(TextId::InUse) + Lines(lines) + L"\n\n" + Text(TextId::InUseAdvice);
    return ShowBox(text, MB_RETRYCANCEL | MB_ICONWARNING) == IDRETRY;
}

void ShowReport(const Report &report)
{
    std::wstring text;
    UINT icon = MB_ICONINFORMATION;
    // Only what was left decides between the two headings and icons. Notes are added in both
    // cases, so a full removal with two notes still shows the information icon.
    if (report.left.empty()) {
        text = Text(TextId::Removed);
    } else {
        text = Text(TextId::NotRemoved) + Lines(report.left);
        icon = MB_ICONWARNING;
    }
    if (!report.notes.empty())
        text += L"\n\n" + std::wstring(Text(TextId::SkippedOrKept)) + Lines(report.notes);
    ShowBox(text, MB_OK | icon);
}

void ShowError(const std::wstring &text)
{
    ShowBox(text, MB_OK | MB_ICONERROR);
}
