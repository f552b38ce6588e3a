#include "wizard/DlgSetup.h"

#include "install/InstalledProduct.h"
#include "text/DamagedSetupText.h"
#include "text/Formatted.h"
#include "shell/ControlHelpers.h"
#include "text/LanguageTable.h"
#include "toolkit/RenderEngine.h"
#include "wizard/InstallPath.h"
#include "wizard/LabelUIView.h"
#include "wizard/ResultTexts.h"

using namespace NorqUI;

namespace {

constexpr int kWindowWidth = 480, kWindowHeight = 330;
constexpr UINT kSingleLineVCentre = DT_SINGLELINE | DT_VCENTER; // 36
constexpr UINT kCentred = DT_CENTER | DT_VCENTER;               // 5
constexpr int kNoPage = -1;

enum class Kind { Button, CheckBox, Label, Text, Edit, Slideshow, Progress };

// One control of the wizard. image: a button's state strip or a label's background (PNG id).
struct ControlRow {
    int id;
    Kind kind;
    RECT rect;
    const wchar_t *text;
    int page;
    int image;
    const wchar_t *font;
};

// In creation order: a control created later lies above the earlier ones. The logo (id 0)
// comes first, from ShowLogo.
const ControlRow kControls[] = {
    // id               kind            rectangle             text key                   page          image  font
    {kIdClose,          Kind::Button,   {449, 2, 478, 27},    nullptr,                   kNoPage,      1001,  nullptr},
    {kIdQuickInstall,   Kind::Button,   {140, 140, 340, 190}, L"quick_install",          kPageStart,   1002,  L"big16"},
    {kIdCustomInstall,  Kind::Button,   {160, 210, 320, 240}, L"custom",                 kPageStart,   1002,  nullptr},
    {kIdAgreementBox,   Kind::CheckBox, {10, 300, 40, 320},   nullptr,                   kPageStart,   1003,  nullptr},
    {kIdAgreementText,  Kind::Text,     {30, 300, 475, 320},  L"software_protocol",      kPageStart,   0,     nullptr},
    {kIdSeparator,      Kind::Label,    {2, 35, 478, 36},     nullptr,                   kNoPage,      0,     nullptr},
    {kIdTitle,          Kind::Label,    {2, 37, 478, 77},     L"setup_title",            kNoPage,      0,     L"big20"},
    {kIdSeparator,      Kind::Label,    {2, 78, 478, 79},     nullptr,                   kNoPage,      0,     nullptr},
    {kIdPathLabel,      Kind::Label,    {25, 90, 260, 110},   L"installation_path",      kPageOptions, 0,     nullptr},
    {kIdPathField,      Kind::Edit,     {25, 115, 370, 140},  nullptr,                   kPageOptions, 1004,  nullptr},
    {kIdBrowse,         Kind::Button,   {380, 115, 460, 140}, L"broswer",                kPageOptions, 1002,  nullptr},
    {kIdStartMenuBox,   Kind::CheckBox, {40, 160, 300, 180},  L"create_startmenu_forder", kPageOptions, 1003, nullptr},
    {kIdAutostartBox,   Kind::CheckBox, {40, 190, 300, 210},  L"auto_run_when_pc_start", kPageOptions, 1003,  nullptr},
    {kIdDesktopBox,     Kind::CheckBox, {40, 220, 350, 240},  L"create_desktop_link",    kPageOptions, 1003,  nullptr},
    {kIdBack,           Kind::Button,   {280, 290, 370, 320}, L"last_step",              kPageOptions, 1002,  nullptr},
    {kIdInstall,        Kind::Button,   {380, 290, 470, 320}, L"install",                kPageOptions, 1002,  nullptr},
    {kIdSlideshow,      Kind::Slideshow,{15, 90, 465, 280},   nullptr,                   kPageProgress, 0,    nullptr},
    {kIdProgress,       Kind::Progress, {15, 285, 465, 295},  nullptr,                   kPageProgress, 1007, nullptr},
    {kIdSuccessMark,    Kind::Label,    {40, 100, 119, 179},  nullptr,                   kPageSuccess, 2003,  nullptr},
    // Out to the buttons' right edge: the English line is wider than 325 pixels.
    {kIdInstalledText,  Kind::Label,    {125, 160, 470, 180}, L"software_have_installed", kPageSuccess, 0,    nullptr},
    {kIdYouCanAlso,     Kind::Label,    {125, 200, 450, 220}, L"you_can_also",           kPageSuccess, 0,     nullptr},
    {kIdRunProductBox,  Kind::CheckBox, {125, 240, 260, 270}, L"run_Norq",               kPageSuccess, 1003,  nullptr},
    {kIdFinish,         Kind::Button,   {380, 290, 470, 320}, L"finish",                 kPageSuccess, 1002,  nullptr},
    // Installed with files missing: the warning mark, what happened, the files and what to do.
    {kIdIncompleteMark, Kind::Label,    {40, 100, 119, 179},  nullptr,                   kPageIncomplete, 2001, nullptr},
    {kIdIncompleteText, Kind::Label,    {125, 98, 470, 134},  L"installed_files_missing", kPageIncomplete, 0,  nullptr},
    {kIdMissingFiles,   Kind::Label,    {125, 136, 470, 214}, nullptr,                   kPageIncomplete, 0,   nullptr},
    {kIdMissingAdvice,  Kind::Label,    {125, 214, 470, 234}, L"files_missing_advice",   kPageIncomplete, 0,   nullptr},
    {kIdFailureMark,    Kind::Label,    {40, 100, 119, 179},  nullptr,                   kPageFailure, 2001,  nullptr},
    // Two lines out to the buttons' right edge, above the help text: the Korean line is too long
    // for one.
    {kIdFailedText,     Kind::Label,    {125, 150, 470, 185}, L"install_faild",          kPageFailure, 0,     nullptr},
    {kIdHelpText,       Kind::Text,     {125, 190, 450, 300}, nullptr,                   kPageFailure, 0,     nullptr},
    {kIdExit,           Kind::Button,   {380, 290, 470, 320}, L"exit",                   kPageFailure, 1002,  nullptr},
    {kIdVeil,           Kind::Label,    {1, 80, 479, 329},    nullptr,                   kNoPage,      0,     nullptr},
    // Reaches above the quick-install button (top 140), which it covers while the check runs.
    {kIdCheckBox,       Kind::Label,    {100, 135, 380, 205}, nullptr,                   kNoPage,      0,     nullptr},
};

// The page lists. The two pages of an installed product share the run box and Finish.
const std::vector<int> kPageLists[kPageCount] = {
    {kIdQuickInstall, kIdCustomInstall, kIdAgreementBox, kIdAgreementText},
    {kIdPathLabel, kIdPathField, kIdBrowse, kIdStartMenuBox, kIdAutostartBox, kIdDesktopBox, kIdBack, kIdInstall},
    {kIdSlideshow, kIdProgress},
    {kIdRunProductBox, kIdFinish, kIdSuccessMark, kIdInstalledText, kIdYouCanAlso},
    {kIdFailureMark, kIdFailedText, kIdHelpText, kIdExit},
    {kIdRunProductBox, kIdFinish, kIdIncompleteMark, kIdIncompleteText, kIdMissingFiles, kIdMissingAdvice},
};

// What each page is called, in the chosen language: the control that draws its headline, or a
// text key where none does. The result pages announce theirs.
const struct {
    int control;
    const wchar_t *text;
    bool announce;
} kHeadlines[kPageCount] = {
    {kIdTitle, nullptr, false},
    {0, L"custom", false},
    {0, L"install", false},
    {kIdInstalledText, nullptr, true},
    {kIdFailedText, nullptr, true},
    {kIdIncompleteText, nullptr, true},
};

// Fonts copied from the default font with a height and bold weight. They keep the default
// interface face: a face named after the font ("big16") exists nowhere, and the face the mapper
// picks for it instead gets no font linking, so Hangul came out as boxes.
const struct {
    const wchar_t *name;
    int height;
} kFonts[] = {
    {L"big16", 16},
    {L"big20", 25},
};

constexpr int kSlideshowImages[] = {20000, 20001, 20002};
constexpr UINT kSlideshowInterval = 3000;
constexpr int kProgressRange = 500;
constexpr DWORD kDisabledStartText = 0x505050;
// Black at about a third: the page beneath is clearly shut off while the check runs.
constexpr DWORD kVeilColour = 0x50000000;

} // namespace

