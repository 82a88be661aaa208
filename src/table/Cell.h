#pragma once
// One square of the board: its fixed layout data (from the rule book) and the pawns standing on it,
// which it lays out when several share it (and counts, per player) and of which it tells the
// capturable ones.
#include <string>
#include <vector>

#include "rules/Board.h"
#include "engine/DrawList.h"

namespace ludo::table {

class Pawn;
class SplashDots;
class WinSparkle;

class Cell {
 public:
  // `position`: the cell's centre in board units. `splash` (may be null) lights the cell on Blink.
  Cell(const rules::CellInfo& info, engine::Vec2 position, SplashDots* splash);

  int HomeId() const { return info_.homeId; }
  int Id() const { return info_.id; }
  int SortIndex() const { return info_.sortIndex; }
  bool IsSafe() const { return info_.isSafe; }
  bool IsColored() const { return info_.isColored; }
  rules::CellType Type() const { return info_.type; }
  bool IsVertical() const { return info_.isVertical; }
  bool IsSecondAdjusted() const { return info_.isSecondAdjusted; }
  engine::Vec2 Position() const { return position_; }

  void AddPinToTile(Pawn& pawn);
  void RemovePinToTile(Pawn* pawn = nullptr);
  void RemovePin(Pawn& pawn);
  void Reset() { pawns_.clear(); }
  int PawnCount() const { return static_cast<int>(pawns_.size()); }
  const std::vector<Pawn*>& PawnList() const { return pawns_; }
  // Pawns of `userId` standing here.
  int StackCount(const std::string& userId) const;

  // The pawns here that a pawn of `userId` captures by landing: lone pawns of other players on an
  // unsafe cell; blocks of two or more pawns of one player are never captured.
  std::vector<Pawn*> FindInsecurePawns(const std::string& userId) const;

  // Shows the splash dot in `color`; it fades out by itself.
  void Blink(engine::Color color);
  // The cell's particle effect (win boxes have one): `particle` may be null.
  void SetParticle(WinSparkle* particle) { particle_ = particle; }
  void PlayParticle();

 private:
  void SetPinPositions();

  rules::CellInfo info_;
  engine::Vec2 position_;
  SplashDots* splash_;
  WinSparkle* particle_ = nullptr;
  std::vector<Pawn*> pawns_;
};

}  // namespace ludo::table
