// What every window of the program needs before it opens, undone in reverse order when this goes:
// COM, GDI+, the toolkit's module registrations and the message box's looks.
#pragma once
#include <windows.h>

class CUiStartup {
public:
    explicit CUiStartup(HINSTANCE instance);
    ~CUiStartup();
    CUiStartup(const CUiStartup &) = delete;
    CUiStartup &operator=(const CUiStartup &) = delete;

    // False when COM could not be started: then nothing else was, and no window may open.
    bool Started() const { return m_started; }

private:
    bool m_started = false;
    ULONG_PTR m_gdiplusToken = 0;
};
