// A window-message filter a paint manager may consult before its own handling.
#pragma once
#include <windows.h>

namespace NorqUI {

class IMessageFilterUI {
public:
    virtual LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool &bHandled) = 0;
};

} // namespace NorqUI
