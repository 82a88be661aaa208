/*
 * Throws rings of sparks around a point of the origin node at a steady interval. The scheduler
 * drives Burst, and the count of bursts so far picks each ring's colour, turn, size and centre, so
 * the sequence is the same on each run. Each spark removes itself when its fade ends.
 */
#include "ingame/online/Fireworks.h"

#include <cmath>

#include "engine/Image.h"

namespace ludo::ingame {
namespace {

const engine::Color kColors[] = {{1.0f, 0.82f, 0.25f, 1}, {1.0f, 0.36f, 0.42f, 1}, {0.36f, 0.85f, 1.0f, 1},
                                 {0.55f, 1.0f, 0.45f, 1}, {0.85f, 0.55f, 1.0f, 1}};

}  // namespace

Fireworks::Fireworks(engine::Node& origin, table::TableContext& context, double firstBurst)
    : origin_(origin), context_(context), firstBurst_(firstBurst) {}

// The repeating call captures this object, so it must not outlive it. The tweens of all the
// origin's children are killed, not just those of sparks.
Fireworks::~Fireworks() {
  context_.scheduler.CancelInvokes(this);
  for (const auto& spark : origin_.Children()) context_.tweens.Kill(spark.get());
}

void Fireworks::Play() {
  playing_ = true;
  // Dropping the old series first keeps a second Play from running two at once.
  context_.scheduler.CancelInvoke(this, "Burst");
  context_.scheduler.InvokeRepeating(this, "Burst", firstBurst_, kBurstEvery, [this] { Burst(); });
}

void Fireworks::Stop() {
  playing_ = false;
  context_.scheduler.CancelInvoke(this, "Burst");
}

void Fireworks::Burst() {
  // Each burst turns a little and takes the next colour, so no two look alike.
  const engine::Color color = kColors[static_cast<size_t>(bursts_) % std::size(kColors)];
  const double turn = bursts_ * 0.61;
  // The reach cycles through 210, 255 and 300.
  const float reach = 210.0f + 45.0f * static_cast<float>(bursts_ % 3);
  const engine::Vec2 centre{static_cast<float>(std::sin(bursts_ * 2.3) * 60), static_cast<float>(std::cos(bursts_ * 1.7) * 40)};
  ++bursts_;
  for (int k = 0; k < kSparks; ++k) {
    auto* spark = origin_.Add<engine::Image>("Spark", "GamePlay/firework_spark");
    spark->SetSizeDelta({52, 52});
    spark->SetTint(color);
    spark->SetAnchoredPosition(centre);
    // With 18 sparks the rays stand 20 degrees apart; every second one flies only 0.72 as far.
    const double angle = turn + k * 2 * M_PI / kSparks;
    const float far = reach * (k % 2 == 0 ? 1.0f : 0.72f);
    const engine::Vec2 to{centre.x + static_cast<float>(std::cos(angle)) * far,
                          centre.y + static_cast<float>(std::sin(angle)) * far};
    context_.tweens.Move(*spark, to, kSparkLife).SetEase(engine::Ease::OutQuad);
    context_.tweens.Scale(*spark, 0.45f, kSparkLife).SetEase(engine::Ease::InQuad);
    context_.tweens.Fade(*spark, 0, kSparkLife).SetEase(engine::Ease::InCubic).OnComplete([spark] { spark->Destroy(); });
  }
}

}  // namespace ludo::ingame
