// Events the paint manager hands to a control's DoEvent.
#pragma once
#include <windows.h>

namespace NorqUI {

class CControlUI;

enum EventTypeUI {
    UIEVENT_MOUSEMOVE = 1,
    UIEVENT_MOUSELEAVE,
    UIEVENT_MOUSEENTER,
    UIEVENT_BUTTONDOWN,
    UIEVENT_BUTTONUP,
    UIEVENT_DBLCLICK,
    UIEVENT_SETCURSOR,
    UIEVENT_KEYDOWN,
    UIEVENT_CHAR,
    UIEVENT_SETFOCUS,
    UIEVENT_KILLFOCUS,
    UIEVENT_TIMER, // wParam: the control's own timer identifier
};

struct TEventUI {
    int Type = 0;
    CControlUI *pSender = nullptr;
    DWORD dwTimestamp = 0;
    POINT ptMouse = {};    // client coordinates
    wchar_t chKey = 0;     // virtual key (KEYDOWN) or character (CHAR)
    WORD wKeyState = 0;    // MK_* flags
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

} // namespace NorqUI
