#pragma once
// Text sizes without fonts: a fixed advance per character (wider for Latin capitals, CJK and emoji,
// narrower for combining marks), wrapped greedily at spaces. Close enough for layout in tests.
#include "engine/DrawList.h"

namespace ludo::platform::headless {

class EstimatingTextMeasurer : public engine::TextMeasurer {
 public:
  engine::Vec2 Measure(const std::string& text, const engine::TextStyle& style, float max_width) override;
};

}  // namespace ludo::platform::headless
