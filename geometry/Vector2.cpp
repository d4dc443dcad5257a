#include "geometry/Vector2.h"

#include <cmath>

// Products and sums are carried in long double (64-bit significand, 15-bit
// exponent on x86-64): the determinant of the view is scale * scale, which
// would vanish in double for scales below about 1.6e-162.
using Wide = long double;

void Vector2_set(Vector2_t* v, double x, double y) {
    v->x = x;
    v->y = y;
}

void Vector2_sub(Vector2_t* v, double a, double b) {
    v->x -= a;
    v->y -= b;
}

void Vector2_sub(Vector2_t* v, const Vector2_t& d) {
    Vector2_sub(v, d.x, d.y);
}

void Vector2_apply(Vector2_t* p, const Affine2_t& t) {
    const Wide x = p->x;
    const Wide y = p->y;
    p->x = static_cast<double>(t.xx * x + t.xy * y + t.xt);
    p->y = static_cast<double>(t.yx * x + t.yy * y + t.yt);
}

void Vector2_applyLinear(Vector2_t* v, const Affine2_t& t) {
    const Wide x = v->x;
    const Wide y = v->y;
    v->x = static_cast<double>(t.xx * x + t.xy * y);
    v->y = static_cast<double>(t.yx * x + t.yy * y);
}

static Wide determinant(const Affine2_t& t) {
    return static_cast<Wide>(t.xx) * t.yy - static_cast<Wide>(t.yx) * t.xy;
}

// Stores the quotients only when both are finite doubles, so that callers
// never receive NaN or infinite positions.
static bool storeQuotients(Vector2_t* v, Wide nx, Wide ny, Wide d) {
    if (d == 0)
        return false;
    const double x = static_cast<double>(nx / d);
    const double y = static_cast<double>(ny / d);
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;
    v->x = x;
    v->y = y;
    return true;
}

bool Vector2_unapply(Vector2_t* p, const Affine2_t& t) {
    const Wide x = p->x;
    const Wide y = p->y;
    const Wide xx = t.xx, xy = t.xy, xt = t.xt, yx = t.yx, yy = t.yy, yt = t.yt;
    const Wide nx = yy * x - xy * y - (xt * yy - yt * xy);
    const Wide ny = -yx * x + xx * y + (xt * yx - yt * xx);
    return storeQuotients(p, nx, ny, determinant(t));
}

bool Vector2_unapplyLinear(Vector2_t* v, const Affine2_t& t) {
    const Wide x = v->x;
    const Wide y = v->y;
    const Wide nx = t.yy * x - t.xy * y;
    const Wide ny = -t.yx * x + t.xx * y;
    return storeQuotients(v, nx, ny, determinant(t));
}

void Affine2_reset(Affine2_t* t) {
    t->xx = 1.0;
    t->xy = 0.0;
    t->xt = 0.0;
    t->yx = 0.0;
    t->yy = 1.0;
    t->yt = 0.0;
}

void Affine2_translate(Affine2_t* t, double dx, double dy) {
    const Wide x = dx;
    const Wide y = dy;
    t->xt = static_cast<double>(t->xt + (t->xx * x + t->xy * y));
    t->yt = static_cast<double>(t->yt + (t->yx * x + t->yy * y));
}

void Affine2_scale(Affine2_t* t, double sx, double sy) {
    t->xx *= sx;
    t->xy *= sx;
    t->yx *= sy;
    t->yy *= sy;
}

void Affine2_setView(Affine2_t* t, int32_t width, int32_t height, double scale,
                     const Vector2_t& offset) {
    Affine2_reset(t);
    // Integer halves truncate toward zero, so an odd width puts the centre
    // on the left one of the two middle columns.
    Affine2_translate(t, width / 2, height / 2);
    Affine2_scale(t, scale, scale);
    Affine2_translate(t, offset.x, offset.y);
}
