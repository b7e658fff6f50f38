/*
 * Composes and inverts affine transforms and finds the upright box around a transformed rectangle.
 */
#include "stage/geometry.h"

#include <algorithm>
#include <cmath>

namespace stage {

float Vec2::length() const {
    return std::sqrt(x * x + y * y);
}

// The product applies o first and then this transform, so the order of the factors matters.
Transform Transform::operator*(const Transform& o) const {
    Transform r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    return r;
}

Transform Transform::inverse() const {
    float det = a * d - b * c;
    // A flattened transform has no inverse; identity is returned instead of dividing by zero.
    if (det == 0) return identity();
    float inv = 1.0f / det;
    Transform r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    // A scale of 2 with tx 10 has inv 0.25, so tx becomes (0 - 2 * 10) * 0.25 = -5 and 10 maps
    // back to 0.
    r.tx = (c * ty - d * tx) * inv;
    r.ty = (b * tx - a * ty) * inv;
    return r;
}

Rect Transform::applyToRect(const Rect& r) const {
    // Rotation can make any corner the outermost, so all four are measured.
    Vec2 p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}),
                 apply({r.minX(), r.maxY()}), apply({r.maxX(), r.maxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace stage
