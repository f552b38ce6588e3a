// Control notifications ("click", "link", "label_click", "itemselect", "setfocus") and their receivers.
#pragma once
#include <string>
#include <windows.h>

namespace NorqUI {

class CControlUI;

struct TNotifyUI {
    std::wstring sType;
    CControlUI *pSender = nullptr;
    DWORD dwTimestamp = 0;
    POINT ptMouse = {};
    WPARAM wParam = 0; // "link": the link index; "itemselect": the new selection
    LPARAM lParam = 0; // "itemselect": the previous selection
};

class INotifyUI {
public:
    virtual void Notify(TNotifyUI &msg) = 0;
};

} // namespace NorqUI
