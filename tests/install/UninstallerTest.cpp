// The product's uninstaller, run for real against installations these tests lay out: what it
// removes, what it refuses, what it leaves and what it says.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/install/InstallTestSupport.h"
#include "tests/install/UninstallerRun.h"
#include "tests/support/PlantedLink.h"
#include "tests/support/TestPaths.h"

namespace {

constexpr int kRemoved = 0, kDeclined = 1, kIncomplete = 2;

void WriteRecord(const std::wstring &folder, const std::string &text)
{
    WriteBytes(folder + L"uninstall.ini", text);
}

// ---- The record's path rule ------------------------------------------------------------------

struct EntryCase {
    const char *entry;      // the File_0 value
    const wchar_t *target;  // the file it would reach, below C:\norq-tests\rule
    bool removed;           // accepted: the target goes; refused: it stays untouched
};

const EntryCase kEntryCases[] = {
    {"Norq.exe", L"inst\\Norq.exe", true},
    {"NORQ.EXE", L"inst\\Norq.exe", true},                        // case does not matter
    {"Language/en_us.txt", L"inst\\Language\\en_us.txt", true},   // a slash is a separator
    {"hotshim\\4_4\\Portage.dll", L"inst\\hotshim\\4_4\\Portage.dll", true},
    {"..\\outside.txt", L"outside.txt", false},                   // traversal
    {"Language\\..\\..\\outside.txt", L"outside.txt", false},
    {"Language/../../outside.txt", L"outside.txt", false},
    {"Language\\..\\Norq.exe", L"inst\\Norq.exe", false},         // ".." even when it stays inside
    {".\\Norq.exe", L"inst\\Norq.exe", false},                    // "."
    {"C:\\norq-tests\\rule\\outside.txt", L"outside.txt", false}, // absolute with a drive
    {"c:/norq-tests/rule/outside.txt", L"outside.txt", false},
    {"\\norq-tests\\rule\\outside.txt", L"outside.txt", false},   // absolute on this drive
    {"/norq-tests/rule/outside.txt", L"outside.txt", false},
    {"C:outside.txt", L"outside.txt", false},                     // drive-relative
    {"\\\\localhost\\C$\\norq-tests\\rule\\outside.txt", L"outside.txt", false},  // server name
    {"//localhost/C$/norq-tests/rule/outside.txt", L"outside.txt", false},
    {"\\\\?\\C:\\norq-tests\\rule\\outside.txt", L"outside.txt", false},
    {"Norq.exe:Zone.Identifier", L"inst\\Norq.exe", false},      // a stream
    {"Norq.exe.", L"inst\\Norq.exe", false},                      // Windows would drop the dot
    {"\"Norq.exe \"", L"inst\\Norq.exe", false},                  // ... or the space (quoted in the INI)
    {"...\\outside.txt", L"outside.txt", false},
    {"Language\\\\en_us.txt", L"inst\\Language\\en_us.txt", false},  // empty component
    {"NUL", L"inst\\Norq.exe", false},                            // a device, not a file here
};

TEST(UninstallerRecordPath, RefusedEntriesLeaveTheirTargetUntouched)
{
    for (const EntryCase &c : kEntryCases) {
        SCOPED_TRACE(c.entry);
        RemoveTree(L"C:\\norq-tests\\rule");
        const std::wstring folder = InstallUninstaller(L"rule\\inst");
        for (const wchar_t *file : {L"outside.txt", L"inst\\Norq.exe", L"inst\\Language\\en_us.txt",
                                    L"inst\\hotshim\\4_4\\Portage.dll"})
            WriteBytes(std::wstring(L"C:\\norq-tests\\rule\\") + file, "keep me");
        WriteRecord(folder, std::string("[File]\r\nFile_0=") + c.entry + "\r\nFileCount=1\r\n");

        UninstallerRun run(folder, L"/S");
        EXPECT_EQ(run.Wait(), c.removed ? kRemoved : kIncomplete);
        const std::wstring target = std::wstring(L"C:\\norq-tests\\rule\\") + c.target;
        EXPECT_EQ(Exists(target), !c.removed) << "target " << std::string(target.begin(), target.end());
        EXPECT_TRUE(Exists(L"C:\\norq-tests\\rule\\outside.txt"));
        // The record goes either way: it is the uninstaller's own.
        EXPECT_TRUE(GoneSoon(folder + L"DazerUdar.exe"));
        EXPECT_FALSE(Exists(folder + L"uninstall.ini"));
    }
    RemoveTree(L"C:\\norq-tests\\rule");
}

// ---- Older and damaged records ---------------------------------------------------------------

// An earlier version wrote no FileCount and no [software] section; a file the record does not
// name stays, and so does its folder.
TEST(Uninstaller, OlderRecordRemovesWhatItNamesAndNoMore)
{
    const std::wstring folder = InstallUninstaller(L"older");
    WriteBytes(folder + L"Norq.exe", "main");
    WriteBytes(folder + L"Language\\en_us.txt", "texts");
    WriteBytes(folder + L"Unrecorded.dll", "not named by the record");
    WriteBytes(folder + L"norqconfig.ini", "[NORQCONFIG]\r\nLanguage=3\r\n");
    WriteRecord(folder, "[File]\r\nFile_0=Norq.exe\r\nFile_1=Language\\en_us.txt\r\nFile_2=DazerUdar.exe\r\n");

    UninstallerRun run(folder, L"/S");
    EXPECT_EQ(run.Wait(), kRemoved);
    EXPECT_TRUE(GoneSoon(folder + L"DazerUdar.exe"));
    EXPECT_FALSE(Exists(folder + L"Norq.exe"));
    EXPECT_FALSE(Exists(folder + L"Language"));
    EXPECT_FALSE(Exists(folder + L"norqconfig.ini"));
    EXPECT_FALSE(Exists(folder + L"uninstall.ini"));
    EXPECT_EQ(ReadBytes(folder + L"Unrecorded.dll"), Bytes("not named by the record"));
}

// FileCount larger than the entries, a gap, a recorded file that is already gone, an entry
// that is refused, and keys that are no entries: what it can go, the rest is named.
TEST(Uninstaller, DamagedRecordSaysWhatItSkipped)
{
    const std::wstring folder = InstallUninstaller(L"damaged");
    WriteBytes(folder + L"Norq.exe", "main");
    WriteBytes(folder + L"Tiller.dll", "library");
    WriteBytes(folder + L"Tiller.dlltempFileNorqinst", "leftover backup");
    WriteBytes(folder + L"Tiller.dlltempFileNorqcopy", "backup copied when the setup was killed");
    WriteBytes(folder + L"Tiller.dlltempFileNorqcheck", "moved aside when the check was killed");
    WriteBytes(L"C:\\norq-tests\\damaged-outside.txt", "outside");
    WriteRecord(folder, "[File]\r\nFile_0=Norq.exe\r\nFileCount=7\r\nFile_2=Tiller.dll\r\nFile_3=Gone.dll\r\n"
                        "File_4=..\\damaged-outside.txt\r\nFile_x=Norq.exe\r\nnot a key line\r\n");

    UninstallerRun run(folder, L"");
    const HWND question = run.WaitWindow();
    ASSERT_TRUE(question);
    EXPECT_EQ(WindowMessage(question), L"Remove NorqREZ from this computer?");
    PressButton(question, IDYES);
    const HWND report = run.WaitWindow(question);
    ASSERT_TRUE(report);
    const std::wstring text = WindowMessage(report);
    PressButton(report, IDOK);
    EXPECT_EQ(run.Wait(), kIncomplete);  // the refused entry is named by the record and left

    EXPECT_NE(text.find(L"File_4 \"..\\damaged-outside.txt\": refused: \".\" or \"..\" component"),
              std::wstring::npos) << std::string(text.begin(), text.end());
    EXPECT_NE(text.find(L"File_1: missing from the record"), std::wstring::npos);
    EXPECT_NE(text.find(L"File_5 to File_6: missing from the record"), std::wstring::npos);
    EXPECT_NE(text.find(L"Gone.dll: not found"), std::wstring::npos);
    EXPECT_TRUE(GoneSoon(folder + L"DazerUdar.exe"));
    EXPECT_FALSE(Exists(folder + L"Norq.exe"));
    EXPECT_FALSE(Exists(folder + L"Tiller.dll"));
    EXPECT_FALSE(Exists(folder + L"Tiller.dlltempFileNorqinst"));
    EXPECT_FALSE(Exists(folder + L"Tiller.dlltempFileNorqcopy"));
    EXPECT_FALSE(Exists(folder + L"Tiller.dlltempFileNorqcheck"));
    EXPECT_TRUE(Exists(L"C:\\norq-tests\\damaged-outside.txt"));
    DeleteFileW(L"C:\\norq-tests\\damaged-outside.txt");
}

TEST(Uninstaller, WithoutARecordNothingIsRemoved)
{
    const std::wstring folder = InstallUninstaller(L"norecord");
    WriteBytes(folder + L"Norq.exe", "main");
    UninstallerRun run(folder, L"/S");
    EXPECT_EQ(run.Wait(), kIncomplete);
    Sleep(500);
    EXPECT_TRUE(Exists(folder + L"Norq.exe"));
    EXPECT_TRUE(Exists(folder + L"DazerUdar.exe"));
}

// ---- Shortcuts, autostart and Uninstall entry -------------------------------------------------

void SetUserString(const wchar_t *key, const wchar_t *name, const std::wstring &value)
{
    RegSetKeyValueW(HKEY_CURRENT_USER, key, name, REG_SZ, value.c_str(),
                    static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

void SaveLink(const std::wstring &link, const std::wstring &target)
{
    IShellLinkW *shellLink = nullptr;
    IPersistFile *file = nullptr;
    CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                     reinterpret_cast<void **>(&shellLink));
    ASSERT_TRUE(shellLink);
    shellLink->SetPath(target.c_str());
    shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file));
    ASSERT_TRUE(file);
    EXPECT_HRESULT_SUCCEEDED(file->Save(link.c_str(), TRUE));
    file->Release();
    shellLink->Release();
}

