// Smooth resampling of image parts, for windows drawn above 96 DPI.
#pragma once
#include <windows.h>
#include "toolkit/ImageInfo.h"

namespace NorqUI {

// Part src of an image (premultiplied BGRA) resampled to size: shrinking averages the source
// pixels each new pixel covers, growing interpolates between the nearest two. Each part is
// resampled on its own, so nine-grid parts do not bleed into each other. Caller owns the DIB;
// null when a size is empty.
HBITMAP ResampleImage(const TImageInfo &image, const RECT &src, SIZE size);

} // namespace NorqUI
