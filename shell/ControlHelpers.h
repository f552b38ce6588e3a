// The one way dialogs create and place controls: floating children of the root container at
// fixed client rectangles, found again by identifier.
#pragma once
#include <string>
#include <windows.h>
#include "shell/SkinDialog.h"
#include "text/Formatted.h"  // NumberText

namespace NorqUI {

// Identifier of every path field made by AddEdit.
constexpr int kEditControlId = 1014;

// Each returns the control (owned by the dialog's control tree), or null when it could not be
// made; text may be null.
CButtonUI *AddButton(CSkinDialog *dialog, int id, const RECT &rect, const wchar_t *text);
CLabelUI *AddLabel(CSkinDialog *dialog, int id, const RECT &rect, const wchar_t *text);
CRichEditUI *AddEdit(CSkinDialog *dialog, const RECT &rect);
// Places a control the caller made; null in, null out. The tree owns the control from here on.
CControlUI *AddControl(CSkinDialog *dialog, CControlUI *control, int id, const RECT &rect);
template <class T> T *AddControl(CSkinDialog *dialog, T *control, int id, const RECT &rect)
{
    return static_cast<T *>(AddControl(dialog, static_cast<CControlUI *>(control), id, rect));
}

// A dialog's close button: Escape presses it while it is enabled, and Tab reaches it last,
// after the dialog's content. Null changes nothing.
void UseAsCloseButton(CSkinDialog *dialog, CButtonUI *button);
// What Return presses wherever the focused control does not take Return itself (a push
// button, an open list); null: Return goes to the focused control.
void UseAsDefaultButton(CSkinDialog *dialog, CControlUI *button);
// The text a sighted user reads as the window's title, which also names the window to
// assistive technology; a message window (a question, a notice) is announced when it opens.
void UseAsTitle(CSkinDialog *dialog, CControlUI *title, bool isMessage = false);
// What names the window's current content (a page) to assistive technology: the words of a
// control, or a text key where no control draws them; an announced one (a result) is said as
// soon as it shows.
void UseAsHeadline(CSkinDialog *dialog, CControlUI *control, const wchar_t *text, bool announce);
// Gives a control the keyboard focus (null: no control has it).
void FocusControl(CSkinDialog *dialog, CControlUI *control);

// The root background's nine-grid corners: modifier "corner='l,t,r,b'".
void SetBackgroundCorners(CSkinDialog *dialog, int left, int top, int right, int bottom);

} // namespace NorqUI