// A later installation into another folder took over the shortcuts, the autostart value and
// the Uninstall entry: the record still names them, but they are not this installation's.
TEST(Uninstaller, EntriesOfAnotherInstallationStay)
{
    CoInitialize(nullptr);
    const std::wstring folder = InstallUninstaller(L"first");
    const std::wstring other = FreshDirectory(L"second");
    WriteBytes(other + L"Norq.exe", "the other installation");
    WriteRecord(folder, "[File]\r\nFileCount=0\r\n[software]\r\nExecLink=Norq REZ.lnk\r\n"
                        "Group=Norqworks\\NorqREZ\r\nSoftWare=NorqREZ\r\n");
    const std::wstring desktopLink = RegistryString(kShellFolders, L"Desktop") + L"\\Norq REZ.lnk";
    const std::wstring group = RegistryString(kShellFolders, L"Programs") + L"\\Norqworks\\NorqREZ";
    SHCreateDirectory(nullptr, group.c_str());
    SaveLink(desktopLink, other + L"Norq.exe");
    SaveLink(group + L"\\Norq REZ.lnk", other + L"Norq.exe");
    const std::wstring autostart = L"\"" + other + L"Norq.exe\" -auto";
    SetUserString(kRun, L"NorqREZ", autostart);
    const std::wstring uninstallString = L"\"" + other + L"DazerUdar.exe\"";
    SetUserString(kUninstallEntry, L"UninstallString", uninstallString);

    UninstallerRun run(folder, L"/S");
    EXPECT_EQ(run.Wait(), kRemoved);
    EXPECT_TRUE(GoneSoon(folder));
    EXPECT_TRUE(Exists(desktopLink));
    EXPECT_TRUE(Exists(group + L"\\Norq REZ.lnk"));
    EXPECT_EQ(RegistryString(kRun, L"NorqREZ"), autostart);
    EXPECT_EQ(RegistryString(kUninstallEntry, L"UninstallString"), uninstallString);

    DeleteFileW(desktopLink.c_str());
    RemoveTree(RegistryString(kShellFolders, L"Programs") + L"\\Norqworks");
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kRun, L"NorqREZ");
    RegDeleteKeyW(HKEY_CURRENT_USER, kUninstallEntry);
    CoUninitialize();
}

