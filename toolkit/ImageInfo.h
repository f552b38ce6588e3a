// One entry of a window's image table.
#pragma once
#include <string>
#include <vector>
#include <windows.h>

namespace NorqUI {

struct TImageInfo {
    HBITMAP hBitmap = nullptr; // 32-bit top-down DIB section, premultiplied alpha; owned by the table
    BYTE *pBits = nullptr;     // the section's pixels (BGRA)
    int nX = 0;
    int nY = 0;
    bool bAlpha = false;       // some pixel is not opaque
    std::wstring sResType;
    // The last stretch of the image to a whole destination, kept so that repainting part of a
    // stretched background is a plain copy. Owned by the table, like hBitmap.
    struct TScaled {
        HBITMAP hBitmap = nullptr;
        RECT rcSource = {};
        SIZE size = {};
    };
    mutable TScaled scaled;
    // Parts of the image smoothly resampled to the pixel sizes a scaled window draws them at,
    // most recently made last. Owned by the table, like hBitmap.
    mutable std::vector<TScaled> resampled;
};

} // namespace NorqUI
