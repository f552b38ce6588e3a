/*
 * Turns the Unix folders compiled into the tests into Windows paths and appends the caller's
 * relative path: /src/app with a.txt becomes Z:\src\app\a.txt.
 */
#include "tests/support/TestPaths.h"

#include <string>

namespace {

// Wine shows the Linux file system as drive Z:.
std::wstring FromUnix(const char *unix_path)
{
    // The cast through unsigned char below keeps a byte above 127 from being sign-extended.
    std::wstring out = L"Z:";
    for (const char *p = unix_path; *p; ++p)
        out += (*p == '/') ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(*p));
    return out;
}

}  // namespace

std::wstring BuildPath(const std::wstring &relative)
{
    return FromUnix(NORQ_TEST_BUILD_DIR) + L"\\" + relative;
}

std::wstring SourcePath(const std::wstring &relative)
{
    return FromUnix(NORQ_TEST_SOURCE_DIR) + L"\\" + relative;
}

std::wstring PayloadSourcePath(const std::wstring &relative)
{
    return FromUnix(NORQ_TEST_PAYLOAD_DIR) + L"\\" + relative;
}
