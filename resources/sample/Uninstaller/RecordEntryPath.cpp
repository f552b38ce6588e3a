#include "RecordEntryPath.h"

#include "PathText.h"

namespace {

EntryPath Refused(const wchar_t *why)
{
    return {L"", why};
}

}  // namespace

EntryPath ResolveRecordEntry(const std::wstring &folder, const std::wstring &entry)
{
    if (entry.empty())
        return Refused(L"empty entry");
    for (const wchar_t c : entry) {
        if (c < 32 || c == L'<' || c == L'>' || c == L'"' || c == L'|' || c == L'?' || c == L'*')
            return Refused(L"not a file name");
    }
    if (entry.find(L':') != std::wstring::npos)
        return Refused(L"names a drive or a stream");
    if (entry[0] == L'\\' || entry[0] == L'/')
        return Refused(L"absolute path or server name");

    std::wstring relative = entry;
    for (wchar_t &c : relative) {
        if (c == L'/')
            c = L'\\';
    }
    // Every component must be a real name: Windows drops trailing dots and spaces, so "a." or
    // "..." would name something other than what the record says.
    size_t start = 0;
    while (start <= relative.size()) {
        size_t end = relative.find(L'\\', start);
        if (end == std::wstring::npos)
            end = relative.size();
        const std::wstring_view part(relative.data() + start, end - start);
        if (part.empty())
            return Refused(L"empty path component");
        if (part == L"." || part == L"..")
            return Refused(L"\".\" or \"..\" component");
        if (part.back() == L'.' || part.back() == L' ')
            return Refused(L"component ends in a dot or space");
        start = end + 1;
    }

    // Device names (NUL, COM1, ...) and anything else Windows maps elsewhere end up outside.
    const std::wstring full = FullPath(folder + relative);
    if (full.size() <= folder.size() || !StartsWithPath(full, folder))
        return Refused(L"outside the installation folder");
    return {full, L""};
}
