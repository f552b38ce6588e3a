/*
 * Stores two INI values below one normalised folder, completion mark first, and returns nothing
 * about a failed write.
 */
#include "install/FinishedInstallation.h"

#include <cwchar>
#include <iterator>

#include "install/InstallPaths.h"
#include "text/Formatted.h"
#include "install/UninstallRecord.h"

namespace {

constexpr wchar_t kProductConfig[] = L"norqconfig.ini";

} // namespace

void MarkInstallationFinished(const InstallFolder &installDirectory, int languageCode)
{
    // An empty path would become "\" in BaseDirectory, putting both files at the current drive's
    // root.
    if (installDirectory.Empty())
        return;
    const std::wstring base = BaseDirectory(installDirectory);
    WriteInstallationProfile(base, UninstallRecordPath(base), L"InstFun", L"Inst", L"1");
    WriteInstallationProfile(base, base + kProductConfig, L"NORQCONFIG", L"Language", NumberText(languageCode).c_str());
}
