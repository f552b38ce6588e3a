/*
 * Turns a failed file placement or record write into a message box and maps the button pressed to
 * an answer for the installer. Both question methods build their text with CannotPlaceMessage and
 * share ConfirmStop for the follow-up. DowngradeQuestion stands apart: it only composes text and
 * shows nothing.
 */
#include "wizard/WizardQuestions.h"

#include "install/SetupLog.h"
#include "shell/MessageBox.h"
#include "text/LanguageTable.h"
#include "toolkit/RenderEngine.h"

namespace {

constexpr UINT kStyleCannotPlace = MB_ABORTRETRYIGNORE | MB_ICONWARNING;  // Retry, Skip, Stop
constexpr UINT kStyleCannotWriteRecord = MB_OK | MB_ICONWARNING;
constexpr UINT kStyleWantStop = MB_YESNO | MB_ICONINFORMATION;

bool ConfirmStop(HWND owner)
{
    // Every result but IDYES counts as no, so an unexpected one never stops the installation.
    return ShowMessageBox(owner, L"want_stop_install", kStyleWantStop) == IDYES;
}

}  // namespace

std::wstring CannotPlaceMessage(const std::wstring &path, DWORD error)
{
    std::wstring text = L"<p 6>" + LookupText(L"file_cannot_place") + L"<n>" + NorqUI::EscapeMarkup(path);
    // Other errors, including the default ERROR_SUCCESS, add no third line.
    if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL)
        text += L"<n>" + NorqUI::EscapeMarkup(WindowsErrorText(error)); // the system's words, in its language
    return text + L"</p>";
}

std::wstring DowngradeQuestion(const std::wstring &installed, const std::wstring &ours)
{
    const std::wstring text = LookupText(L"newer_version_installed");
    std::wstring question;
    // A single pass, so a "%1" inside an inserted version is not expanded again. "%1 > %2" with
    // 2.5 and 2.4 gives "2.5 > 2.4"; a "%" before anything else, or at the end, is copied as it
    // stands.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'%' && i + 1 < text.size() && (text[i + 1] == L'1' || text[i + 1] == L'2'))
            question += NorqUI::EscapeMarkup(text[++i] == L'1' ? installed : ours);
        else
            question += text[i];
    }
    return question;
}

PlacementAnswer CWizardQuestions::FileCannotBePlaced(const std::wstring &path, DWORD error)
{
    switch (ShowMessageBox(m_owner, CannotPlaceMessage(path, error).c_str(), kStyleCannotPlace)) {
    case IDIGNORE:
        return PlacementAnswer::Skip;
    case IDABORT:
        return PlacementAnswer::Stop;
    case IDRETRY:
        return PlacementAnswer::Retry;
    default:  // closed without a choice: stopping undoes the installation, so it is asked first
        return ConfirmStop(m_owner) ? PlacementAnswer::Stop : PlacementAnswer::Retry;
    }
}

RecordAnswer CWizardQuestions::RecordCannotBeWritten(const std::wstring &path, DWORD error)
{
    // The result is ignored because OK is the only button; ConfirmStop decides.
    ShowMessageBox(m_owner, CannotPlaceMessage(path, error).c_str(), kStyleCannotWriteRecord);
    return ConfirmStop(m_owner) ? RecordAnswer::Stop : RecordAnswer::Retry;
}
