// What the user (or the caller's exit code) learns at the end.
#pragma once
#include <string>
#include <vector>

struct Report {
    std::vector<std::wstring> left;   // named by the record and still there, with the reason
    std::vector<std::wstring> notes;  // skipped or kept on purpose, with the reason

    void Left(const std::wstring &what, const std::wstring &why) { left.push_back(what + L": " + why); }
    void Note(const std::wstring &what, const std::wstring &why) { notes.push_back(what + L": " + why); }
};
