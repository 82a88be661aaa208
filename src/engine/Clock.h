#pragma once
// Time as the main loop sees it. The desktop loop reads a RealClock; tests and headless runs use a
// ManualClock that only moves when told to, so every duration is exact and repeatable.
#include <chrono>

namespace ludo::engine {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since an arbitrary, fixed origin. Never goes backwards.
  virtual double Now() const = 0;
};

class RealClock final : public Clock {
 public:
  RealClock() : origin_(std::chrono::steady_clock::now()) {}
  double Now() const override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin_).count();
  }

 private:
  std::chrono::steady_clock::time_point origin_;
};

class ManualClock final : public Clock {
 public:
  explicit ManualClock(double start = 0) : now_(start) {}
  double Now() const override { return now_; }
  void Advance(double seconds) {
    if (seconds > 0) now_ += seconds;
  }

 private:
  double now_;
};

// Two instants closer than this are the same instant: frame steps such as 1/60 s do not add up
// exactly in binary floating point, and a 0.35 s wait must end on the 21st frame, not the 22nd.
inline constexpr double kTimeEpsilon = 1e-6;

}  // namespace ludo::engine
