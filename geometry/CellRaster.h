// Where the window's cells land in the picture, worked out a column and a row
// at a time rather than a cell at a time.
//
// The window's view neither rotates nor shears: X depends on x alone and Y on
// y alone. So the pixel bounds of a cell, which the drawing takes from the
// view for each cell (centre through the view, a truncation either side),
// are those of its column and of its row. Both are monotone in the cell
// coordinate, so the cells that can touch the picture form one range of
// columns and one range of rows, a box of positions (showing()), found with
// the very arithmetic of the drawing: the caller asks the world for the
// cells in that box alone, and every other cell is never looked at. Within
// the box, each column's and each row's bounds are computed once, with the
// same arithmetic as the drawing, when a cell first needs them. The pixels
// come out exactly as drawing every cell through the view gives them.
#pragma once

#include "geometry/Vector2.h"

#include <cstdint>
#include <vector>

class CellRaster {
  public:
    // The view and the picture's size; ellipses when a cell is more than a
    // pixel wide and high, else points. Answers false from usable() for a
    // view this cannot take apart (one that rotates, shears or is not
    // finite), which the caller then draws cell by cell.
    CellRaster(const Affine2_t& view, int32_t width, int32_t height, bool ellipses);

    bool usable() const { return usable_; }

    // The box of cell positions, inclusive, whose drawn shape can touch the
    // picture: no cell outside it shows, so a caller may hand the drawing
    // only the cells in it. Empty (x0 > x1 or y0 > y1) when none can show.
    struct Box {
        int32_t x0, y0, x1, y1;
    };
    Box showing() const;

    // For each cell that forEach(each) hands to each(across, down), with
    // its offsets from showing()'s first corner (x - x0, y - y0, as unsigned
    // numbers within the box), calls canvas.Ellipse(left, top, right,
    // bottom) with the very arguments the cell by cell drawing would.
    template <class ForEach, class Canvas> void drawEllipses(ForEach&& forEach, Canvas& canvas) {
        forEach([&](uint32_t across, uint32_t down) {
            const Bounds& column = columns_.at(across);
            const Bounds& row = rows_.at(down);
            canvas.Ellipse(column.low, row.low, column.high, row.high);
        });
    }
    // The same with canvas.Point(x, y), for cells of a pixel or less, in a
    // loop that holds the tables in its own variables and tests in one
    // whether a cell's column and row have been worked out.
    template <class ForEach, class Canvas> void drawPoints(ForEach&& forEach, Canvas& canvas) {
        if (!pixelTables_) {
            forEach([&](uint32_t across, uint32_t down) { drawPoint(across, down, canvas); });
            return;
        }
        const int32_t* const columns = columns_.pixels.data();
        const int32_t* const rows = rows_.pixels.data();
        forEach([&](uint32_t across, uint32_t down) {
            int32_t column = columns[across], row = rows[down];
            if ((column | row) < 0) {
                column = columns_.pixel(across);
                row = rows_.pixel(down);
            }
            canvas.Point(column, row);
        });
    }
    // One cell at those offsets, as drawPoints does without its tables.
    template <class Canvas> void drawPoint(uint32_t across, uint32_t down, Canvas& canvas) {
        canvas.Point(columns_.pixel(across), rows_.pixel(down));
    }

  private:
    // Of an ellipse, the truncated left and right (or top and bottom), which
    // never cross; of a point, its column (or row) in low.
    struct Bounds {
        int32_t low, high;
    };

    class Axis {
      public:
        Axis(const Affine2_t& view, bool isX, int32_t extent, bool ellipses, double half);

        // The first cell coordinate that can show, as unsigned so that any
        // coordinate minus it is an offset; and the last minus the first. An
        // empty range starts so far below the coordinates that no offset
        // comes within its span.
        uint64_t lo = uint64_t{1} << 63;
        uint64_t span = 0;

        // Of an ellipse at an offset within the span; worked out when first
        // asked for.
        const Bounds& at(uint64_t offset) {
            if (bounds_.empty()) {
                scratch_ = bounds(coordinate(offset));
                return scratch_;
            }
            Bounds& b = bounds_[offset];
            if (b.low > b.high)
                b = bounds(coordinate(offset));
            return b;
        }

        bool empty() const { return lo == uint64_t{1} << 63; }

        // Of a point at an offset within the span, its pixel column (or
        // row), which lies on the picture; worked out when first asked for.
        int32_t pixel(uint64_t offset) {
            if (pixels.empty())
                return bounds(coordinate(offset)).low;
            int32_t& known = pixels[offset];
            if (known < 0)
                known = bounds(coordinate(offset)).low;
            return known;
        }
        // The pixel of each offset of the span, -1 until worked out; none
        // when the span is too wide or there are ellipses.
        std::vector<int32_t> pixels;

      private:
        int64_t coordinate(uint64_t offset) const { return static_cast<int64_t>(lo + offset); }
        double centre(int64_t c) const;
        Bounds bounds(int64_t c) const;
        bool leftOrAbove(int64_t c) const;
        bool rightOrBelow(int64_t c) const;

        const Affine2_t& view_;
        bool isX_;
        int32_t extent_; // the picture's width (or height)
        bool ellipses_;
        double half_;
        // The ellipse's bounds of each offset of the span, worked out when
        // first asked for: until then they cross. None when the span is too
        // wide or there are points.
        std::vector<Bounds> bounds_;
        Bounds scratch_{};
    };

    bool usable_ = false;
    Axis columns_, rows_;
    bool pixelTables_ = false;
};