// ---- An installation for all users --------------------------------------------------------------

void SetString(HKEY root, const wchar_t *key, const wchar_t *name, const std::wstring &value)
{
    RegSetKeyValueW(root, key, name, REG_SZ, value.c_str(), static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

std::wstring CommonFolder(int csidl)
{
    wchar_t folder[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, folder);
    return folder;
}

// Where each scope keeps the desktop shortcut, the Start-menu folder, the autostart value and
// the Uninstall entry.
struct ScopePlace {
    HKEY root;
    std::wstring desktopLink, group;
};

ScopePlace MachinePlace()
{
    return {HKEY_LOCAL_MACHINE, CommonFolder(CSIDL_COMMON_DESKTOPDIRECTORY) + L"\\Norq REZ.lnk",
            CommonFolder(CSIDL_COMMON_PROGRAMS) + L"\\Norqworks\\NorqREZ"};
}

ScopePlace UserPlace()
{
    return {HKEY_CURRENT_USER, RegistryString(kShellFolders, L"Desktop") + L"\\Norq REZ.lnk",
            RegistryString(kShellFolders, L"Programs") + L"\\Norqworks\\NorqREZ"};
}

void RemoveScopeParts(const ScopePlace &place)
{
    DeleteFileW(place.desktopLink.c_str());
    RemoveTree(place.group.substr(0, place.group.rfind(L'\\')));
    RegDeleteKeyValueW(place.root, kRun, L"NorqREZ");
    RegDeleteKeyW(place.root, kUninstallEntry);
}

// Its entry, autostart value and shortcuts are the machine's: they go whichever administrator
// runs the removal, as nothing of the installing user's hive or profile is read. The current
// user's own shortcuts, autostart value and Uninstall entry stay, even though they start this
// very folder's programs: the other scope is never touched.
TEST(Uninstaller, ForAllUsersTheMachinesPartsGoAndTheUsersStay)
{
    CoInitialize(nullptr);
    const std::wstring folder = InstallUninstaller(L"all-users");
    WriteBytes(folder + L"Norq.exe", "main");
    WriteRecord(folder, "[File]\r\nFile_0=Norq.exe\r\nFile_1=DazerUdar.exe\r\nFileCount=2\r\n[software]\r\n"
                        "ExecLink=Norq REZ.lnk\r\nGroup=Norqworks\\NorqREZ\r\nSoftWare=NorqREZ\r\n"
                        "[Registration]\r\nScope=AllUsers\r\n");
    const std::wstring program = folder + L"Norq.exe";
    const std::wstring autostart = L"\"" + program + L"\" -auto";
    const std::wstring uninstallString = L"\"" + folder + L"DazerUdar.exe\"";
    const ScopePlace machine = MachinePlace(), user = UserPlace();
    for (const ScopePlace &place : {machine, user}) {
        SHCreateDirectory(nullptr, place.group.c_str());
        SaveLink(place.desktopLink, program);
        SaveLink(place.group + L"\\Norq REZ.lnk", program);
        SetString(place.root, kRun, L"NorqREZ", autostart);
        SetString(place.root, kUninstallEntry, L"UninstallString", uninstallString);
    }

    UninstallerRun run(folder, L"/S");
    EXPECT_EQ(run.Wait(), kRemoved);
    EXPECT_TRUE(GoneSoon(folder));
    EXPECT_FALSE(Exists(machine.desktopLink));
    EXPECT_FALSE(Exists(machine.group.substr(0, machine.group.rfind(L'\\'))));  // "Norqworks" went empty
    EXPECT_EQ(RegistryString(HKEY_LOCAL_MACHINE, kRun, L"NorqREZ"), L"<absent>");
    EXPECT_EQ(RegistryString(HKEY_LOCAL_MACHINE, kUninstallEntry, L"UninstallString"), L"<absent>");
    HKEY parent = nullptr;  // the machine's Uninstall key is the system's own: it stays
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", 0,
                            KEY_READ, &parent), ERROR_SUCCESS);
    RegCloseKey(parent);

    EXPECT_TRUE(Exists(user.desktopLink));
    EXPECT_TRUE(Exists(user.group + L"\\Norq REZ.lnk"));
    EXPECT_EQ(RegistryString(kRun, L"NorqREZ"), autostart);
    EXPECT_EQ(RegistryString(kUninstallEntry, L"UninstallString"), uninstallString);

    RemoveScopeParts(machine);
    RemoveScopeParts(user);
    CoUninitialize();
}

