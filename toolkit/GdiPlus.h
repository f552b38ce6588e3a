// The one way to include GDI+: its headers expect min/max, which NOMINMAX takes away.
#pragma once
#include <algorithm>
#include <windows.h>
namespace Gdiplus {
using std::min;
using std::max;
}
#include <gdiplus.h>
