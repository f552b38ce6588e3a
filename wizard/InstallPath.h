// The rules that turn what the user chose into the installation directory.
#pragma once
#include <string>
#include <string_view>

// The product's folder below the program folder, and below any folder the user browses to.
inline constexpr wchar_t kProductSubPath[] = L"Norqworks\\NorqREZ";

// Every trailing backslash removed, then exactly one appended: "C:" gives "C:\", "" gives "\".
std::wstring NormaliseInstallPath(std::wstring_view text);

// The normalised path made absolute and canonical for a path that begins with a drive letter,
// colon and separator: no "." or ".." left, "/" turned into "\". This is the form that is
// checked, used and stored. Any other text is only normalised (the validation refuses it).
std::wstring CanonicalInstallPath(std::wstring_view text);

// The 32-bit program folder from the registry ("C:\Program Files" when unreadable), then
// "\Norqworks\NorqREZ"; no trailing backslash.
std::wstring DefaultInstallPath();

// What the path field receives for a folder chosen in the folder browser: the folder as it is
// when it already names the product's folder, otherwise the product's folder inside it.
std::wstring BrowsedInstallPath(std::wstring_view chosenFolder);
