#pragma once
// One token of a seat: where it stands (path index, cell), how it is drawn (resting scale, drawing
// order), whether it may be tapped now, and its animations (idle pulse, the selectable halo and
// bob, walks, hops).
#include <functional>
#include <string>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "table/TableContext.h"

namespace ludo::table {

class Cell;

class Pawn {
 public:
  // `node` is the pawn's tap area, `icon` its picture, `ring` the selectable ring (both children
  // of it); `label` the optional path-index text (may be null).
  Pawn(int id, engine::Button& node, engine::Image& icon, engine::Image& ring, engine::Text* label,
       TableContext& context, BoardSpace space);
  ~Pawn();
  Pawn(const Pawn&) = delete;
  Pawn& operator=(const Pawn&) = delete;

  int ID() const { return id_; }
  const std::string& UserId() const { return userId_; }
  void SetUserId(std::string userId) { userId_ = std::move(userId); }
  int Position() const { return position_; }
  void SetPosition(int position);
  int CellId() const { return cellId_; }
  void SetCellId(int id) { cellId_ = id; }
  bool IsWin() const { return isWin_; }
  void SetIsWin(bool win) { isWin_ = win; }
  bool IsSafe() const { return isSafe_; }
  void SetIsSafe(bool safe) { isSafe_ = safe; }
  int SortIndexOnCell() const { return sortIndexOnCell_; }
  void SetSortIndexOnCell(int index) { sortIndexOnCell_ = index; }
  int SortIndexOnBoard() const { return sortIndexOnBoard_; }
  void SetSortIndexOnBoard(int index) { sortIndexOnBoard_ = index; }
  double TicksWhenClick() const { return ticksWhenClick_; }
  void SetTicksWhenClick(double ticks) { ticksWhenClick_ = ticks; }
  float Scale() const { return scale_; }
  void SetScale(float scale) { scale_ = scale; }
  bool IsEnable() const { return isEnable_; }

  // Visual switches.
  void SetIsInteractable(bool on);
  void SetIsRaycastEnable(bool on);
  // The selectable cue: the halo (`ImgActiveRing`) shown, turning and breathing.
  void SetIsEnableRotation(bool on);
  // The pawn's picture bobs up and down over its place (in the yard too).
  void SetIsBobbing(bool on);
  // The halo breathes and the pawn bobs: it can be chosen now.
  bool IsCueShown() const;
  void SetAsActive(bool shown);
  void SetIsScaling(bool on);
  void SetPawnIcon(const std::string& picturePath);
  void SetActivePositionText(bool shown);

  // The badge that counts the pawns of a stack (`badge` shown, `count` written into `text`);
  // both may be null.
  void SetCountBadge(engine::Node* badge, engine::Text* text);
  // Shows `count` (2 or more) on the badge, at the same size whatever the pawn's resting
  // scale; 0 or 1 hides it.
  void SetStackCount(int count);
  int StackCount() const { return stackCount_; }

  void SetAsEnable(std::function<void(Pawn&)> onClick);
  void Reset();
  void SetAsDefault(bool isJump);
  void SetDefaultScale(float value, double time);

  // Linear walk to a cell; with `isTweenJump` the pawn also hops (scale 1.5 at half time, back to
  // 1 at the end). On arrival the pawn records the cell, then `onArrive` runs.
  void Move(const Cell& target, double time, bool isTweenJump, std::function<void()> onArrive);
  // Linear walk to a cell without touching the record, then `onMoveDone`.
  void Move(const Cell& target, double time, std::function<void()> onMoveDone);
  // Linear walk to a board point (yard places, steps back), optionally after `delay`.
  void MoveTo(engine::Vec2 board, double time, std::function<void()> done, double delay = 0);
  // Jumps to a board point at once.
  void PlaceAt(engine::Vec2 board);
  engine::Vec2 BoardPosition() const { return boardPosition_; }
  float DisplayedScale() const;

  // The tap: calls OnClick while the pawn can be used.
  void Tap();

  engine::Button& Node() const { return node_; }
  const std::string& Icon() const { return icon_.Sprite(); }
  const BoardSpace& Space() const { return space_; }
  TableContext& Context() const { return context_; }

 private:
  void KillMotion();

  int id_;
  engine::Button& node_;
  engine::Image& icon_;
  engine::Image& ring_;
  engine::Text* label_;
  TableContext& context_;
  BoardSpace space_;
  engine::Subscription click_;

  std::string userId_;
  int position_ = -1;
  int cellId_ = -1;
  bool isWin_ = false;
  bool isSafe_ = true;
  int sortIndexOnCell_ = 0;
  int sortIndexOnBoard_ = 0;
  double ticksWhenClick_ = 0;
  float scale_ = 1;
  bool isEnable_ = false;
  bool scaling_ = false;
  std::function<void(Pawn&)> onClick_;
  engine::Vec2 boardPosition_;
  engine::TweenPtr pulse_;
  engine::TweenPtr spin_;
  engine::TweenPtr walk_;
  engine::TweenPtr hop_;
  engine::TweenPtr haloSize_;
  engine::TweenPtr haloGlow_;
  engine::TweenPtr bob_;
  engine::Vec2 iconRest_;
  engine::Node* badge_ = nullptr;
  engine::Text* badgeText_ = nullptr;
  int stackCount_ = 0;
};

}  // namespace ludo::table
