/*
 * Expands a one-bit plane into 32-bit pixels, skipping the words that match an earlier plane when
 * one is given. Reset gives the plane its size before its rows are drawn into. Render then walks
 * the rows word by word, copies pixels from a table built at compile time, and gathers the box of
 * what changed.
 */
#include "platform/TMonoPlane.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// The eight pixels of each byte of a row, so that a group is one copy.
struct Eight {
    uint32_t pixel[8];
};

// Bit 0 is the leftmost pixel: byte 0x05 gives black at pixels 0 and 2 and white at the other six.
constexpr std::array<Eight, 256> kEights = [] {
    std::array<Eight, 256> eights{};
    for (int byte = 0; byte < 256; ++byte)
        for (int i = 0; i < 8; ++i)
            eights[byte].pixel[i] = (byte >> i) & 1 ? kBlack : kWhite;
    return eights;
}();

} // namespace

void TMonoPlane::Reset(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    const int wordsPerRow = (width + 63) / 64;
    // The members change only after the allocation, so if it throws, the old dimensions stay.
    words_.assign(std::size_t(wordsPerRow) * std::size_t(height) + 1, 0);
    width_ = width;
    height_ = height;
    wordsPerRow_ = wordsPerRow;
}

TMonoPlane::Box TMonoPlane::Render(const TMonoPlane* before, uint32_t* pixels,
                                   std::ptrdiff_t stride) const {
    // A word that differs is written whole, each group of eight pixels one
    // copy, but for the last few of a row, which end at the width.
    const int wholeWords = width_ / 64;
    const int groups = (width_ + 7) / 8;
    Box box;
    int firstGroup = groups, lastGroup = -1;
    for (int y = 0; y < height_; ++y) {
        const uint64_t* now = Row(y);
        // before must have this plane's size, as its rows are read with this plane's word count.
        const uint64_t* old = before ? before->Row(y) : nullptr;
        uint32_t* out = reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(pixels) + y * stride);
        bool wrote = false;
        for (int w = 0; w < wordsPerRow_; ++w) {
            const uint64_t differs = old ? now[w] ^ old[w] : ~uint64_t{0};
            if (!differs)
                continue;
            uint32_t* to = out + 64 * w;
            uint64_t bits = now[w];
            if (w < wholeWords) {
                for (int k = 0; k < 4; ++k, to += 16, bits >>= 16) {
                    std::memcpy(to, kEights[bits & 0xFF].pixel, 32);
                    std::memcpy(to + 8, kEights[(bits >> 8) & 0xFF].pixel, 32);
                }
            } else {
                // At a width of 428 the last word holds 44 pixels: five groups, then four single
                // pixels, so nothing is written past the row.
                const int pixels = width_ - 64 * w;
                int x = 0;
                for (; x + 8 <= pixels; x += 8, bits >>= 8)
                    std::memcpy(to + x, kEights[bits & 0xFF].pixel, 32);
                for (; x < pixels; ++x, bits >>= 1)
                    to[x] = bits & 1 ? kBlack : kWhite;
            }
            // If bit 20 alone differs, both ends give group 2, pixels 16 to 23.
            firstGroup = std::min(firstGroup, 8 * w + std::countr_zero(differs) / 8);
            lastGroup = std::max(lastGroup, 8 * w + (63 - std::countl_zero(differs)) / 8);
            wrote = true;
        }
        if (wrote) {
            if (box.y1 < 0)
                box.y0 = y;
            box.y1 = y;
        }
    }
    if (lastGroup < 0)
        return Box{};
    box.x0 = 8 * firstGroup;
    // A full write marks all 64 bits as differing: at width 70 the last group ends at 127, cut
    // here to 69.
    box.x1 = std::min(8 * lastGroup + 7, width_ - 1);
    return box;
}
