/*
 * Computes easing curves and looks them up by name. EaseValue pins progress outside 0..1 to the
 * end values and then evaluates the chosen formula. The bounce and elastic families share one
 * "out" helper each, from which the "in" and "in-out" forms are made by mirroring. ParseEase
 * normalises a name before searching its table, so a new curve needs an enumerator, a case and a
 * table entry.
 */
#include "engine/Ease.h"

#include <array>
#include <cctype>
#include <cmath>
#include <string>
#include <utility>

namespace ludo::engine {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;  // overshoot of the back curves (about 10 %)

// Four parabolic arcs, each shifting t to its own low point; n equals d squared, so the first arc
// reaches 1 exactly at t = 1/d. For t = 0.5 the second arc applies: t becomes about -0.045, giving
// 0.0156 + 0.75 = 0.7656.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

float OutElastic(float t) {
  // At t = 1 the formula gives about 1.0005, so the ends are returned directly.
  if (t <= 0 || t >= 1) return t;
  return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
}

}  // namespace

float EaseValue(Ease ease, float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic:
      return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case Ease::InSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
      return std::sin(t * kPi / 2);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InBack:
      // Dips to about -0.1 near t = 0.42 before rising, so callers must accept values outside
      // 0..1.
      return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      float u = t - 1;
      return 1 + (kBack + 1) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack: {
      // Each half is drawn at half height, which would halve the overshoot; the larger constant,
      // about 2.595, keeps it near 10 %.
      constexpr float c = kBack * 1.525f;
      return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c + 1) * 2 * t - c)) / 2
                      : (std::pow(2 * t - 2, 2.0f) * ((c + 1) * (t * 2 - 2) + c) + 2) / 2;
    }
    case Ease::InBounce:
      return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      // Each half runs the curve at double speed and half height. For t = 0.25, OutBounce(0.5) is
      // 0.7656, so the result is (1 - 0.7656) / 2, about 0.117.
      return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    case Ease::InElastic:
      return 1 - OutElastic(1 - t);
    case Ease::OutElastic:
      return OutElastic(t);
    case Ease::InOutElastic:
      return t < 0.5f ? (1 - OutElastic(1 - 2 * t)) / 2 : (1 + OutElastic(2 * t - 1)) / 2;
  }
  return t;
}

std::optional<Ease> ParseEase(std::string_view name) {
  // The array size must match the entries: a spare element would hold a null name, which the
  // comparison below cannot take.
  static const std::array<std::pair<const char*, Ease>, 19> kNames{{
      {"linear", Ease::Linear},
      {"inquad", Ease::InQuad},
      {"outquad", Ease::OutQuad},
      {"inoutquad", Ease::InOutQuad},
      {"incubic", Ease::InCubic},
      {"outcubic", Ease::OutCubic},
      {"inoutcubic", Ease::InOutCubic},
      {"insine", Ease::InSine},
      {"outsine", Ease::OutSine},
      {"inoutsine", Ease::InOutSine},
      {"inback", Ease::InBack},
      {"outback", Ease::OutBack},
      {"inoutback", Ease::InOutBack},
      {"inbounce", Ease::InBounce},
      {"outbounce", Ease::OutBounce},
      {"inoutbounce", Ease::InOutBounce},
      {"inelastic", Ease::InElastic},
      {"outelastic", Ease::OutElastic},
      {"inoutelastic", Ease::InOutElastic},
  }};
  std::string key;
  for (char c : name) {
    if (c == '-' || c == '_' || c == ' ') continue;
    // tolower is undefined for negative values, which a plain char may hold for non-ASCII bytes.
    key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  for (const auto& [text, ease] : kNames) {
    if (key == text) return ease;
  }
  return std::nullopt;
}

}  // namespace ludo::engine
