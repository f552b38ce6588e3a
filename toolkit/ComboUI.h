// A drop-down list: shows the selected item, opens its items in a list below itself.
#pragma once
#include <vector>
#include "toolkit/ListLabelElementUI.h"

namespace NorqUI {

class CComboDropDown;

class CComboUI : public CControlUI {
public:
    CComboUI();
    ~CComboUI() override; // deletes the items
    std::wstring GetClass() const override { return L"Combo"; }

    // The combo owns pItem from here on.
    bool Add(CListLabelElementUI *pItem);
    void RemoveAll();
    int GetCount() const { return static_cast<int>(m_items.size()); }
    CListLabelElementUI *GetItemAt(int index) const;

    int GetCurSel() const { return m_nCurSel; }
    // Selects an item (-1: none) and sends "itemselect"; takeFocus also focuses the list.
    bool SelectItem(int index, bool bTakeFocus = false);

    // The same four-column state strip as a button's.
    void SetStateImages(std::wstring_view imageName);
    void SetStateImageModifier(std::wstring_view modifier) { m_sStateModifier = modifier; Invalidate(); }
    void SetTextPadding(const RECT &rc) { m_rcTextPadding = rc; Invalidate(); }
    void SetTextColor(DWORD color) { m_dwTextColor = color; Invalidate(); }
    void SetDisabledTextColor(DWORD color) { m_dwDisabledTextColor = color; Invalidate(); }
    void SetFont(std::wstring_view fontName) { m_sFont = fontName; Invalidate(); }
    void SetItemHeight(int cy) { m_cyItem = cy; }
    int GetItemHeight() const { return m_cyItem; }

    bool IsDropped() const { return m_pDropDown != nullptr; }
    // The item highlighted in the open list (what Return would choose); moving it is drawn and
    // told to assistive technology.
    int GetHotItem() const { return m_nHotItem; }
    void SetHotItem(int item);
    // An open list takes Escape (it closes) and Return (it chooses) before the window does.
    bool WantsKey(UINT virtualKey) const override
    {
        return (virtualKey == VK_ESCAPE || virtualKey == VK_RETURN) && IsDropped();
    }
    void ShowDropDown(bool bShow);
    HWND GetDropDownWindow() const;

    bool IsFocusable() const override { return true; }
    void SetVisible(bool bVisible = true) override;
    void SetEnabled(bool bEnable = true) override;
    void SetManager(CPaintManagerUI *pManager, CControlUI *pParent) override;
    void DoEvent(TEventUI &event) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintText(HDC hDC) override;

private:
    friend class CComboDropDown;
    HFONT ResolveFont() const;
    [[gnu::cold]] void PaintPlainField(HDC hDC);
    void OnDropDownClosed(int chosen);

    std::vector<CListLabelElementUI *> m_items;
    int m_nCurSel = -1;
    int m_nHotItem = -1; // highlighted row while dropped
    std::wstring m_sImages[4];
    std::wstring m_sStateModifier;
    RECT m_rcTextPadding = {};
    DWORD m_dwTextColor = 0, m_dwDisabledTextColor = 0;
    std::wstring m_sFont;
    int m_cyItem = 24;
    bool m_bHot = false;
    bool m_bPushed = false;
    CComboDropDown *m_pDropDown = nullptr;
};

} // namespace NorqUI
