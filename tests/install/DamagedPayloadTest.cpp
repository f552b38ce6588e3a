// A payload file whose bytes in the setup file changed after the check at start (a disk that
// returns other bytes the second time): it is not kept, nothing is asked, the installation
// stops there naming it, and the rollback leaves the earlier installation exactly as it was.
#include <windows.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <map>

#include "install/Extraction.h"
#include "install/InstallPaths.h"
#include "tests/install/InstallTestSupport.h"
#include "tests/support/GatedFolder.h"
#include "tests/support/ProgramCopy.h"

namespace {

constexpr int kNorqExe = 13;

std::wstring OwnFile()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

struct DamageCase {
    const char *name;
    std::function<void(ProgramCopy &)> change;
};

// Named in the test's output by its name, not its bytes.
void PrintTo(const DamageCase &c, std::ostream *out)
{
    *out << c.name;
}

const DamageCase kCases[] = {
    // The compressed bytes themselves.
    {"CompressedBytes",
     [](ProgramCopy &c) {
         DWORD size = 0;
         const ULONGLONG at = c.ResourceOffset(L"FDATA", MAKEINTRESOURCEW(10000 + kNorqExe), &size);
         c.InvertByte(at + size / 2);
     }},
    // Whole compressed bytes that inflate to other bytes than the ones recorded.
    {"RecordedDigest",
     [](ProgramCopy &c) { c.InvertByte(c.ResourceOffset(L"SHA256", MAKEINTRESOURCEW(1)) + 52 + 40 * kNorqExe + 20); }},
};

class DamagedPayload : public ExtractionFixture, public ::testing::WithParamInterface<DamageCase> {
protected:
    DamagedPayload() : ExtractionFixture(L"damaged-") {}
    void SetUp() override
    {
        ExtractionFixture::SetUp();
        // A folder named after the case alone: the test's full name holds a "/".
        const std::string name = GetParam().name;
        directory = FreshDirectory(L"damaged-" + std::wstring(name.begin(), name.end()));
        inputs.installDirectory = GatedFolder(directory);
    }
};

}  // namespace

TEST_P(DamagedPayload, StopsAtTheFileAndRollsBackWithoutAsking)
{
    ProgramCopy copy(OwnFile(), L"damaged-payload-source");
    GetParam().change(copy);
    inputs.module = copy.Load();
    ASSERT_NE(inputs.module, nullptr);
    // An earlier installation: the file before the damaged one and the damaged one itself.
    WriteBytes(Target(0), "earlier 0");
    WriteBytes(Target(kNorqExe), "earlier 13");
    ScriptedAnswers answers(std::deque<int>{});

    EXPECT_EQ(ExtractPayload(inputs), 0);
    EXPECT_EQ(inputs.stop.outcome, InstallOutcome::Damaged);
    EXPECT_EQ(inputs.stop.file, Target(kNorqExe));
    EXPECT_EQ(inputs.lastAttemptedIndex, kNorqExe);
    EXPECT_TRUE(answers.Asked().empty());
    // Undone at once, before anything else: the earlier file is back, not the damaged bytes.
    EXPECT_EQ(ReadBytes(Target(kNorqExe)), "earlier 13");
    EXPECT_FALSE(inputs.journal[kNorqExe].placed);

    RollBackPayload(inputs);
    auto after = Snapshot(directory);
    ASSERT_EQ(after.erase(L"uninstall.ini"), 1u);
    const std::map<std::wstring, Bytes> earlier = {{L"Veneer-REZ.dll", "earlier 0"}, {L"Norq.exe", "earlier 13"}};
    EXPECT_EQ(after, earlier);  // no payload file, backup or working copy left
}

INSTANTIATE_TEST_SUITE_P(Copies, DamagedPayload, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

