// High contrast as a low-vision user sees it: every page of the wizard, the language dialog and
// every message box, read back from the screen, drawn only in the user's system colours, each
// text at 7:1 or more against its surface, the focus visible on every stop, and a change of the
// scheme while a window is open drawn at once.
//
// Run by tests/highcontrast/run_scheme.py in a prefix of its own, whose registry holds a scheme's
// colours (HKCU\Control Panel\Colors): they come from the real GetSysColor. Wine never reports
// the mode itself, so the one call that asks Windows is answered here (SetHighContrastQuery).
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "WizardTestSupport.h"
#include "install/InstallProgress.h"
#include "shell/MessageBoxSkin.h"
#include "shell/MessageBoxWnd.h"
#include "text/DlgLanguage.h"
#include "toolkit/HighContrast.h"
#include "toolkit/UIlib.h"
#include "wizard/EnvironmentCheck.h"

using namespace NorqUI;

namespace {

bool g_highContrast = true;
bool AnswerHighContrast() { return g_highContrast; }

// The scheme's colours (0xRRGGBB) in TSystemColors order, as the runner wrote them.
std::vector<DWORD> SchemeFromEnvironment(const char *name)
{
    std::vector<DWORD> colors;
    const char *text = std::getenv(name);
    for (const char *p = text; p && *p;) {
        char *end = nullptr;
        colors.push_back(std::strtoul(p, &end, 16) & 0xFFFFFF);
        p = *end ? end + 1 : end;
    }
    return colors;
}

std::vector<DWORD> Scheme() { return SchemeFromEnvironment("NORQ_HIGH_CONTRAST_COLORS"); }

// WCAG relative luminance and contrast ratio.
double Luminance(DWORD rgb)
{
    auto channel = [](DWORD v) {
        const double c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel((rgb >> 16) & 0xFF) + 0.7152 * channel((rgb >> 8) & 0xFF) + 0.0722 * channel(rgb & 0xFF);
}

double Contrast(DWORD a, DWORD b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A window's pixels as the screen shows them (0xRRGGBB), with which of them belong to it.
struct Shot {
    RECT rect = {}; // screen
    std::vector<DWORD> pixels;
    std::vector<bool> inside; // within the window's region
    int Width() const { return rect.right - rect.left; }
    DWORD At(int x, int y) const { return pixels[static_cast<size_t>(y) * Width() + x]; }
};

Shot Capture(HWND window)
{
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump(200); // the window surface reaches the X server
    Shot shot;
    GetWindowRect(window, &shot.rect);
    const int cx = shot.Width(), cy = shot.rect.bottom - shot.rect.top;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    void *bits = nullptr;
    HBITMAP bitmap = CRenderEngine::CreateDib32(screen, cx, cy, &bits);
    HGDIOBJ old = SelectObject(mem, bitmap);
    BitBlt(mem, 0, 0, cx, cy, screen, shot.rect.left, shot.rect.top, SRCCOPY);
    GdiFlush();
    const auto *p = static_cast<const DWORD *>(bits);
    shot.pixels.assign(p, p + cx * cy);
    for (DWORD &px : shot.pixels)
        px &= 0xFFFFFF;
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    const bool shaped = GetWindowRgn(window, region) != ERROR;
    shot.inside.resize(shot.pixels.size());
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x)
            shot.inside[static_cast<size_t>(y) * cx + x] = !shaped || PtInRegion(region, x, y);
    DeleteObject(region);
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return shot;
}

// Saved for the README when NORQ_SCREENSHOT_DIR is set (a 24-bit BMP; convert to PNG by hand).
void Save(const Shot &shot, const std::string &name)
{
    const char *dir = std::getenv("NORQ_SCREENSHOT_DIR");
    const char *scheme = std::getenv("NORQ_HIGH_CONTRAST_SCHEME");
    if (!dir || !scheme)
        return;
    const std::string path = std::string(dir) + "\\hc-" + scheme + "-" + name + ".bmp";
    FILE *out = std::fopen(path.c_str(), "wb");
    if (!out)
        return;
    const int cx = shot.Width(), cy = shot.rect.bottom - shot.rect.top;
    BITMAPINFOHEADER info = {sizeof(info), cx, -cy, 1, 32, BI_RGB};
    BITMAPFILEHEADER file = {0x4D42, static_cast<DWORD>(sizeof(file) + sizeof(info) + shot.pixels.size() * 4), 0, 0,
                             sizeof(file) + sizeof(info)};
    std::fwrite(&file, sizeof(file), 1, out);
    std::fwrite(&info, sizeof(info), 1, out);
    std::fwrite(shot.pixels.data(), 4, shot.pixels.size(), out);
    std::fclose(out);
}

// The screen rectangle of a control of a window.
RECT OnScreen(HWND window, const RECT &rc)
{
    RECT out = rc;
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT *>(&out), 2);
    return out;
}

// Every control of the window that is shown and not covered, and those that show pictures.
std::vector<CControlUI *> ShownControls(CPaintManagerUI *pm)
{
    std::vector<CControlUI *> out;
    pm->GetRoot()->FindControl(
        [&](CControlUI *c) {
            if (c != pm->GetRoot() && c->IsVisibleInTree() && pm->IsReachable(c))
                out.push_back(c);
            return false;
        },
        UIFIND_VISIBLE);
    return out;
}

std::string Hex(DWORD rgb)
{
    char text[8];
    std::snprintf(text, sizeof(text), "%06lX", static_cast<unsigned long>(rgb));
    return text;
}

// Every pixel that is not a picture's (logo, marks, icon) is one of the scheme's colours.
void ExpectOnlySchemeColours(const Shot &shot, HWND window, CPaintManagerUI *pm, const std::vector<DWORD> &scheme,
                             const std::string &what)
{
    std::vector<RECT> pictures;
    if (pm)
        for (CControlUI *c : ShownControls(pm))
            if (c->ShowsPicture())
                pictures.push_back(OnScreen(window, c->GetPos()));
    std::map<DWORD, int> strangers;
    for (int y = 0; y < shot.rect.bottom - shot.rect.top; ++y)
        for (int x = 0; x < shot.Width(); ++x) {
            if (!shot.inside[static_cast<size_t>(y) * shot.Width() + x])
                continue;
            const POINT at = {shot.rect.left + x, shot.rect.top + y};
            if (std::any_of(pictures.begin(), pictures.end(), [&](const RECT &r) { return PtInRect(&r, at); }))
                continue;
            const DWORD px = shot.At(x, y);
            if (std::find(scheme.begin(), scheme.end(), px) == scheme.end())
                ++strangers[px];
        }
    std::string list;
    for (const auto &[color, count] : strangers)
        list += " " + Hex(color) + " x" + std::to_string(count);
    EXPECT_TRUE(strangers.empty()) << what << " shows colours outside the scheme:" << list;
}

// Each text of the window against the surface it lies on: the most frequent colour of the text's
// area is the surface; every other colour there (the words, a focus mark) stands out
// from it at 7:1 at least, and the words are there at all.
void ExpectReadableTexts(const Shot &shot, HWND window, CPaintManagerUI *pm, const std::string &what)
{
    for (CControlUI *c : ShownControls(pm)) {
        auto *label = dynamic_cast<CLabelUI *>(c);
        if (!label || label->GetText().empty())
            continue;
        RECT area = label->TextArea();
        IntersectRect(&area, &area, &c->GetPos());
        area = OnScreen(window, area);
        std::map<DWORD, int> seen;
        for (int y = std::max(area.top, shot.rect.top); y < std::min(area.bottom, shot.rect.bottom); ++y)
            for (int x = std::max(area.left, shot.rect.left); x < std::min(area.right, shot.rect.right); ++x)
                ++seen[shot.At(x - shot.rect.left, y - shot.rect.top)];
        const std::string text = what + ", control " + std::to_string(c->GetId());
        ASSERT_FALSE(seen.empty()) << text << " has no area";
        const DWORD surface = std::max_element(seen.begin(), seen.end(), [](const auto &a, const auto &b) {
                                  return a.second < b.second;
                              })->first;
        EXPECT_GT(seen.size(), 1u) << text << ": no words drawn on " << Hex(surface);
        for (const auto &[color, count] : seen) {
            if (color != surface) {
                EXPECT_GE(Contrast(color, surface), 7.0) << text << ": " << Hex(color) << " on " << Hex(surface);
            }
        }
    }
}

// Every link of a text is drawn in the system's link colour.
void ExpectLinksInTheLinkColour(const Shot &shot, HWND window, CPaintManagerUI *pm, const std::string &what)
{
    const DWORD link = SystemColors().hotLight & 0xFFFFFF;
    for (CControlUI *c : ShownControls(pm)) {
        auto *text = dynamic_cast<CTextUI *>(c);
        for (int i = 0; text && i < text->GetLinkCount(); ++i) {
            const RECT rc = OnScreen(window, text->GetLinkRect(i));
            int inked = 0;
            for (int y = std::max(rc.top, shot.rect.top); y < std::min(rc.bottom, shot.rect.bottom); ++y)
                for (int x = std::max(rc.left, shot.rect.left); x < std::min(rc.right, shot.rect.right); ++x)
                    inked += shot.At(x - shot.rect.left, y - shot.rect.top) == link;
            EXPECT_GT(inked, 10) << what << ", control " << c->GetId() << ": link " << i << " is not drawn in "
                                 << Hex(link);
        }
    }
}

void ExpectSchemeDrawing(HWND window, CPaintManagerUI *pm, const std::string &what)
{
    const Shot shot = Capture(window);
    Save(shot, what);
    ExpectOnlySchemeColours(shot, window, pm, Scheme(), what);
    ExpectReadableTexts(shot, window, pm, what);
    ExpectLinksInTheLinkColour(shot, window, pm, what);
}

// Each Tab stop, focused, looks different from itself unfocused, by a mark that stands out from
// what it covers at 3:1 at least.
void ExpectFocusVisible(HWND window, CPaintManagerUI *pm, const std::string &what)
{
    SetFocus(window);
    std::vector<CControlUI *> stops;
    for (CControlUI *c : ShownControls(pm))
        if (c->IsFocusable() && c->IsEnabled())
            stops.push_back(c);
    ASSERT_GE(stops.size(), 2u) << what;
    for (size_t i = 0; i < stops.size(); ++i) {
        CControlUI *stop = stops[i];
        pm->SetFocus(stops[(i + 1) % stops.size()]);
        const Shot away = Capture(window);
        pm->SetFocus(stop);
        stop->EnterFocus(true);
        const Shot on = Capture(window);
        RECT mark = stop->GetPos();
        InflateRect(&mark, 4, 4);
        mark = OnScreen(window, mark);
        int marked = 0;
        for (int y = std::max(mark.top, on.rect.top); y < std::min(mark.bottom, on.rect.bottom); ++y)
            for (int x = std::max(mark.left, on.rect.left); x < std::min(mark.right, on.rect.right); ++x) {
                const DWORD a = on.At(x - on.rect.left, y - on.rect.top), b = away.At(x - on.rect.left, y - on.rect.top);
                if (a != b && Contrast(a, b) >= 3.0)
                    ++marked;
            }
        EXPECT_GE(marked, 20) << what << ": the focus on control " << stop->GetId() << " is not visible";
    }
}

class HighContrast : public WizardTest {
protected:
    static void SetUpTestSuite()
    {
        SetProgramMessageBoxSkin(); // the boxes' looks, as the entry point sets them
        g_highContrast = true;
        SetHighContrastQuery(AnswerHighContrast);
    }
    static void TearDownTestSuite() { SetHighContrastQuery(nullptr); }

