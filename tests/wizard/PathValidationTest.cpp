// Path rules, the overwrite question and the environment check, on real files.
#include <shlobj.h>

#include "WizardTestSupport.h"
#include "tests/support/PlantedLink.h"
#include "install/SetupLog.h"
#include "text/LanguageTable.h"
#include "toolkit/RenderEngine.h"
#include "wizard/EnvironmentCheck.h"
#include "wizard/InstallPath.h"
#include "wizard/PathValidation.h"
#include "wizard/WizardQuestions.h"
#include "tests/support/TestPaths.h"
#include <map>

namespace {

// Returns bare file names, without the folder. The pattern is glued straight onto the argument, so
// the directory must end in a backslash. A directory that does not exist gives an empty list, just
// like one without trial copies.
std::vector<std::wstring> TrialCopiesIn(const std::wstring &directory)
{
    std::vector<std::wstring> found;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((directory + L"*" + kTrialCopySuffix).c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        // FindFirstFileW has already filled in the first match, so it is stored before the next
        // one is asked for.
        do
            found.push_back(data.cFileName);
        while (FindNextFileW(find, &data));
        FindClose(find);
    }
    return found;
}

// Opens a file the way another program would hold it.
HANDLE Hold(const std::wstring &path, DWORD share)
{
    // The share mode says what others may still do while the handle is open: 0 shuts out every
    // later open for reading, writing or deleting. The caller closes the handle, and has to do so
    // before the file can be replaced.
    return CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
}

// The manifest is built before the list is derived. DerivePayloadList is handed nothing but the
// list to fill, so whatever it takes from the manifest has to be there by then.
PayloadList ProductPayloadList()
{
    BuildPayloadManifest();
    PayloadList list;
    DerivePayloadList(list);
    return list;
}

} // namespace

TEST(InstallPath, NormalisationLeavesExactlyOneTrailingBackslash)
{
    // An empty text becomes a single backslash and not an empty string, and "C" becomes the two
    // characters "C\". Both are forms that CheckInstallPath later refuses as TooShort. A run of
    // three backslashes at the end shrinks to one.
    const struct {
        const wchar_t *text, *normalised;
    } cases[] = {
        {L"", L"\\"},
        {L"C", L"C\\"},
        {L"C:", L"C:\\"},
        {L"C:\\", L"C:\\"},
        {L"C:\\Games\\\\\\", L"C:\\Games\\"},
        {L"C:\\Program Files (x86)\\Norqworks\\NorqREZ", L"C:\\Program Files (x86)\\Norqworks\\NorqREZ\\"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NormaliseInstallPath(c.text), c.normalised) << c.text;
}

TEST(InstallPath, BrowsedFolderGetsTheProductFolderUnlessItNamesIt)
{
    // The product folder counts as named wherever it stands in the path, so "...\NorqREZ\old" is
    // kept as chosen. A drive root already ends in a backslash and gets no second one. The result
    // has no trailing backslash; normalisation adds that later.
    const struct {
        const wchar_t *chosen, *field;
    } cases[] = {
        {L"C:\\", L"C:\\Norqworks\\NorqREZ"},
        {L"D:\\Games", L"D:\\Games\\Norqworks\\NorqREZ"},
        {L"D:\\Games\\Norqworks\\NorqREZ", L"D:\\Games\\Norqworks\\NorqREZ"},
        {L"D:\\Norqworks\\NorqREZ\\old", L"D:\\Norqworks\\NorqREZ\\old"},
        {L"D:\\norqworks\\norqrez", L"D:\\norqworks\\norqrez\\Norqworks\\NorqREZ"}, // case counts
        {L"", L"\\Norqworks\\NorqREZ"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BrowsedInstallPath(c.chosen), c.field) << c.chosen;
}

namespace {
// Writes a value of the key that names the program folders (deletes it for nullptr), in one
// registry view (0: the calling program's own).
void SetCurrentVersionValue(REGSAM view, const wchar_t *name, const wchar_t *value)
{
    // Writing below HKEY_LOCAL_MACHINE needs an elevated test run. A failed ASSERT leaves just
    // this helper, so the calling test goes on with the value unchanged.
    HKEY k;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion", 0,
                            KEY_SET_VALUE | view, &k), ERROR_SUCCESS);
    // The byte count of a REG_SZ value includes the terminating zero: "C:\P64" has 6 characters,
    // so (6 + 1) * 2 = 14 bytes are written.
    if (value)
        RegSetValueExW(k, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(value),
                       static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t)));
    else
        RegDeleteValueW(k, name);
    RegCloseKey(k);
}
} // namespace

