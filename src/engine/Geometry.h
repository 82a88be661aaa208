/*
 * Provides the rectangle, transform and interpolation arithmetic for placing things on the canvas.
 * Transforms are built with Translate or Compose, chained with the product and undone with
 * Inverse. All are plain values without shared state.
 */
#pragma once
// 2D affine maps and rectangles on the reference canvas (x right, y down, degrees clockwise).
#include <cmath>

#include "engine/DrawList.h"

namespace ludo::engine {

struct Rect {
  Vec2 min, max;
  Vec2 Size() const { return max - min; }
  Vec2 Center() const { return (min + max) * 0.5f; }
  // Edges count as inside, so two touching rectangles both contain a point on their common border.
  bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// x' = a·x + c·y + tx ; y' = b·x + d·y + ty
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Affine Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  // Translate(position) · Rotate(degrees) · Scale(scale)
  static Affine Compose(Vec2 position, float degrees, Vec2 scale) {
    // With position (10, 0), 90 degrees and scale (2, 1), the point (1, 0) is stretched to (2, 0),
    // turned to (0, 2) and moved to (10, 2).
    float rad = degrees * 0.017453292519943295f;
    float cs = std::cos(rad), sn = std::sin(rad);
    return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, position.x, position.y};
  }
  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  // The right-hand map acts first: (m * n).Apply(p) equals m.Apply(n.Apply(p)), up to rounding.
  friend Affine operator*(const Affine& m, const Affine& n) {
    return {m.a * n.a + m.c * n.b, m.b * n.a + m.d * n.b,          m.a * n.c + m.c * n.d,
            m.b * n.c + m.d * n.d, m.a * n.tx + m.c * n.ty + m.tx, m.b * n.tx + m.d * n.ty + m.ty};
  }
  float Determinant() const { return a * d - b * c; }
  Affine Inverse() const {
    float det = Determinant();
    // A zero scale cannot be undone; the all-zero map sends every finite point to the origin
    // instead of dividing by zero.
    if (det == 0) return {0, 0, 0, 0, 0, 0};
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
  float RotationDegrees() const { return std::atan2(b, a) * 57.29577951308232f; }
  Vec2 ScaleFactors() const { return {std::hypot(a, b), std::hypot(c, d)}; }
};

// t is not clamped, so overshooting eases extrapolate past b.
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline Vec2 Lerp(Vec2 a, Vec2 b, float t) { return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t)}; }
inline Color Lerp(const Color& a, const Color& b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

}  // namespace ludo::engine
