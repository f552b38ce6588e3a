// System icons as 32-bit images with alpha for the toolkit's image table.
#pragma once
#include <windows.h>

// A 32-bit top-down DIB section with premultiplied alpha holding the icon, or null when the
// icon cannot be read. The caller owns the bitmap; size receives its width and height.
HBITMAP IconToImage(HICON icon, SIZE &size);