// Changes values that the whole machine uses and puts them back at the end. The checks in between
// are EXPECTs, which let the test run on to the restoring lines; an ASSERT there would return
// early and leave the made-up folders in the registry.
TEST(InstallPath, DefaultPathPrefersThe32BitProgramFolder)
{
    const wchar_t *key = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
    wchar_t saved64[MAX_PATH] = {}, saved32[MAX_PATH] = {};
    DWORD size = sizeof(saved64);
    // Whether the value existed is kept apart from its text, because a value that was absent has
    // to be deleted again at the end and not written back as an empty string.
    const bool had64 = RegGetValueW(HKEY_LOCAL_MACHINE, key, L"ProgramFilesDir", RRF_RT_REG_SZ,
                                    nullptr, saved64, &size) == ERROR_SUCCESS;
    // RegGetValueW overwrites the size with the bytes it returned, so it is set again. Otherwise
    // the second read would be limited to the length of the first value.
    size = sizeof(saved32);
    const bool had32 = RegGetValueW(HKEY_LOCAL_MACHINE, key, L"ProgramFilesDir (x86)", RRF_RT_REG_SZ,
                                    nullptr, saved32, &size) == ERROR_SUCCESS;
    // View 0 adds no WOW64 flag, so the writes go to the same registry view that the reads above
    // used, and the restore reaches the values that were saved.
    auto set = [](const wchar_t *name, const wchar_t *value) { SetCurrentVersionValue(0, name, value); };

    set(L"ProgramFilesDir", L"C:\\P64");
    set(L"ProgramFilesDir (x86)", L"C:\\P32");
    // With both values present the "(x86)" one wins. Each step below takes one value away, which
    // shows the order of the fallbacks.
    EXPECT_EQ(DefaultInstallPath(), L"C:\\P32\\Norqworks\\NorqREZ");
    set(L"ProgramFilesDir (x86)", nullptr);
    EXPECT_EQ(DefaultInstallPath(), L"C:\\P64\\Norqworks\\NorqREZ");
    set(L"ProgramFilesDir", nullptr);
    // With neither value present, a fixed folder on drive C stands in, so the path field still
    // gets a complete path.
    EXPECT_EQ(DefaultInstallPath(), L"C:\\Program Files\\Norqworks\\NorqREZ");

    set(L"ProgramFilesDir", had64 ? saved64 : nullptr);
    set(L"ProgramFilesDir (x86)", had32 ? saved32 : nullptr);
}

// On 64-bit Windows a 32-bit program reads HKLM\SOFTWARE through the WOW64 view, where
// "ProgramFilesDir" names the 32-bit program folder; a 64-bit program reads the other view.
TEST(InstallPath, DefaultPathFollowsTheRegistryViewOfTheProgramsBitness)
{
    // True just for a 32-bit program on 64-bit Windows. A 64-bit program gets FALSE here too,
    // which is why the pointer size is looked at as well before the test is skipped.
    BOOL wow64 = FALSE;
    IsWow64Process(GetCurrentProcess(), &wow64);
    const bool is64 = sizeof(void *) == 8;
    if (!is64 && !wow64)
        GTEST_SKIP() << "32-bit Windows has one registry view";
    const wchar_t *key = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
    // The initialisers below name just the view and the value. Aggregate initialisation zeroes the
    // rest, so had starts as false and text as an empty, terminated string.
    struct Saved { REGSAM view; const wchar_t *name; bool had; wchar_t text[MAX_PATH]; };
    Saved saved[] = {{KEY_WOW64_64KEY, L"ProgramFilesDir"}, {KEY_WOW64_64KEY, L"ProgramFilesDir (x86)"},
                     {KEY_WOW64_32KEY, L"ProgramFilesDir"}, {KEY_WOW64_32KEY, L"ProgramFilesDir (x86)"}};
    const auto set = SetCurrentVersionValue;
    for (auto &v : saved) {
        HKEY k;
        // RegQueryValueExW does not promise a terminating zero. Offering one character less than
        // the buffer holds, 518 of 520 bytes, keeps the last zero in place whatever the value
        // contains.
        DWORD size = sizeof(v.text) - sizeof(wchar_t);
        // First records whether the key opened and then, below, whether the value could be read.
        // Only when both worked is the text written back at the end.
        v.had = RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_QUERY_VALUE | v.view, &k) == ERROR_SUCCESS;
        if (v.had) {
            v.had = RegQueryValueExW(k, v.name, nullptr, nullptr, reinterpret_cast<BYTE *>(v.text), &size) == ERROR_SUCCESS;
            RegCloseKey(k);
        }
    }

    set(KEY_WOW64_64KEY, L"ProgramFilesDir", L"C:\\P64");
    set(KEY_WOW64_64KEY, L"ProgramFilesDir (x86)", nullptr);
    set(KEY_WOW64_32KEY, L"ProgramFilesDir", L"C:\\P32");
    set(KEY_WOW64_32KEY, L"ProgramFilesDir (x86)", nullptr);
    // Both "(x86)" values were deleted above because they would be preferred and would hide the
    // difference. What remains is one "ProgramFilesDir" in each view, so the answer tells which
    // view was read.
    EXPECT_EQ(DefaultInstallPath(), is64 ? L"C:\\P64\\Norqworks\\NorqREZ" : L"C:\\P32\\Norqworks\\NorqREZ");

    // A value that was not there before is passed as nullptr, which deletes it from its view
    // again.
    for (auto &v : saved)
        set(v.view, v.name, v.had ? v.text : nullptr);
}