    HWND Wizard() const { return m_wizard->GetHWND(); }
    CPaintManagerUI *Pm() const { return m_wizard->GetPaintManager(); }
    void Settle()
    {
        SetFocus(Wizard());
        Pump(100);
    }
};

// The registry's scheme is what GetSysColor answers, and what the toolkit draws with.
TEST_F(HighContrast, TheSystemColoursComeFromThePrefixsScheme)
{
    const std::vector<DWORD> scheme = Scheme();
    ASSERT_EQ(scheme.size(), 8u) << "run through tests/highcontrast/run_scheme.py";
    const int indexes[] = {COLOR_WINDOW, COLOR_WINDOWTEXT, COLOR_BTNFACE, COLOR_BTNTEXT,
                           COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT, COLOR_HOTLIGHT, COLOR_GRAYTEXT};
    const TSystemColors &sys = SystemColors();
    const DWORD used[] = {sys.window, sys.windowText, sys.buttonFace, sys.buttonText,
                          sys.highlight, sys.highlightText, sys.hotLight, sys.grayText};
    for (size_t i = 0; i < 8; ++i) {
        const COLORREF c = GetSysColor(indexes[i]);
        EXPECT_EQ((GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c)), scheme[i]) << "system colour " << i;
        EXPECT_EQ(used[i] & 0xFFFFFF, scheme[i]) << "drawn colour " << i;
    }
}

