// A canvas on a plain array of pixels that draws by the rules themselves, one
// row at a time and with nothing kept: the reference the drawing's short cuts
// are held to. White is 0xFFFFFFFF and black 0xFF000000, as in the picture.
#pragma once

#include "geometry/Vector2.h"
#include "platform/Trunc.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

struct PlainCanvas {
    static constexpr uint32_t kWhite = 0xFFFFFFFFu;
    static constexpr uint32_t kBlack = 0xFF000000u;

    PlainCanvas(int w, int h)
        : width(std::max(w, 0)), height(std::max(h, 0)),
          pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), kWhite) {}

    uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }

    void Point(int x, int y) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[static_cast<std::size_t>(y) * width + x] = kBlack;
    }

    // Black within left..right-1, top..bottom-1: a pixel whose centre lies
    // within the ellipse's widest extent across the pixel's row; at least the
    // pixel or two under the centre line; at least one pixel in all.
    void Ellipse(int left, int top, int right, int bottom) {
        const int64_t w = std::max<int64_t>(int64_t(right) - left, 1);
        const int64_t h = std::max<int64_t>(int64_t(bottom) - top, 1);
        const int64_t firstRow = std::max<int64_t>(top, 0);
        const int64_t lastRow = std::min<int64_t>(top + h, height) - 1;
        if (firstRow > lastRow || left >= width || left + w <= 0)
            return;
        const double a = w * 0.5, b = h * 0.5;
        const double cx = left + a, cy = top + b;
        for (int64_t y = firstRow; y <= lastRow; ++y) {
            const double dy = (std::clamp(cy, double(y), double(y + 1)) - cy) / b;
            const double half = a * std::sqrt(std::max(0.0, 1.0 - dy * dy));
            int64_t first = std::max(int64_t(std::ceil(cx - half - 0.5)), int64_t(left));
            int64_t last = std::min(int64_t(std::floor(cx + half - 0.5)), left + w - 1);
            if (first > last) {
                first = int64_t(std::floor(cx - 0.5));
                last = int64_t(std::ceil(cx - 0.5));
            }
            first = std::max<int64_t>(first, 0);
            last = std::min<int64_t>(last, width - 1);
            for (int64_t x = first; x <= last; ++x)
                pixels[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)] = kBlack;
        }
    }

    // Every cell through the view, as the drawing routine's plain form does:
    // an ellipse when a cell is more than a pixel wide and high, else a point.
    void DrawCells(const Affine2_t& view, const std::vector<std::pair<int32_t, int32_t>>& cells) {
        Vector2_t s;
        Vector2_set(&s, 1.0, 1.0);
        Vector2_applyLinear(&s, view);
        const bool ellipses = s.x > 1.0 && s.y > 1.0;
        const double halfWidth = s.x * 0.5, halfHeight = s.y * 0.5;
        for (auto [x, y] : cells) {
            Vector2_t p;
            Vector2_set(&p, x, y);
            Vector2_apply(&p, view);
            if (ellipses)
                Ellipse(Trunc(p.x - halfWidth), Trunc(p.y - halfHeight), Trunc(p.x + halfWidth),
                        Trunc(p.y + halfHeight));
            else
                Point(Trunc(p.x), Trunc(p.y));
        }
    }

    bool operator==(const PlainCanvas&) const = default;

    int width, height;
    std::vector<uint32_t> pixels;
};