std::wstring ProposedInstallPath(InstallScope scope)
{
    std::wstring folder = InstalledProductFolder(scope).Path();
    if (folder.empty())
        return DefaultInstallPath();
    folder.pop_back(); // shown as the default is, without the trailing backslash
    return folder;
}

CDlgSetup::CDlgSetup()
{
    // Captured from the check boxes when the installation starts; off until then.
    m_settings.startMenuFolder = FALSE;
    m_settings.autostart = FALSE;
    m_settings.desktopShortcut = FALSE;
}

CDlgSetup::~CDlgSetup() = default; // the install worker is never freed: it may still be posting

void CDlgSetup::ShowDamagedFile(const std::wstring &file)
{
    std::wstring line = DamagedSetupText(CPaintManagerUI::GetInstance(), LangIdOfLanguageCode(m_settings.languageCode),
                                         kDamagedSetupFile);
    const size_t at = line.find(L"%1");
    if (at != std::wstring::npos)
        line.replace(at, 2, file);
    if (auto *help = FindControlAs<CTextUI>(kIdHelpText))
        help->SetText(FailureHelpText(NorqUI::EscapeMarkup(line)));
}

LRESULT CDlgSetup::OnNcHitTest(WPARAM, LPARAM lParam, bool &handled)
{
    return HitTestDragBand(lParam, handled);
}

