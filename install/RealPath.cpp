#include "install/RealPath.h"

#include <vector>

#include "install/UniqueHandle.h"

namespace {

bool SamePath(const std::wstring &a, const std::wstring &b)
{
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

std::wstring WithoutTrailingBackslash(std::wstring path)
{
    while (path.size() > 3 && path.back() == L'\\')
        path.pop_back();
    return path;
}

// "\\?\C:\x" -> "C:\x", "\\?\UNC\s\x" -> "\\s\x".
std::wstring DosForm(std::wstring path)
{
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0)
        return L"\\\\" + path.substr(8);
    if (path.rfind(L"\\\\?\\", 0) == 0)
        return path.substr(4);
    return path;
}

std::wstring FinalPathOfHandle(HANDLE handle)
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()),
                                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            return {};
        if (length < buffer.size())
            return WithoutTrailingBackslash(DosForm(std::wstring(buffer.data(), length)));
        buffer.resize(length + 1);
    }
}

bool IsReparsePoint(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info = {};
    return !GetFileInformationByHandle(handle, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Only attributes are asked for, so no program holding the file blocks the look.
UniqueHandle Open(const std::wstring &path, bool followLink)
{
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (followLink ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    return UniqueHandle(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, flags, nullptr));
}

bool Exists(const std::wstring &path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

std::wstring FinalPathOf(const std::wstring &path)
{
    UniqueHandle handle = Open(path, true);
    return handle ? FinalPathOfHandle(handle.get()) : std::wstring();
}

bool HandleIsAt(HANDLE handle, const std::wstring &expectedFinalPath)
{
    if (IsReparsePoint(handle))
        return false;
    const std::wstring final = FinalPathOfHandle(handle);
    return !final.empty() && SamePath(final, WithoutTrailingBackslash(expectedFinalPath));
}

bool IsRealPathBelow(const std::wstring &base, const std::wstring &path)
{
    if (path.size() < base.size() || !SamePath(path.substr(0, base.size()), base))
        return false;
    // The installation folder itself was chosen by the user: links above it are theirs.
    const std::wstring finalBase = FinalPathOf(base);
    if (finalBase.empty())
        return !Exists(base);
    // Walk down from the path to its deepest existing part; everything below that is missing.
    std::wstring part = WithoutTrailingBackslash(path);
    while (part.size() >= base.size()) {
        if (Exists(part)) {
            UniqueHandle handle = Open(part, false);
            const std::wstring relative = part.size() > base.size() ? part.substr(base.size()) : std::wstring();
            return handle && HandleIsAt(handle.get(), relative.empty() ? finalBase : finalBase + L"\\" + relative);
        }
        const size_t slash = part.rfind(L'\\');
        if (slash == std::wstring::npos || slash < base.size() - 1)
            break;
        part.resize(slash);
    }
    return true;
}

DWORD LinkCount(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info = {};
    return GetFileInformationByHandle(handle, &info) ? info.nNumberOfLinks : 0;
}

bool IsPlainFile(const std::wstring &path)
{
    const size_t slash = path.rfind(L'\\');
    if (slash == std::wstring::npos)
        return false;
    const std::wstring folder = FinalPathOf(path.substr(0, slash + 1));
    UniqueHandle handle = Open(path, false);
    BY_HANDLE_FILE_INFORMATION info = {};
    return handle && !folder.empty() && GetFileInformationByHandle(handle.get(), &info) &&
           !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && info.nNumberOfLinks == 1 &&
           HandleIsAt(handle.get(), folder + path.substr(slash));
}

bool DeleteOwnFile(const std::wstring &path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    return DeleteFileW(path.c_str()) != FALSE;
}
