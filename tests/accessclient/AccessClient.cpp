// A small MSAA client, as a screen reader is one: it runs in a process of its own and reads
// or drives another program's windows through oleacc only. The end-to-end scripts
// (tests/e2e/test_accessibility.py) run one command per process:
//
//   windows                   every visible top-level window: hwnd, class, size, root name
//   tree HWND                 the window's client and its children, one row each, items indented
//   do HWND ROLE NAME         the default action of the first element with that role and name
//   focus HWND                the element get_accFocus names
//   events HWND SECONDS       "ready", then the window's process's events for that long, each
//                             with the element it names and the event's time (ms) last
//   hold HWND SECONDS         "ready", then waits until the window is gone and calls the object
//   texts HWND                the window's text, then each child window's, one a line (a line
//                             break inside a text shows as "\n"): what a screen reader reads
//                             from a standard dialog, whose children MSAA leaves unnamed here
//
// A row: role, name, value, states, location (screen x,y,w,h), default action; tab-separated.
#include <windows.h>
#include <oleacc.h>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

const struct {
    LONG role;
    const wchar_t *name;
} kRoles[] = {
    {ROLE_SYSTEM_CLIENT, L"CLIENT"},       {ROLE_SYSTEM_ALERT, L"ALERT"},
    {ROLE_SYSTEM_DIALOG, L"DIALOG"},       {ROLE_SYSTEM_WINDOW, L"WINDOW"},
    {ROLE_SYSTEM_PUSHBUTTON, L"PUSHBUTTON"}, {ROLE_SYSTEM_CHECKBUTTON, L"CHECKBUTTON"},
    {ROLE_SYSTEM_LINK, L"LINK"},           {ROLE_SYSTEM_STATICTEXT, L"STATICTEXT"},
    {ROLE_SYSTEM_COMBOBOX, L"COMBOBOX"},   {ROLE_SYSTEM_LISTITEM, L"LISTITEM"},
    {ROLE_SYSTEM_TEXT, L"TEXT"},           {ROLE_SYSTEM_PROGRESSBAR, L"PROGRESSBAR"},
    {ROLE_SYSTEM_GRAPHIC, L"GRAPHIC"},     {ROLE_SYSTEM_LIST, L"LIST"},
};

const struct {
    LONG state;
    const wchar_t *name;
} kStates[] = {
    {STATE_SYSTEM_UNAVAILABLE, L"UNAVAILABLE"}, {STATE_SYSTEM_SELECTED, L"SELECTED"},
    {STATE_SYSTEM_FOCUSED, L"FOCUSED"},         {STATE_SYSTEM_CHECKED, L"CHECKED"},
    {STATE_SYSTEM_READONLY, L"READONLY"},       {STATE_SYSTEM_DEFAULT, L"DEFAULT"},
    {STATE_SYSTEM_EXPANDED, L"EXPANDED"},       {STATE_SYSTEM_COLLAPSED, L"COLLAPSED"},
    {STATE_SYSTEM_INVISIBLE, L"INVISIBLE"},     {STATE_SYSTEM_FOCUSABLE, L"FOCUSABLE"},
    {STATE_SYSTEM_SELECTABLE, L"SELECTABLE"},   {STATE_SYSTEM_LINKED, L"LINKED"},
    {STATE_SYSTEM_HASPOPUP, L"HASPOPUP"},
};

void Print(const std::wstring &line)
{
    // UTF-8 on standard output, flushed at once: the script reads lines as they come.
    const int n = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(n > 0 ? n - 1 : 0, '\0');
    if (n > 1)
        WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, utf8.data(), n, nullptr, nullptr);
    std::fputs(utf8.c_str(), stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
}

std::wstring Hex(HRESULT hr)
{
    wchar_t text[16];
    std::swprintf(text, 16, L"0x%08lX", static_cast<unsigned long>(hr));
    return text;
}

VARIANT Child(LONG id)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

