// Plane vectors and the affine view transform between cell coordinates and
// image pixels. Free of any GUI type: the drawing target is only named.
#pragma once

#include <cstdint>

class TImage; // the drawing image, defined by the window

struct Vector2_t {
    double x = 0.0;
    double y = 0.0;
};

struct Affine2_t {
    double xx = 1.0;
    double xy = 0.0;
    double xt = 0.0;
    double yx = 0.0;
    double yy = 1.0;
    double yt = 0.0;
    TImage* target = nullptr; // not owned
};

void Vector2_set(Vector2_t* v, double x, double y);
void Vector2_sub(Vector2_t* v, double a, double b);
void Vector2_sub(Vector2_t* v, const Vector2_t& d);
void Vector2_apply(Vector2_t* p, const Affine2_t& t);
void Vector2_applyLinear(Vector2_t* v, const Affine2_t& t);
// The inverses answer false and leave the vector untouched when the
// determinant is 0 (or the result is not finite): there is no inverse then.
[[nodiscard]] bool Vector2_unapply(Vector2_t* p, const Affine2_t& t);
[[nodiscard]] bool Vector2_unapplyLinear(Vector2_t* v, const Affine2_t& t);

// The transform operations leave target alone.
void Affine2_reset(Affine2_t* t);
// Afterwards t maps p where it used to map p + (dx, dy).
void Affine2_translate(Affine2_t* t, double dx, double dy);
// Scales the rows of the linear part; the translation stays.
void Affine2_scale(Affine2_t* t, double sx, double sy);

// The window's view of a width x height image: the cell at -offset sits at
// (width div 2, height div 2), halves truncated toward zero, and a cell is
// scale pixels wide.
void Affine2_setView(Affine2_t* t, int32_t width, int32_t height, double scale,
                     const Vector2_t& offset);
