/*
 * Compares draw commands pair by pair, turning the output scale into a tolerance of half a pixel
 * in reference units. Both list functions go through the command comparison, which picks the check
 * by command kind; images and texts then share one quad test. A scale that is not above zero
 * switches the comparisons to plain equality. Nothing is stored between calls, so the caller
 * supplies the list on screen each time.
 */
#include "engine/VisibleChange.h"

#include <cmath>
#include <numbers>

namespace ludo::engine {
namespace {

// Rounds to the nearest of the 8-bit steps: 0.5 gives 127.5 and so 128, and 0.501 gives 127.755,
// also 128, so the two count as equal.
long Level(float v) { return std::lround(v * 255); }

bool SameColor(const Color& a, const Color& b) {
  return Level(a.r) == Level(b.r) && Level(a.g) == Level(b.g) && Level(a.b) == Level(b.b) && Level(a.a) == Level(b.a);
}

struct Tolerance {
  // At 2 pixels per unit this is 0.25; a difference of exactly this much already counts as
  // visible.
  float units;  // half an output pixel in reference units
  bool Near(float a, float b) const { return std::fabs(a - b) < units; }
  bool Near(Vec2 a, Vec2 b) const { return Near(a.x, b.x) && Near(a.y, b.y); }
  bool SameQuad(const Quad& a, const Quad& b) const {
    // The pivot has no tolerance: the turn check below measures from it, so both quads must share
    // it exactly.
    if (!(a.pivot == b.pivot) || !Near(a.center, b.center) || !Near(a.size, b.size)) return false;
    // A turn moves the far corner by the angle times its distance from the pivot.
    const float reach = std::hypot(std::max(a.size.x, b.size.x), std::max(a.size.y, b.size.y));
    // For a 300 by 400 quad the reach is 500 units. At 1 pixel per unit a turn of 0.05 degrees
    // moves the corner about 0.44 and passes, while 0.06 degrees moves it about 0.52 and does not.
    // The diagonal is the longest possible reach, so the estimate errs towards redrawing.
    return std::fabs(a.rotation_deg - b.rotation_deg) * std::numbers::pi_v<float> / 180 * reach < units;
  }
};

bool Same(const DrawImage& a, const DrawImage& b, const Tolerance& t) {
  if (a.path != b.path || a.fill != b.fill || a.fill_clockwise != b.fill_clockwise || a.fill_origin != b.fill_origin ||
      a.flip_x != b.flip_x || !SameColor(a.tint, b.tint) || Level(a.opacity) != Level(b.opacity) ||
      !t.SameQuad(a.quad, b.quad))
    return false;
  // Without a fill method the fill amount is ignored, even if it differs.
  if (a.fill == FillMethod::None) return true;
  // How far the fill edge travels between amounts 0 and 1: the width or height for straight fills,
  // otherwise the circumference of a circle as wide as the larger side.
  const float extent = a.fill == FillMethod::Horizontal ? a.quad.size.x
                       : a.fill == FillMethod::Vertical ? a.quad.size.y
                                                        : std::numbers::pi_v<float> * std::max(a.quad.size.x, a.quad.size.y);
  // With a 200 unit wide horizontal fill at 1 pixel per unit, a step of 0.002 moves the edge 0.4
  // units and is dropped; 0.003 moves it 0.6 and shows.
  return std::fabs(a.fill_amount - b.fill_amount) * extent < t.units;
}

bool Same(const DrawText& a, const DrawText& b, const Tolerance& t) {
  return a.text == b.text && a.style == b.style && Level(a.opacity) == Level(b.opacity) && t.SameQuad(a.quad, b.quad);
}

}  // namespace

bool LooksTheSame(const DrawCommand& x, const DrawCommand& y, float pixels_per_unit) {
  // Written as a negation so that a NaN scale also ends up in the exact comparison.
  if (!(pixels_per_unit > 0)) return x == y;
  // The std::get calls below rely on this: they would throw if y held another kind than x.
  if (x.index() != y.index()) return false;
  const Tolerance t{0.5f / pixels_per_unit};
  if (const auto* image = std::get_if<DrawImage>(&x)) return Same(*image, std::get<DrawImage>(y), t);
  if (const auto* text = std::get_if<DrawText>(&x)) return Same(*text, std::get<DrawText>(y), t);
  if (const auto* clip = std::get_if<PushClip>(&x)) {
    const auto& other = std::get<PushClip>(y);
    return t.Near(clip->min, other.min) && t.Near(clip->max, other.max);
  }
  // The remaining kinds are compared by kind alone.
  return true;
}

bool LooksTheSame(const DrawList& a, const DrawList& b, float pixels_per_unit) {
  if (!(pixels_per_unit > 0)) return a == b;
  if (!SameColor(a.clear, b.clear) || a.commands.size() != b.commands.size()) return false;
  for (size_t i = 0; i < a.commands.size(); ++i) {
    if (!LooksTheSame(a.commands[i], b.commands[i], pixels_per_unit)) return false;
  }
  return true;
}

// The clear colour is compared exactly here, not by 8-bit level, so any difference in it gives up
// on keeping commands.
DrawList KeepUnchanged(const DrawList& shown, const DrawList& next, float pixels_per_unit) {
  if (!(shown.clear == next.clear) || shown.commands.size() != next.commands.size()) return next;
  DrawList out = next;
  for (size_t i = 0; i < out.commands.size(); ++i) {
    // Keeping the shown command makes the next comparison start from what is on screen. At 1 pixel
    // per unit, something shown at 10.0 and moving 0.3 a frame stays at 10.0 for 10.3, then jumps
    // to 10.6; comparing with the previous frame instead would never see a visible step.
    if (LooksTheSame(shown.commands[i], next.commands[i], pixels_per_unit)) out.commands[i] = shown.commands[i];
  }
  return out;
}

}  // namespace ludo::engine
