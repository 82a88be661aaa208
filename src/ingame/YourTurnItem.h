#pragma once
// The pulsing "your turn" marker: shown while it is the local player's turn to roll.
#include "engine/Image.h"
#include "table/TableContext.h"

namespace ludo::ingame {

class YourTurnItem {
 public:
  YourTurnItem(engine::Image& node, table::TableContext& context) : node_(node), context_(context) {
    node_.SetActive(false);
  }
  ~YourTurnItem() { context_.tweens.Kill(&node_); }

  void SetActive(bool shown) {
    context_.tweens.Kill(&node_);
    node_.SetScale(1.0f);
    node_.SetActive(shown);
    if (shown) {
      context_.tweens.Scale(node_, 1.12f, 0.5).SetEase(engine::Ease::InOutSine).SetLoops(-1, engine::LoopType::Yoyo);
    }
  }
  bool IsActive() const { return node_.ActiveSelf(); }

 private:
  engine::Image& node_;
  table::TableContext& context_;
};

}  // namespace ludo::ingame