void CDlgSetup::InitialiseDialog()
{
    SetDesignSize(kWindowWidth, kWindowHeight, 0);
    CenterWindow();
    m_pRoot->SetBkImage(NumberText(1000)); // plain stretch over the client area
    CreateControls();
    UseAsTitle(this, FindControl(kIdTitle));
    FillPageLists();
    ShowPage();
    BuildPayloadManifest();
    DerivePayloadList(m_payload);
    if (m_start.passive)
        GoToPage(kPageProgress); // the payload list is there now: the installation starts
}

void CDlgSetup::CreateControls()
{
    for (const auto &font : kFonts)
        m_pm->AddFont(font.name, L"", font.height, true, false, false);

    ShowLogo();
    for (const ControlRow &row : kControls) {
        switch (row.kind) {
        case Kind::Button:
        case Kind::CheckBox: {
            CButtonUI *button = AddButton(this, row.id, row.rect, row.text);
            if (!button)
                break;
            button->SetStateImages(NumberText(row.image));
            if (row.id == kIdClose)
                UseAsCloseButton(this, button);
            if (row.kind == Kind::CheckBox) {
                button->SetCheckBox(true);
                button->SetCheckImageSize(15, 15);
                button->SetCheck(InitiallyTicked(row.id));
            } else if (row.id != kIdClose) {
                button->SetStateCorners(5, 5, 5, 5);
            }
            if (row.font)
                button->SetFont(row.font);
            if (row.id == kIdQuickInstall || row.id == kIdCustomInstall)
                button->SetDisabledTextColor(kDisabledStartText);
            break;
        }
        case Kind::Label: {
            CLabelUI *label = AddLabel(this, row.id, row.rect, row.text);
            if (!label)
                break;
            if (row.image)
                label->SetBkImage(NumberText(row.image));
            if (row.font)
                label->SetFont(row.font);
            if (row.text)
                label->SetTextStyle(kSingleLineVCentre);
            if (row.id == kIdSeparator) {
                label->SetBorderColor(0xFF000000); // a line of the window's frame colour
            } else if (row.id == kIdTitle) {
                label->SetBkColor(0xFFFFFEF8);
                label->SetTextPadding({15, 0, 0, 0});
            } else if (row.id == kIdFailedText || row.id == kIdIncompleteText) {
                label->SetTextStyle(DT_WORDBREAK);
            } else if (row.id == kIdMissingFiles) {
                label->SetShowHtml(true); // one file a line; the names are escaped
                label->SetTextStyle(0);
            } else if (row.id == kIdVeil) {
                label->SetBkColor(kVeilColour);
                label->SetVisible(false);
            } else if (row.id == kIdCheckBox) {
                label->SetReadAs(L"check_install_environment"); // not its spinner
                label->SetTextStyle(kCentred);
                label->SetShowHtml(true);
                label->SetBorderColor(0xFF000000);
                label->SetBkColor(0xFFEAE6D8);
                label->SetTextPadding({10, 5, 10, 5});
                label->SetVisible(false);
            }
            break;
        }
        case Kind::Text: {
            CTextUI *text = AddControl(this, new CTextUI, row.id, row.rect);
            if (!text)
                break;
            text->SetShowHtml(true);
            if (row.id == kIdAgreementText) {
                text->SetText(row.text);
                text->SetTextStyle(kSingleLineVCentre);
                text->SetClickNotify(true);
            } else {
                text->SetText(FailureHelpText()); // built once: no key, drawn as built
            }
            break;
        }
        case Kind::Edit: {
            CRichEditUI *edit = AddEdit(this, row.rect);
            if (!edit)
                break;
            edit->SetBkImage(NumberText(row.image));
            edit->SetBkImageModifier(L"corner='8,8,8,8'");
            edit->SetInset({5, 6, 3, 3});
            edit->SetText(m_start.folder.empty() ? ProposedInstallPath(m_start.scope) : m_start.folder);
            break;
        }
        case Kind::Slideshow: {
            CLabelUIView *view = AddControl(this, new CLabelUIView, row.id, row.rect);
            if (!view)
                break;
            for (int image : kSlideshowImages)
                view->AddImage(image);
            view->SetTimer(CLabelUIView::kRotateTimer, kSlideshowInterval);
            break;
        }
        case Kind::Progress: {
            m_pProgress = AddControl(this, new CProgressUI, row.id, row.rect);
            if (!m_pProgress)
                break;
            m_pProgress->SetBkImage(NumberText(row.image));
            m_pProgress->SetBkImageModifier(L"corner='5,5,5,5'");
            m_pProgress->SetMaxValue(kProgressRange);
            m_pProgress->SetHorizontal(true);
            m_pProgress->SetForeImage(NumberText(1005));
            m_pProgress->SetForeImageModifier(L"corner='2,2,2,2'");
            m_pProgress->SetInset({2, 2, 2, 2});
            m_pProgress->SetHighlightImage(NumberText(1006));
            break;
        }
        }
    }
    // The agreement line is drawn by its own text control: the box's focus mark frames both.
    if (auto *box = FindControlAs<CButtonUI>(kIdAgreementBox))
        box->SetCaption(FindControlAs<CLabelUI>(kIdAgreementText));
}

