#include "wizard/ResultTexts.h"

#include <algorithm>

#include "text/LanguageTable.h"
#include "toolkit/RenderEngine.h"

namespace {

// The lines the page has room for; beyond them one line says how many more.
constexpr int kMissingLines = 4;

bool EndsALeadIn(wchar_t c)
{
    return c == L':' || c == L'.' || c == L' ' || c == L'\x2026' || c == L'\xFF1A';
}

// Appends a lead-in with exactly one colon, whatever the table's text ends with ("You also
// can:", "Você ainda pode...").
void AppendLeadIn(std::wstring &text, const std::wstring &leadIn)
{
    size_t length = leadIn.size();
    while (length > 0 && EndsALeadIn(leadIn[length - 1]))
        --length;
    text.append(leadIn, 0, length);
    text += L':';
}

// Appends a text whose links each read as a word of their own: a space before one where the
// text runs into it.
void AppendSpacedLinks(std::wstring &text, const std::wstring &line)
{
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == L'<' && i + 1 < line.size() && line[i + 1] == L'a' && i > 0 && line[i - 1] != L' ' &&
            line[i - 1] != L'>')
            text += L' ';
        text += line[i];
    }
}

}  // namespace

const wchar_t *FailureHeadline(const InstallEnd &)
{
    return L"install_faild";
}

std::wstring FailureHelpText(const std::wstring &first)
{
    std::wstring text = L"<p 8>" + first;
    if (!first.empty())
        text += L"<n>";
    AppendLeadIn(text, LookupText(L"you_can_also"));
    for (const wchar_t *help : {L"home_page_for_help", L"face_book_for_help"}) {
        text += L"<n>*";
        AppendSpacedLinks(text, LookupText(help));
    }
    return text;
}

std::wstring MissingFilesText(const std::wstring &missing)
{
    // Every file when one line more would only say "and 1 more".
    const int files = missing.empty() ? 0 : 1 + static_cast<int>(std::count(missing.begin(), missing.end(), L'\n'));
    const int shown = files > kMissingLines + 1 ? kMissingLines : files;
    std::wstring text;
    size_t start = 0;
    for (int i = 0; i < shown; ++i) {
        size_t end = missing.find(L'\n', start);
        if (end == std::wstring::npos)
            end = missing.size();
        if (i > 0)
            text += L"<n>";
        text += NorqUI::EscapeMarkup(std::wstring_view(missing).substr(start, end - start));
        start = end + 1;
    }
    if (shown < files) {
        std::wstring more = LookupText(L"files_missing_more");
        const size_t at = more.find(L"%d");
        if (at != std::wstring::npos) {
            std::wstring digits;
            for (int n = files - shown; n > 0; n /= 10)
                digits.insert(digits.begin(), static_cast<wchar_t>(L'0' + n % 10));
            more.replace(at, 2, digits);
        }
        text += L"<n>";
        text += more;
    }
    return text;
}
