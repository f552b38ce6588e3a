#include "SelfRemoval.h"

#include <windows.h>

#include <cwchar>

#include "PathText.h"

namespace {

constexpr wchar_t kCleanupSwitch[] = L"/remove-after";
constexpr wchar_t kPublisherFolder[] = L"Norqworks";

// The installation folder, and the publisher folder above it when the default layout made one;
// each only when it is empty.
void RemoveEmptyFolders(const std::wstring &program)
{
    std::wstring folder = FolderOf(program);
    if (folder.size() < 2)
        return;
    folder.pop_back();
    if (!RemoveDirectoryW(folder.c_str()))
        return;
    const std::wstring parent = folder.substr(0, folder.find_last_of(L'\\'));
    const std::wstring parentName = parent.substr(parent.find_last_of(L'\\') + 1);
    if (SamePath(parentName, kPublisherFolder))
        RemoveDirectoryW(parent.c_str());  // fails, as it should, while anything else is in it
}

}  // namespace

bool HandOffSelfRemoval(const std::wstring &self, std::wstring &failure)
{
    wchar_t temp[MAX_PATH + 1] = {};
    wchar_t copy[MAX_PATH + 1] = {};
    bool started = false;
    // A unique name of our own in the user's temporary folder; created empty, then filled.
    if (GetTempPathW(MAX_PATH + 1, temp) && GetTempFileNameW(temp, L"nqu", 0, copy) &&
        CopyFileW(self.c_str(), copy, FALSE)) {
        SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
        // The copy may still be read and mapped (to run it), and it goes with its last handle.
        const HANDLE deleteOnClose = CreateFileW(copy, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, &inherit,
                                                 OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        HANDLE me = nullptr;
        DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &me, SYNCHRONIZE, TRUE, 0);
        if (deleteOnClose != INVALID_HANDLE_VALUE && me) {
            std::wstring command = L"\"" + std::wstring(copy) + L"\" " + kCleanupSwitch + L" " +
                                   std::to_wstring(reinterpret_cast<ULONG_PTR>(me)) + L" \"" + self + L"\"";
            STARTUPINFOW startup = {sizeof startup};
            PROCESS_INFORMATION process = {};
            started = CreateProcessW(copy, command.data(), nullptr, nullptr, TRUE, 0, nullptr, temp, &startup,
                                     &process);
            if (started) {
                CloseHandle(process.hThread);
                CloseHandle(process.hProcess);
            } else {
                failure = L"cannot start a copy in the temporary folder: " + ErrorText(GetLastError());
            }
        } else {
            failure = L"cannot prepare a copy in the temporary folder: " + ErrorText(GetLastError());
        }
        if (me)
            CloseHandle(me);
        if (deleteOnClose != INVALID_HANDLE_VALUE)
            CloseHandle(deleteOnClose);  // the copy holds its own; without a copy the file goes now
        else
            DeleteFileW(copy);
    } else {
        failure = L"cannot copy to the temporary folder: " + ErrorText(GetLastError());
        if (copy[0])
            DeleteFileW(copy);
    }
    if (started)
        return true;

    // Second best: gone at the next restart (needs the administrator rights this program asks for).
    if (MoveFileExW(self.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) {
        std::wstring folder = FolderOf(self);
        folder.pop_back();
        MoveFileExW(folder.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);  // removed then only if empty
        failure += L"; removed at the next restart";
    }
    return false;
}

bool RunSelfRemovalIfAsked(int argc, wchar_t **argv)
{
    if (argc != 4 || wcscmp(argv[1], kCleanupSwitch) != 0)
        return false;
    const HANDLE original = reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(_wcstoui64(argv[2], nullptr, 10)));
    const std::wstring program = argv[3];
    // Only once the original has ended is its file free; its image can take a moment longer,
    // several seconds on a busy machine. No time limit on the wait: the original ends only when
    // its user has closed its last window.
    if (WaitForSingleObject(original, INFINITE) == WAIT_OBJECT_0) {
        for (int attempt = 0; attempt < 300; ++attempt) {
            if (DeleteFileW(program.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND)
                break;
            Sleep(100);
        }
        RemoveEmptyFolders(program);
    }
    CloseHandle(original);
    return true;
}
