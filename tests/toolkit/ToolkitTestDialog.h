// A skinned dialog whose content each test builds, shown without a modal loop so that the
// test can post real input messages and pump them.
#pragma once
#include <functional>
#include <string>
#include <vector>
#include "shell/ControlHelpers.h"
#include "shell/SkinDialog.h"

struct ReceivedNotify {
    std::wstring type;
    int senderId;
    WPARAM wParam;
};

class CToolkitTestDialog : public NorqUI::CSkinDialog {
public:
    CToolkitTestDialog(int width, int height, std::function<void(CToolkitTestDialog &)> build = {})
        : m_width(width), m_height(height), m_build(std::move(build)) {}

    LPCWSTR GetWindowClassName() const override { return L"NorqToolkitTest"; }
    UINT GetClassStyle() const override { return CS_DBLCLKS; }
    void InitialiseDialog() override
    {
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, m_width, m_height, SWP_NOZORDER | SWP_NOMOVE);
        CenterWindow();
        if (m_build)
            m_build(*this);
    }
    void Notify(NorqUI::TNotifyUI &msg) override
    {
        notifications.push_back({msg.sType, msg.pSender ? msg.pSender->GetId() : -1, msg.wParam});
        if (onNotify)
            onNotify(msg);
    }
    LRESULT OnGeneralMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool &handled) override
    {
        return onMessage ? onMessage(uMsg, wParam, lParam, handled) : 0;
    }

    // Creates and shows the window without a modal loop.
    HWND Open()
    {
        Create(nullptr, GetWindowClassName(), WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0, 0);
        Pump();
        return m_hWnd;
    }

    std::vector<ReceivedNotify> notifications;
    std::function<void(NorqUI::TNotifyUI &)> onNotify;
    std::function<LRESULT(UINT, WPARAM, LPARAM, bool &)> onMessage;

    static void Pump()
    {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!NorqUI::CPaintManagerUI::TranslateMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
        }
    }
    // Pumps for a while, for timer-driven behaviour.
    static void PumpFor(DWORD ms)
    {
        const DWORD start = ::GetTickCount();
        while (::GetTickCount() - start < ms) {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            Pump();
        }
    }
    void Click(POINT pt)
    {
        const LPARAM at = MAKELPARAM(pt.x, pt.y);
        ::PostMessageW(m_hWnd, WM_MOUSEMOVE, 0, at);
        ::PostMessageW(m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::PostMessageW(m_hWnd, WM_LBUTTONUP, 0, at);
        Pump();
    }
    void Key(WPARAM vk)
    {
        ::PostMessageW(::GetFocus() ? ::GetFocus() : m_hWnd, WM_KEYDOWN, vk, 1);
        Pump();
    }
    // Paints now and reads one pixel of the paint buffer (0x00RRGGBB).
    DWORD Pixel(int x, int y)
    {
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        return static_cast<DWORD>(BufferPixel(x, y));
    }
    DWORD BufferPixel(int x, int y)
    {
        DIBSECTION ds = {};
        ::GetObjectW(GetPaintManager()->GetPaintBuffer(), sizeof(ds), &ds);
        auto *bits = static_cast<const DWORD *>(ds.dsBm.bmBits);
        return bits[y * ds.dsBm.bmWidth + x] & 0x00FFFFFF;
    }

private:
    int m_width, m_height;
    std::function<void(CToolkitTestDialog &)> m_build;
};

// A 32-bit premultiplied bitmap filled by a pixel function (0xAARRGGBB, straight alpha).
HBITMAP MakeBitmap(int width, int height, const std::function<DWORD(int x, int y)> &pixel);
