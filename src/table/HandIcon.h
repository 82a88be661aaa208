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
  // Turns the hand over about the screen's horizontal axis to `degrees` (180: upside down, as
  // read from the far side of the table) in `seconds`: it narrows to an edge and opens again
  // mirrored top to bottom.
  void TurnOver(float degrees, double seconds);
  void SetActive(bool shown);
  bool IsActive() const { return node_.ActiveSelf(); }
  engine::Image& Node() const { return node_; }

 private:
  void ShowTurnedOver(float degrees);

  engine::Image& node_;
  TableContext& context_;
  engine::Vec2 sourcePosition_;
  engine::Vec2 animPosition_;
  engine::TweenPtr swing_;
  engine::TweenPtr turn_;
  float turnedOver_ = 0;  // degrees about the horizontal axis
};

}  // namespace ludo::table
