#include "toolkit/AccessibleUI.h"

#include <algorithm>
#include <new>
#include <vector>
#include <oleacc.h>

#include "text/Formatted.h"
#include "text/LanguageTable.h"
#include "toolkit/ButtonUI.h"
#include "toolkit/ComboUI.h"
#include "toolkit/PaintManagerUI.h"
#include "toolkit/ProgressUI.h"
#include "toolkit/RichEditUI.h"
#include "toolkit/TextUI.h"

namespace NorqUI {

// Shared by the window and every object handed out for it; the window clears pm when it goes.
struct TAccessibleLink {
    LONG refs = 1;
    CPaintManagerUI *pm = nullptr;
    void AddRef() { ::InterlockedIncrement(&refs); }
    void Release()
    {
        if (::InterlockedDecrement(&refs) == 0)
            delete this;
    }
};

// A call handed to the window's thread.
struct TAccessibleCall {
    HRESULT (*run)(const void *body);
    const void *body;
    HRESULT result = CO_E_OBJNOTCONNECTED;
};

namespace {

constexpr UINT kCallTimeout = 5000; // ms a client waits for a window's thread at most
constexpr LPARAM kTakeFocus = 0x10000; // with a part: focus the control instead of its action

// The words a control shows: markup, where the control draws its text as markup, removed; a
// control that draws more than its words (a moving indicator) is read as it asks.
std::wstring PlainText(const CControlUI *control, std::vector<std::wstring> *links = nullptr)
{
    if (!control->GetReadAs().empty())
        return MarkupPlainText(LookupText(control->GetReadAs()), links);
    const std::wstring shown = LookupText(control->GetText());
    auto *label = dynamic_cast<const CLabelUI *>(control);
    return label && label->IsShowHtml() ? MarkupPlainText(shown, links) : shown;
}

// What names the window: its headline (a control's words or a text no control draws), else
// its title.
std::wstring WindowName(const CPaintManagerUI &pm)
{
    if (CControlUI *headline = pm.GetHeadlineControl())
        return PlainText(headline);
    if (!pm.GetHeadlineText().empty())
        return MarkupPlainText(LookupText(pm.GetHeadlineText()));
    CControlUI *title = pm.GetTitleControl();
    return title ? PlainText(title) : std::wstring();
}

// The element of a control's part, in the order the children are numbered.
struct Element {
    CControlUI *control;
    int part;
};

// Where a control stands in reading order: the window's title, then the texts, then the other
// controls, then the push buttons.
int ReadingRank(const CPaintManagerUI &pm, CControlUI *control)
{
    if (control == pm.GetTitleControl())
        return 0;
    const std::wstring kind = control->GetClass();
    if (kind == L"Label" || kind == L"Text")
        return 1;
    if (kind == L"Button" && !static_cast<CButtonUI *>(control)->IsCheckBox())
        return 3;
    return 2;
}

// The window's elements in reading order: visible, uncovered controls by their rank, then by
// Tab order (the close button, reached last, ends the buttons), then tree order; each with its
// parts. A text that names a check box is read once, as the box's name: only its links stay.
std::vector<Element> Elements(const CPaintManagerUI &pm)
{
    std::vector<Element> out;
    CControlUI *root = pm.GetRoot();
    if (!root)
        return out;
    struct Ranked {
        CControlUI *control;
        int rank;
    };
    std::vector<Ranked> controls;
    std::vector<const CControlUI *> captions;
    root->FindControl(
        [&](CControlUI *c) {
            if (c != root && c->IsVisibleInTree() && pm.IsReachable(c))
                controls.push_back({c, ReadingRank(pm, c)});
            return false;
        },
        UIFIND_VISIBLE);
    for (Ranked &r : controls) {
        auto *box = dynamic_cast<CButtonUI *>(r.control);
        if (box && box->IsCheckBox() && box->GetCaption())
            captions.push_back(box->GetCaption());
    }
    for (Ranked &r : controls)
        if (std::find(captions.begin(), captions.end(), r.control) != captions.end())
            r.rank = 2; // its links follow the box
    std::stable_sort(controls.begin(), controls.end(), [](const Ranked &a, const Ranked &b) {
        return a.rank != b.rank ? a.rank < b.rank : a.control->GetTabOrder() < b.control->GetTabOrder();
    });
    for (const Ranked &r : controls) {
        const bool caption = std::find(captions.begin(), captions.end(), r.control) != captions.end();
        for (int part = caption ? 1 : 0, n = AccessibleParts(pm, r.control); part < n; ++part)
            out.push_back({r.control, part});
    }
    return out;
}

// 1-based child id of an element; 0 when the window does not show it.
LONG ChildIdOf(const std::vector<Element> &elements, const CControlUI *control, int part)
{
    for (size_t i = 0; i < elements.size(); ++i)
        if (elements[i].control == control && elements[i].part == part)
            return static_cast<LONG>(i + 1);
    return 0;
}

// The part of a focused control that has the focus: a text's focused link.
int FocusedPart(CControlUI *control)
{
    return control->GetClass() == L"Text" ? 1 + static_cast<CTextUI *>(control)->GetFocusedLink() : 0;
}

DWORD WINAPI KeepApartment(void *ready)
{
    const HRESULT hr = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    ::SetEvent(static_cast<HANDLE>(ready));
    if (SUCCEEDED(hr))
        ::Sleep(INFINITE); // ends with the process
    return 0;
}

// The process's multi-threaded apartment, kept by a thread of its own for the rest of the run.
bool KeepMultiThreadedApartment()
{
    static const bool kept = [] {
        HANDLE ready = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (!ready)
            return false;
        HANDLE thread = ::CreateThread(nullptr, 0, KeepApartment, ready, 0, nullptr);
        const bool ok = thread && ::WaitForSingleObject(ready, 5000) == WAIT_OBJECT_0;
        if (thread)
            ::CloseHandle(thread);
        ::CloseHandle(ready);
        return ok;
    }();
    return kept;
}

struct TMarshalRequest {
    WPARAM wParam;
    IAccessible *object;
    LRESULT result;
};

DWORD WINAPI MarshalInApartment(void *param)
{
    auto *request = static_cast<TMarshalRequest *>(param);
    if (SUCCEEDED(::CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {
        request->result = ::LresultFromObject(__uuidof(IAccessible), request->wParam, request->object);
        ::CoUninitialize(); // the apartment lives on in the keeping thread
    }
    return 0;
}

// Every object is handed out from the multi-threaded apartment, never from the window thread's
// own: a client's calls (its Release too) then never wait for a thread that pumps no more
// messages (the install worker after its question), and each call finds its way to the
// window's thread by itself (OnWindowThread). LresultFromObject marshals in the apartment of
// the thread that calls it: a short thread of the multi-threaded one.
LRESULT MarshalFromMultiThreadedApartment(WPARAM wParam, IAccessible *object)
{
    TMarshalRequest request = {wParam, object, 0};
    if (!KeepMultiThreadedApartment())
        return 0;
    HANDLE thread = ::CreateThread(nullptr, 0, MarshalInApartment, &request, 0, nullptr);
    if (!thread)
        return 0;
    ::WaitForSingleObject(thread, INFINITE);
    ::CloseHandle(thread);
    return request.result;
}

BSTR ToBstr(const std::wstring &s) { return ::SysAllocStringLen(s.data(), static_cast<UINT>(s.size())); }

// The object of a window's client, or of a list (a combo) inside it whose items are its
// children. Lives on the window's thread; every call checks that the window is still there.
class CAccessibleObject final : public IAccessible {
public:
    // popup: the list as its open drop-down shows it (a LIST), rather than the combo box.
    CAccessibleObject(TAccessibleLink *link, HWND hwnd, CControlUI *list, bool popup = false)
        : m_link(link), m_hwnd(hwnd), m_thread(::GetWindowThreadProcessId(hwnd, nullptr)), m_list(list),
          m_popup(popup)
    {
        link->AddRef();
    }

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void **ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == __uuidof(IAccessible)) {
            *ppv = static_cast<IAccessible *>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&m_refs)); }
    STDMETHODIMP_(ULONG) Release() override
    {
        const LONG refs = ::InterlockedDecrement(&m_refs);
        if (refs == 0) {
            m_link->Release();
            delete this;
        }
        return static_cast<ULONG>(refs);
    }

