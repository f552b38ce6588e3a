// The setup file's check at start, timed: every payload file inflated and digested, and the
// whole file digested, as the program does before anything else.
//   bench_integrity <setup program> [rounds]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "install/SetupIntegrity.h"

int wmain(int argc, wchar_t **argv)
{
    if (argc < 2) {
        std::printf("usage: bench_integrity <setup program> [rounds]\n");
        return 2;
    }
    const std::wstring program = argv[1];
    const int rounds = argc > 2 ? std::max(1, _wtoi(argv[2])) : 20;
    HMODULE module = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) {
        std::printf("cannot load %ls (%lu)\n", program.c_str(), GetLastError());
        return 1;
    }
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    std::vector<double> ms;
    bool whole = true;
    for (int i = 0; i < rounds; ++i) {
        LARGE_INTEGER t0, t1;
        QueryPerformanceCounter(&t0);
        whole = !CheckSetupFile(module, program) && whole;
        QueryPerformanceCounter(&t1);
        ms.push_back(1000.0 * double(t1.QuadPart - t0.QuadPart) / double(frequency.QuadPart));
    }
    const double first = ms.front();
    std::sort(ms.begin(), ms.end());
    std::printf("check at start: %s; first %.1f ms, median %.1f ms, fastest %.1f ms over %d rounds\n",
                whole ? "whole" : "DAMAGED", first, ms[ms.size() / 2], ms.front(), rounds);
    FreeLibrary(module);
    return whole ? 0 : 1;
}
