#include "ExclusiveFiles.h"

#include <unordered_set>

#include "PathText.h"

namespace {

// The keys (PathKey) of every name in the folders the paths lie in, each folder listed once.
// Under Wine each open of a name that is not there searches its folder letter-case-blind, which
// made a record of 20,000 entries take minutes; a listing tells the missing ones at once.
std::unordered_set<std::wstring> NamesInFolders(const std::vector<std::wstring> &paths)
{
    std::unordered_set<std::wstring> listed, names;
    for (const std::wstring &path : paths) {
        const std::wstring folder = FolderOf(path);
        if (folder.empty() || !listed.insert(PathKey(folder)).second)
            continue;
        WIN32_FIND_DATAW found;
        const HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            continue;
        do {
            names.insert(PathKey(folder + found.cFileName));
            if (found.cAlternateFileName[0])
                names.insert(PathKey(folder + found.cAlternateFileName));
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    return names;
}

// "\\?\C:\x" as C:\x; "\\?\UNC\server\x" as \\server\x.
std::wstring FinalPath(HANDLE handle)
{
    wchar_t buffer[32768];
    const DWORD length = GetFinalPathNameByHandleW(handle, buffer, 32768, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0 || length >= 32768)
        return {};
    std::wstring path(buffer, length);
    if (path.starts_with(L"\\\\?\\UNC\\"))
        return L"\\\\" + path.substr(8);
    if (path.starts_with(L"\\\\?\\"))
        return path.substr(4);
    return path;
}

}  // namespace

std::wstring RealFolderPath(const std::wstring &folder)
{
    const HANDLE handle = CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return {};
    std::wstring path = FinalPath(handle);
    CloseHandle(handle);
    if (!path.empty() && path.back() != L'\\')
        path += L'\\';
    return path;
}

ExclusiveFiles::Result ExclusiveFiles::Acquire(const std::vector<std::wstring> &paths, const std::wstring &realFolder)
{
    Release();
    Result result;
    const std::unordered_set<std::wstring> present = NamesInFolders(paths);
    for (const std::wstring &path : paths) {
        if (!present.count(PathKey(path))) {
            result.missing.push_back({path, L"not found"});
            continue;
        }
        // Write access is what a running program's image or an open file refuses; sharing
        // nothing makes any other open handle count. A link is opened as itself, not its target.
        const HANDLE handle = CreateFileW(path.c_str(), DELETE | FILE_WRITE_DATA | FILE_READ_ATTRIBUTES, 0, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            const DWORD attributes = GetFileAttributesW(path.c_str());
            if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
                result.missing.push_back({path, L"not found"});
            else if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
                result.refused.push_back({path, L"a folder, not a file"});  // or a link to one: never opened
            else
                result.held.push_back({path, ErrorText(error)});
            continue;
        }
        BY_HANDLE_FILE_INFORMATION info = {};
        GetFileInformationByHandle(handle, &info);
        const std::wstring real = FinalPath(handle);
        if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            result.refused.push_back({path, L"a folder, not a file"});
            CloseHandle(handle);
        } else if (real.empty() || real.size() <= realFolder.size() || !StartsWithPath(real, realFolder)) {
            result.refused.push_back({path, L"resolves outside the installation folder"});
            CloseHandle(handle);
        } else {
            m_open.push_back({path, handle});
        }
    }
    if (!result.held.empty())
        Release();
    return result;
}

std::vector<FileProblem> ExclusiveFiles::DeleteAll()
{
    std::vector<FileProblem> stayed;
    for (const Open &file : m_open) {
        FILE_DISPOSITION_INFO disposition = {TRUE};
        if (!SetFileInformationByHandle(file.handle, FileDispositionInfo, &disposition, sizeof disposition))
            stayed.push_back({file.path, ErrorText(GetLastError())});
    }
    Release();  // the files go as their last handle closes
    return stayed;
}

std::vector<std::wstring> ExclusiveFiles::Paths() const
{
    std::vector<std::wstring> paths;
    for (const Open &file : m_open)
        paths.push_back(file.path);
    return paths;
}

void ExclusiveFiles::Release()
{
    for (const Open &file : m_open)
        CloseHandle(file.handle);
    m_open.clear();
}
