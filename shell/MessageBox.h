// The skinned message box: every question, warning and error of the program.
#pragma once
#include <windows.h>

// Shows the box modally on the calling thread (owner may be null) and returns the result of
// the button that closed it: IDOK, IDCANCEL (also the close button), IDYES or IDNO.
// style: buttons in bits 0-3 (MB_OK, MB_OKCANCEL, MB_YESNOCANCEL, MB_YESNO), icon in bits 4-7.
int ShowMessageBox(HWND owner, const wchar_t *text, UINT style);

// Test seam for a person's answer: while set, ShowMessageBox shows nothing and returns what
// the answerer returns. Null restores the real box.
using MessageBoxAnswerer = int (*)(HWND owner, const wchar_t *text, UINT style);
void SetMessageBoxAnswerer(MessageBoxAnswerer answerer);
