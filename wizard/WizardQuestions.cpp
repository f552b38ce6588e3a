#include "wizard/WizardQuestions.h"

#include "install/SetupLog.h"
#include "shell/MessageBox.h"
#include "text/LanguageTable.h"
#include "toolkit/RenderEngine.h"

namespace {

constexpr UINT kStyleCannotPlace = 70;  // information icon, one button
constexpr UINT kStyleWantStop = 68;     // information icon, Yes and No

}  // namespace

std::wstring CannotPlaceMessage(const std::wstring &path, DWORD error)
{
    std::wstring text = L"<p 6>" + LookupText(L"file_cannot_place") + L"<n>" + NorqUI::EscapeMarkup(path);
    if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL)
        text += L"<n>" + NorqUI::EscapeMarkup(WindowsErrorText(error)); // the system's words, in its language
    return text + L"</p>";
}

PlacementAnswer CWizardQuestions::FileCannotBePlaced(const std::wstring &path, DWORD error)
{
    if (ShowMessageBox(m_owner, CannotPlaceMessage(path, error).c_str(), kStyleCannotPlace) != IDCANCEL)
        return PlacementAnswer::Skip;
    return ShowMessageBox(m_owner, L"want_stop_install", kStyleWantStop) == IDYES ? PlacementAnswer::Stop
                                                                                 : PlacementAnswer::Retry;
}

RecordAnswer CWizardQuestions::RecordCannotBeWritten(const std::wstring &path, DWORD error)
{
    ShowMessageBox(m_owner, CannotPlaceMessage(path, error).c_str(), kStyleCannotPlace);
    return ShowMessageBox(m_owner, L"want_stop_install", kStyleWantStop) == IDYES ? RecordAnswer::Stop
                                                                                 : RecordAnswer::Retry;
}
