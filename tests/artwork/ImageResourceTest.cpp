// The built program carries every picture its windows draw, as PNG resources that GDI+ decodes,
// each of the size and with the channels its controls are laid out for.
#include <windows.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "toolkit/GdiPlus.h"
#include "tests/support/TestPaths.h"

namespace {

constexpr WORD kChineseSimplified = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED); // 2052

struct ExpectedImage {
    int id;
    int width;
    int height;
    bool alpha;    // RGBA (PNG colour type 6) rather than RGB (colour type 2)
    int stateRows; // 0: no state strip; otherwise four state columns in this many rows
};

// id, width, height, alpha, state rows
const ExpectedImage kImages[] = {
    {1000, 510, 367, false, 0},  // background of every window
    {1001, 108, 25, true, 1},    // close button
    {1002, 392, 30, true, 1},    // plain button
    {1003, 60, 30, false, 2},    // check box: unticked row, ticked row
    {1004, 500, 30, false, 0},   // installation-path field
    {1005, 446, 6, false, 0},    // progress fill
    {1006, 113, 6, true, 0},     // progress highlight
    {1007, 450, 10, false, 0},   // progress track
    {1008, 80, 11, true, 0},     // logo
    {1009, 812, 30, false, 1},   // language list
    {2000, 79, 79, true, 0},
    {2001, 79, 79, true, 0},     // warning mark
    {2002, 79, 79, true, 0},
    {2003, 79, 79, true, 0},     // success mark
    {2004, 79, 79, true, 0},
    {20000, 450, 190, false, 0}, // slideshow pictures
    {20001, 450, 190, false, 0},
    {20002, 450, 190, false, 0},
};

struct ModuleFree {
    void operator()(HMODULE m) const { FreeLibrary(m); }
};
using UniqueModule = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleFree>;

struct ComRelease {
    void operator()(IUnknown *p) const { p->Release(); }
};

// The release of the program under test, mapped for its resources only.
HMODULE Program()
{
    static UniqueModule program(LoadLibraryExW(BuildPath(L"NorqSetup.exe").c_str(), nullptr,
                                               LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    return program.get();
}

std::vector<uint8_t> PngBytes(int id, const wchar_t *type = L"PNG")
{
    HRSRC info = FindResourceExW(Program(), type, MAKEINTRESOURCEW(id), kChineseSimplified);
    if (!info)
        return {};
    HGLOBAL data = LoadResource(Program(), info);
    auto first = static_cast<const uint8_t *>(LockResource(data));
    return first ? std::vector<uint8_t>(first, first + SizeofResource(Program(), info)) : std::vector<uint8_t>{};
}

uint32_t BigEndian(const uint8_t *p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Decoded pixels as 32-bit ARGB, row by row; empty when GDI+ cannot decode the bytes.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;
    uint32_t At(int x, int y) const { return argb[size_t(y) * width + x]; }
};

Pixels Decode(const std::vector<uint8_t> &png)
{
    Pixels out;
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, png.size());
    if (!copy)
        return out;
    memcpy(GlobalLock(copy), png.data(), png.size());
    GlobalUnlock(copy);
    IStream *raw = nullptr;
    if (FAILED(CreateStreamOnHGlobal(copy, TRUE, &raw))) { // the stream frees the memory from here on
        GlobalFree(copy);
        return out;
    }
    std::unique_ptr<IStream, ComRelease> stream(raw);
    std::unique_ptr<Gdiplus::Bitmap> bitmap(Gdiplus::Bitmap::FromStream(stream.get()));
    if (!bitmap || bitmap->GetLastStatus() != Gdiplus::Ok)
        return out;
    Gdiplus::Rect all(0, 0, int(bitmap->GetWidth()), int(bitmap->GetHeight()));
    Gdiplus::BitmapData locked{};
    if (bitmap->LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &locked) != Gdiplus::Ok)
        return out;
    out.width = all.Width;
    out.height = all.Height;
    out.argb.resize(size_t(all.Width) * all.Height);
    for (int y = 0; y < all.Height; ++y)
        memcpy(&out.argb[size_t(y) * all.Width], static_cast<const uint8_t *>(locked.Scan0) + ptrdiff_t(y) * locked.Stride,
               size_t(all.Width) * 4);
    bitmap->UnlockBits(&locked);
    return out;
}

class GdiPlusSession : public ::testing::Environment {
public:
    void SetUp() override
    {
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::GdiplusStartup(&token_, &input, nullptr), Gdiplus::Ok);
    }
    void TearDown() override { Gdiplus::GdiplusShutdown(token_); }

private:
    ULONG_PTR token_ = 0;
};
[[maybe_unused]] const auto *const gdiplus = ::testing::AddGlobalTestEnvironment(new GdiPlusSession);

BOOL CALLBACK CollectName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR ids)
{
    if (IS_INTRESOURCE(name))
        reinterpret_cast<std::set<int> *>(ids)->insert(int(reinterpret_cast<ULONG_PTR>(name)));
    else
        reinterpret_cast<std::set<int> *>(ids)->insert(-1); // a named PNG: never one of ours
    return TRUE;
}

BOOL CALLBACK CollectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR languages)
{
    reinterpret_cast<std::set<WORD> *>(languages)->insert(language);
    return TRUE;
}

// Test names and failure messages name the image by its id.
void PrintTo(const ExpectedImage &image, std::ostream *os)
{
    *os << "PNG " << image.id;
}

