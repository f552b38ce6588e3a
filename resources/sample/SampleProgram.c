/* A helper program of the sample product: starts and ends quietly. */
#include <windows.h>

static const wchar_t *const kName = NORQ_SAMPLE_NAME;

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR command_line, int show)
{
    (void)instance; (void)previous; (void)command_line; (void)show;
    return kName[0] == 0;
}
