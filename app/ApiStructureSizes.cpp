// The structures this program hands to Windows together with their size (cbSize, biSize,
// GetObject's buffer size, a buffer of records walked by pointer) must have the system's own
// layout for the program's bitness. A packing or alignment setting that leaks into the
// headers would change them silently in one of the two builds: fail the build instead.
#include <windows.h>
#include <iphlpapi.h>
#include <shlobj.h>

#if defined(_WIN64)
constexpr size_t kPointerWide = 1;
#else
constexpr size_t kPointerWide = 0;
#endif
constexpr size_t BySize(size_t x86, size_t x64) { return kPointerWide ? x64 : x86; }

static_assert(sizeof(WNDCLASSEXW) == BySize(48, 80));
static_assert(sizeof(TRACKMOUSEEVENT) == BySize(16, 24));
static_assert(sizeof(MONITORINFO) == 40);
static_assert(sizeof(BITMAPINFOHEADER) == 40);
static_assert(sizeof(LOGFONTW) == 92);
static_assert(sizeof(BITMAP) == BySize(24, 32));
static_assert(sizeof(DIBSECTION) == BySize(84, 104));
static_assert(sizeof(BROWSEINFOW) == BySize(32, 64));
static_assert(sizeof(IP_ADAPTER_INFO) == BySize(640, 704));
