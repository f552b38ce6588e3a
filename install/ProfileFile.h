// The installation's INI files (the uninstall record, the product's configuration), never
// written in place: a planted hard link or link must not carry our bytes into another file.
#pragma once
#include <string>
#include <vector>

struct ProfileKey {
    std::wstring section;
    std::wstring key;
    std::wstring value;
};

// The INI text with the keys set as the profile functions set them: an existing key takes the
// new value where it stands, a missing key goes after the last line of its section, a missing
// section goes at the end; sections and keys are matched without regard to case, and every
// other line stays as it was.
std::wstring WithProfileKeys(std::wstring text, const std::vector<ProfileKey> &keys);

// Sets the keys in the INI file at path, directly inside the folder base (which ends in a
// backslash), by one atomic replace: the present content, updated, goes to a new file beside
// it, which is flushed and renamed over the file. A kill leaves the old file or the new one.
// The present content is read only from a plain file with no other name; a file with other
// names (a hard link) or a link is never opened for writing, only replaced, so what it shares
// its bytes with keeps them. False with the Win32 error in GetLastError.
bool WriteProfileKeys(const std::wstring &base, const std::wstring &path, const std::vector<ProfileKey> &keys);
