// CPU cost of animation: a wizard-sized window with its background, animating one control for a
// fixed time. Prints the process's CPU time per second of animation.
#include <cstdio>
#include <cwchar>
#include <functional>
#include "shell/ControlHelpers.h"
#include "text/LanguageTable.h"
#include "toolkit/GdiPlus.h"

using namespace NorqUI;

namespace {

// Each case opens a modal CBenchDialog, lets its build function fill the window, and takes CPU and
// clock readings between two window timers while the message loop runs. InitialiseDialog arms the
// first timer; OnGeneralMessage takes the opening readings on it, arms the second for m_runMs, and
// on that one stores cpu and wall and closes the window. Run prints their ratio once RunModal has
// returned. wmain starts GDI+ and sets the instance handles before it builds a window, and its
// demo argument shows a sampler of controls without printing figures.
constexpr DWORD kRunMs = 5000;

// A cross-fade that never rests: the slideshow's 35 ms fade step, over and over.
class CFader : public CControlUI {
public:
    // Timer events stop here and only ask for a repaint; the other events still reach CControlUI,
    // which keeps its normal behaviour.
    void DoEvent(TEventUI &event) override
    {
        if (event.Type == UIEVENT_TIMER) {
            // The modulo keeps the value within 0 to 255: it climbs 0, 30 ... 240, then 270 wraps
            // to 14. The wrap is a jump, not a fade back, which does not matter for measuring
            // cost.
            m_fade = (m_fade + 30) % 256;
            Invalidate();
            return;
        }
        CControlUI::DoEvent(event);
    }
    // The second picture goes over the first at the current fade, so the order of the two calls
    // matters and one frame costs two picture draws.
    void PaintBkImage(HDC hDC) override
    {
        DrawImage(hDC, L"20000");
        // The longest text, fade='255', takes 10 characters and a terminator, well within 32.
        wchar_t modifier[32];
        std::swprintf(modifier, 32, L"fade='%d'", m_fade);
        DrawImage(hDC, L"20001", modifier);
    }

private:
    int m_fade = 0;
};

// Declared ahead because CBenchDialog calls it in a member function body above its definition.
double CpuSeconds();
constexpr UINT_PTR kStartTimer = 1, kStopTimer = 2;

// A 10 ms control timer that draws nothing: the message cost alone.
class CTicker : public CControlUI {
public:
    void DoEvent(TEventUI &event) override
    {
        // A timer event is dropped without Invalidate, so this case never asks for a repaint.
        if (event.Type != UIEVENT_TIMER)
            CControlUI::DoEvent(event);
    }
};

// The build function is stored and run from InitialiseDialog, because the controls need the window
// and its root to exist. The timing fields are public: callers set m_runMs before RunModal and
// read the results after it.
class CBenchDialog : public CSkinDialog {
public:
    explicit CBenchDialog(std::function<void(CBenchDialog &)> build) : m_build(std::move(build)) {}
    LPCWSTR GetWindowClassName() const override { return L"NorqBench"; }
    void InitialiseDialog() override
    {
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 480, 330, SWP_NOZORDER | SWP_NOMOVE);
        CenterWindow();
        m_pRoot->SetBkImage(NumberText(1000));
        m_build(*this);
        ::SetTimer(m_hWnd, kStartTimer, 100, nullptr);
    }
    void Notify(TNotifyUI &) override {}
    // Only the two timers of the measurement are marked as handled. Other messages, including
    // timers with other ids, leave the flag as it came.
    LRESULT OnGeneralMessage(UINT uMsg, WPARAM wParam, LPARAM, bool &handled) override
    {
        if (uMsg == WM_TIMER && wParam == kStartTimer) {
            // Measured from a running loop: window creation and mapping are not animation.
            handled = true;
            ::KillTimer(m_hWnd, kStartTimer);
            startCpu = CpuSeconds();
            startTick = ::GetTickCount();
            ::SetTimer(m_hWnd, kStopTimer, m_runMs, nullptr);
        } else if (uMsg == WM_TIMER && wParam == kStopTimer) {
            handled = true;
            ::KillTimer(m_hWnd, kStopTimer);
            // The wall time is measured rather than taken from m_runMs, since WM_TIMER is
            // delivered late when the queue is busy. The tick difference is unsigned, so it stays
            // right if GetTickCount wraps between the readings.
            cpu = CpuSeconds() - startCpu;
            wall = (::GetTickCount() - startTick) / 1000.0;
            // The results must be stored before this, as Run reads them as soon as the modal loop
            // ends.
            Close();
        }
        return 0;
    }

