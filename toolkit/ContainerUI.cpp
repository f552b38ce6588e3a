/*
 * Passes placement, manager, search and painting on to a list of owned children once the base
 * class has dealt with the container itself. Painting walks the list forwards and a top-first
 * search walks it backwards, so the child drawn last is found first.
 */
#include "toolkit/ContainerUI.h"
#include <algorithm>
#include "toolkit/PaintManagerUI.h"

namespace NorqUI {

CContainerUI::~CContainerUI() { RemoveAll(); }

bool CContainerUI::Add(CControlUI *pControl)
{
    if (!pControl)
        return false;
    m_items.push_back(pControl);
    pControl->SetManager(m_pManager, this);
    // A floating child placed before it had a parent was given no offset. Now it gets one: stored
    // at 10,10 in a container at 100,50, it moves to 110,60. A child that does not float keeps its
    // rectangle until the container's next SetPos.
    pControl->Relayout();
    return true;
}

bool CContainerUI::Remove(CControlUI *pControl)
{
    auto it = std::find(m_items.begin(), m_items.end(), pControl);
    if (it == m_items.end())
        return false;
    // Unlisted before the delete, so that nothing walking the children meets a half-destroyed
    // control. The parent pointer still stands, which Invalidate needs.
    m_items.erase(it);
    pControl->Invalidate();
    delete pControl;
    return true;
}

void CContainerUI::RemoveAll()
{
    // The member list is empty before the first delete, so a child's destructor that reaches back
    // here finds no dangling pointers.
    std::vector<CControlUI *> items;
    items.swap(m_items);
    for (CControlUI *item : items)
        delete item;
}

CControlUI *CContainerUI::GetItemAt(int index) const
{
    return index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)] : nullptr;
}

void CContainerUI::SetManager(CPaintManagerUI *pManager, CControlUI *pParent)
{
    CControlUI::SetManager(pManager, pParent);
    for (CControlUI *item : m_items)
        item->SetManager(pManager, this);
}

CControlUI *CContainerUI::FindControl(const FindControlProc &proc, UINT flags)
{
    // A hidden or disabled container rules out its whole subtree. Mouse-disabling is tested per
    // control in the base, so children of a mouse-disabled container can still be hit.
    if ((flags & UIFIND_VISIBLE) && !IsVisible())
        return nullptr;
    if ((flags & UIFIND_ENABLED) && !IsEnabled())
        return nullptr;
    if (flags & UIFIND_TOP_FIRST) {
        for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
            if (CControlUI *found = (*it)->FindControl(proc, flags))
                return found;
        return CControlUI::FindControl(proc, flags);
    }
    if (CControlUI *found = CControlUI::FindControl(proc, flags))
        return found;
    for (CControlUI *item : m_items)
        if (CControlUI *found = item->FindControl(proc, flags))
            return found;
    return nullptr;
}

void CContainerUI::SetPos(const RECT &rc)
{
    CControlUI::SetPos(rc);
    // Runs even if the container's own rectangle is unchanged, since children may have been added
    // since the last call.
    for (CControlUI *item : m_items) {
        if (item->IsFloat())
            item->Relayout();
        else
            item->SetPos(m_rcItem); // a child that does not float fills its container
    }
}

void CContainerUI::SetVisible(bool bVisible)
{
    CControlUI::SetVisible(bVisible);
}

void CContainerUI::DoPaint(HDC hDC, const RECT &rcPaint)
{
    RECT rcTemp;
    if (!::IntersectRect(&rcTemp, &rcPaint, &m_rcItem))
        return;
    CControlUI::DoPaint(hDC, rcPaint);
    for (CControlUI *item : m_items) {
        if (item->IsVisible())
            item->DoPaint(hDC, rcTemp);
    }
}

} // namespace NorqUI
