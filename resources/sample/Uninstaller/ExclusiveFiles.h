// The recorded files, held open for deletion all together, so that nothing is removed while
// any of them is still in use: either every file is ours, or none is touched.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

struct FileProblem {
    std::wstring path;
    std::wstring reason;
};

class ExclusiveFiles {
public:
    ExclusiveFiles() = default;
    ExclusiveFiles(const ExclusiveFiles &) = delete;
    ExclusiveFiles &operator=(const ExclusiveFiles &) = delete;
    ~ExclusiveFiles() { Release(); }

    // Opens every file for deletion, shared with nobody. realFolder is the installation folder as
    // the file system resolves it: a file that resolves elsewhere (through a link) is refused.
    // Missing files are passed over. When any file is held, every handle is closed again.
    struct Result {
        std::vector<FileProblem> held;     // in use or not ours to delete: nothing was opened
        std::vector<FileProblem> missing;  // not there (any more)
        std::vector<FileProblem> refused;  // a folder, or resolves outside the installation folder
    };
    Result Acquire(const std::vector<std::wstring> &paths, const std::wstring &realFolder);

    // Deletes every file held; returns those that stayed.
    std::vector<FileProblem> DeleteAll();
    // The paths held now, in the order given.
    std::vector<std::wstring> Paths() const;

    void Release();

private:
    struct Open {
        std::wstring path;
        HANDLE handle;
    };
    std::vector<Open> m_open;
};

// The folder's path as the file system resolves it (links followed), ending in a backslash;
// empty when it cannot be opened.
std::wstring RealFolderPath(const std::wstring &folder);
