#include <windows.h>
#include <gtest/gtest.h>

#include "tests/support/TestPaths.h"

// The harness runs the tests in a prefix of their own with a display.
TEST(Harness, RunsUnderWineWithTheBuiltProgram)
{
    EXPECT_NE(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version"), nullptr);
    EXPECT_NE(GetFileAttributesW(BuildPath(L"NorqSetup.exe").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetDesktopWindow(), nullptr);
}

namespace {
WORD MachineOf(const wchar_t *path)
{
    WORD machine = 0;
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    IMAGE_DOS_HEADER dos = {};
    IMAGE_NT_HEADERS32 nt = {};
    DWORD got = 0;
    if (ReadFile(file, &dos, sizeof(dos), &got, nullptr) && got == sizeof(dos) &&
        SetFilePointer(file, dos.e_lfanew, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
        ReadFile(file, &nt, sizeof(nt), &got, nullptr) && got == sizeof(nt))
        machine = nt.FileHeader.Machine;
    CloseHandle(file);
    return machine;
}
} // namespace

// The program under test sees the system as Windows shows it to a program of its bitness: a
// 32-bit program on 64-bit Windows reads System32 through the WOW64 redirection (32-bit DLLs),
// which is where its system DLLs are loaded from once the search is restricted to that folder.
TEST(Harness, SystemFolderHoldsDllsOfTheProgramsBitness)
{
    wchar_t system[MAX_PATH] = {};
    ASSERT_NE(GetSystemDirectoryW(system, MAX_PATH), 0u);
    const std::wstring kernel32 = std::wstring(system) + L"\\kernel32.dll";
    const WORD own = sizeof(void *) == 8 ? IMAGE_FILE_MACHINE_AMD64 : IMAGE_FILE_MACHINE_I386;
    EXPECT_EQ(MachineOf(kernel32.c_str()), own) << "through " << std::string(kernel32.begin(), kernel32.end());

    BOOL wow64 = FALSE;
    IsWow64Process(GetCurrentProcess(), &wow64);
    if (wow64) {
        // Without the redirection the same path holds the 64-bit DLL.
        PVOID state = nullptr;
        ASSERT_TRUE(Wow64DisableWow64FsRedirection(&state));
        const WORD native = MachineOf(kernel32.c_str());
        Wow64RevertWow64FsRedirection(state);
        EXPECT_EQ(native, IMAGE_FILE_MACHINE_AMD64);
    }
}
