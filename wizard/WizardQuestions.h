// The installation's questions as the wizard asks them: skinned message boxes owned by the
// wizard window, shown on the thread that asks (the install worker's).
#pragma once
#include <windows.h>

#include <string>

#include "install/InstallQuestions.h"

class CWizardQuestions : public IInstallQuestions {
public:
    explicit CWizardQuestions(HWND owner = nullptr) : m_owner(owner) {}
    void SetOwner(HWND owner) { m_owner = owner; }

    // "The file cannot be installed" with the file below it and three buttons: Retry (the
    // default, so Return is safe), Skip and Stop. Closing the box (Escape, Alt+F4, its close
    // button) asks whether to stop; No tries again.
    PlacementAnswer FileCannotBePlaced(const std::wstring &path, DWORD error) override;
    // The same text for the record, then the stop question straight away: there is no skipping.
    RecordAnswer RecordCannotBeWritten(const std::wstring &path, DWORD error) override;

private:
    HWND m_owner;
};

// The text naming the file, composed here only: the language's "file_cannot_place", then the
// path on a line below, escaped so that a name holding "<" or "{" is not taken for markup; when
// the disk is full (error), the system's text for that on a third line.
std::wstring CannotPlaceMessage(const std::wstring &path, DWORD error = ERROR_SUCCESS);

// The question before an older version goes over a newer one: the language's
// "newer_version_installed" with the installed version for "%1" and this setup's for "%2".
std::wstring DowngradeQuestion(const std::wstring &installed, const std::wstring &ours);
