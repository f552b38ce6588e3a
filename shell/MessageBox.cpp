#include "shell/MessageBox.h"

#include <atomic>

#include "shell/MessageBoxWnd.h"

namespace {
// Set by tests on one thread, read by boxes on any thread.
std::atomic<MessageBoxAnswerer> g_answerer{nullptr};
} // namespace

int ShowMessageBox(HWND owner, const wchar_t *text, UINT style)
{
    if (MessageBoxAnswerer answerer = g_answerer.load())
        return answerer(owner, text, style);
    // The keyboard goes back where it was when the box closes (a box with no owner disables
    // nothing, and the system would otherwise activate whichever window comes next).
    const HWND previousFocus = GetFocus();
    // Each box answers for itself, so boxes on different threads never see each other's result.
    CMessageBoxWnd box;
    box.Prepare(text, owner, style);
    box.RunModal(owner);
    if (previousFocus && IsWindow(previousFocus) && IsWindowEnabled(previousFocus)) {
        SetActiveWindow(GetAncestor(previousFocus, GA_ROOT));
        SetFocus(previousFocus);
    }
    return box.GetResult();
}

void SetMessageBoxAnswerer(MessageBoxAnswerer answerer)
{
    g_answerer.store(answerer);
}