std::wstring Take(BSTR s)
{
    std::wstring out = s ? std::wstring(s, SysStringLen(s)) : std::wstring();
    SysFreeString(s);
    return out;
}

std::wstring RoleName(LONG role)
{
    for (const auto &r : kRoles)
        if (r.role == role)
            return r.name;
    return L"ROLE" + std::to_wstring(role);
}

std::wstring StateNames(LONG state)
{
    std::wstring out;
    for (const auto &s : kStates)
        if (state & s.state)
            out += (out.empty() ? L"" : L"|") + std::wstring(s.name);
    return out.empty() ? L"-" : out;
}

struct Row {
    LONG role = 0;
    std::wstring name, value, action;
    LONG state = 0;
    long x = 0, y = 0, cx = 0, cy = 0;
};

Row Describe(IAccessible *acc, LONG id)
{
    Row row;
    VARIANT child = Child(id);
    VARIANT v;
    VariantInit(&v);
    if (SUCCEEDED(acc->get_accRole(child, &v)) && v.vt == VT_I4)
        row.role = v.lVal;
    VariantClear(&v);
    if (SUCCEEDED(acc->get_accState(child, &v)) && v.vt == VT_I4)
        row.state = v.lVal;
    VariantClear(&v);
    BSTR s = nullptr;
    if (SUCCEEDED(acc->get_accName(child, &s)))
        row.name = Take(s);
    s = nullptr;
    if (SUCCEEDED(acc->get_accValue(child, &s)))
        row.value = Take(s);
    s = nullptr;
    if (SUCCEEDED(acc->get_accDefaultAction(child, &s)))
        row.action = Take(s);
    acc->accLocation(&row.x, &row.y, &row.cx, &row.cy, child);
    return row;
}

void PrintRow(const Row &row, int depth)
{
    wchar_t where[64];
    std::swprintf(where, 64, L"%ld,%ld,%ld,%ld", row.x, row.y, row.cx, row.cy);
    Print(std::wstring(depth * 2, L' ') + RoleName(row.role) + L"\t" + row.name + L"\t" + row.value + L"\t" +
          StateNames(row.state) + L"\t" + where + L"\t" + row.action);
}

IAccessible *ClientOf(HWND hwnd)
{
    IAccessible *acc = nullptr;
    HRESULT hr = AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                            reinterpret_cast<void **>(&acc));
    if (FAILED(hr) || !acc) {
        Print(L"error\tAccessibleObjectFromWindow\t" + Hex(hr));
        return nullptr;
    }
    return acc;
}

// The children of an object as AccessibleChildren gives them: a child id, or an object of its own.
struct ChildRef {
    LONG id = 0;
    IAccessible *object = nullptr; // owned
};

std::vector<ChildRef> Children(IAccessible *acc)
{
    std::vector<ChildRef> out;
    long count = 0;
    if (FAILED(acc->get_accChildCount(&count)) || count <= 0)
        return out;
    std::vector<VARIANT> got(count);
    long obtained = 0;
    if (FAILED(AccessibleChildren(acc, 0, count, got.data(), &obtained)))
        return out;
    for (long i = 0; i < obtained; ++i) {
        ChildRef ref;
        if (got[i].vt == VT_I4) {
            ref.id = got[i].lVal;
        } else if (got[i].vt == VT_DISPATCH && got[i].pdispVal) {
            got[i].pdispVal->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void **>(&ref.object));
        }
        VariantClear(&got[i]);
        out.push_back(ref);
    }
    return out;
}

void ReleaseAll(std::vector<ChildRef> &children)
{
    for (ChildRef &c : children)
        if (c.object)
            c.object->Release();
    children.clear();
}

void PrintTree(IAccessible *acc, int depth)
{
    PrintRow(Describe(acc, CHILDID_SELF), depth);
    std::vector<ChildRef> children = Children(acc);
    for (ChildRef &c : children) {
        if (c.object)
            PrintTree(c.object, depth + 1);
        else
            PrintRow(Describe(acc, c.id), depth + 1);
    }
    ReleaseAll(children);
}

