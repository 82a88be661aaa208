#pragma once
// Kept by the screens that sign in with Google: while active it takes the loader away whenever
// the hub connection is back after a reconnection (the sign-in's answer may have been waiting on
// it), and it pauses game time while the game is not shown.
#include "engine/Event.h"
#include "engine/Instance.h"
#include "engine/Scheduler.h"

namespace ludo::account {

class SocialLogin : public engine::SingleInstance<SocialLogin> {
 public:
  explicit SocialLogin(engine::Scheduler& scheduler);
  ~SocialLogin();
  void SetActive(bool active);
  bool IsActive() const { return active_; }
  // The game shown (1) or hidden (0): the time scale follows.
  void OnGameShown(bool shown);

 private:
  engine::Scheduler& scheduler_;
  engine::Subscription reconnected_;
  bool active_ = false;
};

}  // namespace ludo::account