TEST_F(HighContrast, EveryWizardPageIsDrawnInTheSchemeAndReadable)
{
    ScratchFolder scratch(L"high-contrast");
    Settle();
    ExpectSchemeDrawing(Wizard(), Pm(), "start");
    Click(kIdAgreementBox); // unticked: both start buttons disabled, in the disabled colour
    ExpectSchemeDrawing(Wizard(), Pm(), "start-disagreed");
    Click(kIdAgreementBox);
    Click(kIdCustomInstall);
    SetPathField(scratch.File(L"target"));
    ExpectSchemeDrawing(Wizard(), Pm(), "custom");
    // The environment check's veil and its box, over the custom page.
    Control(kIdVeil)->SetVisible(true);
    Control(kIdCheckBox)->SetText(SpinnerText(0));
    Control(kIdCheckBox)->SetVisible(true);
    ExpectSchemeDrawing(Wizard(), Pm(), "check");
    Control(kIdVeil)->SetVisible(false);
    Control(kIdCheckBox)->SetVisible(false);
    {
        HeldInstallation held; // the progress page, its bar part filled
        Click(kIdInstall);
        ASSERT_TRUE(PumpUntil([&] { return m_wizard->GetCurrentPage() == kPageProgress; }));
        PostMessageW(Wizard(), WM_INSTALL_PROGRESS, PROGRESS_FILE, 10);
        Pump(300);
        ExpectSchemeDrawing(Wizard(), Pm(), "progress");
        held.Release();
        ASSERT_TRUE(PumpUntil([&] { return m_wizard->GetCurrentPage() == kPageSuccess; }, 30000));
    }
    Settle();
    ExpectSchemeDrawing(Wizard(), Pm(), "success");
    ExpectFocusVisible(Wizard(), Pm(), "success");
}