TEST(InstallPath, VerdictsForEveryKindOfPath)
{
    ScratchFolder scratch(L"verdicts");
    scratch.Write(L"file.txt", "x");
    const PayloadList payload = ProductPayloadList();
    // The paths go in as normalised text with a trailing backslash. Network paths and the "\\?\"
    // and "\\.\" forms count as having no drive, even when a drive letter follows. The Q: case
    // needs a machine without that drive. Missing folders are usable at any depth, and forward
    // slashes and ".." are accepted because they are resolved first.
    const struct {
        std::wstring path;
        PathVerdict verdict;
    } cases[] = {
        {L"\\", PathVerdict::TooShort},
        {L"C\\", PathVerdict::TooShort},
        {L"Q:\\Games\\", PathVerdict::NoDrive},
        {L"\\\\server\\share\\", PathVerdict::NoDrive},
        {L"\\\\?\\C:\\Games\\", PathVerdict::NoDrive},
        {L"\\\\.\\C:\\Games\\", PathVerdict::NoDrive},
        {scratch.File(L"missing\\"), PathVerdict::Usable},
        {scratch.File(L"missing\\deeper\\"), PathVerdict::Usable},
        {scratch.Path(), PathVerdict::ExistingDirectory},
        {L"C:/norq-forward/slashes/", PathVerdict::Usable},
        {L"C:\\Program Files\\..\\NorqREZ\\", PathVerdict::Usable},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CheckInstallPath(c.path, payload), c.verdict) << c.path;
}

// Paths that cannot work, or must not be written to, are refused before anything is written.
TEST(InstallPath, PathsThatCannotWorkAreIllegal)
{
    ScratchFolder scratch(L"illegal");
    scratch.Write(L"file.txt", "x");
    wchar_t windows[MAX_PATH];
    GetSystemWindowsDirectoryW(windows, MAX_PATH);
    const std::wstring windowsFolder = windows;
    const PayloadList payload = ProductPayloadList();
    // The longest payload path with its longest copy name must still fit below the folder.
    size_t longest = 0;
    // Room depends on the payload itself: a longer relative path in the list shortens the longest
    // folder that is still accepted, and the cases below move along with it.
    for (const PayloadEntry &entry : payload)
        longest = std::max(longest, entry.relativePath.size());
    // MAX_PATH counts the terminating zero, hence the 1. If the longest payload path had 30
    // characters and the suffix 10, the folder could have 260 - 1 - 30 - 10 = 219, its trailing
    // backslash included.
    const size_t room = MAX_PATH - 1 - longest - wcslen(kTrialCopySuffix);
    // The 4 stands for "C:\" and the closing backslash, so a length of 292 gives 288 letters
    // between them. A length below 4 would wrap round, as size_t has no negative values.
    auto ofLength = [](size_t length) { // "C:\aaaa...\" of exactly that length
        return L"C:\\" + std::wstring(length - 4, L'a') + L"\\";
    };
    // Device names are refused in either case, with an extension, and at any level of the path. A
    // drive root is refused however it is spelled, so "C:\Games\..\" fails like "C:\". The two
    // lengths room and room + 1 mark the exact limit. The lookalike folder at the end shows that
    // the Windows folder is matched by whole names and not by its first letters.
    const struct {
        std::wstring path;
        PathVerdict verdict;
    } cases[] = {
        {L"C:\\a<b>|c\\", PathVerdict::Illegal},
        {L"C:\\a\"b\\", PathVerdict::Illegal},
        {L"C:\\what?\\", PathVerdict::Illegal},
        {L"C:\\star*\\", PathVerdict::Illegal},
        {L"C:\\a:b\\", PathVerdict::Illegal},
        {L"C:\\tab\there\\", PathVerdict::Illegal},
        {L"C:\\CON\\x\\", PathVerdict::Illegal},
        {L"C:\\x\\NUL\\", PathVerdict::Illegal},
        {L"C:\\x\\nul.txt\\", PathVerdict::Illegal},
        {L"C:\\x\\com1\\", PathVerdict::Illegal},
        {L"C:\\x\\LPT9.log\\", PathVerdict::Illegal},
        {L"NUL\\", PathVerdict::Illegal},
        {L"C:\\trailing.\\x\\", PathVerdict::Illegal},
        {L"C:\\x\\trailing space \\", PathVerdict::Illegal},
        {L"C:\\x\\...\\", PathVerdict::Illegal},
        {L"..\\x\\", PathVerdict::Illegal},
        {L"C:.\\drel\\", PathVerdict::Illegal},
        {L"C:drel\\", PathVerdict::Illegal},
        {L"\\Games\\NorqREZ\\", PathVerdict::Illegal},
        {L"nowhere-at-all\\", PathVerdict::Illegal},
        {L"C:\\", PathVerdict::Illegal},
        {L"C:\\.\\", PathVerdict::Illegal},
        {L"C:\\Games\\..\\", PathVerdict::Illegal},
        {L"D:\\", PathVerdict::Illegal},
        {windowsFolder + L"\\", PathVerdict::Protected},
        {windowsFolder + L"\\system32\\", PathVerdict::Protected},
        {windowsFolder + L"\\NorqREZ\\", PathVerdict::Protected},
        {L"C:\\Program Files\\..\\..\\windows\\x\\", PathVerdict::Protected},
        {L"C:\\WINDOWS\\x\\", PathVerdict::Protected},
        {scratch.File(L"file.txt\\below\\"), PathVerdict::Illegal},
        {scratch.File(L"file.txt\\"), PathVerdict::Illegal},  // not one file could go below it
        {scratch.File(L"FILE.TXT\\\\"), PathVerdict::Illegal},
        {ofLength(room + 1), PathVerdict::Illegal},
        {ofLength(292), PathVerdict::Illegal},
        {ofLength(room), PathVerdict::Usable},
        {L"C:\\windowsfolder-lookalike\\", PathVerdict::Usable},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CheckInstallPath(c.path, payload), c.verdict) << c.path;
    // The two verdicts differ for the code but share one message, so the user is told the same
    // thing for a protected folder as for a malformed path.
    EXPECT_EQ(MessageFor(PathVerdict::Illegal).key, std::wstring(L"illegal_path"));
    EXPECT_EQ(MessageFor(PathVerdict::Protected).key, std::wstring(L"illegal_path"));

    // A folder that is itself a link leads somewhere else: refused, while the real one is not.
    ScratchFolder elsewhere(L"illegal-elsewhere");
    const std::wstring linked = scratch.File(L"linked");
    EXPECT_TRUE(PlantLink(linked, elsewhere.Path()));
    EXPECT_EQ(CheckInstallPath(linked + L"\\", payload), PathVerdict::Illegal);
    // The target gets an ordinary verdict when named directly, which shows that the refusal above
    // comes from the link and not from the folder behind it.
    EXPECT_EQ(CheckInstallPath(elsewhere.Path(), payload), PathVerdict::ExistingDirectory);
    RemoveLink(linked); // before the scratch folder goes, so that nothing is removed through it
}

