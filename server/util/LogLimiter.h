#pragma once
// Rate limit for one kind of log line. Input from outside (bad frames, bad envelopes, floods,
// running out of descriptors) can repeat a warning thousands of times a second; a limiter lets
// `burst` lines through per `interval` and counts the rest, so the next line that passes says how
// many were held back. Not thread-safe: each limiter belongs to one thread.
#include <chrono>
#include <cstddef>
#include <string>

#include "base/Log.h"

namespace ludo::server {

class LogLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  explicit LogLimiter(Clock::duration interval = std::chrono::seconds(10), std::size_t burst = 3)
      : interval_(interval), burst_(burst) {}

  // Whether a line may be written at `now` (the caller's clock, which may be a virtual one). When
  // it may, `held_back` is the number of lines refused since the last one that passed.
  bool Allow(std::size_t& held_back, Clock::time_point now = Clock::now()) {
    if (!started_ || now - window_start_ >= interval_) {
      started_ = true;
      window_start_ = now;
      passed_ = 0;
    }
    if (passed_ >= burst_) {
      ++held_back_;
      return false;
    }
    ++passed_;
    held_back = held_back_;
    held_back_ = 0;
    return true;
  }

  template <typename... Args>
  void Warn(spdlog::format_string_t<Args...> fmt, Args&&... args) {
    std::size_t held = 0;
    if (Allow(held)) log::Warn("{}{}", spdlog::fmt_lib::format(fmt, std::forward<Args>(args)...), Note(held));
  }
  template <typename... Args>
  void Error(spdlog::format_string_t<Args...> fmt, Args&&... args) {
    std::size_t held = 0;
    if (Allow(held)) log::Error("{}{}", spdlog::fmt_lib::format(fmt, std::forward<Args>(args)...), Note(held));
  }

  // " (N more like it not logged)" when lines were held back, else nothing.
  static std::string Note(std::size_t held_back) {
    return held_back == 0 ? std::string() : " (" + std::to_string(held_back) + " more like it not logged)";
  }

 private:
  Clock::duration interval_;
  std::size_t burst_;
  bool started_ = false;
  Clock::time_point window_start_{};
  std::size_t passed_ = 0;
  std::size_t held_back_ = 0;
};

}  // namespace ludo::server
