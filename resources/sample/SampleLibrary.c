/* A library of the sample product. Each copy is built with its own name compiled in,
   so every library of the payload is a different file. */
#include <windows.h>

__declspec(dllexport) const wchar_t *NorqSampleName(void) { return NORQ_SAMPLE_NAME; }

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    (void)instance; (void)reason; (void)reserved;
    return TRUE;
}