namespace {

// Gives the folder without a trailing backslash, which is why the callers add one, or an empty
// string when the system does not know the folder.
std::wstring KnownFolder(const KNOWNFOLDERID &id)
{
    PWSTR path = nullptr;
    std::wstring folder;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path)))
        folder = path;
    // Needed after a failure as well as after success; CoTaskMemFree accepts a null pointer and
    // does nothing with it.
    CoTaskMemFree(path);
    return folder;
}

} // namespace

// The system's folders, what runs at logon and the shared roots are refused wherever the path
// comes from, named as they are or reached through a link; folders of our own below the shared
// roots are not.
TEST(InstallPath, SystemAndProtectedFoldersAreRefusedHoweverTheyAreReached)
{
    const PayloadList payload = ProductPayloadList();
    ScratchFolder scratch(L"protected");
    const std::wstring windows = KnownFolder(FOLDERID_Windows), profile = KnownFolder(FOLDERID_Profile);
    const std::wstring profiles = KnownFolder(FOLDERID_UserProfiles), programs = KnownFolder(FOLDERID_ProgramFiles);
    const std::wstring data = KnownFolder(FOLDERID_ProgramData), startup = KnownFolder(FOLDERID_Startup);
    // An empty folder would turn a case such as programs + "\" into a lone backslash. That path is
    // TooShort and not Protected, so the table would fail for a reason that has nothing to do with
    // the rule.
    ASSERT_FALSE(windows.empty() || profile.empty() || profiles.empty() || programs.empty() || data.empty() ||
                 startup.empty());
    // A profile, the desktop and the program folders are refused themselves but accept a folder
    // below them, while the startup and Windows folders refuse what lies below them too. A link to
    // a protected folder counts as Protected, where a link to an ordinary one is Illegal. A link
    // higher up in the path is followed and does not by itself rule the path out. The strings can
    // be built before the links exist, because the disk is looked at during the check.
    const struct {
        std::wstring path;
        PathVerdict verdict;
    } cases[] = {
        {KnownFolder(FOLDERID_System) + L"\\", PathVerdict::Protected},
        {KnownFolder(FOLDERID_System) + L"\\drivers\\etc\\", PathVerdict::Protected},
        {programs + L"\\", PathVerdict::Protected},
        {KnownFolder(FOLDERID_ProgramFilesX86) + L"\\", PathVerdict::Protected},
        {KnownFolder(FOLDERID_ProgramFilesCommon) + L"\\", PathVerdict::Protected},
        {data + L"\\", PathVerdict::Protected},
        {profiles + L"\\", PathVerdict::Protected},
        {profiles + L"\\someone-else\\", PathVerdict::Protected},
        {profile + L"\\", PathVerdict::Protected},
        {KnownFolder(FOLDERID_Public) + L"\\", PathVerdict::Protected},
        {KnownFolder(FOLDERID_Desktop) + L"\\", PathVerdict::Protected},
        {KnownFolder(FOLDERID_Documents) + L"\\", PathVerdict::Protected},
        {KnownFolder(FOLDERID_LocalAppData) + L"\\", PathVerdict::Protected},
        {startup + L"\\", PathVerdict::Protected},
        {startup + L"\\NorqREZ\\", PathVerdict::Protected},
        {scratch.File(L"to-windows\\"), PathVerdict::Protected},
        {scratch.File(L"to-windows\\system32\\"), PathVerdict::Protected},
        {scratch.File(L"to-windows\\NorqREZ\\"), PathVerdict::Protected},
        {scratch.File(L"to-profile\\"), PathVerdict::Protected},
        {programs + L"\\Norqworks\\NorqREZ\\", PathVerdict::Usable},
        {data + L"\\Norqworks\\NorqREZ\\", PathVerdict::Usable},
        {profile + L"\\Games\\NorqREZ\\", PathVerdict::Usable},
        {profiles + L"\\someone-else\\Games\\NorqREZ\\", PathVerdict::Usable},
        {KnownFolder(FOLDERID_Desktop) + L"\\NorqREZ\\", PathVerdict::Usable},
        {scratch.File(L"to-profile\\NorqREZ\\"), PathVerdict::Usable},
    };
    // The links go before the scratch folder does, so that nothing is removed through them.
    struct Links {
        std::vector<std::wstring> made;
        // links is declared after scratch and is therefore destroyed before it. The destructor
        // also runs when an ASSERT returns early, so links already planted are cleared in that
        // case too.
        ~Links()
        {
            for (const std::wstring &link : made)
                RemoveLink(link);
        }
    } links;
    for (const auto &[name, target] : {std::pair{L"to-windows", windows}, std::pair{L"to-profile", profile}}) {
        // The name is recorded before the link is planted, so the clean-up covers a link whose
        // planting reported a failure.
        links.made.push_back(scratch.File(name));
        ASSERT_TRUE(PlantLink(links.made.back(), target));
    }
    for (const auto &c : cases) {
        EXPECT_EQ(CheckInstallPath(c.path, payload), c.verdict) << c.path;
        // The gate lets a folder through only with a verdict that may be installed into.
        const FolderCheck check = GateInstallFolder(c.path, payload);
        // The table holds just Protected and Usable, so the gate has to return an empty folder for
        // the first and a filled one for the second.
        EXPECT_EQ(check.folder.Empty(), c.verdict == PathVerdict::Protected) << c.path;
    }

    // A 32-bit program on 64-bit Windows is not told of the 64-bit program folder.
    wchar_t programs64[MAX_PATH] = {};
    DWORD size = sizeof(programs64) - sizeof(wchar_t);
    HKEY key = nullptr;
    // The flag asks for the 64-bit view whatever the bitness of the test program. Where the key or
    // the value is missing, as on 32-bit Windows, this last part checks nothing.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion", 0,
                      KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key) == ERROR_SUCCESS) {
        if (RegQueryValueExW(key, L"ProgramW6432Dir", nullptr, nullptr, reinterpret_cast<BYTE *>(programs64), &size) ==
            ERROR_SUCCESS) {
            EXPECT_EQ(CheckInstallPath(std::wstring(programs64) + L"\\", payload), PathVerdict::Protected) << programs64;
        }
        RegCloseKey(key);
    }
}