// Killed after the record went, the next run finds only itself: the entry naming it goes, in
// whichever scope it is; another installation's entry in the other scope stays.
TEST(Uninstaller, WithoutItsRecordTheEntryNamingItGoesInEitherScope)
{
    const std::wstring other = L"\"C:\\norq-tests\\elsewhere\\DazerUdar.exe\"";
    for (const bool allUsers : {true, false}) {
        SCOPED_TRACE(allUsers ? "for all users" : "for the user");
        const std::wstring folder = InstallUninstaller(L"record-gone");
        const HKEY own = allUsers ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
        const HKEY otherRoot = allUsers ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
        SetString(own, kUninstallEntry, L"UninstallString", L"\"" + folder + L"DazerUdar.exe\"");
        SetString(otherRoot, kUninstallEntry, L"UninstallString", other);

        UninstallerRun run(folder, L"/S");
        EXPECT_EQ(run.Wait(), kRemoved);
        EXPECT_TRUE(GoneSoon(folder + L"DazerUdar.exe"));
        EXPECT_EQ(RegistryString(own, kUninstallEntry, L"UninstallString"), L"<absent>");
        EXPECT_EQ(RegistryString(otherRoot, kUninstallEntry, L"UninstallString"), other);
        RegDeleteKeyW(otherRoot, kUninstallEntry);
    }
}