TEST_F(HighContrast, StartCustomAndFailurePagesShowTheFocusOnEveryStop)
{
    Settle();
    ExpectFocusVisible(Wizard(), Pm(), "start");
    Click(kIdCustomInstall);
    ExpectFocusVisible(Wizard(), Pm(), "custom");
    Click(kIdBack);
    ShowFailurePage();
    Settle();
    ExpectSchemeDrawing(Wizard(), Pm(), "failure");
    ExpectFocusVisible(Wizard(), Pm(), "failure");
}

TEST_F(HighContrast, TheLanguageDialogAndItsOpenListAreDrawnInTheScheme)
{
    CDlgLanguage dialog([] { return 3; });
    ASSERT_NE(dialog.Create(nullptr, L"CDlgSetup", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0), nullptr);
    SetFocus(dialog.GetHWND());
    ExpectSchemeDrawing(dialog.GetHWND(), dialog.GetPaintManager(), "language");
    ExpectFocusVisible(dialog.GetHWND(), dialog.GetPaintManager(), "language");
    auto *list = dialog.FindControlAs<CComboUI>(CDlgLanguage::kListId);
    ASSERT_NE(list, nullptr);
    list->SetFocus();
    list->ShowDropDown(true);
    ASSERT_TRUE(list->GetDropDownWindow());
    list->SetHotItem(1); // one item highlighted as the arrows leave it
    const Shot open = Capture(list->GetDropDownWindow());
    Save(open, "language-list");
    ExpectOnlySchemeColours(open, list->GetDropDownWindow(), nullptr, Scheme(), "the open list");
    std::map<DWORD, int> colours;
    for (DWORD px : open.pixels)
        ++colours[px];
    EXPECT_TRUE(colours.count(SystemColors().highlight & 0xFFFFFF)) << "no item is highlighted";
    list->ShowDropDown(false);
    DestroyWindow(dialog.GetHWND());
}

