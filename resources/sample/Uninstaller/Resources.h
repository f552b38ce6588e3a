// Identifiers of the uninstaller's resources.
#pragma once

#define IDD_QUESTION 101
#define IDC_QUESTION_ICON 1001
#define IDC_QUESTION_TEXT 1002
