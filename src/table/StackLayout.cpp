#include "table/StackLayout.h"

namespace ludo::table {
namespace {

constexpr float kSpread = 0.43f;
constexpr float kHalfSpread = 0.215f;

float Sign(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

}  // namespace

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