// Finds an element by role and name, depth first; acc and id receive it (acc referenced).
bool FindElement(IAccessible *acc, const std::wstring &role, const std::wstring &name, IAccessible **found, LONG *id)
{
    std::vector<ChildRef> children = Children(acc);
    bool hit = false;
    for (ChildRef &c : children) {
        if (hit)
            break;
        IAccessible *owner = c.object ? c.object : acc;
        const LONG childId = c.object ? CHILDID_SELF : c.id;
        const Row row = Describe(owner, childId);
        if (RoleName(row.role) == role && row.name == name) {
            owner->AddRef();
            *found = owner;
            *id = childId;
            hit = true;
        } else if (c.object) {
            hit = FindElement(c.object, role, name, found, id);
        }
    }
    ReleaseAll(children);
    return hit;
}

std::wstring WindowText(HWND hwnd)
{
    wchar_t text[2048] = {};
    // GetWindowText does not read another process's controls; the message is passed across.
    DWORD_PTR length = 0;
    SendMessageTimeoutW(hwnd, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, &length);
    std::wstring escaped;
    for (const wchar_t *c = text; *c; ++c) {
        if (*c == L'\n')
            escaped += L"\\n";
        else if (*c != L'\r')
            escaped += *c;
    }
    return escaped;
}

BOOL CALLBACK PrintChildText(HWND child, LPARAM)
{
    Print(WindowText(child));
    return TRUE;
}

HWND ParseWindow(const wchar_t *text) { return reinterpret_cast<HWND>(static_cast<UINT_PTR>(wcstoull(text, nullptr, 16))); }

BOOL CALLBACK ListWindow(HWND hwnd, LPARAM)
{
    if (!IsWindowVisible(hwnd))
        return TRUE;
    wchar_t cls[128] = {};
    GetClassNameW(hwnd, cls, 128);
    RECT rc = {};
    GetWindowRect(hwnd, &rc);
    std::wstring name;
    IAccessible *acc = nullptr;
    if (SUCCEEDED(AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                             reinterpret_cast<void **>(&acc))) && acc) {
        name = Describe(acc, CHILDID_SELF).name;
        acc->Release();
    }
    wchar_t line[256];
    std::swprintf(line, 256, L"%llx\t%ls\t%ldx%ld\t", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(hwnd)),
                  cls, rc.right - rc.left, rc.bottom - rc.top);
    Print(line + name);
    return TRUE;
}

struct Event {
    DWORD event;
    HWND hwnd;
    LONG object, child;
    DWORD time;
};
std::vector<Event> g_events;

// Only recorded here: the hooked program may be waiting for this call to return, and asking it
// for its object now would wait for that program in turn.
void CALLBACK OnEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child, DWORD, DWORD time)
{
    g_events.push_back({event, hwnd, object, child, time});
}

// One line per event, with the element it names as it is now (right after the event).
void PrintEvents()
{
    std::vector<Event> events;
    events.swap(g_events);
    for (const Event &e : events) {
        wchar_t line[128];
        std::swprintf(line, 128, L"event\t0x%04lX\t%llx\t%ld\t%ld\t", e.event,
                      static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(e.hwnd)), e.object, e.child);
        std::wstring text = line;
        IAccessible *acc = nullptr;
        VARIANT v;
        VariantInit(&v);
        if (e.object == OBJID_CLIENT && SUCCEEDED(AccessibleObjectFromEvent(e.hwnd, e.object, e.child, &acc, &v)) && acc) {
            const Row row = Describe(acc, v.vt == VT_I4 ? v.lVal : CHILDID_SELF);
            text += RoleName(row.role) + L"\t" + row.name + L"\t" + row.value + L"\t" + StateNames(row.state);
            acc->Release();
        } else {
            text += L"\t\t\t"; // gone before it could be read
        }
        VariantClear(&v);
        Print(text + L"\t" + std::to_wstring(e.time));
    }
}

