/*
 * Reads key='value' pairs from left to right into a TDrawImageInfo. Parsing stops at the first
 * malformed pair and keeps what was read before it. Unknown keys are skipped, and a repeated key
 * overrides the earlier value, which is how a modifier changes its image string.
 */
#include "toolkit/ImageDescriptor.h"
#include <cwchar>
#include <cwctype>

namespace NorqUI {
namespace {

RECT ParseRect(const std::wstring &value)
{
    long v[4] = {};
    const wchar_t *p = value.c_str();
    // Missing numbers stay 0, so "5,5" gives {5,5,0,0}. Text that is no number does not advance p;
    // the count of four ends the loop then.
    for (int i = 0; i < 4 && *p; ++i) {
        wchar_t *end = nullptr;
        v[i] = std::wcstol(p, &end, 10);
        p = end;
        while (*p == L',' || *p == L' ')
            ++p;
    }
    return RECT{v[0], v[1], v[2], v[3]};
}

} // namespace

void ParseImageDescriptor(std::wstring_view text, TDrawImageInfo &info, bool &fileSeen,
                          const std::function<void(const TDrawImageInfo &)> &onFile)
{
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        while (i < n && text[i] == L' ')
            ++i;
        size_t keyStart = i;
        while (i < n && text[i] != L'=' && text[i] != L' ')
            ++i;
        std::wstring key(text.substr(keyStart, i - keyStart));
        // A plain name such as "1002" ends here with info untouched, which leaves the name its
        // caller stored.
        if (i >= n || text[i] != L'=')
            break;
        ++i;
        if (i >= n || text[i] != L'\'')
            break;
        ++i;
        size_t valueStart = i;
        while (i < n && text[i] != L'\'')
            ++i;
        if (i >= n)
            break;
        std::wstring value(text.substr(valueStart, i - valueStart));
        ++i; // closing quote

        // An empty value changes nothing: fade='' keeps the earlier fade.
        if (!value.empty()) {
            if (key == L"file" || key == L"res") {
                // Must run before sName is replaced. For "file='a' file='b'" the callback sees a,
                // and info leaves with b. Other fields are not reset, so a source or corner given
                // for a also applies to b unless it is repeated.
                if (fileSeen && onFile)
                    onFile(info);
                fileSeen = true;
                info.sName = value;
            } else if (key == L"restype") {
                info.sResType = value;
            } else if (key == L"dest") {
                info.rcDest = ParseRect(value);
                info.bDest = true;
            } else if (key == L"source") {
                info.rcSource = ParseRect(value);
            } else if (key == L"corner") {
                info.rcCorner = ParseRect(value);
            } else if (key == L"mask") {
                const wchar_t *p = value.c_str();
                if (*p == L'#')
                    ++p;
                // Hexadecimal with or without the #: "#FF00FF" gives 0x00FF00FF.
                info.dwMask = std::wcstoul(p, nullptr, 16);
                info.bMask = true;
            } else if (key == L"fade") {
                long fade = std::wcstol(value.c_str(), nullptr, 10);
                // Clamped before narrowing to a byte; otherwise 300 would wrap to 44 instead of
                // becoming 255.
                info.uFade = static_cast<BYTE>(fade < 0 ? 0 : fade > 255 ? 255 : fade);
            } else if (key == L"hole") {
                // The comparison is case-sensitive: "true" switches the flag off.
                info.bHole = value == L"TRUE";
            } else if (key == L"xtiled") {
                info.bTiledX = value == L"TRUE";
            } else if (key == L"ytiled") {
                info.bTiledY = value == L"TRUE";
            } else if (key == L"sourcePersent") {
                info.bSourcePercent = value == L"TRUE";
            }
        }
        // Only a single space leads to the next pair.
        if (i >= n || text[i] != L' ' || (i + 1 < n && text[i + 1] == L' '))
            break;
        ++i;
    }
}

TDrawImageInfo ParseImageDescriptor(std::wstring_view image, std::wstring_view modifier)
{
    TDrawImageInfo info;
    // The whole string is the name until a file or res pair replaces it.
    info.sName = image;
    bool fileSeen = false;
    ParseImageDescriptor(image, info, fileSeen);
    // Applied second, so the modifier wins: fade='64' here overrides fade='128' in the image
    // string.
    ParseImageDescriptor(modifier, info, fileSeen);
    return info;
}

} // namespace NorqUI
