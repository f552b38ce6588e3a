#include "shell/MessageBoxWnd.h"

#include <algorithm>

#include "shell/ControlHelpers.h"
#include "shell/IconImage.h"
#include "shell/MessageBoxSkin.h"

using namespace NorqUI;

namespace {

constexpr wchar_t kIconImageName[] = L"msgBoxIcon";
constexpr int kIconDesignSize = 32; // a large icon at 96 DPI
constexpr UINT kMessageStyle = 0; // left, top, several lines

struct BoxButton {
    int id;
    const wchar_t *text; // a language key
    const wchar_t *name;
    int result;
};
constexpr BoxButton kOk = {CMessageBoxWnd::kOkId, L"ok", L"ok", IDOK};
constexpr BoxButton kCancel = {CMessageBoxWnd::kCancelId, L"cancel", L"cancel", IDCANCEL};
constexpr BoxButton kYes = {CMessageBoxWnd::kYesId, L"yes", L"ok", IDYES};
constexpr BoxButton kNo = {CMessageBoxWnd::kNoId, L"no", L"cancel", IDNO};
constexpr BoxButton kRetry = {CMessageBoxWnd::kRetryId, L"retry", L"retry", IDRETRY};
constexpr BoxButton kSkip = {CMessageBoxWnd::kSkipId, L"skip", L"skip", IDIGNORE};
constexpr BoxButton kStop = {CMessageBoxWnd::kStopId, L"stop", L"stop", IDABORT};
constexpr const BoxButton *kAllButtons[] = {&kOk, &kCancel, &kYes, &kNo, &kRetry, &kSkip, &kStop};

enum class ButtonImage { OkYes, CancelNo, LoneOk };

// A row of buttons, left to right, each bw wide and kButtonGap apart; the first starts at
// (W - count * bw - slack) / divisor.
struct ButtonSet {
    int count;
    int slack;
    int divisor;
    struct {
        const BoxButton *button;
        ButtonImage image;
    } slots[3];
};
constexpr int kButtonGap = 10;
constexpr ButtonSet kOkAlone = {1, 0, 2, {{&kOk, ButtonImage::LoneOk}}};
constexpr ButtonSet kOkCancel = {2, 10, 2, {{&kOk, ButtonImage::OkYes}, {&kCancel, ButtonImage::CancelNo}}};
constexpr ButtonSet kYesNoCancel = {3, 10, 3, {{&kYes, ButtonImage::OkYes}, {&kNo, ButtonImage::LoneOk},
                                               {&kCancel, ButtonImage::CancelNo}}};
constexpr ButtonSet kYesNo = {2, 10, 2, {{&kYes, ButtonImage::OkYes}, {&kNo, ButtonImage::CancelNo}}};
// A file that cannot be placed: Retry first (Return is safe), then Skip and Stop, centred.
constexpr ButtonSet kRetrySkipStop = {3, 2 * kButtonGap, 2, {{&kRetry, ButtonImage::OkYes}, {&kSkip, ButtonImage::LoneOk},
                                                             {&kStop, ButtonImage::CancelNo}}};

const ButtonSet &ButtonSetFor(UINT style)
{
    switch (style & 0x0F) {
    case MB_OKCANCEL: return kOkCancel;
    case MB_YESNOCANCEL: return kYesNoCancel;
    case MB_YESNO: return kYesNo;
    case MB_ABORTRETRYIGNORE: return kRetrySkipStop;
    default: return kOkAlone;
    }
}

// The system icon for the style's icon bits; information for every value not listed.
LPCWSTR IconFor(UINT style)
{
    switch (style & 0xF0) {
    case MB_ICONWARNING: return IDI_WARNING;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONERROR: return IDI_ERROR;
    default: return IDI_INFORMATION;
    }
}

int ImageIdFor(ButtonImage image)
{
    switch (image) {
    case ButtonImage::OkYes: return MessageBoxSkin.okYesImage;
    case ButtonImage::CancelNo: return MessageBoxSkin.cancelNoImage;
    default: return MessageBoxSkin.loneOkImage;
    }
}

// The work area of the screen the box appears on (its owner's, else its own).
RECT WorkAreaFor(HWND box)
{
    HWND owner = ::GetWindow(box, GW_OWNER);
    MONITORINFO info = {sizeof(info)};
    ::GetMonitorInfoW(::MonitorFromWindow(owner ? owner : box, MONITOR_DEFAULTTONEAREST), &info);
    return info.rcWork;
}

} // namespace

CMessageBoxWnd::~CMessageBoxWnd()
{
    if (m_icon)
        DestroyIcon(m_icon);
}

void CMessageBoxWnd::Prepare(const wchar_t *text, HWND owner, UINT style)
{
    m_owner = owner ? owner : GetActiveWindow();
    m_caption.clear();
    m_message = text ? text : L"";
    m_style = style;
    // The window under the box keeps its active look while the box is up.
    if (m_owner)
        ::SendMessageW(m_owner, WM_NCACTIVATE, TRUE, 0);
}

LRESULT CMessageBoxWnd::OnNcHitTest(WPARAM, LPARAM lParam, bool &handled)
{
    // The top 30 rows drag the box, except over the close button.
    return HitTestDragBand(lParam, handled, MessageBoxSkin.closeWidth, 30);
}

