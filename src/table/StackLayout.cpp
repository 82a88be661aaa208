#include "table/StackLayout.h"

#include <algorithm>
#include <cmath>

namespace ludo::table {
namespace {

constexpr float kSpread = 0.43f;
constexpr float kHalfSpread = 0.215f;

float Sign(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

// Win box places as (distance from the board's centre towards the colour, offset across), in
// cells, per number of pawns; the triangle holds |across| <= distance up to 1.5.
struct BoxPlace {
  float along, across;
};
constexpr float kBoxScale = 0.6f;
constexpr float kBoxAloneScale = 0.8f;
const std::vector<BoxPlace>& BoxPlaces(int count) {
  static const std::vector<BoxPlace> kPlaces[4] = {
      {{1.0f, 0}},
      {{1.1f, -0.36f}, {1.1f, 0.36f}},
      {{1.18f, -0.58f}, {1.18f, 0}, {1.18f, 0.58f}},
      // The fourth stays off the medallion at the board's centre.
      {{1.18f, -0.58f}, {1.18f, 0}, {1.18f, 0.58f}, {0.8f, 0}},
  };
  return kPlaces[std::clamp(count, 1, 4) - 1];
}

}  // namespace

std::vector<StackPlace> LayoutWinBox(engine::Vec2 box, int count) {
  std::vector<StackPlace> places;
  if (count <= 0) return places;
  const float length = std::sqrt(box.x * box.x + box.y * box.y);
  const engine::Vec2 out = length > 0 ? engine::Vec2{box.x / length, box.y / length} : engine::Vec2{0, 1};
  const engine::Vec2 across{-out.y, out.x};
  const float scale = count == 1 ? kBoxAloneScale : kBoxScale;
  const auto& model = BoxPlaces(count);
  for (int i = 0; i < count; ++i) {
    // A fifth pawn cannot come; should one, it shares the last place.
    const BoxPlace& p = model[static_cast<size_t>(std::min(i, static_cast<int>(model.size()) - 1))];
    places.push_back({{out.x * p.along + across.x * p.across, out.y * p.along + across.y * p.across}, scale});
  }
  return places;
}

std::vector<StackPlace> LayoutStack(engine::Vec2 cell, int count, bool vertical, bool secondAdjusted) {
  std::vector<StackPlace> places;
  if (count <= 0) return places;
  if (count == 1) {
    places.push_back({cell, 1.0f});
    return places;
  }
  const float step = kSpread / static_cast<float>(count + 1);
  const float scale = 1.5f / static_cast<float>(count);
  for (int i = 0; i < count; ++i) {
    StackPlace place{cell, scale};
    if (!vertical) {
      const float s = Sign(cell.x);
      place.position.x = cell.x + s * kHalfSpread - step * s * static_cast<float>(i + 1);
    } else {
      const float s = Sign(cell.y);
      const float base = secondAdjusted ? s * kHalfSpread : cell.y + s * kHalfSpread;
      const float direction = secondAdjusted ? s : -s;
      place.position.y = base + step * direction * static_cast<float>(i + 1);
    }
    places.push_back(place);
  }
  return places;
}

}  // namespace ludo::table