TEST(InstallPath, CanonicalFormIsWhatIsUsed)
{
    // A bare "C:" becomes the root of the drive. Windows itself would read it as the current
    // folder on C:, which would make the result depend on where the program was started.
    const struct {
        const wchar_t *text, *canonical;
    } cases[] = {
        {L"C:\\Program Files\\..\\Games\\NorqREZ", L"C:\\Games\\NorqREZ\\"},
        {L"C:\\Games\\.\\NorqREZ\\\\", L"C:\\Games\\NorqREZ\\"},
        {L"C:/Games/NorqREZ", L"C:\\Games\\NorqREZ\\"},
        {L"C:", L"C:\\"},
        {L"", L"\\"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CanonicalInstallPath(c.text), c.canonical) << c.text;
}

TEST_F(WizardTest, RefusedPathsShowTheirMessageAndStay)
{
    // Too short, malformed and drive root all lead to the same message key; a missing drive and a
    // network path share the other one. "C:" fails because it is completed to the root "C:\".
    const struct {
        const wchar_t *field, *key;
    } cases[] = {
        {L"", L"illegal_path"},
        {L"C", L"illegal_path"},
        {L"Q:\\Games\\NorqREZ", L"this_dirver_isnot_exist"},
        {L"\\\\server\\share\\NorqREZ", L"this_dirver_isnot_exist"},
        {L"C:\\a<b>|c", L"illegal_path"},
        {L"C:.\\drel", L"illegal_path"},
        {L"C:", L"illegal_path"},
    };
    for (const auto &c : cases) {
        // Boxes pile up over the whole test, so the list is emptied to make the count of one
        // belong to this click alone.
        ShownBoxes().clear();
        SetPathField(c.field);
        Click(kIdQuickInstall);
        ASSERT_EQ(ShownBoxes().size(), 1u) << c.field;
        EXPECT_EQ(ShownBoxes()[0].text, c.key) << c.field;
        EXPECT_EQ(ShownBoxes()[0].style, 0x40u);
        EXPECT_EQ(ShownBoxes()[0].owner, m_wizard->GetHWND());
        EXPECT_EQ(m_wizard->GetCurrentPage(), kPageStart);
        // The field keeps the text exactly as typed, not its normalised form, so the user can
        // correct it.
        EXPECT_EQ(Control(kIdPathField)->GetText(), c.field);
    }

    // An existing file where the folder should be: refused before anything is written.
    ScratchFolder scratch(L"plain-file");
    scratch.Write(L"plainfile.txt", "a file of the user's");
    ShownBoxes().clear();
    // The path is typed on the options page, and the installation is then started from the start
    // page: both pages work on the same field.
    Click(kIdCustomInstall);
    SetPathField(scratch.File(L"plainfile.txt"));
    Click(kIdBack);
    Click(kIdQuickInstall);
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].text, L"illegal_path");
    EXPECT_EQ(m_wizard->GetCurrentPage(), kPageStart);
    EXPECT_EQ(ReadFileBytes(scratch.File(L"plainfile.txt")), "a file of the user's");
    EXPECT_EQ(GetFileAttributesW(scratch.File(L"plainfile.txt\\Norq.exe").c_str()), INVALID_FILE_ATTRIBUTES);
}