    // IDispatch: clients use the IAccessible methods directly.
    STDMETHODIMP GetTypeInfoCount(UINT *count) override
    {
        if (count)
            *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo **) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR *, UINT, LCID, DISPID *) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS *, VARIANT *, EXCEPINFO *, UINT *) override
    {
        return E_NOTIMPL;
    }

    // IAccessible
    STDMETHODIMP get_accParent(IDispatch **parent) override
    {
        return OnWindowThread([&]() -> HRESULT {
            if (!parent)
                return E_POINTER;
            *parent = nullptr;
            CPaintManagerUI *pm = Manager();
            if (!pm)
                return CO_E_OBJNOTCONNECTED;
            if (m_list) {
                *parent = new (std::nothrow) CAccessibleObject(m_link, m_hwnd, nullptr);
                return *parent ? S_OK : E_OUTOFMEMORY;
            }
            return ::AccessibleObjectFromWindow(pm->GetPaintWindow(), static_cast<DWORD>(OBJID_WINDOW), IID_IDispatch,
                                                reinterpret_cast<void **>(parent));
        });
    }
    STDMETHODIMP get_accChildCount(long *count) override
    {
        return OnWindowThread([&]() -> HRESULT {
            if (!count)
                return E_POINTER;
            CPaintManagerUI *pm = Manager();
            if (!pm)
                return CO_E_OBJNOTCONNECTED;
            *count = m_list ? static_cast<CComboUI *>(m_list)->GetCount() : static_cast<long>(Elements(*pm).size());
            return S_OK;
        });
    }
    STDMETHODIMP get_accChild(VARIANT child, IDispatch **dispatch) override
    {
        return OnWindowThread([&]() -> HRESULT {
            if (!dispatch)
                return E_POINTER;
            *dispatch = nullptr;
            CPaintManagerUI *pm = Manager();
            if (!pm)
                return CO_E_OBJNOTCONNECTED;
            if (child.vt != VT_I4 || child.lVal <= 0)
                return E_INVALIDARG;
            if (m_list)
                return child.lVal <= static_cast<CComboUI *>(m_list)->GetCount() ? S_FALSE : E_INVALIDARG;
            const std::vector<Element> elements = Elements(*pm);
            if (child.lVal > static_cast<long>(elements.size()))
                return E_INVALIDARG;
            // A list is an object of its own, so that its items can be its children.
            CControlUI *control = elements[child.lVal - 1].control;
            if (control->GetClass() != L"Combo")
                return S_FALSE;
            *dispatch = new (std::nothrow) CAccessibleObject(m_link, m_hwnd, control);
            return *dispatch ? S_OK : E_OUTOFMEMORY;
        });
    }
    STDMETHODIMP get_accName(VARIANT child, BSTR *out) override { return OnWindowThread([&]() -> HRESULT { return Text(child, out, &TAccessibleInfo::name); }); }
    STDMETHODIMP get_accValue(VARIANT child, BSTR *out) override { return OnWindowThread([&]() -> HRESULT { return Text(child, out, &TAccessibleInfo::value); }); }
    STDMETHODIMP get_accDescription(VARIANT child, BSTR *out) override { return OnWindowThread([&]() -> HRESULT { return NoText(child, out); }); }
    STDMETHODIMP get_accHelp(VARIANT child, BSTR *out) override { return OnWindowThread([&]() -> HRESULT { return NoText(child, out); }); }
    STDMETHODIMP get_accKeyboardShortcut(VARIANT child, BSTR *out) override { return OnWindowThread([&]() -> HRESULT { return NoText(child, out); }); }
    STDMETHODIMP get_accDefaultAction(VARIANT child, BSTR *out) override
    {
        return OnWindowThread([&]() -> HRESULT {
            return Text(child, out, &TAccessibleInfo::action);
        });
    }
    STDMETHODIMP get_accRole(VARIANT child, VARIANT *role) override
    {
        return OnWindowThread([&]() -> HRESULT {
            if (!role)
                return E_POINTER;
            ::VariantInit(role);
            TAccessibleInfo info;
            HRESULT hr = Describe(child, info);
            if (hr == S_OK) {
                role->vt = VT_I4;
                role->lVal = static_cast<LONG>(info.role);
            }
            return hr;
        });
    }
    STDMETHODIMP get_accState(VARIANT child, VARIANT *state) override
    {
        return OnWindowThread([&]() -> HRESULT {
            if (!state)
                return E_POINTER;
            ::VariantInit(state);
            TAccessibleInfo info;
            HRESULT hr = Describe(child, info);
            if (hr == S_OK) {
                state->vt = VT_I4;
                state->lVal = static_cast<LONG>(info.state);
            }
            return hr;
        });
    }
    STDMETHODIMP get_accHelpTopic(BSTR *file, VARIANT, long *topic) override
    {
        return OnWindowThread([&]() -> HRESULT {
            if (file)
                *file = nullptr;
            if (topic)
                *topic = -1;
            return Manager() ? S_FALSE : CO_E_OBJNOTCONNECTED;
        });
    }
    STDMETHODIMP get_accFocus(VARIANT *focus) override
    {
        return OnWindowThread([&]() -> HRESULT {
            if (!focus)
                return E_POINTER;
            ::VariantInit(focus);
            CPaintManagerUI *pm = Manager();
            if (!pm)
                return CO_E_OBJNOTCONNECTED;
            CControlUI *control = pm->GetFocus();
            if (m_list) {
                const int item = ShownItem();
                if (control != m_list || item < 0)
                    return S_FALSE;
                focus->vt = VT_I4;
                focus->lVal = item + 1;
                return S_OK;
            }
            const LONG id = control ? ChildIdOf(Elements(*pm), control, FocusedPart(control)) : 0;
            focus->vt = VT_I4;
            focus->lVal = id ? id : CHILDID_SELF;
            return S_OK;
        });
    }
    STDMETHODIMP get_accSelection(VARIANT *selection) override
    {
        return OnWindowThread([&]() -> HRESULT {
            if (!selection)
                return E_POINTER;
            ::VariantInit(selection);
            CPaintManagerUI *pm = Manager();
            if (!pm)
                return CO_E_OBJNOTCONNECTED;
            if (!m_list || ShownItem() < 0)
                return S_FALSE;
            selection->vt = VT_I4;
            selection->lVal = ShownItem() + 1;
            return S_OK;
        });
    }
    STDMETHODIMP accSelect(long flags, VARIANT child) override
    {
        return OnWindowThread([&]() -> HRESULT {
            Element element = {};
            HRESULT hr = Find(child, element);
            if (hr != S_OK)
                return hr;
            if (flags & SELFLAG_TAKESELECTION && m_list)
                return Post(m_list, 1 + child.lVal);
            if (flags & SELFLAG_TAKEFOCUS && element.control)
                return Post(element.control, element.part | kTakeFocus);
            return S_FALSE;
        });
    }
    STDMETHODIMP accLocation(long *x, long *y, long *cx, long *cy, VARIANT child) override
    {
        return OnWindowThread([&]() -> HRESULT {
            if (!x || !y || !cx || !cy)
                return E_POINTER;
            TAccessibleInfo info;
            HRESULT hr = Describe(child, info);
            if (hr != S_OK)
                return hr;
            CPaintManagerUI *pm = Manager();
            RECT rc = pm->ScaleRect(info.rect);
            ::MapWindowPoints(pm->GetPaintWindow(), nullptr, reinterpret_cast<POINT *>(&rc), 2);
            *x = rc.left;
            *y = rc.top;
            *cx = rc.right - rc.left;
            *cy = rc.bottom - rc.top;
            return S_OK;
        });
    }
    STDMETHODIMP accNavigate(long direction, VARIANT start, VARIANT *end) override
    {
        return OnWindowThread([&]() -> HRESULT {
            if (!end)
                return E_POINTER;
            ::VariantInit(end);
            CPaintManagerUI *pm = Manager();
            if (!pm)
                return CO_E_OBJNOTCONNECTED;
            const long count = m_list ? static_cast<CComboUI *>(m_list)->GetCount() : static_cast<long>(Elements(*pm).size());
            const long from = start.vt == VT_I4 ? start.lVal : CHILDID_SELF;
            long to = 0;
            switch (direction) {
            case NAVDIR_FIRSTCHILD: to = from == CHILDID_SELF && count > 0 ? 1 : 0; break;
            case NAVDIR_LASTCHILD: to = from == CHILDID_SELF ? count : 0; break;
            case NAVDIR_NEXT: case NAVDIR_DOWN: case NAVDIR_RIGHT: to = from > 0 && from < count ? from + 1 : 0; break;
            case NAVDIR_PREVIOUS: case NAVDIR_UP: case NAVDIR_LEFT: to = from > 1 && from <= count ? from - 1 : 0; break;
            default: return E_INVALIDARG;
            }
            if (to <= 0)
                return S_FALSE;
            end->vt = VT_I4;
            end->lVal = to;
            return S_OK;
        });
    }
    STDMETHODIMP accHitTest(long x, long y, VARIANT *child) override
    {
        return OnWindowThread([&]() -> HRESULT {
            if (!child)
                return E_POINTER;
            ::VariantInit(child);
            CPaintManagerUI *pm = Manager();
            if (!pm)
                return CO_E_OBJNOTCONNECTED;
            POINT pt = {x, y};
            HWND hwnd = pm->GetPaintWindow();
            RECT client = {};
            ::ScreenToClient(hwnd, &pt);
            ::GetClientRect(hwnd, &client);
            if (m_list || !::PtInRect(&client, pt))
                return S_FALSE;
            const POINT design = pm->UnscalePoint(pt);
            const std::vector<Element> elements = Elements(*pm);
            // The topmost element that holds the point: a link before the text around it.
            LONG found = CHILDID_SELF;
            for (size_t i = 0; i < elements.size(); ++i) {
                TAccessibleInfo info;
                if (DescribeAccessible(*pm, elements[i].control, elements[i].part, info) && ::PtInRect(&info.rect, design))
                    found = static_cast<LONG>(i + 1);
            }
            if (found != CHILDID_SELF && elements[found - 1].control->GetClass() == L"Combo") {
                child->vt = VT_DISPATCH;
                child->pdispVal = new (std::nothrow) CAccessibleObject(m_link, m_hwnd, elements[found - 1].control);
                return child->pdispVal ? S_OK : E_OUTOFMEMORY;
            }
            child->vt = VT_I4;
            child->lVal = found;
            return S_OK;
        });
    }
    STDMETHODIMP accDoDefaultAction(VARIANT child) override
    {
        return OnWindowThread([&]() -> HRESULT {
            Element element = {};
            HRESULT hr = Find(child, element);
            if (hr != S_OK)
                return hr;
            if (!element.control)
                return DISP_E_MEMBERNOTFOUND; // the window itself has no action
            return Post(element.control, element.part);
        });
    }
    STDMETHODIMP put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    CPaintManagerUI *Manager() const { return m_link->pm; }

    // The item a list shows as selected: the highlighted one while it is open, else the chosen.
    int ShownItem() const
    {
        auto *list = static_cast<CComboUI *>(m_list);
        return list->IsDropped() ? list->GetHotItem() : list->GetCurSel();
    }

    // Every call runs on the window's thread, which owns the controls. From a thread of the
    // multi-threaded apartment (a window whose thread had no COM) the window's thread is asked
    // with a sent message: a window that is gone, or does not answer, fails the call at once
    // instead of leaving the client waiting.
    template <class F> HRESULT OnWindowThread(const F &body) const
    {
        // Each body answers CO_E_OBJNOTCONNECTED itself, with its results emptied, once the
        // window is gone (which has cleared the link before its handle becomes invalid).
        if (m_thread == ::GetCurrentThreadId() || !::IsWindow(m_hwnd))
            return body();
        TAccessibleCall call{[](const void *f) { return (*static_cast<const F *>(f))(); }, &body};
        DWORD_PTR answered = 0;
        if (!::SendMessageTimeoutW(m_hwnd, AccessibleCallMessage(), 0, reinterpret_cast<LPARAM>(&call),
                                   SMTO_ABORTIFHUNG, kCallTimeout, &answered))
            return RPC_E_DISCONNECTED; // the window's thread does not answer
        return call.result;
    }

    // The element a child id names: for the client, null control; for a list, the list with
    // part 1 + the item's index.
    HRESULT Find(VARIANT child, Element &element) const
    {
        CPaintManagerUI *pm = Manager();
        if (!pm)
            return CO_E_OBJNOTCONNECTED;
        if (child.vt != VT_I4)
            return E_INVALIDARG;
        if (child.lVal == CHILDID_SELF) {
            element = {m_list, 0};
            return S_OK;
        }
        if (m_list) {
            if (child.lVal < 0 || child.lVal > static_cast<CComboUI *>(m_list)->GetCount())
                return E_INVALIDARG;
            element = {m_list, static_cast<int>(child.lVal)};
            return S_OK;
        }
        const std::vector<Element> elements = Elements(*pm);
        if (child.lVal < 0 || child.lVal > static_cast<long>(elements.size()))
            return E_INVALIDARG;
        element = elements[child.lVal - 1];
        return S_OK;
    }

    HRESULT Describe(VARIANT child, TAccessibleInfo &info) const
    {
        Element element = {};
        HRESULT hr = Find(child, element);
        if (hr != S_OK)
            return hr;
        CPaintManagerUI *pm = Manager();
        if (m_list && element.part > 0) {
            auto *list = static_cast<CComboUI *>(m_list);
            const int item = element.part - 1;
            info.role = ROLE_SYSTEM_LISTITEM;
            info.name = PlainText(list->GetItemAt(item));
            info.state = STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_FOCUSABLE;
            if (item == ShownItem())
                info.state |= STATE_SYSTEM_SELECTED | (pm->GetFocus() == list ? STATE_SYSTEM_FOCUSED : 0);
            info.action = L"Select";
            // Items lie under the list when it opens.
            const RECT &rc = list->GetPos();
            const int height = list->GetItemHeight();
            info.rect = {rc.left, rc.bottom + item * height, rc.right, rc.bottom + (item + 1) * height};
            if (!list->IsDropped())
                info.state |= STATE_SYSTEM_INVISIBLE;
            return S_OK;
        }
        if (m_popup) {
            // The open drop-down: a list named as its combo box, where its items lie.
            DescribeAccessible(*pm, m_list, 0, info);
            const RECT &rc = m_list->GetPos();
            const auto *list = static_cast<CComboUI *>(m_list);
            info.role = ROLE_SYSTEM_LIST;
            info.value.clear();
            info.action.clear();
            info.state &= STATE_SYSTEM_FOCUSED | STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_UNAVAILABLE;
            info.rect = {rc.left, rc.bottom, rc.right, rc.bottom + list->GetCount() * list->GetItemHeight()};
            return S_OK;
        }
        if (element.control)
            return DescribeAccessible(*pm, element.control, element.part, info) ? S_OK : E_INVALIDARG;
        // The window's client: named by the headline of what it shows, or its title.
        info.role = pm->IsMessageWindow() ? ROLE_SYSTEM_ALERT : ROLE_SYSTEM_CLIENT;
        info.name = WindowName(*pm);
        info.state = STATE_SYSTEM_FOCUSABLE;
        HWND hwnd = pm->GetPaintWindow();
        if (::GetFocus() == hwnd)
            info.state |= STATE_SYSTEM_FOCUSED;
        if (!::IsWindowEnabled(hwnd))
            info.state |= STATE_SYSTEM_UNAVAILABLE;
        info.rect = pm->GetClientDesignRect();
        return S_OK;
    }

    HRESULT Text(VARIANT child, BSTR *out, std::wstring TAccessibleInfo::*field) const
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        TAccessibleInfo info;
        HRESULT hr = Describe(child, info);
        if (hr != S_OK)
            return hr;
        if ((info.*field).empty())
            return S_FALSE;
        *out = ToBstr(info.*field);
        return *out ? S_OK : E_OUTOFMEMORY;
    }

    HRESULT NoText(VARIANT child, BSTR *out) const
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        Element element = {};
        HRESULT hr = Find(child, element);
        return hr == S_OK ? S_FALSE : hr;
    }

    HRESULT Post(CControlUI *control, LPARAM part) const
    {
        HWND hwnd = Manager()->GetPaintWindow();
        return ::PostMessageW(hwnd, AccessibleActionMessage(), reinterpret_cast<WPARAM>(control), part) ? S_OK
                                                                                                          : E_FAIL;
    }

    LONG m_refs = 1;
    TAccessibleLink *m_link; // shared, counted
    HWND m_hwnd;
    DWORD m_thread;
    CControlUI *m_list;      // null: the window's client
    bool m_popup;
};

} // namespace

