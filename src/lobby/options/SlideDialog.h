#pragma once
// The settings, rules, details and profile screens: lobby screens that slide in from the left.
#include "lobby/LobbyScreen.h"

namespace ludo::lobby::options {

class SlideDialog : public LobbyScreen {
 public:
  SlideDialog(engine::NodePtr root, engine::Node& parent, engine::InputRouter* input)
      : LobbyScreen(std::move(root), parent, input, records::AnimationStyle::LeftSlide) {}
};

}  // namespace ludo::lobby::options
