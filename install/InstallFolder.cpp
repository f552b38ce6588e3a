#include "install/InstallFolder.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <iterator>
#include <vector>

#include "install/InstallPaths.h"
#include "install/ProtectedFolders.h"
#include "install/RealPath.h"

namespace {

// Names the system keeps for devices, with or without an extension.
const wchar_t *const kDeviceNames[] = {
    L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$",
    L"COM1", L"COM2", L"COM3", L"COM4", L"COM5", L"COM6", L"COM7", L"COM8", L"COM9",
    L"COM\u00b9", L"COM\u00b2", L"COM\u00b3",
    L"LPT1", L"LPT2", L"LPT3", L"LPT4", L"LPT5", L"LPT6", L"LPT7", L"LPT8", L"LPT9",
    L"LPT\u00b9", L"LPT\u00b2", L"LPT\u00b3",
};

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool SameText(const std::wstring &a, const std::wstring &b)
{
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

bool IsDeviceName(const std::wstring &name)
{
    std::wstring stem = name.substr(0, name.find(L'.'));
    while (!stem.empty() && stem.back() == L' ')
        stem.pop_back();
    return std::any_of(std::begin(kDeviceNames), std::end(kDeviceNames),
                       [&](const wchar_t *device) { return SameText(stem, device); });
}

// One component as typed: "." and ".." are resolved later, everything else must be a name.
bool IsLegalName(const std::wstring &name)
{
    if (name == L"." || name == L"..")
        return true;
    for (wchar_t c : name)
        if (c < 32 || wcschr(L"<>:\"|?*", c))
            return false;
    return name.back() != L'.' && name.back() != L' ' && !IsDeviceName(name);
}

// "X:\" followed by legal names: no relative form, nothing the file system cannot hold.
bool IsAbsoluteAndLegal(const std::wstring &path)
{
    if (path.size() < 3 || !iswalpha(path[0]) || path[1] != L':' || !IsSeparator(path[2]))
        return false;
    size_t start = 3;
    while (start < path.size()) {
        size_t end = start;
        while (end < path.size() && !IsSeparator(path[end]))
            ++end;
        if (end > start && !IsLegalName(path.substr(start, end - start)))
            return false;
        start = end + 1;
    }
    return true;
}

// Is below (or is) folder; both end in one backslash.
bool IsWithin(const std::wstring &path, const std::wstring &folder)
{
    return path.size() >= folder.size() && SameText(path.substr(0, folder.size()), folder);
}

// The deepest part above the path that exists is a file: no folder can be made below it.
bool HasFileAsParent(const std::wstring &canonical)
{
    std::wstring part = canonical.substr(0, canonical.size() - 1);
    while (part.size() > 3) {
        part.resize(part.rfind(L'\\'));
        if (part.size() == 2)
            part += L'\\';
        const DWORD attributes = GetFileAttributesW(part.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES)
            return !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    }
    return false;
}

// The folder is there but is a link, junction or other reparse point: writing "into" it would
// write wherever it leads.
bool IsLinkedFolder(const std::wstring &canonical)
{
    const DWORD attributes = GetFileAttributesW(canonical.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return true;
    const std::wstring folder = canonical.substr(0, canonical.size() - 1);
    const std::wstring parent = folder.substr(0, folder.rfind(L'\\') + 1);
    const std::wstring real = FinalPathOf(folder), realParent = FinalPathOf(parent);
    if (real.empty() || realParent.empty())
        return true;
    const std::wstring parentPrefix = NormaliseInstallPath(realParent);
    return !IsWithin(real, parentPrefix) || real.find(L'\\', parentPrefix.size()) != std::wstring::npos;
}

// The longest name the installation writes below its folder: a payload path with the longest
// of the names its copies go by.
size_t LongestNameBelow(const PayloadList &payload)
{
    size_t longest = 0;
    for (const PayloadEntry &entry : payload)
        longest = std::max(longest, entry.relativePath.size());
    const size_t suffix = std::max({wcslen(kTrialCopySuffix), BackupPath(L"").size(), PartialBackupPath(L"").size()});
    return longest + suffix;
}

} // namespace

std::wstring NormaliseInstallPath(std::wstring_view text)
{
    while (!text.empty() && text.back() == L'\\')
        text.remove_suffix(1);
    std::wstring path(text);
    path += L'\\';
    return path;
}

std::wstring CanonicalInstallPath(std::wstring_view text)
{
    std::wstring path = NormaliseInstallPath(text);
    const bool absolute = path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
    if (!absolute)
        return path; // refused by the gate; never used
    std::vector<wchar_t> full(MAX_PATH);
    for (;;) {
        const DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0)
            return path;
        if (length < full.size())
            return NormaliseInstallPath(std::wstring_view(full.data(), length));
        full.resize(length + 1);
    }
}

PathVerdict CheckInstallPath(const std::wstring &path, const PayloadList &payload)
{
    if (path.size() < 3)
        return PathVerdict::TooShort;
    // A network or device path ("\\server\...", "\\?\..."): there is no drive to read.
    if (IsSeparator(path[0]) && IsSeparator(path[1]))
        return PathVerdict::NoDrive;
    if (!IsAbsoluteAndLegal(path))
        return PathVerdict::Illegal;
    const std::wstring canonical = CanonicalInstallPath(path);
    if (canonical.size() <= 3 || !IsAbsoluteAndLegal(canonical) ||
        canonical.size() + LongestNameBelow(payload) > MAX_PATH - 1)
        return PathVerdict::Illegal;
    // The drive's root folder.
    const DWORD root = GetFileAttributesW(canonical.substr(0, 3).c_str());
    if (root == INVALID_FILE_ATTRIBUTES || (root & FILE_ATTRIBUTE_DEVICE))
        return PathVerdict::NoDrive;
    if (IsProtectedFolder(canonical))
        return PathVerdict::Protected;
    if (HasFileAsParent(canonical) || IsLinkedFolder(canonical))
        return PathVerdict::Illegal;
    // Without its backslash: with it, a file reads as nothing at all.
    const DWORD target = GetFileAttributesW(canonical.substr(0, canonical.size() - 1).c_str());
    if (target == INVALID_FILE_ATTRIBUTES)
        return PathVerdict::Usable;
    // A file where the folder should be: not one file could be written below it.
    return (target & FILE_ATTRIBUTE_DIRECTORY) ? PathVerdict::ExistingDirectory : PathVerdict::Illegal;
}

const wchar_t *RefusalText(PathVerdict verdict)
{
    switch (verdict) {
    case PathVerdict::TooShort: return L"it is too short";
    case PathVerdict::Illegal: return L"nothing may be installed there";
    case PathVerdict::Protected: return L"it is a system or protected folder";
    case PathVerdict::NoDrive: return L"its drive cannot be read";
    default: return nullptr;
    }
}

FolderCheck GateInstallFolder(std::wstring_view text, const PayloadList &payload)
{
    FolderCheck check;
    check.verdict = CheckInstallPath(NormaliseInstallPath(text), payload);
    if (!RefusalText(check.verdict))
        check.folder = InstallFolder(CanonicalInstallPath(text));
    return check;
}
