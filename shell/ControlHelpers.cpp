/*
 * Creates child controls under a dialog's root container and gives controls their special roles
 * through the dialog's paint manager. The Add functions go through Place, which either hands the
 * control to the root or deletes it, so no half-placed control is left over. The Use functions and
 * FocusControl change nothing when the dialog or its paint manager is null.
 */
#include "shell/ControlHelpers.h"
#include <cwchar>
#include <new>

namespace NorqUI {
namespace {

// The shared steps, in order: add to the root, float, place, identify, give the text.
template <class T> T *Place(CSkinDialog *dialog, T *control, int id, const RECT &rect, const wchar_t *text)
{
    if (!control)
        return nullptr;
    CContainerUI *root = dialog ? dialog->GetRoot() : nullptr;
    if (!root) {
        // Place takes charge of the control on this path too, so a caller of AddControl must not
        // touch its own pointer again after a null return.
        delete control;
        return nullptr;
    }
    root->Add(control); // the tree owns the control from here on
    control->SetFloat(true);
    control->SetPos(rect);
    control->SetId(id);
    if (text)
        control->SetText(text); // a placed control keeps the text its maker gave it
    return control;
}

} // namespace

CButtonUI *AddButton(CSkinDialog *dialog, int id, const RECT &rect, const wchar_t *text)
{
    CButtonUI *button = Place(dialog, new (std::nothrow) CButtonUI, id, rect, text);
    if (button) {
        // Identifier 12 gives the name "Button:12"; a caller that wants another name sets it
        // afterwards, as the message box does.
        button->SetName(L"Button:" + NumberText(id));
    }
    return button;
}

CLabelUI *AddLabel(CSkinDialog *dialog, int id, const RECT &rect, const wchar_t *text)
{
    return Place(dialog, new (std::nothrow) CLabelUI, id, rect, text);
}

CRichEditUI *AddEdit(CSkinDialog *dialog, const RECT &rect)
{
    auto *edit = new (std::nothrow) CRichEditUI;
    // Needed here because the style is set before Place runs, and its own null check would come
    // too late.
    if (!edit)
        return nullptr;
    edit->SetTextHostStyle(ES_AUTOHSCROLL); // one line that scrolls sideways
    return Place(dialog, edit, kEditControlId, rect, nullptr);
}

CControlUI *AddControl(CSkinDialog *dialog, CControlUI *control, int id, const RECT &rect)
{
    return Place(dialog, control, id, rect, nullptr);
}

void UseAsCloseButton(CSkinDialog *dialog, CButtonUI *button)
{
    if (!dialog || !button || !dialog->GetPaintManager())
        return;
    constexpr int kAfterContent = 1;
    button->SetTabOrder(kAfterContent);
    dialog->GetPaintManager()->SetCancelControl(button);
}

void UseAsDefaultButton(CSkinDialog *dialog, CControlUI *button)
{
    // Only the dialog and its manager are checked: a null button is passed on, because null is a
    // valid choice here.
    if (dialog && dialog->GetPaintManager())
        dialog->GetPaintManager()->SetDefaultControl(button);
}

void UseAsTitle(CSkinDialog *dialog, CControlUI *title, bool isMessage)
{
    if (!dialog || !dialog->GetPaintManager())
        return;
    dialog->GetPaintManager()->SetTitleControl(title);
    dialog->GetPaintManager()->SetMessageWindow(isMessage);
}

void UseAsHeadline(CSkinDialog *dialog, CControlUI *control, const wchar_t *text, bool announce)
{
    if (dialog && dialog->GetPaintManager())
        dialog->GetPaintManager()->SetHeadline(control, text ? text : L"", announce);
}

void FocusControl(CSkinDialog *dialog, CControlUI *control)
{
    if (dialog && dialog->GetPaintManager())
        dialog->GetPaintManager()->SetFocus(control);
}

void SetBackgroundCorners(CSkinDialog *dialog, int left, int top, int right, int bottom)
{
    if (!dialog || !dialog->GetRoot())
        return;
    // Corners 3, 50, 3, 3 become the modifier "corner='3,50,3,3'".
    dialog->GetRoot()->SetBkImageModifier(Formatted(L"corner='%d,%d,%d,%d'", left, top, right, bottom));
}



} // namespace NorqUI
