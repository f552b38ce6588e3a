// A large payload file is inflated and written a piece at a time: the process's private memory
// does not grow with the file, and every byte arrives.
#include <windows.h>
#include <psapi.h>
#include <gtest/gtest.h>

#include "install/Extraction.h"
#include "install/InstallPaths.h"
#include "tests/install/InstallTestSupport.h"
#include "tests/support/TestPaths.h"

namespace {

constexpr ULONGLONG kFileSize = 96ull << 20;  // one 4 KiB block repeated (tests/CMakeLists.txt)
constexpr SIZE_T kMiB = 1 << 20;

PROCESS_MEMORY_COUNTERS Memory()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters;
}

class LargePayload : public ExtractionFixture {
protected:
    LargePayload() : ExtractionFixture(L"large-") {}
};

}  // namespace

TEST_F(LargePayload, StreamsInConstantMemory)
{
    HMODULE module = LoadLibraryExW(BuildPath(L"large-payload\\LargePayload.dll").c_str(), nullptr,
                                    LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module, nullptr);
    payload = {{L"Large.bin", 10000}};
    inputs.module = module;
    const SIZE_T before = Memory().PagefileUsage;

    ASSERT_EQ(ExtractPayload(inputs), 1);
    const SIZE_T peak = Memory().PeakPagefileUsage;
    FreeLibrary(module);

    // A whole-file buffer would take the file's 96 MiB at least.
    EXPECT_LT(peak - before, 8 * kMiB) << "private memory grew by " << (peak - before) / kMiB << " MiB";
    HANDLE file = CreateFileW(Target(0).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size = {};
    GetFileSizeEx(file, &size);
    EXPECT_EQ(static_cast<ULONGLONG>(size.QuadPart), kFileSize);
    std::string first(4096, '\0'), block(4096, '\0');
    DWORD read = 0;
    ReadFile(file, first.data(), 4096, &read, nullptr);
    ULONGLONG same = 1;
    while (ReadFile(file, block.data(), 4096, &read, nullptr) && read == 4096 && block == first)
        ++same;
    CloseHandle(file);
    EXPECT_EQ(same, kFileSize / 4096);
}
