/* Prints the pointer size in bits and how Windows runs this program ("32 wow64" for a
   32-bit program on 64-bit Windows): the harness asks a Wine this before choosing it. */
#include <windows.h>
#include <stdio.h>

int main(void)
{
    BOOL wow64 = FALSE;
    /* best effort: without the call the program is not under WOW64 */
    IsWow64Process(GetCurrentProcess(), &wow64);
    printf("%u%s\n", (unsigned)(sizeof(void *) * 8), wow64 ? " wow64" : "");
    return 0;
}
