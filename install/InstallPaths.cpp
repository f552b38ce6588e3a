/*
 * Builds paths by joining strings, without touching the disk; backup suffixes follow the whole
 * name, so "a.dll" becomes "a.dlltempFileNorqinst".
 */
#include "install/InstallPaths.h"

std::wstring BaseDirectory(const std::wstring &installDirectory)
{
    std::wstring base = installDirectory;
    // "C:\App" and "C:\App\\" both end as "C:\App\"; empty input gives "\".
    while (!base.empty() && base.back() == L'\\')
        base.pop_back();
    return base + L'\\';
}

std::wstring BackupPath(const std::wstring &target)
{
    return target + L"tempFileNorqinst";
}

std::wstring PartialBackupPath(const std::wstring &target)
{
    return target + L"tempFileNorqcopy";
}

std::wstring ProductProgramPath(const std::wstring &installDirectory)
{
    return BaseDirectory(installDirectory) + L"Norq.exe";
}

std::wstring UninstallRecordPath(const std::wstring &installDirectory)
{
    return BaseDirectory(installDirectory) + L"uninstall.ini";
}