    DWORD m_runMs = kRunMs;
    double startCpu = 0, cpu = 0, wall = 0;
    DWORD startTick = 0;

private:
    std::function<void(CBenchDialog &)> m_build;
};

// User plus kernel time of the whole process, all its threads included, so only the difference of
// two calls says anything about a case.
double CpuSeconds()
{
    FILETIME created, exited, kernel, user;
    ::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user);
    // A FILETIME counts 100 ns units in two 32-bit halves: a high part of 0 and a low part of
    // 156250 give 0.015625 s.
    auto seconds = [](const FILETIME &t) {
        return (static_cast<double>(t.dwHighDateTime) * 4294967296.0 + t.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

// When set, only the cases whose name contains it run (for a profiler).
const wchar_t *g_only = nullptr;

void Run(const char *name, std::function<void(CBenchDialog &)> build)
{
    // Filtered before the dialog is constructed, so a skipped case opens no window. The match is a
    // case-sensitive substring of the name, widened first because g_only comes from wmain's wide
    // arguments.
    if (g_only) {
        wchar_t wide[64];
        std::swprintf(wide, 64, L"%hs", name);
        if (!std::wcsstr(wide, g_only))
            return;
    }
    CBenchDialog dialog(std::move(build));
    dialog.RunModal(nullptr);
    const double cpu = dialog.cpu, wall = dialog.wall;
    // Dividing by the wall time makes runs of different length comparable: 0.25 s CPU over 5.00 s
    // prints 50.0 ms.
    std::printf("%-40s %.1f ms CPU per second of animation (%.2f s CPU over %.2f s)\n", name, cpu * 1000 / wall, cpu,
                wall);
}

} // namespace

// Every control kind, built with the helpers only, shown for a while (for a look or a screenshot).
void Demo(DWORD ms)
{
    CBenchDialog dialog([](CBenchDialog &d) {
        d.ShowLogo();
        AddButton(&d, 1000, {449, 2, 478, 27}, nullptr)->SetStateImages(NumberText(1001));
        CLabelUI *title = AddLabel(&d, 1011, {2, 37, 478, 77}, L"Norqworks setup for REZ");
        title->SetBkColor(0xFFFFFEF8);
        title->SetTextPadding({15, 0, 0, 0});
        title->SetTextStyle(36);
        AddLabel(&d, 1013, {25, 90, 260, 110}, L"installation_path")->SetTextStyle(36);
        CRichEditUI *edit = AddEdit(&d, {25, 115, 370, 140});
        edit->SetBkImage(NumberText(1004));
        edit->SetBkImageModifier(L"corner='8,8,8,8'");
        edit->SetInset({5, 6, 3, 3});
        edit->SetText(L"C:\\Program Files (x86)\\Norqworks\\NorqREZ");
        CButtonUI *browse = AddButton(&d, 1015, {380, 115, 460, 140}, L"broswer");
        browse->SetStateImages(NumberText(1002));
        browse->SetStateCorners(5, 5, 5, 5);
        CButtonUI *check = AddButton(&d, 1016, {40, 160, 300, 180}, L"create_startmenu_forder");
        check->SetCheckBox();
        check->SetStateImages(NumberText(1003));
        check->SetCheck(true);
        CButtonUI *off = AddButton(&d, 1017, {40, 190, 300, 210}, L"auto_run_when_pc_start");
        off->SetCheckBox();
        off->SetStateImages(NumberText(1003));
        CComboUI *combo = AddControl(&d, new CComboUI, 1001, {310, 160, 470, 190});
        combo->SetStateImages(NumberText(1009));
        combo->SetStateImageModifier(L"corner='8,0,50,0'");
        combo->SetTextPadding({10, 0, 0, 0});
        for (const wchar_t *text : {L"Portuguese", L"\uD55C\uAD6D\uC5B4", L"Espa\u00F1ol", L"English"}) {
            auto *item = new CListLabelElementUI;
            item->SetText(text);
            item->SetFixedWidth(148);
            combo->Add(item);
        }
        combo->SelectItem(1);
        CTextUI *text = AddControl(&d, new CTextUI, 1002, {30, 220, 475, 240});
        text->SetText(L"I have read and agree to <a><c #0000ee>User License Agreement</c></a>");
        text->SetTextStyle(36);
        CTextUI *help = AddControl(&d, new CTextUI, 1030, {125, 240, 450, 282});
        help->SetText(L"<p 8>You can also:<n>*<a>home page</a><n>*<a>social page</a>");
        CButtonUI *install = AddButton(&d, 1020, {380, 290, 470, 320}, L"install");
        install->SetStateImages(NumberText(1002));
        install->SetStateCorners(5, 5, 5, 5);
        CButtonUI *disabled = AddButton(&d, 1019, {280, 290, 370, 320}, L"last_step");
        disabled->SetStateImages(NumberText(1002));
        disabled->SetStateCorners(5, 5, 5, 5);
        disabled->SetEnabled(false);
        auto *bar = AddControl(&d, new CProgressUI, 1022, {15, 280, 265, 290});
        bar->SetBkImage(NumberText(1007));
        bar->SetBkImageModifier(L"corner='5,5,5,5'");
        bar->SetMaxValue(500);
        bar->SetInset({2, 2, 2, 2});
        bar->SetForeImage(NumberText(1005));
        bar->SetForeImageModifier(L"corner='2,2,2,2'");
        bar->SetHighlightImage(NumberText(1006));
        bar->SetValue(300);
        CLabelUI *box = AddLabel(&d, 1004, {100, 30, 380, 85}, L"<p 5>check_install_environment |</p>");
        box->SetShowHtml();
        box->SetTextStyle(5);
        box->SetBorderColor(0xFF000000);
        box->SetBkColor(0xFFEAE6D8);
        box->SetTextPadding({10, 5, 10, 5});
    });
    // Must be set before RunModal, since the start timer's handler passes it to the stop timer.
    dialog.m_runMs = ms;
    dialog.RunModal(nullptr);
}

int wmain(int argc, wchar_t **argv)
{
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    CPaintManagerUI::SetInstance(::GetModuleHandleW(nullptr));
    CPaintManagerUI::SetResourceInstance(::GetModuleHandleW(nullptr));

    if (argc > 1 && std::wcscmp(argv[1], L"demo") == 0) {
        // Loaded before Demo builds its controls, whose texts such as "install" are keys.
        LoadLanguageTable(1024, ::GetModuleHandleW(nullptr)); // English texts for the keys
        // The duration is decimal milliseconds, 10000 when absent. Text that is no number gives 0,
        // which SetTimer raises to its minimum, so the window closes almost at once.
        Demo(argc > 2 ? static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10)) : 10000);
        Gdiplus::GdiplusShutdown(token);
        return 0;
    }
    if (argc > 2 && std::wcscmp(argv[1], L"only") == 0)
        g_only = argv[2];
    // The baseline: the same window and background as the other cases, with no control added.
    Run("idle window", [](CBenchDialog &) {});
    Run("10 ms control timer, nothing drawn", [](CBenchDialog &d) {
        AddControl(&d, new CTicker, 1, {0, 0, 1, 1})->SetTimer(45, 10);
    });
    Run("progress bar, highlight every 10 ms", [](CBenchDialog &d) {
        // No timer is set here, so whatever animation runs is driven by CProgressUI itself.
        auto *bar = AddControl(&d, new CProgressUI, 1022, {15, 285, 465, 295});
        bar->SetBkImage(NumberText(1007));
        bar->SetBkImageModifier(L"corner='5,5,5,5'");
        bar->SetMaxValue(500);
        bar->SetInset({2, 2, 2, 2});
        bar->SetForeImage(NumberText(1005));
        bar->SetForeImageModifier(L"corner='2,2,2,2'");
        bar->SetHighlightImage(NumberText(1006));
        bar->SetValue(400);
    });
    Run("450 x 190 cross-fade every 35 ms", [](CBenchDialog &d) {
        // The rectangle is 465 - 15 = 450 wide and 280 - 90 = 190 high, the size of pictures 20000
        // and 20001, so at 100 % the fade is measured without stretching.
        auto *fader = AddControl(&d, new CFader, 1021, {15, 90, 465, 280});
        fader->SetTimer(40, 35);
    });
    // The dialogs are locals of Run and already destroyed here; GDI+ objects must not outlive the
    // shutdown.
    Gdiplus::GdiplusShutdown(token);
    return 0;
}
