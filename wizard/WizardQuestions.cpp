#include "wizard/WizardQuestions.h"

#include "shell/MessageBox.h"
#include "text/LanguageTable.h"
#include "toolkit/RenderEngine.h"

namespace {

constexpr UINT kStyleCannotPlace = 70;  // information icon, one button
constexpr UINT kStyleWantStop = 68;     // information icon, Yes and No

}  // namespace

std::wstring CannotPlaceMessage(const std::wstring &path)
{
    return L"<p 6>" + LookupText(L"file_cannot_place") + L"<n>" + NorqUI::EscapeMarkup(path) + L"</p>";
}

std::wstring DowngradeQuestion(const std::wstring &installed, const std::wstring &ours)
{
    const std::wstring text = LookupText(L"newer_version_installed");
    std::wstring question;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'%' && i + 1 < text.size() && (text[i + 1] == L'1' || text[i + 1] == L'2'))
            question += NorqUI::EscapeMarkup(text[++i] == L'1' ? installed : ours);
        else
            question += text[i];
    }
    return question;
}

PlacementAnswer CWizardQuestions::FileCannotBePlaced(const std::wstring &path, DWORD)
{
    if (ShowMessageBox(m_owner, CannotPlaceMessage(path).c_str(), kStyleCannotPlace) != IDCANCEL)
        return PlacementAnswer::Skip;
    return ShowMessageBox(m_owner, L"want_stop_install", kStyleWantStop) == IDYES ? PlacementAnswer::Stop
                                                                                 : PlacementAnswer::Retry;
}

RecordAnswer CWizardQuestions::RecordCannotBeWritten(const std::wstring &path, DWORD)
{
    ShowMessageBox(m_owner, CannotPlaceMessage(path).c_str(), kStyleCannotPlace);
    return ShowMessageBox(m_owner, L"want_stop_install", kStyleWantStop) == IDYES ? RecordAnswer::Stop
                                                                                 : RecordAnswer::Retry;
}