bool CDlgSetup::InitiallyTicked(int id) const
{
    switch (id) {
    case kIdStartMenuBox: return m_start.startMenuFolder;
    case kIdAutostartBox: return m_start.autostart;
    case kIdDesktopBox: return m_start.desktopShortcut;
    default: return true;
    }
}

void CDlgSetup::FillPageLists()
{
    for (int page = 0; page < kPageCount; ++page)
        m_pages[page] = kPageLists[page];
}

void CDlgSetup::ShowPage()
{
    // The other pages' controls are hidden first: a control on two pages stays shown on both.
    for (int page = 0; page < kPageCount; ++page) {
        if (page == m_nCurrentPage)
            continue;
        for (int id : m_pages[page])
            SetControlVisible(id, false);
    }
    for (int id : m_pages[m_nCurrentPage])
        SetControlVisible(id, true);
    const auto &headline = kHeadlines[m_nCurrentPage];
    UseAsHeadline(this, headline.control ? FindControl(headline.control) : nullptr, headline.text, headline.announce);
    FocusPrimaryControl();
    if (m_nCurrentPage == kPageProgress)
        StartInstallation();
}

void CDlgSetup::FocusPrimaryControl()
{
    // What Return presses on each page, focused; the progress page has nothing to press.
    int primary = 0;
    switch (m_nCurrentPage) {
    case kPageStart: primary = kIdQuickInstall; break;
    case kPageOptions: primary = kIdInstall; break;
    case kPageSuccess:
    case kPageIncomplete: primary = kIdFinish; break;
    case kPageFailure: primary = kIdExit; break;
    default: break;
    }
    CControlUI *button = primary ? FindControl(primary) : nullptr;
    UseAsDefaultButton(this, button);
    // With the agreement unticked the start page's buttons are disabled (Return beeps): the
    // keyboard starts on the agreement box instead.
    CControlUI *focus = button;
    if (m_nCurrentPage == kPageStart && button && !button->IsEnabled())
        focus = FindControl(kIdAgreementBox);
    FocusControl(this, focus);
}

std::wstring CDlgSetup::NormalisedPath() const
{
    CControlUI *field = FindControl(kIdPathField);
    return field ? CanonicalInstallPath(field->GetText()) : std::wstring();
}

bool CDlgSetup::Enabled(int id) const
{
    CControlUI *control = FindControl(id);
    return control && control->IsEnabled();
}

void CDlgSetup::SetControlEnabled(int id, bool enabled)
{
    if (CControlUI *control = FindControl(id))
        control->SetEnabled(enabled);
}

void CDlgSetup::SetControlVisible(int id, bool visible)
{
    if (CControlUI *control = FindControl(id))
        control->SetVisible(visible);
}

bool CDlgSetup::IsBoxTicked(int id) const
{
    auto *box = FindControlAs<CButtonUI>(id);
    return box && box->GetCheck();
}
