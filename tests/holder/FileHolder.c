/* Holds a file as a running program holds its own: opened with no sharing at all, so that no
   other program can read, write, rename or delete it until this one ends.
   FileHolder.exe <file> <seconds>: says "held" on its output once it holds the file, then ends
   after the given time (or when killed). Exit code 2 when the file cannot be opened. */
#include <windows.h>

#include <stdlib.h>

int wmain(int argc, wchar_t **argv)
{
    if (argc != 3)
        return 1;
    HANDLE file = CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return 2;
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "held\n", 5, &written, NULL);
    FlushFileBuffers(GetStdHandle(STD_OUTPUT_HANDLE));
    Sleep((DWORD)wcstoul(argv[2], NULL, 10) * 1000);
    CloseHandle(file);
    return 0;
}