void PumpFor(DWORD ms, HWND until_gone = nullptr)
{
    const DWORD end = GetTickCount() + ms;
    while (static_cast<LONG>(end - GetTickCount()) > 0) {
        if (until_gone && !IsWindow(until_gone))
            return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        PrintEvents();
    }
}

int Run(int argc, wchar_t **argv)
{
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"windows") {
        EnumWindows(ListWindow, 0);
        return 0;
    }
    if (argc < 3)
        return 2;
    HWND hwnd = ParseWindow(argv[2]);
    if (command == L"texts") {
        Print(WindowText(hwnd));
        EnumChildWindows(hwnd, PrintChildText, 0);
        return 0;
    }
    if (command == L"events" && argc > 3) {
        DWORD pid = 0;
        GetWindowThreadProcessId(hwnd, &pid);
        HWINEVENTHOOK hook = SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, OnEvent, pid, 0,
                                             WINEVENT_OUTOFCONTEXT);
        if (!hook) {
            Print(L"error\tSetWinEventHook");
            return 1;
        }
        Print(L"ready");
        PumpFor(static_cast<DWORD>(_wtoi(argv[3])) * 1000);
        UnhookWinEvent(hook);
        return 0;
    }
    IAccessible *acc = ClientOf(hwnd);
    if (!acc)
        return 1;
    int rc = 0;
    if (command == L"tree") {
        PrintTree(acc, 0);
    } else if (command == L"focus") {
        VARIANT v;
        VariantInit(&v);
        HRESULT hr = acc->get_accFocus(&v);
        if (hr == S_OK && v.vt == VT_I4)
            PrintRow(Describe(acc, v.lVal), 0);
        else
            Print(L"nofocus\t" + Hex(hr));
        VariantClear(&v);
    } else if (command == L"do" && argc > 4) {
        IAccessible *owner = nullptr;
        LONG id = 0;
        if (!FindElement(acc, argv[3], argv[4], &owner, &id)) {
            Print(L"notfound");
            rc = 1;
        } else {
            const HRESULT hr = owner->accDoDefaultAction(Child(id));
            Print(hr == S_OK ? std::wstring(L"ok") : L"error\t" + Hex(hr));
            rc = hr == S_OK ? 0 : 1;
            owner->Release();
        }
    } else if (command == L"hold" && argc > 3) {
        // A screen reader keeps the objects it was given; the window may go meanwhile.
        long count = 0;
        acc->get_accChildCount(&count);
        Print(L"ready\t" + std::to_wstring(count));
        PumpFor(static_cast<DWORD>(_wtoi(argv[3])) * 1000, hwnd);
        Print(IsWindow(hwnd) ? L"window\tstill there" : L"window\tgone");
        BSTR name = nullptr;
        Print(L"get_accName\t" + Hex(acc->get_accName(Child(CHILDID_SELF), &name)));
        SysFreeString(name);
        Print(L"get_accChildCount\t" + Hex(acc->get_accChildCount(&count)));
        VARIANT v;
        VariantInit(&v);
        Print(L"get_accRole\t" + Hex(acc->get_accRole(Child(1), &v)));
        VariantClear(&v);
        Print(L"get_accFocus\t" + Hex(acc->get_accFocus(&v)));
        VariantClear(&v);
        Print(L"accDoDefaultAction\t" + Hex(acc->accDoDefaultAction(Child(1))));
        long x, y, cx, cy;
        Print(L"accLocation\t" + Hex(acc->accLocation(&x, &y, &cx, &cy, Child(CHILDID_SELF))));
    } else {
        rc = 2;
    }
    acc->Release();
    return rc;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    CoInitialize(nullptr);
    const int rc = Run(argc, argv);
    CoUninitialize();
    return rc;
}
