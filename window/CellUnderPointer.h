// The cell a click means: the one whose drawn box holds the pixel under the
// pointer. The drawing centres a cell on its coordinates and truncates the
// sides of its box (or, for a cell of a pixel or less, its one point), so
// the answer is the nearest cell, round(p) of the pointer's cell position
// p, but with the boxes' own edges deciding between neighbours rather than
// the halfway line, and a pixel that several points share going to the
// nearest of them.
#pragma once

#include "geometry/Vector2.h"

#include <cstdint>

// pointer is in the picture's pixels with its fraction, view the one the
// picture was drawn with. False, with x and y untouched, when the view has
// no inverse (scale 0): then no cell is under the pointer.
bool CellUnderPointer(const Affine2_t& view, Vector2_t pointer, int32_t* x, int32_t* y);
