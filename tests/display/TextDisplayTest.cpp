// Every page and every message box, in each language, as the user sees it: no text drawn as
// boxes (glyphs the font does not have), no text cut by its control's rectangle, no word left in
// English or shown as its key, and the failure page's help reading as sentences.
#include <windows.h>
#include <gtest/gtest.h>

#include <cwctype>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "shell/MessageBoxWnd.h"
#include "tests/support/UiSession.h"
#include "text/DlgLanguage.h"
#include "text/LanguageCode.h"
#include "text/LanguageTable.h"
#include "toolkit/HangulFont.h"
#include "toolkit/UIlib.h"
#include "wizard/DlgSetup.h"
#include "wizard/EnvironmentCheck.h"
#include "wizard/ResultTexts.h"
#include "wizard/WizardQuestions.h"
#include "toolkit/AccessibleUI.h"
#include <algorithm>
#include <map>

using namespace NorqUI;

namespace {

const auto *const kSession = ::testing::AddGlobalTestEnvironment(new UiSession);

struct Table {
    const char *name;
    int code;
};
const Table kTables[] = {{"Portuguese", kLanguagePortuguese}, {"Korean", kLanguageKorean},
                         {"English", kLanguageEnglish},       {"Spanish", kLanguageSpanish},
                         {"Turkish", kLanguageTurkish}};

// The controls of each wizard page; the environment check's box stands for itself.
const std::vector<std::vector<int>> kPages = {
    {kIdQuickInstall, kIdCustomInstall, kIdAgreementBox, kIdAgreementText},
    {kIdPathLabel, kIdPathField, kIdBrowse, kIdStartMenuBox, kIdAutostartBox, kIdDesktopBox, kIdBack, kIdInstall},
    {kIdSlideshow, kIdProgress},
    {kIdRunProductBox, kIdFinish, kIdSuccessMark, kIdInstalledText, kIdYouCanAlso},
    {kIdFailureMark, kIdFailedText, kIdHelpText, kIdExit},
    {kIdRunProductBox, kIdFinish, kIdIncompleteMark, kIdIncompleteText, kIdMissingFiles, kIdMissingAdvice},
    {kIdVeil, kIdCheckBox},
};

// Files missing at the end of an installation: more than the page lists one by one.
const std::wstring kMissing = L"Norq.exe\nLanguage\\en_us.txt\nhotshim\\4_4\\Portage.dll\nSqlite.dll\nUpdater.exe\nVersion.ini";

// The messages the program shows, with their styles.
struct Box {
    std::wstring text;
    UINT style;
};
std::vector<Box> ProgramBoxes()
{
    return {
        {L"You want to stop installing Norq?", MB_YESNO | MB_ICONINFORMATION},
        {L"want_stop_install", MB_YESNO | MB_ICONINFORMATION},
        {L"folder_is_exist_rep", MB_YESNO | MB_ICONINFORMATION},
        {L"this_dirver_isnot_exist", MB_ICONINFORMATION},
        {L"illegal_path", MB_ICONINFORMATION},
        {CannotPlaceMessage(L"C:\\Program Files (x86)\\Norqworks\\NorqREZ\\Norq.exe"), MB_ABORTRETRYIGNORE | MB_ICONWARNING},
        {CannotPlaceMessage(L"C:\\Program Files (x86)\\Norqworks\\NorqREZ\\uninstall.ini"), MB_OK | MB_ICONWARNING},
        {LockedFilesMessage({L"C:\\Program Files (x86)\\Norqworks\\NorqREZ\\Norq.exe"}), MB_ICONINFORMATION},
        {L"want_cancel_install", MB_YESNO | MB_ICONINFORMATION},
    };
}

// A control that draws text, as the window shows it now.
struct ShownText {
    std::wstring where;
    CLabelUI *control;
};

std::vector<ShownText> VisibleTexts(CControlUI *root, const std::wstring &where)
{
    std::vector<ShownText> texts;
    root->FindControl(
        [&](CControlUI *c) {
            auto *label = dynamic_cast<CLabelUI *>(c);
            if (label && !label->GetText().empty() && label->IsVisibleInTree())
                texts.push_back({where + L", control " + std::to_wstring(c->GetId()), label});
            return false;
        },
        UIFIND_VISIBLE);
    return texts;
}

// The characters a text shows: looked up, markup tags left out.
std::wstring ShownCharacters(const std::wstring &text)
{
    const std::wstring shown = LookupText(text);
    std::wstring out;
    for (size_t i = 0; i < shown.size(); ++i) {
        const wchar_t c = shown[i];
        if (c == L'<' || c == L'{') {
            const wchar_t close = c == L'<' ? L'>' : L'}';
            size_t j = i + 1 + (i + 1 < shown.size() && shown[i + 1] == L'/');
            const size_t end = shown.find(close, j);
            if (j < shown.size() && shown[j] >= L'a' && shown[j] <= L'z' && end != std::wstring::npos) {
                i = end;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// One character drawn alone in black on white with the font; the pixels, row by row.
std::vector<DWORD> GlyphPixels(HFONT font, wchar_t c)
{
    constexpr int kSize = 64;
    HDC dc = CreateCompatibleDC(nullptr);
    void *bits = nullptr;
    HBITMAP bitmap = CRenderEngine::CreateDib32(dc, kSize, kSize, &bits);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HGDIOBJ oldFont = SelectObject(dc, font);
    RECT all = {0, 0, kSize, kSize};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    ExtTextOutW(dc, 8, 8, 0, nullptr, &c, 1, nullptr);
    GdiFlush();
    const auto *p = static_cast<const DWORD *>(bits);
    std::vector<DWORD> pixels(p, p + kSize * kSize);
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
}

bool HasInk(const std::vector<DWORD> &pixels)
{
    for (DWORD p : pixels)
        if ((p & 0xFFFFFF) != 0xFFFFFF)
            return true;
    return false;
}

// A character no font has: what the font draws for a missing glyph (its box).
constexpr wchar_t kMissingGlyph = 0xFFFF;

// The characters of text (as shown: looked up, without markup) that the font draws as its
// missing-glyph box.
std::wstring CharactersDrawnAsBoxes(HFONT font, const std::wstring &text)
{
    const std::vector<DWORD> box = GlyphPixels(font, kMissingGlyph);
    EXPECT_TRUE(HasInk(box)) << "the font draws nothing for a missing glyph: the check would see no box";
    std::wstring boxes;
    for (wchar_t c : ShownCharacters(text)) {
        if (iswspace(c) || boxes.find(c) != std::wstring::npos)
            continue;
        if (GlyphPixels(font, c) == box)
            boxes += c;
    }
    return boxes;
}

// The font the toolkit draws the control's text with (Korean text takes the Korean face).
HFONT DrawingFont(CPaintManagerUI *pm, CLabelUI *label)
{
    return pm->GetFontForText(pm->GetFont(label->GetFont()), LookupText(label->GetText()));
}

std::wstring CharactersDrawnAsBoxes(CPaintManagerUI *pm, CLabelUI *label)
{
    return CharactersDrawnAsBoxes(DrawingFont(pm, label), label->GetText());
}

// The control's text drawn left and top aligned, in black, into a rectangle width x height at
// the top-left of a white bitmap cx wide.
std::vector<DWORD> DrawnPixels(CPaintManagerUI *pm, CLabelUI *label, int width, int height, int cx)
{
    const int cy = height + 4;
    HDC dc = CreateCompatibleDC(nullptr);
    void *bits = nullptr;
    HBITMAP bitmap = CRenderEngine::CreateDib32(dc, cx, cy, &bits);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    RECT all = {0, 0, cx, cy};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    RECT rc = {0, 0, width, height};
    const UINT style = label->GetTextStyle() & ~(DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM);
    HFONT font = pm->GetFont(label->GetFont());
    if (label->IsShowHtml()) {
        int links = 0;
        CRenderEngine::DrawMarkupText(dc, pm, rc, label->GetText(), 0xFF000000, font, style, nullptr, links, -1);
    } else {
        CRenderEngine::DrawPlainText(dc, pm, rc, label->GetText(), 0xFF000000, font, style);
    }
    GdiFlush();
    const auto *p = static_cast<const DWORD *>(bits);
    std::vector<DWORD> pixels(p, p + cx * cy);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
}

std::string Utf8(const std::wstring &text)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    if (n > 1)
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
    return out;
}

// What the user sees of one control: its characters readable, its measured text inside its area.
void ExpectReadableAndWhole(CPaintManagerUI *pm, const ShownText &shown)
{
    const std::string where = Utf8(shown.where) + ": \"" + Utf8(LookupText(shown.control->GetText())) + "\"";
    const std::wstring boxes = CharactersDrawnAsBoxes(pm, shown.control);
    EXPECT_TRUE(boxes.empty()) << where << " draws these as boxes: " << Utf8(boxes);
    const RECT area = shown.control->TextArea();
    const RECT need = shown.control->MeasureText();
    EXPECT_LE(need.right, area.right) << where << " needs " << need.right - need.left << " px of "
                                      << area.right - area.left;
    EXPECT_LE(need.bottom, area.bottom) << where << " needs " << need.bottom - need.top << " rows of "
                                        << area.bottom - area.top;
    // Drawn into just the measured width, nothing of it is lost.
    if (!(shown.control->GetTextStyle() & DT_WORDBREAK)) {
        const int width = need.right - need.left, height = need.bottom - need.top;
        const int cx = width + 200;
        EXPECT_TRUE(DrawnPixels(pm, shown.control, width, height, cx) ==
                    DrawnPixels(pm, shown.control, cx, height, cx))
            << where << " draws wider than it measures";
    }
}

HFONT CreateFace(const wchar_t *face, int weight)
{
    LOGFONTW lf = {};
    lf.lfHeight = -16;
    lf.lfWeight = weight;
    lf.lfQuality = CLEARTYPE_QUALITY;
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
    return CreateFontIndirectW(&lf);
}

// The check itself: a face without Hangul shows it as boxes, which the check sees; the Korean
// face the toolkit gives Korean text, bold or not, shows it. Under a Korean (double-byte) system
// locale every face falls back to a Korean font, as on Windows, so there a script that no font
// of the test display has (Khmer) stands in for the boxes.
TEST(MissingGlyphCheck, SeesBoxesExactlyWhereTheFaceHasNoGlyph)
{
    CPINFO ansi = {};
    GetCPInfo(CP_ACP, &ansi);
    const bool everyFaceLinksToKorean = ansi.MaxCharSize > 1;
    const std::wstring hangul = L"\uBE60\uB978\uC124\uCE58"; // the Korean quick install
    const std::wstring khmer = L"\u1780\u1781\u1782";
    HFONT serif = CreateFace(L"Liberation Serif", FW_BOLD);
    HFONT mono = CreateFace(L"Liberation Mono", FW_NORMAL);
    HFONT interfaceBold = CreateFace(L"Microsoft Sans Serif", FW_BOLD);
    const struct {
        const char *name;
        HFONT font;
        bool hangulBoxes;
    } cases[] = {
        {"Liberation Serif bold", serif, !everyFaceLinksToKorean},
        {"Liberation Mono", mono, !everyFaceLinksToKorean},
        {"Korean face bold", CreateHangulFont(interfaceBold), false},
        {"Korean face", CreateHangulFont(nullptr), false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CharactersDrawnAsBoxes(c.font, hangul), c.hangulBoxes ? hangul : L"") << c.name;
        EXPECT_EQ(CharactersDrawnAsBoxes(c.font, khmer), khmer) << c.name;
        EXPECT_EQ(CharactersDrawnAsBoxes(c.font, L"Quick install"), L"") << c.name;
        DeleteObject(c.font);
    }
    DeleteObject(interfaceBold);
}

// Every text of the Korean table, as the toolkit draws it in the default and a bold font, shows
// no box: in every system locale, not only a Korean one (see tests/text/Locales.cmake).
TEST(KoreanTable, EveryTextIsReadable)
{
    ASSERT_TRUE(LoadLanguageTable(kTableKorean, GetModuleHandleW(nullptr)));
    CPaintManagerUI pm;
    HFONT bold = pm.AddFont(L"bold", L"", 16, true, false, false);
    int texts = 0;
    for (const auto &[key, value] : LanguageTableEntries()) {
        if (key[0] == 0xFEFF)
            continue; // the table's start marker, never shown
        ++texts;
        for (HFONT font : {pm.GetDefaultFont(), bold}) {
            const std::wstring boxes = CharactersDrawnAsBoxes(pm.GetFontForText(font, value), value);
            EXPECT_TRUE(boxes.empty()) << Utf8(key) << " draws these as boxes: " << Utf8(boxes);
        }
    }
    EXPECT_EQ(texts, 33 + 12); // the table's and the program's supplement of it
    FreeLanguageTable();
}

// Latin text keeps the interface face, and with it Windows' widths, whatever the system's
// locale: exactly as a font asked for with a Western character set draws it.
TEST(InterfaceFace, DrawsLatinTextAsOnAWesternSystem)
{
    CPaintManagerUI pm;
    LOGFONTW western = {};
    GetObjectW(pm.GetDefaultFont(), sizeof(western), &western);
    western.lfCharSet = ANSI_CHARSET;
    HFONT reference = CreateFontIndirectW(&western);
    HDC dc = CreateCompatibleDC(nullptr);
    const std::wstring text = L"Quick install: Instala\u00E7\u00E3o R\u00E1pida, T\u00FCrk\u00E7e";
    auto measured = [&](HFONT font, std::wstring &face) {
        HGDIOBJ old = SelectObject(dc, font);
        wchar_t name[LF_FACESIZE] = {};
        GetTextFaceW(dc, LF_FACESIZE, name);
        face = name;
        SIZE size = {};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        SelectObject(dc, old);
        return size.cx;
    };
    std::wstring face, referenceFace;
    EXPECT_EQ(measured(pm.GetDefaultFont(), face), measured(reference, referenceFace));
    EXPECT_EQ(face, referenceFace);
    EXPECT_EQ(pm.GetFontForText(pm.GetDefaultFont(), text), pm.GetDefaultFont());
    DeleteDC(dc);
    DeleteObject(reference);
}

void PrintTo(const Table &table, std::ostream *os) { *os << table.name; }

class TextDisplay : public ::testing::TestWithParam<Table> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadLanguageTable(LanguageTableId(GetParam().code), GetModuleHandleW(nullptr)));
    }
    void TearDown() override { FreeLanguageTable(); }
};

TEST_P(TextDisplay, EveryWizardPageIsReadableAndWhole)
{
    CDlgSetup wizard;
    wizard.SetLanguageCode(GetParam().code);
    ASSERT_NE(wizard.Create(nullptr, L"CDlgSetup", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0, 0), nullptr);
    if (CControlUI *check = wizard.FindControl(kIdCheckBox))
        check->SetText(SpinnerText(0));
    if (CControlUI *files = wizard.FindControl(kIdMissingFiles))
        files->SetText(MissingFilesText(kMissing));
    for (size_t page = 0; page < kPages.size(); ++page) {
        for (size_t other = 0; other < kPages.size(); ++other)
            for (int id : kPages[other])
                if (CControlUI *control = wizard.FindControl(id))
                    control->SetVisible(other == page);
        RedrawWindow(wizard.GetHWND(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        const auto texts = VisibleTexts(wizard.GetRoot(), L"page " + std::to_wstring(page));
        EXPECT_FALSE(texts.empty());
        for (const ShownText &shown : texts)
            ExpectReadableAndWhole(wizard.GetPaintManager(), shown);
    }
    DestroyWindow(wizard.GetHWND());
}

TEST_P(TextDisplay, EveryMessageBoxIsReadableAndWhole)
{
    for (const Box &spec : ProgramBoxes()) {
        CMessageBoxWnd box;
        box.Prepare(spec.text.c_str(), nullptr, spec.style);
        ASSERT_NE(box.Create(nullptr, L"MessageBoxWnd", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0), nullptr);
        RedrawWindow(box.GetHWND(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        const auto texts = VisibleTexts(box.GetRoot(), L"box " + spec.text.substr(0, 24));
        EXPECT_GE(texts.size(), 2u); // the message and at least one button
        for (const ShownText &shown : texts)
            ExpectReadableAndWhole(box.GetPaintManager(), shown);
        RECT client = {};
        GetClientRect(box.GetHWND(), &client);
        for (const ShownText &shown : texts) {
            const RECT &rc = shown.control->GetPos();
            EXPECT_TRUE(rc.left >= 0 && rc.top >= 0 && rc.right <= client.right && rc.bottom <= client.bottom)
                << Utf8(shown.where) << " lies outside the box";
        }
        DestroyWindow(box.GetHWND());
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, TextDisplay, ::testing::ValuesIn(kTables),
                         [](const auto &info) { return std::string(info.param.name); });

// The language dialog comes before any table: its own texts, in their own scripts.
TEST(LanguageDialogDisplay, PromptButtonAndItemsAreReadableAndWhole)
{
    FreeLanguageTable();
    CDlgLanguage dialog([] { return kLanguageKorean; });
    ASSERT_NE(dialog.Create(nullptr, L"CDlgSetup", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0), nullptr);
    RedrawWindow(dialog.GetHWND(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const auto texts = VisibleTexts(dialog.GetRoot(), L"language dialog");
    EXPECT_GE(texts.size(), 2u); // the prompt and OK
    for (const ShownText &shown : texts)
        ExpectReadableAndWhole(dialog.GetPaintManager(), shown);
    // The list's items draw with the default font, each in its own script.
    auto *list = dynamic_cast<CComboUI *>(dialog.FindControl(CDlgLanguage::kListId));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 5);
    for (int i = 0; i < list->GetCount(); ++i) {
        const std::wstring boxes = CharactersDrawnAsBoxes(dialog.GetPaintManager(), list->GetItemAt(i));
        EXPECT_TRUE(boxes.empty()) << "language item " << i << " draws these as boxes: " << Utf8(boxes);
    }
    DestroyWindow(dialog.GetHWND());
}

// ---- Every word in the chosen language ---------------------------------------------------------

// What a window shows and tells assistive technology, element by element: a place ("page 3,
// control 1026, line 0", "box 2, element 4 name") and the words there.
using Words = std::map<std::wstring, std::wstring>;

// Each visible text as drawn, a line of its markup at a time, and each element's name and value
// as a screen reader reads them.
void AddWords(CPaintManagerUI *pm, CControlUI *root, const std::wstring &where, Words &words)
{
    for (const ShownText &shown : VisibleTexts(root, where)) {
        const std::wstring text = LookupText(shown.control->GetText());
        size_t line = 0;
        for (size_t start = 0; start <= text.size(); ++line) {
            size_t end = text.find(L"<n>", start);
            if (end == std::wstring::npos)
                end = text.size();
            words[shown.where + L", line " + std::to_wstring(line)] = MarkupPlainText(text.substr(start, end - start));
            start = end + 3;
        }
    }
    std::vector<CControlUI *> controls;
    root->FindControl(
        [&](CControlUI *c) {
            if (c->IsVisibleInTree())
                controls.push_back(c);
            return false;
        },
        UIFIND_VISIBLE);
    int element = 0;
    for (CControlUI *c : controls) {
        for (int part = 0, n = AccessibleParts(*pm, c); part < n; ++part, ++element) {
            TAccessibleInfo info;
            if (!DescribeAccessible(*pm, c, part, info))
                continue;
            const std::wstring at = where + L", element " + std::to_wstring(element);
            words[at + L" name"] = info.name;
            if (!info.value.empty())
                words[at + L" value"] = info.value;
        }
    }
}

// Every window the program shows once a language is chosen, in that language.
Words AllWords(int code)
{
    FreeLanguageTable();
    EXPECT_TRUE(LoadLanguageTable(LanguageTableId(code), GetModuleHandleW(nullptr)));
    Words words;
    CDlgSetup wizard;
    wizard.SetLanguageCode(code);
    EXPECT_NE(wizard.Create(nullptr, L"CDlgSetup", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0, 0), nullptr);
    if (CControlUI *check = wizard.FindControl(kIdCheckBox))
        check->SetText(SpinnerText(0));
    if (CControlUI *files = wizard.FindControl(kIdMissingFiles))
        files->SetText(MissingFilesText(kMissing));
    for (size_t page = 0; page < kPages.size(); ++page) {
        for (size_t other = 0; other < kPages.size(); ++other)
            for (int id : kPages[other])
                if (CControlUI *control = wizard.FindControl(id))
                    control->SetVisible(false);
        for (int id : kPages[page])
            if (CControlUI *control = wizard.FindControl(id))
                control->SetVisible(true);
        RedrawWindow(wizard.GetHWND(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        AddWords(wizard.GetPaintManager(), wizard.GetRoot(), L"page " + std::to_wstring(page), words);
    }
    DestroyWindow(wizard.GetHWND());
    // The boxes after the language dialog, and the command line's help box (always English).
    std::vector<Box> boxes = ProgramBoxes();
    boxes.erase(boxes.begin()); // the language dialog's question, asked before any choice
    for (size_t i = 0; i < boxes.size(); ++i) {
        CMessageBoxWnd box;
        box.Prepare(boxes[i].text.c_str(), nullptr, boxes[i].style);
        EXPECT_NE(box.Create(nullptr, L"MessageBoxWnd", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0), nullptr);
        RedrawWindow(box.GetHWND(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        AddWords(box.GetPaintManager(), box.GetRoot(), L"box " + std::to_wstring(i), words);
        DestroyWindow(box.GetHWND());
    }
    FreeLanguageTable();
    return words;
}

bool HasLatinLetter(const std::wstring &text)
{
    return std::any_of(text.begin(), text.end(), [](wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); });
}

// Words the same in every language: a file, path or address (one word holding a dot or a
// backslash), numbers, and the two words two languages share with English.
bool SameInEveryLanguage(const std::wstring &text)
{
    if (text == L"OK" || text == L"No") // Portuguese, Spanish
        return true;
    if (text.find(L' ') == std::wstring::npos && text.find_first_of(L".\\") != std::wstring::npos)
        return true;
    if (text.size() > 2 && text[1] == L':' && text[2] == L'\\') // a full path, spaces and all
        return true;
    return !HasLatinLetter(text);
}

// A key shown as itself: lower-case letters and underscores, as every key is written.
bool LooksLikeAKey(const std::wstring &text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](wchar_t c) { return (c >= L'a' && c <= L'z') || c == L'_'; });
}

class LanguageOfEveryWord : public ::testing::TestWithParam<Table> {};

// Language x page x box: what each window draws and tells a screen reader differs from the
// English window's words at the same place, save names, files and numbers; and no key is ever
// shown as itself, in English neither.
TEST_P(LanguageOfEveryWord, NothingShownFallsBackToEnglishOrToItsKey)
{
    const Words english = AllWords(kLanguageEnglish);
    const Words chosen = AllWords(GetParam().code);
    ASSERT_GT(english.size(), 50u);
    for (const auto &[where, text] : english)
        EXPECT_FALSE(LooksLikeAKey(text)) << Utf8(where) << " shows the key \"" << Utf8(text) << "\" in English";
    ASSERT_GE(chosen.size(), english.size() - 2); // a text may break into lines differently
    for (const auto &[where, text] : chosen) {
        EXPECT_FALSE(LooksLikeAKey(text)) << Utf8(where) << " shows the key \"" << Utf8(text) << "\"";
        const auto found = english.find(where);
        if (found != english.end() && !SameInEveryLanguage(text)) {
            EXPECT_NE(text, found->second) << Utf8(where) << " is in English: \"" << Utf8(text) << "\"";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageOfEveryWord,
                         ::testing::Values(kTables[0], kTables[1], kTables[3], kTables[4]),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- The failure page reads as sentences ---------------------------------------------------

// The help on the failure page, as drawn in each language: one colon after its lead-in, a space
// (or a line's start) before each link, and each link whole, or broken only after its own
// separators, every piece of it one link.
TEST_P(TextDisplay, FailurePageHelpReadsAsSentencesWithWholeLinks)
{
    CDlgSetup wizard;
    wizard.SetLanguageCode(GetParam().code);
    ASSERT_NE(wizard.Create(nullptr, L"CDlgSetup", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0, 0), nullptr);
    for (const auto &page : kPages)
        for (int id : page)
            if (CControlUI *control = wizard.FindControl(id))
                control->SetVisible(std::find(kPages[4].begin(), kPages[4].end(), id) != kPages[4].end());
    RedrawWindow(wizard.GetHWND(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    auto *help = wizard.FindControlAs<CTextUI>(kIdHelpText);
    ASSERT_NE(help, nullptr);
    const std::wstring markup = LookupText(help->GetText());

    const std::wstring leadIn = MarkupPlainText(markup.substr(0, markup.find(L"<n>")));
    EXPECT_EQ(leadIn.back(), L':') << Utf8(leadIn);
    EXPECT_NE(leadIn[leadIn.size() - 2], L':') << Utf8(leadIn);
    EXPECT_EQ(leadIn.find(L"..."), std::wstring::npos) << Utf8(leadIn);
    for (size_t at = markup.find(L"<a"); at != std::wstring::npos; at = markup.find(L"<a", at + 1))
        EXPECT_TRUE(iswspace(markup[at - 1])) << "no space before a link in " << Utf8(markup);

    std::vector<std::wstring> links;
    MarkupPlainText(markup, &links);
    ASSERT_EQ(links.size(), 2u);
    ASSERT_EQ(help->GetLinkCount(), 2); // however they wrap
    HDC dc = wizard.GetPaintManager()->GetPaintDC();
    SelectObject(dc, wizard.GetPaintManager()->GetFontForText(wizard.GetPaintManager()->GetDefaultFont(), markup));
    auto width = [&](const std::wstring &text) {
        SIZE size = {};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        return static_cast<int>(size.cx);
    };
    const RECT area = help->TextArea();
    for (int link = 0; link < 2; ++link) {
        SCOPED_TRACE(testing::Message() << "link " << link << " \"" << Utf8(links[link]) << "\"");
        std::vector<RECT> pieces;
        for (int i = 0; i < help->GetLinkPieceCount(); ++i)
            if (help->GetLinkPiece(i).link == link)
                pieces.push_back(help->GetLinkPiece(i).rc);
        ASSERT_FALSE(pieces.empty());
        const std::wstring &words = links[link];
        // Broken only when it is wider than a line: otherwise it starts a line of its own.
        if (pieces.size() > 1) {
            EXPECT_GT(width(words), area.right - area.left);
        }
        int drawn = 0;
        for (size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_LE(pieces[i].right, area.right);
            if (i > 0) {
                EXPECT_EQ(pieces[i].left, area.left);
                EXPECT_EQ(pieces[i].top, pieces[i - 1].bottom);
                // The break lies after a separator of the address, never inside a word.
                size_t cut = 0;
                while (cut < words.size() && width(words.substr(0, cut)) < drawn)
                    ++cut;
                ASSERT_GT(cut, 0u);
                EXPECT_NE(std::wstring(L" /\\.-_?&=#:,;").find(words[cut - 1]), std::wstring::npos)
                    << "broken inside a word after \"" << Utf8(words.substr(0, cut)) << "\"";
            }
            drawn += pieces[i].right - pieces[i].left;
        }
        EXPECT_NEAR(drawn, width(words), static_cast<int>(pieces.size())) << "a part of the link is not drawn";
    }
    DestroyWindow(wizard.GetHWND());
}

} // namespace
