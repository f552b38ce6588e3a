#include "install/UninstallRecord.h"

#include <windows.h>

#include "install/InstallPaths.h"
#include "install/RealPath.h"
#include "install/UniqueHandle.h"

void WriteUninstallRecord(const std::wstring &installDirectory, const wchar_t *section,
                          const wchar_t *key, const wchar_t *value)
{
    WriteInstallationProfile(installDirectory, UninstallRecordPath(installDirectory), section, key, value);
}

void WriteInstallationProfile(const std::wstring &installDirectory, const std::wstring &file,
                              const wchar_t *section, const wchar_t *key, const wchar_t *value)
{
    // The profile functions follow links: a planted one would have us write into any file. A
    // new file is made here first, exclusively, so that a link to a missing file is not followed.
    if (GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) {
        UniqueHandle made(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!made)
            return;
    }
    if (IsRealPathBelow(BaseDirectory(installDirectory), file))
        WritePrivateProfileStringW(section, key, value, file.c_str());
}