// The question about a file that cannot be placed names it, below the text, as it is; a full
// disk is said so below it, in the system's words.
TEST(WizardQuestions, CannotPlaceNamesTheFileAsItIs)
{
    const std::wstring path = L"C:\\Games\\{p 2000}x\\<c #ff0000>\\Norq.exe";
    // An opening brace or angle bracket is doubled so that the markup shows it as a character,
    // while the closing ones stay single. The closing tag is left off here because the disk-full
    // cases still add a line before it.
    const std::wstring named = L"<p 6>" + LookupText(L"file_cannot_place") + L"<n>C:\\Games\\{{p 2000}x\\<<c #ff0000>\\Norq.exe";
    // Only the two disk-full codes add the system's text. The other errors, and no error at all,
    // give the same message with the file name and nothing more.
    const struct {
        DWORD error;
        std::wstring text;
    } cases[] = {
        {ERROR_SUCCESS, named + L"</p>"},
        {ERROR_SHARING_VIOLATION, named + L"</p>"},
        {ERROR_ACCESS_DENIED, named + L"</p>"},
        {ERROR_DISK_FULL, named + L"<n>" + NorqUI::EscapeMarkup(WindowsErrorText(ERROR_DISK_FULL)) + L"</p>"},
        {ERROR_HANDLE_DISK_FULL, named + L"<n>" + NorqUI::EscapeMarkup(WindowsErrorText(ERROR_HANDLE_DISK_FULL)) + L"</p>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CannotPlaceMessage(path, c.error), c.text) << c.error;
    // 112 is the value of ERROR_DISK_FULL. The expected texts above come from the same function as
    // the real ones, so they would still match if it fell back to a bare number; this line rules
    // that out.
    EXPECT_NE(WindowsErrorText(ERROR_DISK_FULL), L"Error 112") << "no system text to show";
}

// "..", "." and "/" are resolved before the path is used or stored anywhere.
TEST_F(WizardTest, CanonicalPathIsWhatIsInstalledAndStored)
{
    ScratchFolder scratch(L"canonical");
    InstallQuicklyInto(scratch.File(L"typed\\.\\..\\Norqworks/NorqREZ"));
    // "typed\." is cancelled by the ".." after it, the forward slash is turned round, and one
    // backslash is added at the end. The settings hold this form, not the typed one.
    EXPECT_EQ(m_wizard->GetInstallSettings().installDirectory.Path(), scratch.File(L"Norqworks\\NorqREZ\\"));
    EXPECT_TRUE(FileExists(scratch.File(L"Norqworks\\NorqREZ\\Norq.exe")));
    EXPECT_FALSE(FileExists(scratch.File(L"typed")));
}

TEST_F(WizardTest, AnsweringNoToTheOverwriteQuestionChangesNothing)
{
    ScratchFolder scratch(L"answer-no");
    Click(kIdCustomInstall);
    // The scratch folder already exists, which is what brings up the overwrite question. No answer
    // is set in this test, so it depends on the fixture answering No by itself.
    SetPathField(scratch.Path());
    Click(kIdInstall);
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].text, L"folder_is_exist_rep");
    EXPECT_EQ(ShownBoxes()[0].style, 0x44u);
    EXPECT_EQ(m_wizard->GetCurrentPage(), kPageOptions);
    EXPECT_FALSE(m_wizard->IsCheckRunning());
    EXPECT_FALSE(Visible(kIdVeil));
    EXPECT_FALSE(Visible(kIdCheckBox));
    EXPECT_TRUE(Enabled(kIdClose));
}

TEST_F(WizardTest, LockedPayloadFileIsNamedAndTheWizardStays)
{
    ScratchFolder scratch(L"locked");
    scratch.Write(L"Norq.exe", "running product");
    scratch.Write(L"Language\\en_us.txt", "old texts");
    scratch.Write(L"notes.txt", "not ours");
    // Others may still read the file, but opening it for writing or deleting fails, which is what
    // replacing it would need.
    HANDLE holder = Hold(scratch.File(L"Norq.exe"), FILE_SHARE_READ);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);

    AnswerBoxesWith(IDYES);
    SetPathField(scratch.Path());
    Click(kIdQuickInstall);
    // Looked at before any messages are pumped: the check has started within the click, but its
    // result cannot have been handled yet, so the veil must still be there.
    EXPECT_TRUE(Visible(kIdVeil));
    EXPECT_TRUE(Visible(kIdCheckBox));
    EXPECT_FALSE(Enabled(kIdClose));
    ASSERT_TRUE(PumpUntil([&] { return !m_wizard->IsCheckRunning(); }));
    // Let go after the check has ended. Closed earlier, the file might already be free when its
    // turn comes, and nothing would be reported.
    CloseHandle(holder);

    ASSERT_EQ(ShownBoxes().size(), 2u);
    // Only the held file is named. The free language file is left out, and so is notes.txt, which
    // does not belong to the payload.
    const std::wstring expected = L"<p 6>" + LookupText(L"this_file_cannot_replace") + L"<n>" +
                                  scratch.File(L"Norq.exe") + L"<n>" +
                                  LookupText(L"please_close_software_or_process") + L"</p>";
    EXPECT_EQ(ShownBoxes()[1].text, expected);
    EXPECT_EQ(ShownBoxes()[1].style, 0x40u);
    EXPECT_EQ(m_wizard->GetCurrentPage(), kPageStart);
    EXPECT_FALSE(Visible(kIdVeil));
    EXPECT_FALSE(Visible(kIdCheckBox));
    EXPECT_TRUE(Enabled(kIdClose));
    EXPECT_TRUE(TrialCopiesIn(scratch.Path()).empty());
    EXPECT_TRUE(TrialCopiesIn(scratch.File(L"Language\\")).empty());
    EXPECT_EQ(ReadFileBytes(scratch.File(L"Norq.exe")), "running product");
    EXPECT_EQ(ReadFileBytes(scratch.File(L"Language\\en_us.txt")), "old texts");

    // Another try asks again and checks afresh: nothing is held now.
    Click(kIdQuickInstall);
    EXPECT_EQ(ShownBoxes().size(), 3u);
    EXPECT_EQ(ShownBoxes()[2].text, L"folder_is_exist_rep");
    ASSERT_TRUE(PumpUntil([&] { return m_wizard->GetCurrentPage() == kPageProgress; }));
    // The list of the first try must not linger: the new check replaces it with its own, empty
    // result.
    EXPECT_TRUE(m_wizard->GetLockedFiles().empty());
    ASSERT_TRUE(PumpUntil([&] { return m_wizard->GetCurrentPage() == kPageSuccess; }, 30000));
}

TEST(EnvironmentCheck, FreeFilesAreTriedAndLeftAsTheyWere)
{
    ScratchFolder scratch(L"free");
    scratch.Write(L"Version.ini", "[Version]\r\nv=1\r\n");
    // The length is given because the third byte is zero. Built from the bare literal, the string
    // would end after "MZ" and the comparison below would cover 2 bytes instead of 5.
    scratch.Write(L"hotshim\\4_4\\Portage.dll", std::string("MZ\0\x01\x02", 5));
    // Norq.exe is listed but not on disk: a missing file does not count as locked, and trying it
    // must not create it.
    const PayloadList payload = {{L"Version.ini", 10022}, {L"hotshim\\4_4\\Portage.dll", 10019},
                                 {L"Norq.exe", 10013}};
    EXPECT_TRUE(FindLockedPayloadFiles(scratch.Path(), payload).empty());
    EXPECT_EQ(ReadFileBytes(scratch.File(L"Version.ini")), "[Version]\r\nv=1\r\n");
    EXPECT_EQ(ReadFileBytes(scratch.File(L"hotshim\\4_4\\Portage.dll")), std::string("MZ\0\x01\x02", 5));
    EXPECT_FALSE(FileExists(scratch.File(L"Norq.exe")));
    EXPECT_TRUE(TrialCopiesIn(scratch.Path()).empty());
    EXPECT_TRUE(TrialCopiesIn(scratch.File(L"hotshim\\4_4\\")).empty());
}

namespace {

// Volume serial number and file index together tell one file from another whatever its name. The
// write time adds what they cannot show, namely that the same file was written to.
struct Identity {
    DWORD volume, high, low;
    FILETIME written;
    bool operator==(const Identity &o) const
    {
        return volume == o.volume && high == o.high && low == o.low &&
               CompareFileTime(&written, &o.written) == 0;
    }
};

// Which file a name leads to, and when it was last written: a file moved aside and copied back,
// or rewritten, is another file or has another time.
Identity IdentityOf(const std::wstring &path)
{
    BY_HANDLE_FILE_INFORMATION info = {};
    // Asks for attributes alone and shares everything, so taking the identity neither reads nor
    // changes the content and does not get in the way of other handles.
    HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    return {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow, info.ftLastWriteTime};
}

}  // namespace

// Held by another process whatever it shares, or running as a program: listed. Free: not. No
// file is renamed, copied or rewritten either way, so a check killed at any moment leaves every
// file as it was, under its own name.
TEST(EnvironmentCheck, HeldAndRunningFilesAreListedAndNoFileIsTouched)
{
    ScratchFolder scratch(L"held");
    const std::map<std::wstring, std::string> files = {
        {L"A.dll", "unshared"}, {L"B.dll", "shared for reading"}, {L"C.dll", "shared for deleting"},
        {L"D.dll", "shared for everything"}, {L"E.dll", "free"}};
    for (const auto &[name, bytes] : files)
        scratch.Write(name, bytes);
    // A real program is needed here, since this file is to be held by running it and not by an
    // open handle.
    scratch.Write(L"Norq.exe", ReadFileBytes(PayloadSourcePath(L"Norq.exe")));
    const PayloadList payload = {{L"A.dll", 1}, {L"B.dll", 2}, {L"C.dll", 3}, {L"D.dll", 4}, {L"E.dll", 5},
                                 {L"Norq.exe", 6}};
    std::map<std::wstring, Identity> before;
    // Taken before any handle is opened or the program started, so the comparison at the end spans
    // the whole check.
    for (const PayloadEntry &entry : payload)
        before[entry.relativePath] = IdentityOf(scratch.File(entry.relativePath));
    HANDLE held[] = {Hold(scratch.File(L"A.dll"), 0), Hold(scratch.File(L"B.dll"), FILE_SHARE_READ),
                     Hold(scratch.File(L"C.dll"), FILE_SHARE_READ | FILE_SHARE_DELETE),
                     Hold(scratch.File(L"D.dll"), FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE)};
    const std::wstring program = scratch.File(L"Norq.exe");
    // CreateProcessW may write into its command line, so it gets a buffer of its own that can be
    // changed. The quotes keep a scratch path with spaces together as one argument.
    std::wstring command = L"\"" + program + L"\"";
    STARTUPINFOW startup = {sizeof startup};
    PROCESS_INFORMATION running = {};
    ASSERT_TRUE(CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &running));
    // Gives the program up to 10 seconds to finish starting, so the check meets it while it is
    // really running.
    WaitForInputIdle(running.hProcess, 10000);

    const auto locked = FindLockedPayloadFiles(scratch.Path(), payload);

    TerminateProcess(running.hProcess, 0);
    // TerminateProcess returns before the process is gone, and its file stays in use until then.
    // Without the wait, reading or removing the file afterwards could fail.
    WaitForSingleObject(running.hProcess, 10000);
    CloseHandle(running.hProcess);
    CloseHandle(running.hThread);
    for (HANDLE h : held)
        CloseHandle(h);
    // The paths come back in full and in payload order. E.dll, which nobody holds, is absent,
    // while D.dll is listed although its holder shares everything.
    EXPECT_EQ(locked, (std::vector<std::wstring>{scratch.File(L"A.dll"), scratch.File(L"B.dll"), scratch.File(L"C.dll"),
                                                 scratch.File(L"D.dll"), program}));
    for (const auto &[name, bytes] : files)
        EXPECT_EQ(ReadFileBytes(scratch.File(name)), bytes) << std::string(name.begin(), name.end());
    for (const PayloadEntry &entry : payload)
        EXPECT_TRUE(IdentityOf(scratch.File(entry.relativePath)) == before[entry.relativePath])
            << std::string(entry.relativePath.begin(), entry.relativePath.end());
    EXPECT_TRUE(TrialCopiesIn(scratch.Path()).empty());
}

// A folder may be named like markup ("{p 2000}x" is a legal name): it is shown as it is.
TEST(EnvironmentCheck, LockedFileNamesAreShownAsTheyAre)
{
    const std::wstring path = L"C:\\Games\\{p 2000}x\\<c #ff0000>\\Norq.exe";
    const std::wstring text = LockedFilesMessage({path});
    // The doubled characters belong to the path; the single "<n>" after it is the message's own
    // line break and has to stay markup.
    EXPECT_NE(text.find(L"C:\\Games\\{{p 2000}x\\<<c #ff0000>\\Norq.exe<n>"), std::wstring::npos) << text;
}

TEST(EnvironmentCheck, SpinnerTurnsThroughItsFourCharacters)
{
    const std::wstring text = LookupText(L"check_install_environment");
    const wchar_t *chars[] = {L"-", L"\\", L"|", L"/"};
    // Step 0 gives "-", step 1 a backslash, step 2 "|" and step 3 "/", each after the same text
    // and a space.
    for (int step = 0; step < 4; ++step)
        EXPECT_EQ(SpinnerText(step), L"<p 5>" + text + L" " + chars[step] + L"</p>");
}
