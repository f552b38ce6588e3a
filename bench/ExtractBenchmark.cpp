// Extraction throughput and memory: one big payload written from a mapped resource library,
// against CopyFileW of the same bytes, in the same run.
//   bench_extract <payload library> <payload file> <empty target folder>
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <string>

#include "install/Extraction.h"
#include "install/InstallPause.h"

namespace {

struct Memory {
    double peakWorkingSetMiB;
    double peakPagefileMiB;
    double pagefileMiB;
};

// The peaks are high-water marks of the whole process and never fall: the CopyFileW line still
// carries the extraction's peak, so only a rise from one line to the next belongs to the later
// step.
Memory MemoryNow()
{
    PROCESS_MEMORY_COUNTERS counters{};
    K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    constexpr double kMiB = 1024.0 * 1024.0;
    return {counters.PeakWorkingSetSize / kMiB, counters.PeakPagefileUsage / kMiB, counters.PagefileUsage / kMiB};
}

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

// A file whose attributes cannot be read counts as 0, since data stays zeroed. Dividing by a power
// of two is exact in a double, so comparing two results compares byte counts.
double FileMiB(const std::wstring &path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
    return ((ULONGLONG(data.nFileSizeHigh) << 32) | data.nFileSizeLow) / (1024.0 * 1024.0);
}

// The memory is read here, after the timed stretch. 100 MiB in 0.5 s prints as 200.0 MiB/s.
void Report(const char *what, double mib, double seconds)
{
    const Memory m = MemoryNow();
    std::printf("%-22s %8.1f MiB in %6.3f s = %7.1f MiB/s | peak working set %7.1f MiB, "
                "peak pagefile %6.1f MiB, pagefile now %6.1f MiB\n",
                what, mib, seconds, mib / seconds, m.peakWorkingSetMiB, m.peakPagefileMiB, m.pagefileMiB);
}

void ReportMemory(const char *when)
{
    const Memory m = MemoryNow();
    std::printf("%-22s peak working set %7.1f MiB, peak pagefile %6.1f MiB\n", when, m.peakWorkingSetMiB,
                m.peakPagefileMiB);
}

}  // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc != 4) {
        std::printf("usage: bench_extract <payload library> <payload file> <empty target folder>\n");
        return 2;
    }
    const std::wstring library = argv[1], source = argv[2], folder = std::wstring(argv[3]) + L"\\";

    // ExtractPayload pauses after each entry; without this the pause would count as extraction
    // time.
    SetInstallPause([](DWORD) {});
    ReportMemory("at start");

    HMODULE module = LoadLibraryExW(library.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) {
        std::printf("cannot load %ls (%lu)\n", library.c_str(), GetLastError());
        return 1;
    }
    // Under Wine an image whose sections are not page-aligned is read into private memory when
    // it is mapped: that is the module's, not the extraction's.
    ReportMemory("module mapped");
    // The library must hold the payload under resource 10000 along with its record: ExtractPayload
    // refuses a payload that has none.
    const PayloadList payload = {{L"extracted.bin", 10000}};

    for (int round = 1; round <= 2; ++round) {
        ExtractionInputs inputs;
        inputs.payload = &payload;
        inputs.installDirectory = GateInstallFolder(folder, payload).folder;
        inputs.module = module;
        LARGE_INTEGER t0, t1;
        QueryPerformanceCounter(&t0);
        const int complete = ExtractPayload(inputs);  // the second round also makes a backup
        // Timed with the extraction. With an empty target folder round 1 has no backup to remove;
        // round 2 deletes the copy of round 1's extracted.bin.
        RemoveBackups(inputs);
        QueryPerformanceCounter(&t1);
        // Sizes are enough here: ExtractPayload has checked the bytes against the record while
        // writing them.
        if (!complete || FileMiB(folder + L"extracted.bin") != FileMiB(source))
            std::printf("extraction failed\n");
        Report(round == 1 ? "ExtractPayload (new)" : "ExtractPayload (over)", FileMiB(source), Seconds(t0, t1));

        QueryPerformanceCounter(&t0);
        // FALSE allows overwriting, so round 2 copies over an existing file just as the extraction
        // does.
        const BOOL copied = CopyFileW(source.c_str(), (folder + L"copied.bin").c_str(), FALSE);
        QueryPerformanceCounter(&t1);
        if (!copied)
            std::printf("copy failed (%lu)\n", GetLastError());
        Report("CopyFileW", FileMiB(source), Seconds(t0, t1));
    }
    FreeLibrary(module);
    // A leftover extracted.bin would turn the next run's first round into an overwrite with a
    // backup.
    DeleteFileW((folder + L"extracted.bin").c_str());
    DeleteFileW((folder + L"copied.bin").c_str());
    DeleteFileW((folder + L"uninstall.ini").c_str());
    return 0;
}
