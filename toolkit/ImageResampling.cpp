/*
 * Resamples a rectangle of an image in two passes, first across each row and then down the
 * columns, which costs far less than weighting a two-dimensional block for each pixel. Taps works
 * out the source pixels and weights for one axis; ResampleImage calls it once per axis and applies
 * the lists. The result between the passes stays in floats, so rounding happens once, when the new
 * DIB is written.
 */
#include "toolkit/ImageResampling.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include "toolkit/RenderEngine.h"

namespace NorqUI {
namespace {

struct Tap {
    int index;
    float weight;
};

// For each of to pixels, the source pixels (0 to from - 1) it takes and their weights.
std::vector<std::vector<Tap>> Taps(int from, int to)
{
    std::vector<std::vector<Tap>> taps(static_cast<size_t>(to));
    const double step = static_cast<double>(from) / to;
    for (int o = 0; o < to; ++o) {
        std::vector<Tap> &out = taps[static_cast<size_t>(o)];
        if (step >= 1.0) {
            // Shrinking: the average over the source span [a, b) this pixel covers.
            const double a = o * step, b = (o + 1) * step;
            // With from 3 and to 2, step is 1.5: pixel 0 takes index 0 at 0.667 and index 1 at
            // 0.333. The weights add up to 1, so brightness is kept.
            for (int i = static_cast<int>(a); i < std::min<double>(std::ceil(b), from); ++i) {
                const double cover = std::min<double>(b, i + 1) - std::max<double>(a, i);
                if (cover > 0)
                    out.push_back({i, static_cast<float>(cover / step)});
            }
        } else {
            // Growing: between the two source pixels whose centres enclose this one's.
            const double c = (o + 0.5) * step - 0.5;
            // With from 2 and to 4, pixel 0 has c = -0.25, so i0 is -1 and t is 0.75; clamping
            // sends both taps to index 0, which repeats the edge pixel. Pixel 1 mixes 0.75 of
            // index 0 with 0.25 of index 1.
            const int i0 = static_cast<int>(std::floor(c));
            const float t = static_cast<float>(c - i0);
            out.push_back({std::clamp(i0, 0, from - 1), 1.0f - t});
            out.push_back({std::clamp(i0 + 1, 0, from - 1), t});
        }
    }
    return taps;
}

} // namespace

HBITMAP ResampleImage(const TImageInfo &image, const RECT &src, SIZE size)
{
    const int sw = src.right - src.left, sh = src.bottom - src.top;
    // Taps divides by the new size and the loops read src without further checks, so empty sizes
    // and parts reaching outside the image stop here.
    if (!image.pBits || sw <= 0 || sh <= 0 || size.cx <= 0 || size.cy <= 0 || src.left < 0 || src.top < 0 ||
        src.right > image.nX || src.bottom > image.nY)
        return nullptr;
    const auto across = Taps(sw, size.cx), down = Taps(sh, size.cy);

    // Across first, into floats: sh rows of size.cx pixels.
    std::vector<float> middle(static_cast<size_t>(sh) * size.cx * 4);
    for (int y = 0; y < sh; ++y) {
        const BYTE *row = image.pBits + (static_cast<size_t>(src.top + y) * image.nX + src.left) * 4;
        float *out = &middle[static_cast<size_t>(y) * size.cx * 4];
        for (int x = 0; x < size.cx; ++x, out += 4)
            for (const Tap &tap : across[static_cast<size_t>(x)])
                for (int k = 0; k < 4; ++k)
                    out[k] += row[tap.index * 4 + k] * tap.weight;
    }

    void *bits = nullptr;
    HBITMAP result = CRenderEngine::CreateDib32(nullptr, size.cx, size.cy, &bits);
    if (!result)
        return nullptr;
    BYTE *dst = static_cast<BYTE *>(bits);
    for (int y = 0; y < size.cy; ++y) {
        for (int x = 0; x < size.cx; ++x, dst += 4) {
            float sum[4] = {};
            for (const Tap &tap : down[static_cast<size_t>(y)]) {
                const float *in = &middle[(static_cast<size_t>(tap.index) * size.cx + x) * 4];
                for (int k = 0; k < 4; ++k)
                    sum[k] += in[k] * tap.weight;
            }
            const float alpha = std::clamp(sum[3] + 0.5f, 0.0f, 255.0f);
            dst[3] = static_cast<BYTE>(alpha);
            // Premultiplied: no channel above its alpha.
            for (int k = 0; k < 3; ++k)
                dst[k] = static_cast<BYTE>(std::clamp(sum[k] + 0.5f, 0.0f, static_cast<float>(dst[3])));
        }
    }
    return result;
}

} // namespace NorqUI