int AccessibleParts(const CPaintManagerUI &pm, CControlUI *control)
{
    const std::wstring kind = control->GetClass();
    if (kind == L"Text") {
        std::vector<std::wstring> links;
        const std::wstring text = PlainText(control, &links);
        return text.empty() ? 0 : 1 + static_cast<int>(links.size());
    }
    if (kind == L"Label")
        return PlainText(control).empty() ? 0 : 1;
    if (kind == L"Button" || kind == L"Combo" || kind == L"Progress" || kind == L"RichEdit")
        return 1;
    (void)pm;
    return 0; // containers, pictures, list items (their list shows them)
}

bool DescribeAccessible(const CPaintManagerUI &pm, CControlUI *control, int part, TAccessibleInfo &info)
{
    const std::wstring kind = control->GetClass();
    info = {};
    info.rect = control->GetPos();
    if (control->IsFocusable())
        info.state |= STATE_SYSTEM_FOCUSABLE;
    if (pm.GetFocus() == control && part == 0 && kind != L"Text")
        info.state |= STATE_SYSTEM_FOCUSED;
    if (!control->IsEnabled())
        info.state |= STATE_SYSTEM_UNAVAILABLE;

    if (kind == L"Button") {
        auto *button = static_cast<CButtonUI *>(control);
        info.name = PlainText(button);
        if (button->IsCheckBox()) {
            // A box whose words another control draws is named by them.
            info.role = ROLE_SYSTEM_CHECKBUTTON;
            if (info.name.empty() && button->GetCaption())
                info.name = PlainText(button->GetCaption());
            if (button->GetCheck())
                info.state |= STATE_SYSTEM_CHECKED;
            info.action = button->GetCheck() ? L"Uncheck" : L"Check";
        } else {
            info.role = ROLE_SYSTEM_PUSHBUTTON;
            // A window's cancel button without words is the cross that closes it, named in the
            // window's language (the key "close"; the word itself where no table is loaded).
            if (info.name.empty() && pm.GetCancelControl() == button)
                info.name = LookupText(L"Close");
            if (pm.GetDefaultControl() == button)
                info.state |= STATE_SYSTEM_DEFAULT;
            info.action = L"Press";
        }
        return true;
    }
    if (kind == L"Text") {
        auto *text = static_cast<CTextUI *>(control);
        std::vector<std::wstring> links;
        const std::wstring plain = PlainText(text, &links);
        info.state &= ~STATE_SYSTEM_FOCUSABLE;
        if (part == 0) {
            info.role = ROLE_SYSTEM_STATICTEXT;
            info.name = plain;
            info.state |= STATE_SYSTEM_READONLY;
            if (text->IsClickNotify())
                info.action = L"Click";
            return true;
        }
        if (part > static_cast<int>(links.size()))
            return false;
        info.role = ROLE_SYSTEM_LINK;
        info.name = links[part - 1];
        info.state |= STATE_SYSTEM_LINKED | STATE_SYSTEM_FOCUSABLE;
        if (pm.GetFocus() == text && text->GetFocusedLink() == part - 1)
            info.state |= STATE_SYSTEM_FOCUSED;
        if (part - 1 < text->GetLinkCount()) // laid out: where the link is drawn
            info.rect = text->GetLinkRect(part - 1);
        info.action = L"Jump";
        return true;
    }
    if (kind == L"Label") {
        // A result the window announces is an alert, which screen readers say as it shows.
        const bool announced = control == pm.GetHeadlineControl() && pm.IsHeadlineAnnounced();
        info.role = announced ? ROLE_SYSTEM_ALERT : ROLE_SYSTEM_STATICTEXT;
        info.name = PlainText(control);
        info.state |= STATE_SYSTEM_READONLY;
        return true;
    }
    if (kind == L"Combo") {
        auto *list = static_cast<CComboUI *>(control);
        info.role = ROLE_SYSTEM_COMBOBOX;
        if (list->GetCurSel() >= 0)
            info.value = PlainText(list->GetItemAt(list->GetCurSel()));
        info.state |= list->IsDropped() ? STATE_SYSTEM_EXPANDED : STATE_SYSTEM_COLLAPSED;
        info.state |= STATE_SYSTEM_HASPOPUP;
        info.action = list->IsDropped() ? L"Close" : L"Open";
    } else if (kind == L"Progress") {
        auto *bar = static_cast<CProgressUI *>(control);
        info.role = ROLE_SYSTEM_PROGRESSBAR;
        const int range = std::max(bar->GetMaxValue() - bar->GetMinValue(), 1);
        const int percent = std::clamp((bar->GetValue() - bar->GetMinValue()) * 100 / range, 0, 100);
        info.value = NumberText(percent) + L"%";
        info.state |= STATE_SYSTEM_READONLY;
    } else if (kind == L"RichEdit") {
        info.role = ROLE_SYSTEM_TEXT;
        info.value = control->GetText();
    } else {
        return false;
    }
    // A control without words of its own is named by the text before it, as Windows names an
    // edit field by the static text before it.
    const std::vector<Element> elements = Elements(pm);
    const LONG id = ChildIdOf(elements, control, 0);
    for (LONG i = id - 1; i >= 1; --i) {
        TAccessibleInfo before;
        if (elements[i - 1].part == 0 && DescribeAccessible(pm, elements[i - 1].control, 0, before) &&
            before.role == ROLE_SYSTEM_STATICTEXT) {
            info.name = before.name;
            break;
        }
    }
    if (info.name.empty() && kind == L"Combo")
        info.name = info.value;
    return true;
}

