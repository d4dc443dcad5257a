// The plane of bits against a plain array of booleans, and what it writes
// into a picture: every pixel from nothing, or only the groups that differ.
#include "platform/TMonoPlane.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// Both colours carry a full alpha byte, and the tests compare whole 32-bit words, so a pixel with
// the right colour and the wrong alpha still fails.
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kStray = 0x12345678u; // never written by a plane

// The model starts all white, one bool per pixel in row order. Both ends of a span are included,
// and nothing is clipped: an x equal to the width would land on the first pixel of the next row,
// so callers keep within the row.
struct Plain {
    int width, height;
    std::vector<bool> black;
    Plain(int w, int h) : width(w), height(h), black(std::size_t(w) * h) {}
    bool at(int x, int y) const { return black[std::size_t(y) * width + x]; }
    void span(int y, int first, int last, bool ink) {
        for (int x = first; x <= last; ++x)
            black[std::size_t(y) * width + x] = ink;
    }
};

// Compares whole words, so the bits past the width must be clear too: at width 65 a row has two
// words, and columns 65 to 127 must read 0.
bool sameBits(const TMonoPlane& plane, const Plain& plain) {
    for (int y = 0; y < plain.height; ++y) {
        const uint64_t* row = plane.Row(y);
        for (int x = 0; x < plane.WordsPerRow() * 64; ++x) {
            // The lowest bit of a word is its leftmost pixel: column 70 is bit 6 of word 1.
            const bool bit = (row[x / 64] >> (x % 64)) & 1;
            // The width is tested first, which keeps plain.at() from reading a neighbouring row,
            // or past the array, for the padding columns.
            if (bit != (x < plain.width && plain.at(x, y)))
                return false;
        }
    }
    return true;
}

// A picture with a margin on the right that a plane must never write.
struct Picture {
    int width, height, stride; // stride in pixels
    // Must stay declared after stride: members are initialised in this order, and the size of
    // pixels is worked out from stride.
    std::vector<uint32_t> pixels;
    Picture(int w, int h, int margin)
        : width(w), height(h), stride(w + margin), pixels(std::size_t(stride) * h, kStray) {}
    uint32_t* data() { return pixels.data(); }
    std::ptrdiff_t strideBytes() const { return std::ptrdiff_t(stride) * 4; }
    uint32_t at(int x, int y) const { return pixels[std::size_t(y) * stride + x]; }
};

// A failed ASSERT returns from this helper only; the calling test records the failure and goes on.
void expectShows(const Picture& picture, const Plain& plain) {
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x)
            ASSERT_EQ(picture.at(x, y), plain.at(x, y) ? kBlack : kWhite) << x << "," << y;
        for (int x = picture.width; x < picture.stride; ++x)
            ASSERT_EQ(picture.at(x, y), kStray) << "past the width at " << x << "," << y;
    }
}

// Spans, runs of bits and single pixels, black and white, at random; a run
// keeps within the row, as the canvas keeps it.
void drawAtRandom(TMonoPlane& plane, Plain& plain, std::mt19937& rng, int count) {
    const int w = plain.width, h = plain.height;
    std::uniform_int_distribution<int> column(0, w - 1), row(0, h - 1), kind(0, 2), coin(0, 1);
    for (int i = 0; i < count; ++i) {
        const int y = row(rng);
        // White comes up only when both tosses give 0, about one time in four.
        const bool ink = coin(rng) || coin(rng); // mostly black
        int a = column(rng), b = column(rng);
        if (a > b)
            std::swap(a, b);
        switch (kind(rng)) {
        case 0:
            plane.Span(y, a, b, ink);
            plain.span(y, a, b, ink);
            break;
        case 1: {
            // A run is passed in a single 64-bit word, so it can cover at most 64 pixels.
            b = std::min(b, a + 63);
            // Sets the lowest b - a + 1 bits: a single pixel shifts by 63 and leaves 1, a full 64
            // shifts by 0. Shifting by the length instead would be undefined at 64.
            const uint64_t run = (~uint64_t{0} >> (63 - (b - a)));
            // Run takes the word that holds the first pixel and the offset within it. For a = 60
            // and b = 70 that is word 0 and offset 60, so the run spills into word 1.
            uint64_t* at = plane.Row(y) + a / 64;
            if (ink)
                TMonoPlane::Run<true>(at, run, a % 64);
            else
                TMonoPlane::Run<false>(at, run, a % 64);
            plain.span(y, a, b, ink);
            break;
        }
        default:
            if (ink)
                TMonoPlane::Dot<true>(plane.Row(y), a);
            else
                TMonoPlane::Dot<false>(plane.Row(y), a);
            plain.span(y, a, a, ink);
        }
    }
}

