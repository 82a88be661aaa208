#pragma once
// The pointing hand beside the die of the seat whose turn it is: rests at its point and swings
// horizontally towards the die and back while shown.
#include "engine/Image.h"
#include "table/TableContext.h"

namespace ludo::table {

class HandIcon {
 public:
  HandIcon(engine::Image& node, TableContext& context);
  ~HandIcon();

  void SetPosition(bool isLeft, engine::Vec2 handPosition, engine::Vec2 animPosition);
  void SetActive(bool shown);
  bool IsActive() const { return node_.ActiveSelf(); }
  engine::Image& Node() const { return node_; }

 private:
  engine::Image& node_;
  TableContext& context_;
  engine::Vec2 sourcePosition_;
  engine::Vec2 animPosition_;
  engine::TweenPtr swing_;
};

}  // namespace ludo::table
