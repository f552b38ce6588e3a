#include "tests/support/PlantedLink.h"

#include <windows.h>

namespace {

// Wine's own export: the Unix path of a Windows path (allocated on the process heap).
std::string UnixPath(const std::wstring &path)
{
    using ToUnix = char *(CDECL *)(const wchar_t *);
    // GetProcAddress's type says nothing of the export's: through void (*)(void), the type
    // that stands for any function, to the one Wine declares.
    static const auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void (*)(void)>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!toUnix)
        return {};
    char *unix = toUnix(path.c_str());
    if (!unix)
        return {};
    std::string out = unix;
    HeapFree(GetProcessHeap(), 0, unix);
    return out;
}

std::wstring Wide(const std::string &text)
{
    return std::wstring(text.begin(), text.end()); // the test paths are ASCII
}

std::string UnixPathOfFolder(const wchar_t *folder)
{
    std::wstring path = folder;
    while (path.size() > 3 && path.back() == L'\\')
        path.pop_back();
    return UnixPath(path);
}

// Runs a Unix shell command (Wine starts ELF files through CreateProcess) and returns its exit
// status, which it leaves in a file: Wine gives no exit code for a Unix process.
bool RunUnix(const std::wstring &command)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring status = std::wstring(temp) + L"norq-unix-status.txt";
    DeleteFileW(status.c_str());
    const std::string unixStatus = UnixPathOfFolder(temp) + "/norq-unix-status.txt";
    // Wine splits the line the Windows way: only double quotes group, so the paths inside the
    // command are in single quotes.
    std::wstring line = L"/bin/sh -c \"" + command + L"; echo $? > '" + Wide(unixStatus) + L"'\"";
    STARTUPINFOW startup = {sizeof(startup)};
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(L"Z:\\bin\\sh", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    for (int tries = 0; tries < 200; ++tries) {
        HANDLE file = CreateFileW(status.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            char text[8] = {};
            DWORD read = 0;
            ReadFile(file, text, sizeof(text) - 1, &read, nullptr);
            CloseHandle(file);
            if (read > 0 && text[read - 1] == '\n')
                return text[0] == '0';
        }
        Sleep(25);
    }
    return false;
}

// The Unix path of a file that may not exist: its folder's Unix path plus its name.
std::string UnixPathOfNew(const std::wstring &path)
{
    const size_t slash = path.rfind(L'\\');
    const std::string folder = UnixPath(path.substr(0, slash));
    if (folder.empty())
        return {};
    const std::wstring name = path.substr(slash + 1);
    return folder + "/" + std::string(name.begin(), name.end());
}

} // namespace

bool PlantLink(const std::wstring &link, const std::wstring &target)
{
    const std::string unixLink = UnixPathOfNew(link), unixTarget = UnixPathOfNew(target);
    if (unixLink.empty() || unixTarget.empty())
        return false;
    return RunUnix(L"ln -s '" + Wide(unixTarget) + L"' '" + Wide(unixLink) + L"'");
}

bool RemoveLink(const std::wstring &link)
{
    const std::string unixLink = UnixPathOfNew(link);
    return !unixLink.empty() && RunUnix(L"rm -f '" + Wide(unixLink) + L"'");
}

bool IsPlantedLink(const std::wstring &path)
{
    const std::string unixPath = UnixPathOfNew(path);
    return !unixPath.empty() && RunUnix(L"test -L '" + Wide(unixPath) + L"'");
}