// The widths sit on both sides of the 64-bit word edge, where a shift or a spill into the next
// word is most easily wrong.
TEST(MonoPlane, SpansRunsAndDotsSetExactlyTheirPixels) {
    std::mt19937 rng(5);
    for (int w : {1, 7, 63, 64, 65, 130, 428}) {
        for (int h : {1, 3, 40}) {
            SCOPED_TRACE(testing::Message() << w << "x" << h);
            TMonoPlane plane;
            plane.Reset(w, h);
            Plain plain(w, h);
            ASSERT_EQ(plane.WordsPerRow(), (w + 63) / 64);
            drawAtRandom(plane, plain, rng, 300);
            ASSERT_TRUE(sameBits(plane, plain));
            // Runs that end at the row's end, on the last row too.
            for (int y : {0, h - 1}) {
                // At width 130 the run starts at 90, which is word 1, offset 26, and its 40 pixels
                // spill two bits into word 2. At width 64 it ends exactly on the row's last bit,
                // so a spill from row 0 would show up in row 1.
                const int a = std::max(0, w - 40);
                TMonoPlane::Run<true>(plane.Row(y) + a / 64, ~uint64_t{0} >> (63 - (w - 1 - a)),
                                      a % 64);
                plain.span(y, a, w - 1, true);
            }
            ASSERT_TRUE(sameBits(plane, plain));
            // A plane that has been drawn on must come back all white from a Reset to the same
            // size.
            plane.Reset(w, h);
            EXPECT_TRUE(sameBits(plane, Plain(w, h)));
        }
    }
}

// The first Render has no earlier plane and must cover the stray values everywhere within the
// width. Each later one is given the plane that the picture already shows, and may leave matching
// groups alone.
TEST(MonoPlane, RenderWritesEveryPixelOrOnlyWhatDiffers) {
    std::mt19937 rng(8);
    struct Case {
        int width, height, margin;
    };
    for (Case c : {Case{428, 30, 0}, Case{428, 30, 3}, Case{64, 9, 0}, Case{5, 4, 0},
                   Case{200, 17, 1}, Case{1, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " margin " << c.margin);
        Picture picture(c.width, c.height, c.margin);
        TMonoPlane shown;
        shown.Reset(c.width, c.height);
        Plain shownPlain(c.width, c.height);
        drawAtRandom(shown, shownPlain, rng, 60);
        const TMonoPlane::Box all = shown.Render(nullptr, picture.data(), picture.strideBytes());
        expectShows(picture, shownPlain);
        EXPECT_EQ(all.x0, 0);
        EXPECT_EQ(all.y0, 0);
        EXPECT_EQ(all.x1, c.width - 1);
        EXPECT_EQ(all.y1, c.height - 1);

        for (int redraw = 0; redraw < 20; ++redraw) {
            // Sometimes the same again, sometimes a few changes, sometimes many.
            TMonoPlane next;
            next.Reset(c.width, c.height);
            Plain nextPlain = shownPlain;
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x)
                    if (shownPlain.at(x, y))
                        next.Span(y, x, x, true);
            // Goes round 0, 2 and 50 random operations, on top of a copy of what is shown.
            drawAtRandom(next, nextPlain, rng, redraw % 3 == 0 ? 0 : redraw % 3 == 1 ? 2 : 50);
            const Picture before = picture;
            const TMonoPlane::Box box = next.Render(&shown, picture.data(), picture.strideBytes());
            expectShows(picture, nextPlain);
            // The box holds every pixel that differs and no group of eight
            // that does not.
            int x0 = c.width, y0 = c.height, x1 = -1, y1 = -1;
            // Corners are inclusive, and x1 stays at -1 when no pixel differs.
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x)
                    if (nextPlain.at(x, y) != shownPlain.at(x, y)) {
                        x0 = std::min(x0, x);
                        y0 = std::min(y0, y);
                        x1 = std::max(x1, x);
                        y1 = std::max(y1, y);
                    }
            if (x1 < 0) {
                EXPECT_TRUE(box.empty()) << "redraw " << redraw;
                EXPECT_EQ(picture.pixels, before.pixels);
            } else {
                // Rows must be exact, while columns widen to groups of eight: differences from 13
                // to 21 give 8 to 23. At width 428 a last difference at 425 would give 431, cut
                // back to 427.
                EXPECT_EQ(box.y0, y0) << "redraw " << redraw;
                EXPECT_EQ(box.y1, y1) << "redraw " << redraw;
                EXPECT_EQ(box.x0, x0 / 8 * 8) << "redraw " << redraw;
                EXPECT_EQ(box.x1, std::min(x1 / 8 * 8 + 7, c.width - 1)) << "redraw " << redraw;
            }
            // The plane and its model move on together, since the next Render compares against
            // what the picture now holds.
            std::swap(shown, next);
            shownPlain = nextPlain;
        }
    }
}

} // namespace
