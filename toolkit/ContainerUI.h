// A control that owns and places child controls.
#pragma once
#include <vector>
#include "toolkit/ControlUI.h"

namespace NorqUI {

class CContainerUI : public CControlUI {
public:
    ~CContainerUI() override; // deletes the children
    std::wstring GetClass() const override { return L"Container"; }

    // The container owns pControl from here on; later children lie above earlier ones.
    bool Add(CControlUI *pControl);
    bool Remove(CControlUI *pControl); // deletes it
    void RemoveAll();
    int GetCount() const { return static_cast<int>(m_items.size()); }
    CControlUI *GetItemAt(int index) const;

    void SetManager(CPaintManagerUI *pManager, CControlUI *pParent) override;
    CControlUI *FindControl(const FindControlProc &proc, UINT flags) override;
    void SetPos(const RECT &rc) override;
    void SetVisible(bool bVisible = true) override;
    void DoPaint(HDC hDC, const RECT &rcPaint) override;

protected:
    std::vector<CControlUI *> m_items;
};

} // namespace NorqUI
