// The check at start: the sealed program as built is whole, also once signed, and a copy with
// one changed byte anywhere, or cut short, is damaged, naming the part that failed.
#include <windows.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "install/SetupIntegrity.h"
#include "tests/support/ProgramCopy.h"
#include "tests/support/TestPaths.h"

namespace {

constexpr wchar_t kProgramPart[] = L"the program itself";
const std::wstring kNorqExe = L"the payload file Norq.exe";

// What a signature adds: a certificate table after the last section, its directory entry
// and a new header checksum.
void SignLikeAuthenticode(ProgramCopy &copy)
{
    HANDLE file = CreateFileW(copy.Path().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size;
    GetFileSizeEx(file, &size);
    const DWORD padded = static_cast<DWORD>((size.QuadPart + 7) & ~7LL);
    BYTE table[264] = {};
    const DWORD length = sizeof table;
    memcpy(table, &length, 4);
    table[4] = 0x00, table[5] = 0x02, table[6] = 0x02, table[7] = 0x00;  // revision 2, PKCS#7
    for (size_t i = 8; i < sizeof table; ++i)
        table[i] = static_cast<BYTE>(i * 7);
    LARGE_INTEGER at;
    at.QuadPart = padded;
    SetFilePointerEx(file, at, nullptr, FILE_BEGIN);
    DWORD done = 0;
    WriteFile(file, table, sizeof table, &done, nullptr);
    IMAGE_DOS_HEADER dos;
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    ReadFile(file, &dos, sizeof dos, &done, nullptr);
    IMAGE_NT_HEADERS headers;
    SetFilePointer(file, dos.e_lfanew, nullptr, FILE_BEGIN);
    ReadFile(file, &headers, sizeof headers, &done, nullptr);
    headers.OptionalHeader.CheckSum = 0x1234567;
    headers.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_SECURITY] = {padded, length};
    SetFilePointer(file, dos.e_lfanew, nullptr, FILE_BEGIN);
    WriteFile(file, &headers, sizeof headers, &done, nullptr);
    CloseHandle(file);
}

struct DamageCase {
    const char *name;
    // Changes the copy; the part the check must name (empty: still whole).
    std::function<void(ProgramCopy &)> change;
    std::wstring part;
};

// Named in the test's output by its name, not its bytes.
void PrintTo(const DamageCase &c, std::ostream *out)
{
    *out << c.name;
}

ULONGLONG Middle(const ProgramCopy &copy, const wchar_t *type, const wchar_t *name)
{
    DWORD size = 0;
    const ULONGLONG offset = copy.ResourceOffset(type, name, &size);
    EXPECT_NE(offset, 0u) << "no such resource";
    return offset + size / 2;
}

const DamageCase kCases[] = {
    {"AsBuilt", [](ProgramCopy &) {}, L""},
    {"Signed", SignLikeAuthenticode, L""},
    {"PayloadFileData", [](ProgramCopy &c) { c.InvertByte(Middle(c, L"FDATA", MAKEINTRESOURCEW(10013))); }, kNorqExe},
    {"PayloadFileRecord",
     [](ProgramCopy &c) {  // the record of Norq.exe (position 13): 52 bytes of header, 40 a record
         c.InvertByte(c.ResourceOffset(L"SHA256", MAKEINTRESOURCEW(1)) + 52 + 40 * 13 + 20);
     },
     kNorqExe},
    {"LanguageTable", [](ProgramCopy &c) { c.InvertByte(Middle(c, L"TXT", MAKEINTRESOURCEW(1024))); }, kProgramPart},
    {"Picture", [](ProgramCopy &c) { c.InvertByte(Middle(c, L"PNG", MAKEINTRESOURCEW(1000))); }, kProgramPart},
    {"PayloadList", [](ProgramCopy &c) { c.InvertByte(c.TextOffset(L"hotshim\\4_4\\Portage.dll") + 2); }, kProgramPart},
    {"Manifest", [](ProgramCopy &c) { c.InvertByte(Middle(c, RT_MANIFEST, MAKEINTRESOURCEW(1))); }, kProgramPart},
    {"TheSealItself", [](ProgramCopy &c) { c.InvertByte(c.ResourceOffset(L"SHA256", MAKEINTRESOURCEW(1)) + 16); },
     kProgramPart},
    {"Code", [](ProgramCopy &c) { c.InvertByte(0x600); }, kProgramPart},  // the first section
    {"CutInsideTheResources", [](ProgramCopy &c) { c.CutTo(Middle(c, L"PNG", MAKEINTRESOURCEW(1000))); }, kProgramPart},
};

class SetupIntegrity : public ::testing::TestWithParam<DamageCase> {};

}  // namespace

// The module stays the one built (a running program's image is mapped before it can check
// anything); the file read from disk is the changed copy, except where the change is loaded.
TEST_P(SetupIntegrity, NamesThePartThatFailed)
{
    const DamageCase &c = GetParam();
    ProgramCopy copy(BuildPath(L"NorqSetup.exe"), L"integrity");
    c.change(copy);
    HMODULE module = copy.Load();
    ProgramCopy intact(BuildPath(L"NorqSetup.exe"), L"integrity-intact");
    if (!module)  // a copy cut short does not load: check the file against the image built
        module = intact.Load();
    ASSERT_NE(module, nullptr);

    const SetupDamage damage = CheckSetupFile(module, copy.Path());
    if (c.part.empty())
        EXPECT_FALSE(damage) << damage.part;
    else
        EXPECT_EQ(damage.part.substr(0, c.part.size()), c.part);
}

INSTANTIATE_TEST_SUITE_P(Copies, SetupIntegrity, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });
