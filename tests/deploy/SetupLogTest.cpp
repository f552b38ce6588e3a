// The installation log on a real file: UTF-8 lines with ISO 8601 times, on disk the moment they
// are written, whole lines from any number of threads, and never over another setup's lines.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "install/SetupLog.h"
#include "tests/support/PlantedLink.h"

namespace {

// Every test here works on one fixed file in the temp folder. The log functions take no handle, so
// the open log is shared by the whole process: a test that left it open would pass it on to the
// next.
class SetupLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A file left by a run that broke off is deleted, so each test starts without one. If
        // there is none, the call fails and that is ignored.
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        m_path = std::wstring(temp) + L"norq-setup-log-test.log";
        DeleteFileW(m_path.c_str());
    }
    void TearDown() override
    {
        // Closed before the deletion, because DeleteFileW fails on a file held open without delete
        // sharing.
        CloseSetupLog();
        DeleteFileW(m_path.c_str());
    }

    void Open(LogOpening how)
    {
        DWORD error = 0;
        // A failed ASSERT returns from this helper alone; the calling test is marked failed but
        // runs on.
        ASSERT_TRUE(OpenSetupLog(m_path, how, error)) << error;
    }

    // Read through a handle of its own while the log is still open, as another program would.
    std::string Bytes() const
    {
        // Write sharing must be granted here, since the log's own handle has the file open for
        // writing; without it this open would end in a sharing violation.
        HANDLE file = CreateFileW(m_path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        std::string bytes;
        if (file == INVALID_HANDLE_VALUE)
            return bytes;
        char buffer[65536];
        DWORD read = 0;
        // At the end of the file ReadFile succeeds with 0 bytes, which ends the loop.
        while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
            bytes.append(buffer, read);
        CloseHandle(file);
        return bytes;
    }

    // Splits the file at CR LF and leaves the line ends out. "a\r\nb\r\n" has 6 bytes: the first
    // end is found at 1, the next start is 3, the second end is at 4, and start 6 stops the loop.
    // A last piece without its line end fails the test and is not returned.
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        const std::string bytes = Bytes();
        for (size_t start = 0; start < bytes.size();) {
            const size_t end = bytes.find("\r\n", start);
            EXPECT_NE(end, std::string::npos) << "a line without its end";
            if (end == std::string::npos)
                break;
            lines.push_back(bytes.substr(start, end - start));
            start = end + 2;
        }
        return lines;
    }

    // Puts bytes in the file without going through the log. It empties the file first and shares
    // nothing, so it must run while the log is closed.
    void WriteRaw(const std::string &bytes) const
    {
        HANDLE file = CreateFileW(m_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
    }

    std::wstring m_path;
};

// "2026-12-16T14:03:05.123+01:00 " before the text.
const std::regex kStamp(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}[+-]\d{2}:\d{2} )");

TEST_F(SetupLogTest, EachLineIsOnDiskInUtf8WithItsTimeAsSoonAsItIsWritten)
{
    Open(LogOpening::Replace);
    EXPECT_EQ(Bytes(), "");
    LogLine(L"Folder: C:\\\uAC8C\uC784\\Norq REZ\\ \u00E7\u00E3o");
    std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(std::regex_search(lines[0], kStamp)) << lines[0];
    // The stamp takes 30 characters: date 10, T 1, time 8, milliseconds 4, offset 6, space 1. The
    // text therefore starts at index 30, here and in the tests below.
    EXPECT_EQ(lines[0].substr(30), "Folder: C:\\\xEA\xB2\x8C\xEC\x9E\x84\\Norq REZ\\ \xC3\xA7\xC3\xA3o");

    LogLine(L"Exit code 0: installed.");
    lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].substr(30), "Exit code 0: installed.");
    // The first 23 characters are the local time without its offset. Its fields have fixed widths,
    // largest unit first, so comparing strings compares times. Equal is allowed because both lines
    // may fall in the same millisecond.
    EXPECT_LE(lines[0].substr(0, 23), lines[1].substr(0, 23)); // in the order written
}

TEST_F(SetupLogTest, ALineBreakInTheTextCannotMakeASecondLine)
{
    Open(LogOpening::Replace);
    // The text carries a complete forged entry after its CR LF. Each control character becomes one
    // question mark: CR and LF give the first pair, tab and DEL the pair at the end.
    LogLine(L"Unknown switch: \"/X\r\n2026-01-01T00:00:00.000+00:00 Exit code 0: installed.\"\t\x7F");
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(30), "Unknown switch: \"/X??2026-01-01T00:00:00.000+00:00 Exit code 0: installed.\"??");
}

TEST_F(SetupLogTest, ReplacingEmptiesAnEarlierLogAndAppendingKeepsIt)
{
    WriteRaw("an earlier run\r\n");
    Open(LogOpening::Append);
    LogLine(L"second");
    std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    // Compared whole, not from index 30: this line was written raw and has no stamp.
    EXPECT_EQ(lines[0], "an earlier run");
    EXPECT_EQ(lines[1].substr(30), "second");

    CloseSetupLog();
    Open(LogOpening::Replace);
    LogLine(L"third");
    lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(30), "third");
}

TEST_F(SetupLogTest, AnotherSetupAppendingToTheSameFileIsNeverOverwritten)
{
    Open(LogOpening::Replace);
    LogLine(L"first copy: started");
    // The second copy's handle, opened as it opens its log.
    HANDLE other = CreateFileW(m_path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // The second open succeeds only if the log's handle shares writing.
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    const std::string theirs = "second copy: another setup is running\r\n";
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(other, theirs.data(), static_cast<DWORD>(theirs.size()), &written, nullptr));
    CloseHandle(other);
    // The file has grown since the log's last write. A handle writing at its own remembered
    // position would land on the second copy's line; this one has to go to the present end.
    LogLine(L"first copy: installed");

    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].substr(30), "first copy: started");
    EXPECT_EQ(lines[1], "second copy: another setup is running");
    EXPECT_EQ(lines[2].substr(30), "first copy: installed");
}

TEST_F(SetupLogTest, LinesOfManyThreadsStayWhole)
{
    Open(LogOpening::Replace);
    // 4 threads of 150 lines make 600. The 200 fill characters make the lines long, so a write
    // mixed into another would break the pattern below.
    constexpr int kThreads = 4, kLines = 150;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            // The thread number is captured by value, because the loop variable changes while the
            // threads run.
            for (int i = 0; i < kLines; ++i)
                LogLine(L"thread " + std::to_wstring(t) + L" line " + std::to_wstring(i) + std::wstring(200, L'x'));
        });
    for (std::thread &thread : threads)
        thread.join();
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kLines));
    const std::regex whole(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}[+-]\d{2}:\d{2} thread \d line \d+x{200}$)");
    // The number expected next from each thread. Lines of different threads may mix in any order,
    // but one thread's lines must count up without a gap.
    int next[kThreads] = {};
    for (const std::string &line : lines) {
        ASSERT_TRUE(std::regex_match(line, whole)) << line;
        // "thread " fills indexes 30 to 36, so the digit is at 37. This and the pattern hold for
        // one-digit thread numbers, so at most 10 threads.
        const int thread = line[37] - '0';
        EXPECT_EQ(line.substr(30, line.find('x') - 30), "thread " + std::to_string(thread) + " line " +
                                                            std::to_string(next[thread]));
        ++next[thread]; // each thread's lines in its own order
    }
}

TEST_F(SetupLogTest, NothingIsWrittenWithoutAnOpenLog)
{
    LogLine(L"before any log"); // no file, no failure
    Open(LogOpening::Replace);
    LogLine(L"kept");
    CloseSetupLog();
    LogLine(L"after the log was closed");
    const std::vector<std::string> lines = Lines();
    // One line also shows that text logged before the opening is not kept back and written later.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(30), "kept");
}

TEST_F(SetupLogTest, ALogThatCannotBeWrittenSaysWhy)
{
    DWORD error = 0;
    // The folder in this path does not exist, which Windows reports as error 3, path not found,
    // rather than as a missing file.
    EXPECT_FALSE(OpenSetupLog(m_path + L".missing\\setup.log", LogOpening::Replace, error));
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    const std::wstring text = WindowsErrorText(error);
    // The number in brackets takes 4 characters, so more than 6 means there is message text before
    // it.
    EXPECT_GT(text.size(), 6u);
    EXPECT_EQ(text.substr(text.size() - 4), L" (3)");
    // Windows ends its message texts with a line break, which has to be gone for the text to fit
    // in one log line.
    EXPECT_EQ(text.find(L'\n'), std::wstring::npos);
    // Windows leaves codes with bit 29 set to applications and has no text for them, so the number
    // stands alone, in decimal: 0x2000ABCD is 536914893.
    EXPECT_EQ(WindowsErrorText(0x2000ABCDu), L"Error 536914893");
}

namespace {

// Gives the folder without a backslash at its end, or an empty string if the lookup fails.
std::wstring KnownFolder(const KNOWNFOLDERID &id)
{
    PWSTR path = nullptr;
    std::wstring folder;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path)))
        folder = path;
    // The buffer is to be freed after a failure too; CoTaskMemFree accepts null.
    CoTaskMemFree(path);
    return folder;
}

std::string FileBytes(const std::wstring &path)
{
    // Binary mode keeps CR LF as it is on disk, so the comparison is byte for byte.
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const std::wstring &path, const std::string &bytes)
{
    std::ofstream(std::filesystem::path(path), std::ios::binary) << bytes;
}

// A canary: a folder with a file whose bytes must never change; removed with the test.
struct Canary {
    // The order matters: members are initialized as declared, and file is built from folder. The
    // temp path passed in must end with a backslash.
    std::wstring folder, file;
    Canary(const std::wstring &temp)
        : folder(temp + L"norq-log-canary\\"), file(folder + L"canary.ini")
    {
        CreateDirectoryW(folder.c_str(), nullptr);
        WriteFileBytes(file, kBytes);
    }
    ~Canary()
    {
        // The file goes first, since RemoveDirectoryW removes only an empty folder.
        DeleteFileW(file.c_str());
        RemoveDirectoryW(folder.c_str());
    }
    // Its file as it was, and nothing else in its folder.
    bool Untouched() const
    {
        // A foreign entry counts 2, so the sum is 1 only when canary.ini is alone: an empty folder
        // gives 0, one foreign file 2, the canary with a stray file 3.
        size_t entries = 0;
        for (const auto &entry : std::filesystem::directory_iterator(std::filesystem::path(folder)))
            entries += entry.path().filename() != "canary.ini" ? 2 : 1;
        return FileBytes(file) == kBytes && entries == 1;
    }
    static constexpr char kBytes[] = "[canary]\r\nbytes=never changed\r\n";
};

} // namespace

// A hard link or a link to a file at the log's name is replaced by a new file of ours: what it
// leads to keeps its bytes, however the log is opened.
TEST_F(SetupLogTest, ALinkAtTheLogsNameIsReplacedAndWhatItLeadsToKeepsItsBytes)
{
    const std::wstring temp = m_path.substr(0, m_path.rfind(L'\\') + 1);
    const Canary canary(temp);
    const struct {
        const char *name;
        std::function<bool()> plant;
    } links[] = {
        {"hard link", [&] { return CreateHardLinkW(m_path.c_str(), canary.file.c_str(), nullptr) != FALSE; }},
        {"link to a file", [&] { return PlantLink(m_path, canary.file); }},
    };
    for (const auto &link : links) {
        for (LogOpening how : {LogOpening::Replace, LogOpening::Append}) {
            SCOPED_TRACE(std::string(link.name) + (how == LogOpening::Replace ? ", replacing" : ", appending"));
            // Planted anew in each of the four rounds, because the log replaces the link.
            ASSERT_TRUE(link.plant());
            Open(how);
            LogLine(L"installed");
            CloseSetupLog();
            // A hard link is a second name of the same file, so emptying or appending in place
            // would show up here.
            EXPECT_TRUE(canary.Untouched());
            EXPECT_FALSE(IsPlantedLink(m_path));
            const std::vector<std::string> lines = Lines();
            // One line when appending too: the canary's two lines are not carried over into the
            // new file.
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].substr(30), "installed");
            // Frees the name for the next round; a hard link cannot be created over an existing
            // file.
            ASSERT_TRUE(DeleteFileW(m_path.c_str()));
        }
    }
}

// The log is never in a system folder, and its folder must be reached without a link:
// such a log is refused before anything is written, and what is there keeps its bytes.
TEST_F(SetupLogTest, NoLogInASystemFolderOrBehindALink)
{
    const std::wstring temp = m_path.substr(0, m_path.rfind(L'\\') + 1);
    const Canary canary(temp);
    const std::wstring windows = KnownFolder(FOLDERID_Windows), system = KnownFolder(FOLDERID_System);
    // An empty folder name would turn the cases below into paths from the drive's root.
    ASSERT_FALSE(windows.empty() || system.empty());
    // A link to the canary's folder, as the log's folder and as the log's name.
    const std::wstring linked = temp + L"norq-log-linked";
    ASSERT_TRUE(PlantLink(linked, canary.folder.substr(0, canary.folder.size() - 1)));
    CreateDirectoryW((temp + L"norq-log-folder").c_str(), nullptr);
    // An empty refusal means the path is allowed. The hosts case shows that subfolders of the
    // system folder are covered as well, while Temp in the Windows folder is not.
    const struct {
        std::wstring path;
        const wchar_t *refusal;
    } cases[] = {
        {windows + L"\\win.ini", L"it is in a system or protected folder"},
        {system + L"\\setup.log", L"it is in a system or protected folder"},
        {system + L"\\drivers\\etc\\hosts", L"it is in a system or protected folder"},
        {KnownFolder(FOLDERID_SystemX86) + L"\\setup.log", L"it is in a system or protected folder"},
        {KnownFolder(FOLDERID_Startup) + L"\\setup.cmd", L"it is in a system or protected folder"},
        {linked + L"\\canary.ini", L"its folder is reached through a link"},
        {linked + L"\\new.log", L"its folder is reached through a link"},
        {linked, L"a folder, or a link to one, has its name"},
        {temp + L"norq-log-folder", L"a folder, or a link to one, has its name"},
        {temp + L"norq-log-folder\\", L"it names no file"},
        {m_path, L""},
        {temp + L"norq-log-folder\\setup.log", L""},
        {KnownFolder(FOLDERID_ProgramFiles) + L"\\Norqworks\\setup.log", L""},
        // Where administrators and fleet tools put logs: beside the system's own in its Temp,
        // a drive root, a program folder, the desktop.
        {windows + L"\\Temp\\NorqREZ-setup.log", L""},
        {windows.substr(0, 3) + L"setup.log", L""},
        {KnownFolder(FOLDERID_ProgramFiles) + L"\\setup.log", L""},
        {KnownFolder(FOLDERID_Desktop) + L"\\setup.log", L""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(LogPathRefusal(c.path), c.refusal) << testing::PrintToString(c.path);
        // Only refused paths are also opened; the allowed ones are just asked about, so no log is
        // created in Program Files or on the desktop.
        if (*c.refusal) {
            DWORD error = 0;
            EXPECT_FALSE(OpenSetupLog(c.path, LogOpening::Replace, error)) << testing::PrintToString(c.path);
            // The same error code for each reason; the words come from LogPathRefusal.
            EXPECT_EQ(error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
        }
    }
    // Two of the cases lead through the link into this folder, so this also shows that new.log was
    // not created there.
    EXPECT_TRUE(canary.Untouched());
    RemoveLink(linked);
    RemoveDirectoryW((temp + L"norq-log-folder").c_str());
}

TEST(IsoLocalTime, TheLocalTimeWithItsOffsetFromUtc)
{
    // SYSTEMTIME puts the day of the week third, before the day: 4 is Thursday.
    const SYSTEMTIME newYear = {2026, 1, 4, 1, 2, 3, 4, 5};         // 2026-01-01 02:03:04.005 UTC
    const SYSTEMTIME newYearsEve = {2025, 12, 3, 31, 23, 50, 0, 0}; // 2025-12-31 23:50 UTC
    const SYSTEMTIME leapDay = {2028, 2, 2, 29, 22, 0, 0, 999};     // 2028-02-29 22:00 UTC
    const struct {
        const SYSTEMTIME &utc;
        // The offset shown has the opposite sign: with -330, 02:03 UTC becomes 07:33 and +05:30.
        // With 570 it becomes 16:33 on the day before, which is also the year before.
        LONG bias; // minutes, UTC = local + bias
        const wchar_t *expected;
    } cases[] = {
        {newYear, 0, L"2026-01-01T02:03:04.005+00:00"},
        {newYear, -60, L"2026-01-01T03:03:04.005+01:00"},
        {newYear, -330, L"2026-01-01T07:33:04.005+05:30"},
        {newYear, 300, L"2025-12-31T21:03:04.005-05:00"},
        {newYear, 570, L"2025-12-31T16:33:04.005-09:30"},
        {newYearsEve, -60, L"2026-01-01T00:50:00.000+01:00"},
        {newYearsEve, -840, L"2026-01-01T13:50:00.000+14:00"},
        {newYearsEve, 720, L"2025-12-31T11:50:00.000-12:00"},
        {leapDay, -180, L"2028-03-01T01:00:00.999+03:00"},
    };
    for (const auto &c : cases) {
        // Zeroed daylight and standard dates mean no daylight saving, so Bias alone decides and
        // the result does not depend on the machine's zone.
        TIME_ZONE_INFORMATION zone = {};
        zone.Bias = c.bias;
        EXPECT_EQ(IsoLocalTime(c.utc, &zone), c.expected) << c.bias;
    }
}

} // namespace