// ---- The question ----------------------------------------------------------------------------

TEST(Uninstaller, EscapeAnswersNoAndNothingIsRemoved)
{
    const std::wstring folder = InstallUninstaller(L"escape");
    WriteBytes(folder + L"Norq.exe", "main");
    WriteRecord(folder, "[File]\r\nFile_0=Norq.exe\r\nFileCount=1\r\n");
    const auto before = Snapshot(folder);

    UninstallerRun run(folder, L"");
    const HWND question = run.WaitWindow();
    ASSERT_TRUE(question);
    wchar_t title[64] = {};
    GetWindowTextW(question, title, 64);
    EXPECT_STREQ(title, L"NorqREZ");
    EXPECT_EQ(SendMessageW(question, DM_GETDEFID, 0, 0), MAKELRESULT(IDYES, DC_HASDEFID));
    PressKey(question, VK_ESCAPE);
    EXPECT_EQ(run.Wait(), kDeclined);
    Sleep(300);
    EXPECT_EQ(Snapshot(folder), before);
}

// ---- The product running ---------------------------------------------------------------------

class HeldProduct : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = InstallUninstaller(L"held");
        WriteBytes(folder + L"Norq.exe", PayloadBytes(L"Norq.exe"));
        WriteBytes(folder + L"Tiller.dll", "library");
        WriteRecord(folder, "[File]\r\nFile_0=Tiller.dll\r\nFileCount=3\r\nFile_1=Norq.exe\r\n"
                            "File_2=DazerUdar.exe\r\n");
        const std::wstring program = folder + L"Norq.exe";
        std::wstring command = L"\"" + program + L"\"";
        STARTUPINFOW startup = {sizeof startup};
        ASSERT_TRUE(CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                   &startup, &product));
        WaitForInputIdle(product.hProcess, 10000);
        before = Snapshot(folder);
    }
    void TearDown() override
    {
        if (product.hProcess) {
            TerminateProcess(product.hProcess, 0);
            CloseHandle(product.hProcess);
            CloseHandle(product.hThread);
        }
    }
    // Answers the question with Yes: the box that names the files in use comes next.
    static HWND HeldBoxAfterYes(UninstallerRun &run)
    {
        const HWND question = run.WaitWindow();
        if (!question)
            return nullptr;
        PressButton(question, IDYES);
        return run.WaitWindow(question);
    }
    static BOOL CALLBACK CloseWindowOf(HWND window, LPARAM)
    {
        PostMessageW(window, WM_CLOSE, 0, 0);
        return TRUE;
    }
    // Closes the product as its user would, with its window's close command.
    void CloseProduct()
    {
        EnumThreadWindows(product.dwThreadId, CloseWindowOf, 0);
        ASSERT_EQ(WaitForSingleObject(product.hProcess, 10000), WAIT_OBJECT_0);
    }

    std::wstring folder;
    PROCESS_INFORMATION product = {};
    std::map<std::wstring, Bytes> before;
};

TEST_F(HeldProduct, SilentRunRemovesNothing)
{
    UninstallerRun run(folder, L"/S");
    EXPECT_EQ(run.Wait(), kIncomplete);
    Sleep(300);
    EXPECT_EQ(Snapshot(folder), before);  // Tiller.dll too, though it was free
}

TEST_F(HeldProduct, CancelLeavesEverythingInPlace)
{
    UninstallerRun run(folder, L"");
    const HWND held = HeldBoxAfterYes(run);
    ASSERT_TRUE(held);
    PressButton(held, IDCANCEL);
    EXPECT_EQ(run.Wait(), kIncomplete);
    Sleep(300);
    EXPECT_EQ(Snapshot(folder), before);
}

