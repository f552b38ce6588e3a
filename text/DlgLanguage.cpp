#include "text/DlgLanguage.h"

#include <iterator>
#include <utility>

#include "shell/ControlHelpers.h"
#include "shell/MessageBox.h"
#include "shell/MessageBoxSkin.h"
#include "text/LanguageCode.h"

using namespace NorqUI;

namespace {

constexpr int kWidth = 220;
constexpr int kHeight = 95;
constexpr int kItemWidth = 148;

// The list's items in order, the code each yields with OK, and the default code that
// preselects it.
constexpr struct {
    const wchar_t *text;
    int code;
    int preselectedBy;
} kItems[] = {
    {L"Portuguese", kLanguagePortuguese, kLanguagePortuguese},
    {L"\uD55C\uAD6D\uC5B4", kLanguageKorean, kLanguageKorean},   // 한국어
    {L"Espa\u00F1ol", kLanguageSpanish, kLanguageSpanish},        // Español
    {L"English", kLanguageEnglish, kLanguageEnglish},
    {L"T\u00FCrk\u00E7e", kLanguageTurkish, kLanguageTurkish},  // Türkçe
};
constexpr int kEnglishIndex = 3; // preselected for every code not listed

int PreselectedIndex(int code)
{
    for (int i = 0; i < static_cast<int>(std::size(kItems)); ++i)
        if (kItems[i].preselectedBy == code)
            return i;
    return kEnglishIndex;
}

} // namespace

int PreselectedLanguageCode(int defaultCode)
{
    return kItems[PreselectedIndex(defaultCode)].code;
}

CDlgLanguage::CDlgLanguage(std::function<int()> defaultCode)
    : m_defaultCode(defaultCode ? std::move(defaultCode) : GetDefaultLanguageCode)
{
}

LRESULT CDlgLanguage::OnNcHitTest(WPARAM, LPARAM lParam, bool &handled)
{
    return HitTestDragBand(lParam, handled);
}

void CDlgLanguage::InitialiseDialog()
{
    MessageBoxSkin.backgroundImage = 1000;
    SetDesignSize(kWidth, kHeight);
    CenterWindow();
    SetBackgroundCorners(this, 10, 30, 10, 10);
    m_pRoot->SetBkImage(NumberText(1000));

    if (CButtonUI *close = AddButton(this, kCloseId, {189, 2, 218, 27}, nullptr)) {
        close->SetStateImages(NumberText(1001));
        UseAsCloseButton(this, close);
    }
    CButtonUI *ok = AddButton(this, kOkId, {140, 65, 215, 90}, L"OK");
    if (ok) {
        ok->SetStateImages(NumberText(1002));
        UseAsDefaultButton(this, ok);
        FocusControl(this, ok); // Return takes the preselected language
    }
    UseAsTitle(this, AddLabel(this, 0, {8, 5, 180, 20}, L"Please select your language"));

    CComboUI *list = AddControl(this, new CComboUI, kListId, {30, 30, 190, 60});
    if (!list)
        return;
    list->SetStateImages(NumberText(1009));
    list->SetStateImageModifier(L"corner='8,0,50,0'");
    list->SetTextPadding({10, 0, 0, 0});
    for (const auto &item : kItems) {
        auto *element = new CListLabelElementUI;
        element->SetText(item.text);
        element->SetFixedWidth(kItemWidth);
        list->Add(element); // the list owns the item from here on
    }

    m_languageCode = m_defaultCode();
    list->SelectItem(PreselectedIndex(m_languageCode), false);
}

void CDlgLanguage::Notify(TNotifyUI &msg)
{
    if (msg.sType != L"click" || !msg.pSender)
        return;
    switch (msg.pSender->GetId()) {
    case kCloseId: {
        // No owner: the question stands beside this dialog and disables nothing, so the close
        // button (or Alt+F4) could be pressed again meanwhile; one question is enough.
        if (m_asking)
            break;
        m_asking = true;
        const int answer = ShowMessageBox(nullptr, L"You want to stop installing Norq?", MB_ICONINFORMATION | MB_YESNO);
        m_asking = false;
        if (answer == IDYES) {
            m_cancelled = 1;
            Close(1);
        }
        break;
    }
    case kOkId: {
        // A missing list, or one without a selection, keeps the preselected code.
        auto *list = dynamic_cast<CComboUI *>(FindControl(kListId));
        if (list && list->GetCurSel() >= 0 && list->GetCurSel() < static_cast<int>(std::size(kItems)))
            m_languageCode = kItems[list->GetCurSel()].code;
        Close(1);
        break;
    }
    default:
        break;
    }
}
