#include "wizard/PathValidation.h"

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <cwctype>
#include <vector>

#include "install/InstallPaths.h"
#include "install/ProductVersion.h"
#include "install/SetupLog.h"
#include "install/RealPath.h"
#include "shell/MessageBox.h"
#include "wizard/DlgSetup.h"
#include "wizard/EnvironmentCheck.h"
#include "wizard/InstallPath.h"
#include "wizard/WizardQuestions.h"

namespace {

const struct {
    PathVerdict verdict;
    PathMessage message;
} kPathMessages[] = {
    {PathVerdict::TooShort,          {L"illegal_path",            MB_OK | MB_ICONINFORMATION}},
    {PathVerdict::Illegal,           {L"illegal_path",            MB_OK | MB_ICONINFORMATION}},
    {PathVerdict::NoDrive,           {L"this_dirver_isnot_exist", MB_OK | MB_ICONINFORMATION}},
    {PathVerdict::ExistingDirectory, {L"folder_is_exist_rep",     MB_YESNO | MB_ICONINFORMATION}},
};

// Names the system keeps for devices, with or without an extension.
const wchar_t *const kDeviceNames[] = {
    L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$",
    L"COM1", L"COM2", L"COM3", L"COM4", L"COM5", L"COM6", L"COM7", L"COM8", L"COM9",
    L"COM\u00b9", L"COM\u00b2", L"COM\u00b3",
    L"LPT1", L"LPT2", L"LPT3", L"LPT4", L"LPT5", L"LPT6", L"LPT7", L"LPT8", L"LPT9",
    L"LPT\u00b9", L"LPT\u00b2", L"LPT\u00b3",
};

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool SameText(const std::wstring &a, const std::wstring &b)
{
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

bool IsDeviceName(const std::wstring &name)
{
    std::wstring stem = name.substr(0, name.find(L'.'));
    while (!stem.empty() && stem.back() == L' ')
        stem.pop_back();
    return std::any_of(std::begin(kDeviceNames), std::end(kDeviceNames),
                       [&](const wchar_t *device) { return SameText(stem, device); });
}

// One component as typed: "." and ".." are resolved later, everything else must be a name.
bool IsLegalName(const std::wstring &name)
{
    if (name == L"." || name == L"..")
        return true;
    for (wchar_t c : name)
        if (c < 32 || wcschr(L"<>:\"|?*", c))
            return false;
    return name.back() != L'.' && name.back() != L' ' && !IsDeviceName(name);
}

// "X:\" followed by legal names: no relative form, nothing the file system cannot hold.
bool IsAbsoluteAndLegal(const std::wstring &path)
{
    if (path.size() < 3 || !iswalpha(path[0]) || path[1] != L':' || !IsSeparator(path[2]))
        return false;
    size_t start = 3;
    while (start < path.size()) {
        size_t end = start;
        while (end < path.size() && !IsSeparator(path[end]))
            ++end;
        if (end > start && !IsLegalName(path.substr(start, end - start)))
            return false;
        start = end + 1;
    }
    return true;
}

// Is below (or is) folder; both end in one backslash.
bool IsWithin(const std::wstring &path, const std::wstring &folder)
{
    return path.size() >= folder.size() && SameText(path.substr(0, folder.size()), folder);
}

bool IsInWindowsFolder(const std::wstring &canonical)
{
    wchar_t windows[MAX_PATH] = {};
    const UINT length = GetSystemWindowsDirectoryW(windows, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return false;
    const std::wstring folder = NormaliseInstallPath(windows);
    if (IsWithin(canonical, folder))
        return true;
    // Through a short name or a link: compare where the deepest existing part really is.
    const std::wstring realFolder = FinalPathOf(folder);
    std::wstring part = canonical;
    while (part.size() > 3) {
        part.pop_back(); // the trailing backslash
        const std::wstring real = FinalPathOf(part);
        if (!real.empty())
            return !realFolder.empty() && IsWithin(NormaliseInstallPath(real), NormaliseInstallPath(realFolder));
        part.resize(part.rfind(L'\\') + 1);
    }
    return false;
}

// The deepest part above the path that exists is a file: no folder can be made below it.
bool HasFileAsParent(const std::wstring &canonical)
{
    std::wstring part = canonical.substr(0, canonical.size() - 1);
    while (part.size() > 3) {
        part.resize(part.rfind(L'\\'));
        if (part.size() == 2)
            part += L'\\';
        const DWORD attributes = GetFileAttributesW(part.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES)
            return !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    }
    return false;
}

// The folder is there but is a link, junction or other reparse point: writing "into" it would
// write wherever it leads.
bool IsLinkedFolder(const std::wstring &canonical)
{
    const DWORD attributes = GetFileAttributesW(canonical.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return true;
    const std::wstring folder = canonical.substr(0, canonical.size() - 1);
    const std::wstring parent = folder.substr(0, folder.rfind(L'\\') + 1);
    const std::wstring real = FinalPathOf(folder), realParent = FinalPathOf(parent);
    if (real.empty() || realParent.empty())
        return true;
    const std::wstring parentPrefix = NormaliseInstallPath(realParent);
    return !IsWithin(real, parentPrefix) || real.find(L'\\', parentPrefix.size()) != std::wstring::npos;
}

// The longest name the installation writes below its folder: a payload path with the longest
// of the names its copies go by.
size_t LongestNameBelow(const PayloadList &payload)
{
    size_t longest = 0;
    for (const PayloadEntry &entry : payload)
        longest = std::max(longest, entry.relativePath.size());
    const size_t suffix = std::max({wcslen(kTrialCopySuffix), BackupPath(L"").size(), PartialBackupPath(L"").size()});
    return longest + suffix;
}

} // namespace

PathVerdict CheckInstallPath(const std::wstring &path, const PayloadList &payload)
{
    if (path.size() < 3)
        return PathVerdict::TooShort;
    // A network or device path ("\\server\...", "\\?\..."): there is no drive to read.
    if (IsSeparator(path[0]) && IsSeparator(path[1]))
        return PathVerdict::NoDrive;
    if (!IsAbsoluteAndLegal(path))
        return PathVerdict::Illegal;
    const std::wstring canonical = CanonicalInstallPath(path);
    if (canonical.size() <= 3 || !IsAbsoluteAndLegal(canonical) || IsInWindowsFolder(canonical) ||
        canonical.size() + LongestNameBelow(payload) > MAX_PATH - 1)
        return PathVerdict::Illegal;
    // The drive's root folder.
    const DWORD root = GetFileAttributesW(canonical.substr(0, 3).c_str());
    if (root == INVALID_FILE_ATTRIBUTES || (root & FILE_ATTRIBUTE_DEVICE))
        return PathVerdict::NoDrive;
    if (HasFileAsParent(canonical) || IsLinkedFolder(canonical))
        return PathVerdict::Illegal;
    // Without its backslash: with it, a file reads as nothing at all.
    const DWORD target = GetFileAttributesW(canonical.substr(0, canonical.size() - 1).c_str());
    if (target == INVALID_FILE_ATTRIBUTES)
        return PathVerdict::Usable;
    // A file where the folder should be: not one file could be written below it.
    return (target & FILE_ATTRIBUTE_DIRECTORY) ? PathVerdict::ExistingDirectory : PathVerdict::Illegal;
}

PathMessage MessageFor(PathVerdict verdict)
{
    for (const auto &row : kPathMessages)
        if (row.verdict == verdict)
            return row.message;
    return {nullptr, 0};
}

bool CDlgSetup::ValidateInstallPath()
{
    NorqUI::CControlUI *field = FindControl(kIdPathField);
    const std::wstring typed = field ? NormaliseInstallPath(field->GetText()) : std::wstring();
    const PathVerdict verdict = CheckInstallPath(typed, m_payload);
    const PathMessage message = MessageFor(verdict);
    if (verdict != PathVerdict::Usable && verdict != PathVerdict::ExistingDirectory) {
        ShowMessageBox(m_hWnd, message.key, message.style);
        return false;
    }
    const std::wstring folder = NormalisedPath();
    bool asked = false;
    if (!AcceptsInstalledProduct(folder, asked))
        return false;
    if (verdict == PathVerdict::Usable)
        return true;
    // The folder exists: install over it only when the user agrees, then check its files.
    if (!asked && ShowMessageBox(m_hWnd, message.key, message.style) != IDYES)
        return false;
    return StartEnvironmentCheck(folder);
}

bool CDlgSetup::AcceptsInstalledProduct(const std::wstring &folder, bool &asked)
{
    const InstallScope scope = m_settings.scope;
    // One installation is registered in one scope: never a second time, in the other.
    if (const std::optional<InstallScope> recorded = RecordedScope(folder); recorded && !(*recorded == scope)) {
        LogLine(OtherScopeNote(folder, *recorded, scope));
        ShowMessageBox(m_hWnd, recorded->IsAllUsers() ? L"installed_for_all_users" : L"installed_for_one_user",
                       MB_OK | MB_ICONINFORMATION);
        return false;
    }
    const std::wstring installed = InstalledVersion(scope, folder);
    const std::wstring ours = PayloadVersion(NorqUI::CPaintManagerUI::GetInstance());
    if (AnswerFor(CompareWithInstalled(installed, ours), false, m_start.allowDowngrade) != DowngradeAnswer::Ask)
        return true;
    asked = true;
    const bool agreed =
        ShowMessageBox(m_hWnd, DowngradeQuestion(installed, ours).c_str(), MB_YESNO | MB_ICONWARNING) == IDYES;
    LogVersions(installed, ours,
                agreed ? L"the user chose to install the older version" : L"the user kept the newer version");
    return agreed;
}