TEST_F(HeldProduct, RetryAfterTheProductEndsCompletesTheRemoval)
{
    UninstallerRun run(folder, L"");
    // Held: the file is named and nothing is gone; Retry while it is still held asks again.
    const HWND held = HeldBoxAfterYes(run);
    ASSERT_TRUE(held);
    const std::wstring text = WindowMessage(held);
    EXPECT_NE(text.find(folder + L"Norq.exe"), std::wstring::npos) << std::string(text.begin(), text.end());
    EXPECT_EQ(text.find(L"Tiller.dll"), std::wstring::npos);
    EXPECT_EQ(Snapshot(folder), before);
    PressButton(held, IDRETRY);
    const HWND again = run.WaitWindow(held);
    ASSERT_TRUE(again);
    EXPECT_EQ(Snapshot(folder), before);

    CloseProduct();
    PressButton(again, IDRETRY);
    const HWND report = run.WaitWindow(again);
    ASSERT_TRUE(report);
    EXPECT_EQ(WindowMessage(report), L"NorqREZ was removed.");
    PressButton(report, IDOK);
    EXPECT_EQ(run.Wait(), kRemoved);
    EXPECT_TRUE(GoneSoon(folder));  // the folder too: nothing else was in it
}

}  // namespace

// ---- Folders, kills and large records ---------------------------------------------------------

namespace {

// A folder, and a link to one, named by the record: refused on their own; the rest goes.
TEST(Uninstaller, FolderEntriesAreRefusedOnTheirOwn)
{
    const std::wstring folder = InstallUninstaller(L"folders");
    const std::wstring outside = FreshDirectory(L"folders-outside");
    WriteBytes(folder + L"Norq.exe", "main");
    WriteBytes(folder + L"Language\\en_us.txt", "texts");
    WriteBytes(outside + L"keep.txt", "not ours");
    ASSERT_TRUE(PlantLink(folder + L"linked", outside));
    WriteRecord(folder, "[File]\r\nFile_0=Norq.exe\r\nFile_1=Language\r\nFile_2=linked\r\n"
                        "File_3=Language\\en_us.txt\r\nFileCount=4\r\n");

    UninstallerRun run(folder, L"/S");
    EXPECT_EQ(run.Wait(), kIncomplete);  // the two refused entries are named as left

    EXPECT_FALSE(Exists(folder + L"Norq.exe"));
    EXPECT_FALSE(Exists(folder + L"Language\\en_us.txt"));
    EXPECT_FALSE(Exists(folder + L"uninstall.ini"));
    EXPECT_TRUE(IsPlantedLink(folder + L"linked"));
    EXPECT_EQ(ReadBytes(outside + L"keep.txt"), Bytes("not ours"));
    RemoveLink(folder + L"linked");
}

// An installation as the setup leaves it: files in folders, the uninstaller, both shortcuts,
// the autostart value and the Uninstall entry, all named by the record.
class KilledUninstall : public ::testing::Test {
public:
    static constexpr int kFiles = 1500;
    static std::wstring FileName(int i)
    {
        return L"Lib\\" + std::to_wstring(i % 7) + L"\\file" + std::to_wstring(i) + L".dll";
    }

    void SetUp() override { CoInitialize(nullptr); }
    void TearDown() override
    {
        DeleteFileW(desktopLink.c_str());
        RemoveTree(RegistryString(kShellFolders, L"Programs") + L"\\Norqworks");
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kRun, L"NorqREZ");
        RegDeleteKeyW(HKEY_CURRENT_USER, kUninstallEntry);
        CoUninitialize();
    }

    void LayOut()
    {
        folder = InstallUninstaller(L"killed");
        std::string record = "[File]\r\nFile_0=Norq.exe\r\nFile_1=DazerUdar.exe\r\n";
        WriteBytes(folder + L"Norq.exe", "main");
        for (int i = 2; i < kFiles; ++i) {
            const std::wstring name = FileName(i);
            WriteBytes(folder + name, "library");
            record += "File_" + std::to_string(i) + "=" + std::string(name.begin(), name.end()) + "\r\n";
        }
        record += "FileCount=" + std::to_string(kFiles) + "\r\n[software]\r\nExecLink=Norq REZ.lnk\r\n"
                  "Group=Norqworks\\NorqREZ\r\nSoftWare=NorqREZ\r\n";
        WriteRecord(folder, record);
        desktopLink = RegistryString(kShellFolders, L"Desktop") + L"\\Norq REZ.lnk";
        const std::wstring group = RegistryString(kShellFolders, L"Programs") + L"\\Norqworks\\NorqREZ";
        SHCreateDirectory(nullptr, group.c_str());
        SaveLink(desktopLink, folder + L"Norq.exe");
        SaveLink(group + L"\\Norq REZ.lnk", folder + L"Norq.exe");
        SetUserString(kRun, L"NorqREZ", L"\"" + folder + L"Norq.exe\" -auto");
        SetUserString(kUninstallEntry, L"UninstallString", L"\"" + folder + L"DazerUdar.exe\"");
    }