class ArtworkImage : public ::testing::TestWithParam<ExpectedImage> {};
class ArtworkStateStrip : public ::testing::TestWithParam<ExpectedImage> {};

std::vector<ExpectedImage> StateStrips()
{
    std::vector<ExpectedImage> strips;
    for (const auto &image : kImages)
        if (image.stateRows > 0)
            strips.push_back(image);
    return strips;
}

std::string ImageName(const ::testing::TestParamInfo<ExpectedImage> &info)
{
    return "Png" + std::to_string(info.param.id);
}

TEST(Artwork, ProgramCarriesExactlyTheImagesOfTheTableInChineseSimplified)
{
    ASSERT_NE(Program(), nullptr);
    std::set<int> ids;
    EnumResourceNamesW(Program(), L"PNG", CollectName, reinterpret_cast<LONG_PTR>(&ids));
    std::set<int> expected;
    for (const auto &image : kImages)
        expected.insert(image.id);
    EXPECT_EQ(ids, expected);

    for (int id : ids) {
        std::set<WORD> languages;
        EnumResourceLanguagesW(Program(), L"PNG", MAKEINTRESOURCEW(id), CollectLanguage,
                               reinterpret_cast<LONG_PTR>(&languages));
        EXPECT_EQ(languages, std::set<WORD>{kChineseSimplified}) << "PNG " << id;
    }
}

TEST_P(ArtworkImage, IsAnEightBitPngOfItsSizeAndChannelsThatGdiPlusDecodes)
{
    const ExpectedImage &image = GetParam();
    const std::vector<uint8_t> png = PngBytes(image.id);
    ASSERT_GE(png.size(), 33u) << "no PNG resource " << image.id << " in language 2052";

    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ASSERT_EQ(memcmp(png.data(), kSignature, 8), 0);
    ASSERT_EQ(std::string(reinterpret_cast<const char *>(&png[12]), 4), "IHDR");
    EXPECT_EQ(BigEndian(&png[16]), uint32_t(image.width));
    EXPECT_EQ(BigEndian(&png[20]), uint32_t(image.height));
    EXPECT_EQ(png[24], 8) << "bit depth";
    EXPECT_EQ(png[25], image.alpha ? 6 : 2) << "colour type: 6 is RGBA, 2 is RGB";

    const Pixels pixels = Decode(png);
    ASSERT_EQ(pixels.width, image.width);
    ASSERT_EQ(pixels.height, image.height);
    bool translucent = false;
    for (uint32_t argb : pixels.argb)
        translucent |= (argb >> 24) != 0xFF;
    // An RGBA image that is opaque everywhere would be blended for nothing on every paint.
    EXPECT_EQ(translucent, image.alpha);
}

// Displays at 150 % and 200 % draw from the same picture drawn at that scale (types PNG150
// and PNG200): the same channels, the scaled size, and state strips that still split evenly.
TEST(Artwork, EveryImageIsAlsoDrawnAt150And200Percent)
{
    for (const ExpectedImage &image : kImages) {
        for (int percent : {150, 200}) {
            SCOPED_TRACE(testing::Message() << "PNG " << image.id << " at " << percent << " %");
            const std::wstring type = L"PNG" + std::to_wstring(percent);
            const std::vector<uint8_t> png = PngBytes(image.id, type.c_str());
            ASSERT_GE(png.size(), 33u) << "no drawing";
            EXPECT_EQ(png[25], image.alpha ? 6 : 2) << "colour type";
            const Pixels pixels = Decode(png);
            EXPECT_NEAR(pixels.width, image.width * percent / 100.0, 4);
            EXPECT_NEAR(pixels.height, image.height * percent / 100.0, 4);
            if (image.stateRows > 0) {
                EXPECT_EQ(pixels.width % 4, 0) << "four equal state columns";
                EXPECT_EQ(pixels.height % image.stateRows, 0) << "equal rows";
            }
        }
    }
}

// A control's state shows only when its four columns differ; the ticked row of a check box
// must also differ from the unticked one in every state.
TEST_P(ArtworkStateStrip, ShowsFourDifferentStates)
{
    const ExpectedImage &image = GetParam();
    const Pixels pixels = Decode(PngBytes(image.id));
    ASSERT_EQ(pixels.width, image.width);
    const int cw = image.width / 4, ch = image.height / image.stateRows;
    auto same = [&](int c1, int r1, int c2, int r2) {
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x)
                if (pixels.At(c1 * cw + x, r1 * ch + y) != pixels.At(c2 * cw + x, r2 * ch + y))
                    return false;
        return true;
    };
    for (int row = 0; row < image.stateRows; ++row)
        for (int a = 0; a < 4; ++a)
            for (int b = a + 1; b < 4; ++b)
                EXPECT_FALSE(same(a, row, b, row)) << "row " << row << ": columns " << a << " and " << b;
    if (image.stateRows == 2) {
        for (int col = 0; col < 4; ++col)
            EXPECT_FALSE(same(col, 0, col, 1)) << "column " << col << ": ticked looks unticked";
    }
}

INSTANTIATE_TEST_SUITE_P(Program, ArtworkImage, ::testing::ValuesIn(kImages), ImageName);
INSTANTIATE_TEST_SUITE_P(Program, ArtworkStateStrip, ::testing::ValuesIn(StateStrips()), ImageName);

} // namespace
