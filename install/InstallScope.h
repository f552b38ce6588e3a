// Who an installation is for: the user who runs the setup, or every user of the machine. Every
// step that writes outside the installation folder asks the scope where: the Uninstall entry,
// the autostart value, the shortcuts' folders, the look-up of an earlier installation, the log's
// key names, and the uninstall record, which keeps the scope for the uninstaller.
#pragma once
#include <windows.h>

#include <optional>
#include <string>

class InstallScope {
public:
    enum Kind : unsigned char { CurrentUser, AllUsers };

    constexpr InstallScope(Kind kind = CurrentUser) : m_kind(kind) {}
    constexpr bool IsAllUsers() const { return m_kind == AllUsers; }
    constexpr InstallScope Other() const { return m_kind == AllUsers ? CurrentUser : AllUsers; }
    friend constexpr bool operator==(InstallScope a, InstallScope b) { return a.m_kind == b.m_kind; }

    // The hive of the Uninstall entry and the autostart value, in the program's own registry
    // view: a 32-bit program's HKLM entry lands where Windows keeps 32-bit programs' entries.
    HKEY Root() const { return m_kind == AllUsers ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }
    // The hive as the log names it, with its backslash: "HKCU\" or "HKLM\".
    const wchar_t *RootName() const { return m_kind == AllUsers ? L"HKLM\\" : L"HKCU\\"; }
    // For the log: "for the current user", "for all users".
    const wchar_t *Description() const { return m_kind == AllUsers ? L"for all users" : L"for the current user"; }

    // The folders the shortcuts go to: the user's own desktop and Start menu (as the user's
    // "Shell Folders" key names them), or the public desktop and the common Start menu.
    enum class Folder { Desktop, Programs };
    enum class FolderRead { Unopenable, Unreadable, Read };
    FolderRead ShellFolder(Folder which, std::wstring &path) const;

    // The scope as the uninstall record keeps it: section, key and value. Only an installation
    // for all users writes it; a record without it is the current user's, as every older one.
    static constexpr wchar_t kRecordSection[] = L"Registration";
    static constexpr wchar_t kRecordKey[] = L"Scope";
    const wchar_t *RecordValue() const { return m_kind == AllUsers ? L"AllUsers" : L"CurrentUser"; }

private:
    Kind m_kind;
};

// The scope an installation folder's record names. A record without it comes from a setup that
// installed only for the current user. Nothing when the folder holds no record.
std::optional<InstallScope> RecordedScope(const std::wstring &installDirectory);

// Why a folder holding the other scope's installation is not installed into, for the log:
// "<folder> holds an installation for one user only; this setup installs for all users."
std::wstring OtherScopeNote(const std::wstring &installDirectory, InstallScope recorded, InstallScope scope);