    bool ExtrasGone() const
    {
        return !Exists(desktopLink) && RegistryString(kRun, L"NorqREZ") == L"<absent>" &&
               RegistryString(kUninstallEntry, L"UninstallString") == L"<absent>";
    }

    std::wstring folder, desktopLink;
};

}  // namespace

// Killed at each of these moments, the uninstaller leaves its record until everything the
// record names is gone, and a second run finishes the job.
TEST_F(KilledUninstall, ARunAfterAKillAtAnyMomentFinishes)
{
    const struct {
        const char *when;
        std::function<bool(const KilledUninstall &)> reached;
    } moments[] = {
        {"a first file is gone", [](const KilledUninstall &t) { return !Exists(t.folder + L"Norq.exe"); }},
        {"the last file is gone",
         [](const KilledUninstall &t) { return !Exists(t.folder + FileName(kFiles - 1)); }},
        {"the desktop shortcut is gone", [](const KilledUninstall &t) { return !Exists(t.desktopLink); }},
        {"the autostart value is gone",
         [](const KilledUninstall &t) { return RegistryString(kRun, L"NorqREZ") == L"<absent>"; }},
        {"the Uninstall entry is gone",
         [](const KilledUninstall &t) {
             return RegistryString(kUninstallEntry, L"UninstallString") == L"<absent>";
         }},
        {"the record is gone", [](const KilledUninstall &t) { return !Exists(t.folder + L"uninstall.ini"); }},
    };
    int killedRunning = 0;
    for (const auto &moment : moments) {
        SCOPED_TRACE(moment.when);
        LayOut();
        {
            UninstallerRun run(folder, L"/S");
            while (run.Running() && !moment.reached(*this))
                Sleep(0);
            killedRunning += run.Running();
            run.Kill();
        }
        // Without the record nothing could finish the job: it goes only with the rest.
        if (!Exists(folder + L"uninstall.ini")) {
            EXPECT_TRUE(ExtrasGone());
            auto left = Snapshot(folder);
            left.erase(L"DazerUdar.exe");
            EXPECT_TRUE(left.empty()) << left.size() << " files left without a record";
        }
        if (Exists(folder + L"DazerUdar.exe")) {
            UninstallerRun again(folder, L"/S");
            EXPECT_EQ(again.Wait(60000), kRemoved);
        }
        EXPECT_TRUE(GoneSoon(folder));
        EXPECT_TRUE(ExtrasGone());
        EXPECT_FALSE(Exists(RegistryString(kShellFolders, L"Programs") + L"\\Norqworks"));
    }
    EXPECT_GE(killedRunning, 3) << "too few kills came while the uninstaller still ran";
}

// A record of 20,000 entries (most files already gone, as after a killed run) is read once,
// not one profile call per key: the run ends in seconds, not minutes.
TEST(Uninstaller, ARecordOfTwentyThousandEntriesIsDoneInSeconds)
{
    const std::wstring folder = InstallUninstaller(L"many");
    std::string record = "[File]\r\n";
    for (int d = 0; d < 10; ++d)
        CreateDirectoryW((folder + L"d" + std::to_wstring(d)).c_str(), nullptr);
    for (int i = 0; i < 20000; ++i) {
        const std::wstring name = L"d" + std::to_wstring(i % 10) + L"\\file" + std::to_wstring(i) + L".dat";
        if (i % 4 == 0)
            CloseHandle(CreateFileW((folder + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
        record += "File_" + std::to_string(i) + "=" + std::string(name.begin(), name.end()) + "\r\n";
    }
    WriteRecord(folder, record + "FileCount=20000\r\n");

    UninstallerRun run(folder, L"/S");
    EXPECT_EQ(run.Wait(120000), kRemoved);  // about 240 s at one profile call per key
    EXPECT_TRUE(GoneSoon(folder));
}
