// A copy of a built program whose bytes a test changes, as a download or a disk would, then
// loaded as an image resource: its resources can be read (and its payload installed), none of
// its code runs. The copy goes with this object.
#pragma once
#include <windows.h>

#include <string>

class ProgramCopy {
public:
    // Copies original into C:\norq-tests\<name>\ under the original's file name.
    ProgramCopy(const std::wstring &original, const std::wstring &name);
    ~ProgramCopy();
    ProgramCopy(const ProgramCopy &) = delete;
    ProgramCopy &operator=(const ProgramCopy &) = delete;

    const std::wstring &Path() const { return m_path; }
    // Where a resource's bytes begin in the file, and how many there are (0 when absent).
    ULONGLONG ResourceOffset(const wchar_t *type, const wchar_t *name, DWORD *size = nullptr) const;
    // Where the UTF-16 text first occurs in the file (0 when nowhere).
    ULONGLONG TextOffset(const std::wstring &text) const;
    // Before Load: one byte inverted, or the file cut to size bytes.
    void InvertByte(ULONGLONG offset);
    void CutTo(ULONGLONG size);
    // The changed copy as an image resource; unloaded with this object.
    HMODULE Load();

private:
    std::wstring m_original;
    std::wstring m_path;
    HMODULE m_module = nullptr;
};
