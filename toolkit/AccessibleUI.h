// What assistive technology (screen readers, through MSAA) sees of a toolkit window: the window's
// client is an IAccessible whose children are the visible controls in Tab order, each with a
// role, a plain name, a state, a location and a default action; the toolkit raises the events
// Windows' own controls raise.
#pragma once
#include <string>
#include <windows.h>

namespace NorqUI {

class CControlUI;
class CPaintManagerUI;

// One element as assistive technology is told about it. A control shows one element, or none
// (a picture, an empty label); a text with links shows itself and then each link.
struct TAccessibleInfo {
    DWORD role = 0;      // ROLE_SYSTEM_*
    std::wstring name;   // plain words, never markup
    std::wstring value;
    std::wstring action; // the default action's name; empty: none
    DWORD state = 0;     // STATE_SYSTEM_*
    RECT rect = {};      // client design units
};

// How many elements a control shows, and each one (part 0 is the control itself).
int AccessibleParts(const CPaintManagerUI &pm, CControlUI *control);
bool DescribeAccessible(const CPaintManagerUI &pm, CControlUI *control, int part, TAccessibleInfo &info);

// WM_GETOBJECT: for OBJID_CLIENT a fresh object of the window's client, through
// LresultFromObject; 0 for any other object (the system answers those). With a list (a combo
// box of the window), the object of its open drop-down window: a LIST of its items.
LRESULT AnswerGetObject(CPaintManagerUI &pm, WPARAM wParam, LPARAM lParam, CControlUI *list = nullptr);
// The window is going away: every object handed out answers CO_E_OBJNOTCONNECTED from here on.
void DisconnectAccessible(CPaintManagerUI &pm);
// The private message a default action is posted with: objects never run a click (which may
// open a modal question) inside the assistive technology's call.
UINT AccessibleActionMessage();
// The message a call of an object from another thread is run on the window's thread with.
UINT AccessibleCallMessage();
LRESULT RunAccessibleCall(CPaintManagerUI &pm, LPARAM lParam);
void RunAccessibleAction(CPaintManagerUI &pm, WPARAM wParam, LPARAM lParam);
// Raises an event (EVENT_OBJECT_*) for a control's element, numbered as get_accChild numbers
// it; a control that shows no element raises nothing. Null control: the window's client.
void RaiseAccessibleEvent(CPaintManagerUI &pm, DWORD event, CControlUI *control, int part = 0);
// EVENT_OBJECT_FOCUS for the element with the keyboard focus (a text's focused link).
void RaiseFocusEvent(CPaintManagerUI &pm);
// An event for an item of an open list, raised from its drop-down window as Windows' own combo
// boxes raise it, so that a screen reader reads the item the keys move to.
void RaiseListItemEvent(CPaintManagerUI &pm, HWND popup, DWORD event, int item);

} // namespace NorqUI
