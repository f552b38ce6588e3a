// Every question the installation engine asks, in one place: the wizard answers them with its
// message boxes; another answerer (an unattended run) can stand in without touching the engine.
#pragma once
#include <windows.h>

#include <string>

enum class PlacementAnswer { Skip, Retry, Stop };
enum class RecordAnswer { Retry, Stop };

class IInstallQuestions {
public:
    virtual ~IInstallQuestions() = default;

    // A payload file cannot be placed at path (full path); error is the Win32 error that stopped it.
    virtual PlacementAnswer FileCannotBePlaced(const std::wstring &path, DWORD error) = 0;

    // The uninstall record at path cannot be written. It is what makes the product removable,
    // so it cannot be skipped.
    virtual RecordAnswer RecordCannotBeWritten(const std::wstring &path, DWORD error) = 0;
};
