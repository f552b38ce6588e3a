// Started as "test_wizard.exe --record-url <address>" by the shell in place of a browser: appends
// the address to the file named by NORQ_RECORD_FILE and ends before any test runs.
#include <cstdio>
#include <string>
#include <cwchar>
#include <windows.h>
#include <shellapi.h>

namespace {

bool RecordIfAsked()
{
    int argc = 0;
    wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 3 || wcscmp(argv[1], L"--record-url") != 0)
        return false;
    wchar_t file[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"NORQ_RECORD_FILE", file, MAX_PATH)) {
        if (FILE *out = _wfopen(file, L"a, ccs=UTF-8")) {
            fwprintf(out, L"%ls\n", argv[2]);
            fclose(out);
        }
    }
    ExitProcess(0);
}

const bool g_recorded = RecordIfAsked();

} // namespace

// The command the shell runs to open an address, pointing at this program.
std::wstring RecorderCommand()
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return L"\"" + std::wstring(self) + L"\" --record-url \"%1\"";
}
