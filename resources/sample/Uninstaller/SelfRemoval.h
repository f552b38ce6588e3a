// A running program cannot delete its own file. This one hands the job to a copy of itself in
// the temporary folder, which waits for it to end, deletes it and the folders left empty, and
// then goes itself: the copy is opened for deletion on close, and the handle it inherits is
// the last one, closed when it ends.
#pragma once
#include <string>

// Starts the copy; false (with the reason) when it cannot be started, in which case the file
// and the folder are scheduled for removal at the next restart where possible.
bool HandOffSelfRemoval(const std::wstring &self, std::wstring &failure);

// The copy's part, when the command line is the one HandOffSelfRemoval gives: true then (the
// work is done and the program should end).
bool RunSelfRemovalIfAsked(int argc, wchar_t **argv);
