// Image descriptors: "1002" or "res='1002' source='25,0,50,100' corner='5,5,5,5' fade='128'".
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <windows.h>

namespace NorqUI {

struct TDrawImageInfo {
    std::wstring sName;     // "file" / "res", or the whole string when it holds no pairs
    std::wstring sResType;  // "restype"
    RECT rcDest = {};       // "dest", relative to the control; valid when bDest
    bool bDest = false;
    RECT rcSource = {};     // "source"
    RECT rcCorner = {};     // "corner"
    DWORD dwMask = 0;       // "mask"; valid when bMask
    bool bMask = false;
    BYTE uFade = 255;       // "fade"
    bool bHole = false;
    bool bTiledX = false;
    bool bTiledY = false;
    bool bSourcePercent = false; // "sourcePersent"
};

// Applies one descriptor string over info. When a second "file"/"res" pair appears, onFile is
// called with the image named so far before the new name is taken; fileSeen carries that state
// from the image string into its modifier.
void ParseImageDescriptor(std::wstring_view text, TDrawImageInfo &info, bool &fileSeen,
                          const std::function<void(const TDrawImageInfo &)> &onFile = {});

// The image string with its modifier, as one drawing sees them (no second-file drawing).
TDrawImageInfo ParseImageDescriptor(std::wstring_view image, std::wstring_view modifier = {});

} // namespace NorqUI
