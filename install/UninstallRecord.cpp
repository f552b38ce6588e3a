#include "install/UninstallRecord.h"

#include <windows.h>

#include "install/InstallPaths.h"

void WriteUninstallRecord(const std::wstring &installDirectory, const wchar_t *section,
                          const wchar_t *key, const wchar_t *value)
{
    WritePrivateProfileStringW(section, key, value, UninstallRecordPath(installDirectory).c_str());
}