SIZE CMessageBoxWnd::RegisterIcon()
{
    // The standard icons by their identifiers: user32.dll's icon indexes differ between
    // Windows and Wine (error and warning swap places), the identifiers do not.
    // The icon is loaded at the pixel size of the window's scale and laid out in design units.
    // A system icon is handed out shared; the box keeps a copy of its own.
    const int pixels = m_pm->Scale(kIconDesignSize);
    HICON shared = static_cast<HICON>(LoadImageW(nullptr, IconFor(m_style), IMAGE_ICON, pixels, pixels, LR_SHARED));
    m_icon = CopyIcon(shared ? shared : LoadIconW(nullptr, IconFor(m_style)));
    SIZE size = {};
    HBITMAP image = IconToImage(m_icon, size);
    if (!image)
        return {};
    // The image table owns the bitmap from here on.
    m_pm->AddImage(kIconImageName, image, size.cx, size.cy, true);
    const RECT design = m_pm->UnscaleRect({0, 0, size.cx, size.cy});
    return SIZE{design.right, design.bottom};
}

void CMessageBoxWnd::InitialiseDialog()
{
    const MessageBoxSkinSettings &skin = MessageBoxSkin;
    m_pRoot->SetBkImage(NumberText(skin.backgroundImage));
    SetBackgroundCorners(this, 3, 50, 3, 3);

    // Measured by the rules the message label draws with (its font, style 0: lines break only
    // where the markup breaks them), so the label is as large as its text.
    const RECT measured = MeasureTextIn(m_pm.get(), RECT{0, 0, 0, 0}, m_message, m_pm->GetDefaultFont(),
                                        kMessageStyle, true);
    const int mw = measured.right - measured.left;
    const int mh = measured.bottom - measured.top;

    const SIZE iconSize = RegisterIcon();
    const int iw = iconSize.cx, ih = iconSize.cy;
    const int bw = skin.buttonWidth, bh = skin.buttonHeight;
    const ButtonSet &buttons = ButtonSetFor(m_style);
    int width = std::max(mw + iw + 60, 2 * bw + 60);
    if (&buttons == &kRetrySkipStop)
        width = std::max(mw + iw + 60, 3 * bw + 2 * kButtonGap + 60);
    else if (buttons.count == 3)
        width += 55;
    int height = std::max(ih + bh + 90, mh + bh + 90);
    // A long text (many or long file names) must not push the buttons off the screen; the
    // work area is in pixels, the box's layout in design units.
    const RECT work = WorkAreaFor(m_hWnd);
    const int dpi = static_cast<int>(m_pm->GetDpi());
    width = std::min<int>(width, (work.right - work.left) * USER_DEFAULT_SCREEN_DPI / dpi);
    height = std::min<int>(height, (work.bottom - work.top) * USER_DEFAULT_SCREEN_DPI / dpi);
    SetDesignSize(width, height);
    CenterWindow();

    if (skin.logoImage != 0) {
        if (CLabelUI *logo = AddLabel(this, 0, {8, 8, 100, 40}, nullptr)) {
            const std::wstring name = NumberText(skin.logoImage);
            logo->SetBkImage(name);
            if (const TImageInfo *image = m_pm->GetImageEx(name, L"PNG")) {
                logo->SetFixedWidth(image->nX);
                logo->SetFixedHeight(image->nY);
            }
        }
    }

    const int closeRight = width - skin.closeRightMargin;
    const RECT closeRect = {closeRight - skin.closeWidth - 2, skin.closeTopMargin, closeRight,
                            skin.closeTopMargin + skin.closeHeight};
    if (CButtonUI *close = AddButton(this, kCloseId, closeRect, nullptr)) {
        close->SetStateImages(NumberText(skin.closeImage));
        UseAsCloseButton(this, close); // Escape answers IDCANCEL, never Yes
    }

    if (iw > 0)
        if (CLabelUI *label = AddLabel(this, kIconId, {20, 50, 20 + iw, 50 + ih}, nullptr))
            label->SetBkImage(kIconImageName);

    const int messageBottom = std::min(mh + 57, height - bh - 25); // above the buttons
    if (CLabelUI *message = AddLabel(this, kMessageId, {iw + 40, 55, width - 20, messageBottom},
                                     m_message.c_str())) {
        message->SetTextColor(skin.messageTextColor);
        message->SetTextStyle(kMessageStyle);
        message->SetShowHtml(true);
        UseAsTitle(this, message, true);
    }

    AddButtons(width, height);
}

void CMessageBoxWnd::AddButtons(int width, int height)
{
    const MessageBoxSkinSettings &skin = MessageBoxSkin;
    const int bw = skin.buttonWidth, bh = skin.buttonHeight;
    const ButtonSet &set = ButtonSetFor(m_style);
    const int top = height - bh - 20;
    const int first = (width - set.count * bw - set.slack) / set.divisor;
    for (int i = 0; i < set.count; ++i) {
        const BoxButton &spec = *set.slots[i].button;
        const int left = first + i * (bw + kButtonGap);
        CButtonUI *button = AddButton(this, spec.id, {left, top, left + bw, top + bh}, spec.text);
        if (!button)
            continue; // the other buttons are still made
        button->SetName(spec.name);
        button->SetStateImages(NumberText(ImageIdFor(set.slots[i].image)));
        button->SetTextColor(skin.buttonTextColors[0]);
        button->SetFocusedTextColor(skin.buttonTextColors[0]);
        button->SetHotTextColor(skin.buttonTextColors[1]);
        button->SetPushedTextColor(skin.buttonTextColors[2]);
        button->SetDisabledTextColor(skin.buttonTextColors[3]);
        if (!m_pm->GetFocus()) { // Return presses the first button (OK or Yes)
            UseAsDefaultButton(this, button);
            FocusControl(this, button);
        }
    }
}

void CMessageBoxWnd::Notify(TNotifyUI &msg)
{
    if (msg.sType != L"click" || !msg.pSender)
        return;
    const int id = msg.pSender->GetId();
    if (id == kCloseId) {
        m_result = IDCANCEL;
        Close(1);
        return;
    }
    for (const BoxButton *button : kAllButtons) {
        if (button->id == id) {
            m_result = button->result;
            Close(1);
            return;
        }
    }
}
