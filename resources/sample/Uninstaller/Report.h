// What the user (or the caller's exit code) learns at the end.
#pragma once
#include <string>
#include <vector>

struct Report {
    std::vector<std::wstring> left;   // named by the record and still there, with the reason
    std::vector<std::wstring> notes;  // skipped or kept on purpose, with the reason
    size_t refused = 0;               // how many of left were refused: no later run removes them

    void Left(const std::wstring &what, const std::wstring &why) { left.push_back(what + L": " + why); }
    void Refused(const std::wstring &what, const std::wstring &why)
    {
        Left(what, L"refused: " + why);
        ++refused;
    }
    // Whatever is left was refused: nothing a later run could remove.
    bool OnlyRefusalsLeft() const { return left.size() == refused; }
    void Note(const std::wstring &what, const std::wstring &why) { notes.push_back(what + L": " + why); }
};
