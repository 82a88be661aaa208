#pragma once
// Fireworks over the result of an online win: bursts of coloured sparks from one point, one
// burst after another until stopped. Stopping lets the sparks in the air burn out.
#include "engine/Node.h"
#include "table/TableContext.h"

namespace ludo::ingame {

class Fireworks {
 public:
  static constexpr int kSparks = 18;          // per burst
  static constexpr double kBurstEvery = 0.9;  // seconds between bursts
  static constexpr double kSparkLife = 1.0;

  Fireworks(engine::Node& origin, table::TableContext& context, double firstBurst = 0);
  ~Fireworks();

  void Play();
  void Stop();
  bool IsPlaying() const { return playing_; }
  engine::Node& Origin() const { return origin_; }

 private:
  void Burst();

  engine::Node& origin_;
  table::TableContext& context_;
  double firstBurst_;
  bool playing_ = false;
  int bursts_ = 0;
};

}  // namespace ludo::ingame
