// Where the tests find the build, the sources and the payload folder (as Windows paths under Wine).
#pragma once
#include <string>

std::wstring BuildPath(const std::wstring &relative);        // e.g. BuildPath(L"NorqSetup.exe")
std::wstring SourcePath(const std::wstring &relative);       // e.g. SourcePath(L"resources\\text\\english.txt")
std::wstring PayloadSourcePath(const std::wstring &relative); // the folder the payload was built from
