/* Loads the DLLs that a planting attack aims at, the way the setup program does.
     PlantingProbe restricted    the setup program's start: search the system folder only,
                                 then call one function of each delay-loaded DLL
     PlantingProbe unrestricted  the control: the ordinary search, program folder first
   Exit code 0 when every DLL loaded. */
#include <windows.h>
#include <iphlpapi.h>
#include <winhttp.h>

#include <stdio.h>

/* GDI+'s flat start-up functions; its headers are C++ only. */
typedef struct {
    UINT32 GdiplusVersion;
    void *DebugEventCallback;
    BOOL SuppressBackgroundThread;
    BOOL SuppressExternalCodecs;
} ProbeGdiplusStartupInput;
int WINAPI GdiplusStartup(ULONG_PTR *token, const ProbeGdiplusStartupInput *input, void *output);
void WINAPI GdiplusShutdown(ULONG_PTR token);

static const wchar_t *const kTargets[] = {
    L"gdiplus.dll", L"winhttp.dll", L"iphlpapi.dll", L"msimg32.dll", L"version.dll", L"uxtheme.dll",
};

static int CallDelayLoaded(void)
{
    ProbeGdiplusStartupInput input = {1, NULL, FALSE, FALSE};
    ULONG_PTR token = 0;
    if (GdiplusStartup(&token, &input, NULL) != 0)
        return 0;
    GdiplusShutdown(token);
    WinHttpCheckPlatform();
    DWORD interfaces = 0;
    GetNumberOfInterfaces(&interfaces);
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, 0};
    AlphaBlend(NULL, 0, 0, 1, 1, NULL, 0, 0, 1, 1, blend);  /* fails on no DC; loading is the point */
    return 1;
}

int wmain(int argc, wchar_t **argv)
{
    const int restricted = argc > 1 && lstrcmpW(argv[1], L"restricted") == 0;
    if (restricted) {
        SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (!CallDelayLoaded()) {
            fputs("a delay-loaded function failed\n", stderr);
            return 1;
        }
    }
    int failures = 0;
    for (size_t i = 0; i < sizeof kTargets / sizeof kTargets[0]; ++i) {
        HMODULE module = LoadLibraryW(kTargets[i]);
        wchar_t path[MAX_PATH] = L"";
        if (module)
            GetModuleFileNameW(module, path, MAX_PATH);
        else
            ++failures;
        printf("%ls: %ls\n", kTargets[i], module ? path : L"not loaded");
    }
    return failures;
}
