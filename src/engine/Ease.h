#pragma once
// Easing curves: map progress 0..1 to eased progress (0 -> 0, 1 -> 1; back and elastic curves
// overshoot in between).
#include <cstdint>
#include <optional>
#include <string_view>

namespace ludo::engine {

enum class Ease : uint8_t {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
  InElastic,
  OutElastic,
  InOutElastic,
};

float EaseValue(Ease ease, float t);
// "OutBack", "outback", "out-back" ...; nullopt for an unknown name.
std::optional<Ease> ParseEase(std::string_view name);

}  // namespace ludo::engine
