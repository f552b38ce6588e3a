// The folder browser behind the options page's browse button.
#include <windows.h>
#include <shlobj.h>
#include "toolkit/UIlib.h"
#include "wizard/DlgSetup.h"
#include "wizard/InstallPath.h"

void CDlgSetup::BrowseForFolder()
{
    BROWSEINFOW info = {};
    info.hwndOwner = m_hWnd;
    info.pidlRoot = nullptr; // the desktop
    // A fixed text in every language.
    info.lpszTitle = L"Please select a forlder";
    info.ulFlags = BIF_NEWDIALOGSTYLE | BIF_EDITBOX;
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
    if (!chosen)
        return;
    wchar_t folder[MAX_PATH] = {};
    if (!SHGetPathFromIDListW(chosen, folder))
        folder[0] = 0; // no file-system path: the validation refuses what follows
    CoTaskMemFree(chosen);
    if (NorqUI::CControlUI *field = FindControl(kIdPathField))
        field->SetText(BrowsedInstallPath(folder));
}
