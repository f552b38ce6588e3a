// The rules that turn what the user chose into the installation directory.
#pragma once
#include <string>
#include <string_view>

#include "install/InstallFolder.h"

// The product's folder below the program folder, and below any folder the user browses to.
inline constexpr wchar_t kProductSubPath[] = L"Norqworks\\NorqREZ";

// The 32-bit program folder from the registry ("C:\Program Files" when unreadable), then
// "\Norqworks\NorqREZ"; no trailing backslash.
std::wstring DefaultInstallPath();

// What the path field receives for a folder chosen in the folder browser: the folder as it is
// when it already names the product's folder, otherwise the product's folder inside it.
std::wstring BrowsedInstallPath(std::wstring_view chosenFolder);
