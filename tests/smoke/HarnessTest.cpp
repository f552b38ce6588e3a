#include <windows.h>
#include <gtest/gtest.h>

#include "tests/support/TestPaths.h"

// The harness runs the tests in a prefix of their own with a display.
TEST(Harness, RunsUnderWineWithTheBuiltProgram)
{
    EXPECT_NE(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version"), nullptr);
    EXPECT_NE(GetFileAttributesW(BuildPath(L"NorqSetup.exe").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetDesktopWindow(), nullptr);
}