TEST_F(HighContrast, EveryMessageBoxIsDrawnInTheSchemeWithItsFocusVisible)
{
    const struct {
        const char *name;
        std::wstring text;
        UINT style;
    } boxes[] = {
        {"leave", L"want_stop_install", MB_YESNO | MB_ICONINFORMATION},
        {"overwrite", L"folder_is_exist_rep", MB_YESNO | MB_ICONINFORMATION},
        {"no-drive", L"this_dirver_isnot_exist", MB_ICONINFORMATION},
        {"file", L"file_cannot_place", MB_RETRYCANCEL | MB_ICONINFORMATION},
        {"locked", LockedFilesMessage({L"C:\\Program Files (x86)\\Norqworks\\NorqREZ\\Norq.exe"}), MB_ICONINFORMATION},
    };
    for (const auto &spec : boxes) {
        CMessageBoxWnd box;
        box.Prepare(spec.text.c_str(), nullptr, spec.style);
        ASSERT_NE(box.Create(nullptr, L"MessageBoxWnd", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0), nullptr);
        SetFocus(box.GetHWND());
        ExpectSchemeDrawing(box.GetHWND(), box.GetPaintManager(), std::string("box-") + spec.name);
        ExpectFocusVisible(box.GetHWND(), box.GetPaintManager(), std::string("box-") + spec.name);
        DestroyWindow(box.GetHWND());
    }
}

// Windows tells every window when the mode or the colours change: the open wizard follows at
// once, and back again pixel for pixel.
TEST_F(HighContrast, SwitchingTheSchemeRedrawsTheOpenWizard)
{
    const std::vector<DWORD> scheme = Scheme(), other = SchemeFromEnvironment("NORQ_HIGH_CONTRAST_OTHER");
    ASSERT_EQ(other.size(), 8u);
    auto tell = [](UINT message, WPARAM what) {
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(HWND_BROADCAST, message, what, reinterpret_cast<LPARAM>(L"Accessibility"),
                            SMTO_ABORTIFHUNG, 2000, &ignored);
        Pump(100);
    };
    Settle();
    g_highContrast = false;
    tell(WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST);
    const Shot normal = Capture(Wizard());
    size_t designColours = 0;
    for (DWORD px : normal.pixels)
        designColours += std::find(scheme.begin(), scheme.end(), px) == scheme.end();
    EXPECT_GT(designColours, normal.pixels.size() / 2) << "the design is drawn in the scheme's colours";

    g_highContrast = true;
    tell(WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST);
    ExpectOnlySchemeColours(Capture(Wizard()), Wizard(), Pm(), scheme, "after high contrast went on");

    // The user picks the other scheme: Windows sets the colours and says so.
    const int indexes[] = {COLOR_WINDOW, COLOR_WINDOWTEXT, COLOR_BTNFACE, COLOR_BTNTEXT,
                           COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT, COLOR_HOTLIGHT, COLOR_GRAYTEXT};
    auto setColours = [&](const std::vector<DWORD> &colors) {
        COLORREF values[8];
        for (size_t i = 0; i < 8; ++i)
            values[i] = RGB(colors[i] >> 16, (colors[i] >> 8) & 0xFF, colors[i] & 0xFF);
        ASSERT_TRUE(SetSysColors(8, indexes, values));
        tell(WM_SYSCOLORCHANGE, 0);
    };
    setColours(other);
    const Shot switched = Capture(Wizard());
    Save(switched, "switched");
    ExpectOnlySchemeColours(switched, Wizard(), Pm(), other, "after the scheme changed");
    ExpectReadableTexts(switched, Wizard(), Pm(), "after the scheme changed");
    setColours(scheme);

    g_highContrast = false;
    tell(WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST);
    EXPECT_TRUE(Capture(Wizard()).pixels == normal.pixels) << "off again, the design is not drawn as before";
    g_highContrast = true;
}

} // namespace
