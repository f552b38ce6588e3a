// The installation's INI files are updated as the system's profile functions update them, but
// by atomic replace: the result is compared with what WritePrivateProfileStringW makes of the
// same file.
#include <windows.h>
#include <gtest/gtest.h>

#include "install/ProfileFile.h"
#include "tests/install/InstallTestSupport.h"

// The table holds no expected text: both files start from the same bytes, and whatever the
// system's function makes of them is the expectation, byte for byte. A new case needs only its
// starting bytes and keys.
TEST(ProfileFile, KeysAreSetAsTheProfileFunctionsSetThem)
{
    const std::wstring directory = FreshDirectory(L"profile");
    // The first case starts without a file, and WritePrivateProfileStringW makes a missing file
    // but not a missing folder.
    CreateDirectoryW(directory.c_str(), nullptr);
    const struct {
        const char *what;
        Bytes before;
        std::vector<ProfileKey> keys;
    } cases[] = {
        {"a new file", "", {{L"File", L"File_0", L"Veneer-REZ.dll"}, {L"File", L"FileCount", L"23"}}},
        {"a key replaced where it stands", "[File]\r\nFile_0=old.dll\r\nFileCount=23\r\n",
         {{L"File", L"File_0", L"new.dll"}}},
        {"section and key in another case", "[file]\r\nfilecount=1\r\n", {{L"File", L"FileCount", L"23"}}},
        {"a missing key after its section's last line",
         "[File]\r\nFile_0=a.dll\r\n[software]\r\nGroup=Norqworks\\NorqREZ\r\n", {{L"File", L"File_1", L"b.dll"}}},
        {"a missing section at the end", "[File]\r\nFile_0=a.dll\r\n", {{L"InstFun", L"Inst", L"1"}}},
        {"comments and other sections stay", "; the user's\r\n[Other]\r\nkeep=1\r\n[File]\r\nFile_0=a.dll\r\n",
         {{L"File", L"FileCount", L"1"}, {L"Other", L"added", L"2"}}},
        {"no line end at the end", "[NORQCONFIG]\r\nLanguage=0", {{L"NORQCONFIG", L"Language", L"3"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring system = directory + L"system.ini", ours = directory + L"ours.ini";
        // The cases share both names, so a file left by one case would become the starting content
        // of the next.
        DeleteFileW(system.c_str());
        DeleteFileW(ours.c_str());
        // Empty starting bytes mean no file at all, not a file of length zero.
        if (!c.before.empty()) {
            WriteBytes(system, c.before);
            WriteBytes(ours, c.before);
        }
        // The system's function takes one key a call, in list order; WriteProfileKeys gets the
        // whole list at once.
        for (const ProfileKey &key : c.keys)
            WritePrivateProfileStringW(key.section.c_str(), key.key.c_str(), key.value.c_str(), system.c_str());
        ASSERT_TRUE(WriteProfileKeys(directory, ours, c.keys));
        EXPECT_EQ(ReadBytes(ours), ReadBytes(system));
        // No file of this name may stay beside the target once the keys are written.
        EXPECT_FALSE(Exists(ours + L"tempFileNorqcopy"));
    }
}