LRESULT AnswerGetObject(CPaintManagerUI &pm, WPARAM wParam, LPARAM lParam, CControlUI *list)
{
    if (static_cast<LONG>(lParam) != static_cast<LONG>(OBJID_CLIENT) || !pm.GetPaintWindow())
        return 0;
    if (!pm.m_pAccessibleLink) {
        pm.m_pAccessibleLink = new (std::nothrow) TAccessibleLink;
        if (!pm.m_pAccessibleLink)
            return 0;
        pm.m_pAccessibleLink->pm = &pm;
    }
    auto *object = new (std::nothrow) CAccessibleObject(pm.m_pAccessibleLink, pm.GetPaintWindow(), list, list != nullptr);
    if (!object)
        return 0;
    const LRESULT result = MarshalFromMultiThreadedApartment(wParam, object);
    object->Release(); // the result holds its own reference
    return result > 0 ? result : 0;
}

void DisconnectAccessible(CPaintManagerUI &pm)
{
    if (!pm.m_pAccessibleLink)
        return;
    TAccessibleLink *link = pm.m_pAccessibleLink;
    pm.m_pAccessibleLink = nullptr;
    link->pm = nullptr;
    link->Release();
}

UINT AccessibleCallMessage()
{
    static const UINT message = ::RegisterWindowMessageW(L"NorqUI.AccessibleCall");
    return message;
}

LRESULT RunAccessibleCall(CPaintManagerUI &pm, LPARAM lParam)
{
    // A window that took over a destroyed one's handle finds the link cleared: the body answers
    // disconnected.
    (void)pm;
    auto *call = reinterpret_cast<TAccessibleCall *>(lParam);
    call->result = call->run(call->body);
    return 1;
}

UINT AccessibleActionMessage()
{
    static const UINT message = ::RegisterWindowMessageW(L"NorqUI.AccessibleAction");
    return message;
}

void RunAccessibleAction(CPaintManagerUI &pm, WPARAM wParam, LPARAM lParam)
{
    // The control may have gone, or left the page, since the action was posted.
    auto *control = reinterpret_cast<CControlUI *>(wParam);
    const std::vector<Element> elements = Elements(pm);
    if (!std::any_of(elements.begin(), elements.end(), [&](const Element &e) { return e.control == control; }))
        return;
    const int part = static_cast<int>(lParam & 0xFFFF);
    if (lParam & kTakeFocus) {
        pm.SetFocus(control);
        return;
    }
    if (!control->IsEnabled()) {
        CPaintManagerUI::Beep(); // as a disabled button answers a key
        return;
    }
    const std::wstring kind = control->GetClass();
    if (kind == L"Text") {
        auto *text = static_cast<CTextUI *>(control);
        if (part == 0) {
            if (text->IsClickNotify()) // only texts that report clicks have an action
                pm.SendNotify(text, L"label_click");
        } else
            text->ActivateLink(part - 1);
    } else if (kind == L"Combo") {
        auto *list = static_cast<CComboUI *>(control);
        if (part == 0)
            list->ShowDropDown(!list->IsDropped());
        else
            list->SelectItem(part - 1);
    } else if (kind == L"RichEdit") {
        pm.SetFocus(control);
    } else {
        control->Activate(); // what a click, Return or Space does
    }
}

