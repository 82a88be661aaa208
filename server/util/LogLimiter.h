#pragma once
// Keeps repeated log lines about bad input from flooding the log: at most `burst` lines per
// window; the first line let through after a quiet spell reports how many were held back.
#include <chrono>
#include <cstddef>

namespace ludo::server {

class LogLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  explicit LogLimiter(std::size_t burst = 10, Clock::duration window = std::chrono::minutes(1))
      : burst_(burst), window_(window) {}

  // Whether to write the line now. When it returns true, `held_back` holds the number of lines
  // suppressed since the last one written (to mention in this one).
  bool Allow(Clock::time_point now, std::size_t& held_back) {
    if (!started_ || now - window_start_ >= window_) {
      started_ = true;
      window_start_ = now;
      written_ = 0;
    }
    if (written_ >= burst_) {
      ++held_back_;
      return false;
    }
    ++written_;
    held_back = held_back_;
    held_back_ = 0;
    return true;
  }

 private:
  std::size_t burst_;
  Clock::duration window_;
  bool started_ = false;
  Clock::time_point window_start_{};
  std::size_t written_ = 0;
  std::size_t held_back_ = 0;
};

}  // namespace ludo::server
