// A picture of black and white alone, one bit a pixel, set where black.
//
// Row y is WordsPerRow() 64-bit words; bit i of word w is pixel 64w + i.
// Bits at or beyond the width stay clear. One word more follows the last
// row, so that a run of up to 64 pixels may always be written as two words.
// 428 x 428 pixels take 7 words a row, 23 KB, where the picture itself takes
// 733 KB: a redraw of a million cells, each a pixel at random, writes at
// random into 23 KB, and two redraws compare 64 pixels at a time, so that
// only the pixels that differ are written into the picture and shown again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TMonoPlane {
  public:
    // An inclusive box of pixels; empty when x0 > x1.
    struct Box {
        int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
        bool empty() const { return x0 > x1 || y0 > y1; }
    };

    // All white, at this size; may throw std::bad_alloc.
    void Reset(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int WordsPerRow() const { return wordsPerRow_; }
    uint64_t* Row(int y) { return words_.data() + std::size_t(y) * std::size_t(wordsPerRow_); }
    const uint64_t* Row(int y) const {
        return words_.data() + std::size_t(y) * std::size_t(wordsPerRow_);
    }

    // Pixels first..last of row y, which the caller keeps within the plane,
    // made black or white.
    void Span(int y, int first, int last, bool black) {
        if (black)
            Span<true>(Row(y), first, last);
        else
            Span<false>(Row(y), first, last);
    }
    // The same in a row given by its first word, for a caller with many.
    template <bool black> static void Span(uint64_t* row, int first, int last) {
        const int w0 = first >> 6, w1 = last >> 6;
        const uint64_t head = ~uint64_t{0} << (first & 63);
        const uint64_t tail = ~uint64_t{0} >> (63 - (last & 63));
        if (w0 == w1) {
            paint<black>(row[w0], head & tail);
            return;
        }
        paint<black>(row[w0], head);
        for (int w = w0 + 1; w < w1; ++w)
            row[w] = black ? ~uint64_t{0} : 0;
        paint<black>(row[w1], tail);
    }

    // Up to 64 pixels, the bits of run moved up by shift (0 to 63), from the
    // word at on into the next: where the run ends at the row's end, the
    // next word takes nothing but is written, hence the word after the rows.
    template <bool black> static void Run(uint64_t* at, uint64_t run, int shift) {
        paint<black>(at[0], run << shift);
        paint<black>(at[1], (run >> 1) >> (63 - shift));
    }

    // Pixel x of a row given by its first word.
    template <bool black> static void Dot(uint64_t* row, int x) {
        paint<black>(row[x >> 6], uint64_t{1} << (x & 63));
    }

    // Writes this plane into a picture of the same size (rows of 32-bit
    // pixels, stride bytes apart), black 0xFF000000 and white 0xFFFFFFFF.
    // With before, a plane that the picture is known to show, writes only
    // the words of 64 pixels that differ from it, and answers the box of the
    // groups of eight pixels that differ; without, writes every pixel and
    // answers the whole plane.
    Box Render(const TMonoPlane* before, uint32_t* pixels, std::ptrdiff_t stride) const;

  private:
    template <bool black> static void paint(uint64_t& word, uint64_t mask) {
        word = black ? word | mask : word & ~mask;
    }

    int width_ = 0, height_ = 0, wordsPerRow_ = 0;
    std::vector<uint64_t> words_;
};