void RaiseAccessibleEvent(CPaintManagerUI &pm, DWORD event, CControlUI *control, int part)
{
    HWND hwnd = pm.GetPaintWindow();
    // A window nobody sees yet, or an event no hook listens to, costs neither the walk over the
    // controls nor a call into the window system. (Wine answers every event as hooked.)
    if (!hwnd || !::IsWindowVisible(hwnd) || !::IsWinEventHookInstalled(event))
        return;
    LONG id = CHILDID_SELF;
    if (control) {
        id = ChildIdOf(Elements(pm), control, part);
        if (!id)
            return;
    }
    ::NotifyWinEvent(event, hwnd, OBJID_CLIENT, id);
}

} // namespace NorqUI

namespace NorqUI {

void RaiseListItemEvent(CPaintManagerUI &pm, HWND popup, DWORD event, int item)
{
    if (popup && item >= 0 && pm.GetPaintWindow() && ::IsWinEventHookInstalled(event))
        ::NotifyWinEvent(event, popup, OBJID_CLIENT, item + 1);
}

void RaiseFocusEvent(CPaintManagerUI &pm)
{
    if (CControlUI *control = pm.GetFocus())
        RaiseAccessibleEvent(pm, EVENT_OBJECT_FOCUS, control, FocusedPart(control));
}

} // namespace NorqUI
