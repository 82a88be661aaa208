#pragma once
// One corner home area: the colour it is given this game, its path, the yard places of its four
// pawns, the turn highlight, the name, the rank badge and crown, and the left-the-game overlay.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "engine/Text.h"
#include "records/Enums.h"
#include "table/TableContext.h"

namespace ludo::table {

class Cell;

struct HomePanelParts {
  engine::Node* root = nullptr;
  engine::Image* background = nullptr;  // highlight that pulses on the area's turn
  engine::Text* name = nullptr;
  engine::Node* nameFrame = nullptr;
  engine::Node* winnerPanel = nullptr;
  engine::Image* rank = nullptr;
  engine::Image* crown = nullptr;
  engine::Node* exitPanel = nullptr;
  std::array<engine::Image*, 4> places{};  // yard place pictures, tinted in the area's colour
};

class HomePanel {
 public:
  // `yardPlaces`: board points of the four resting places of pawns 0..3.
  HomePanel(int id, HomePanelParts parts, std::array<engine::Vec2, 4> yardPlaces, TableContext& context);

  int Id() const { return id_; }
  records::PinColor HomeColor() const { return color_; }

  void SetPath(std::vector<Cell*> path) { path_ = std::move(path); }
  const std::vector<Cell*>& GetPath() const;
  std::optional<engine::Vec2> GetPawnPosition(int index) const;
  void ResetPath();

  void SetName(const std::optional<std::string>& text);
  void SetNameRotation(float degrees);
  void SetColor(records::PinColor color);
  void SetBlink(bool enable);
  void SetRank(int rank);
  void ResetWinPanel();
  void Reset();
  void SetAsExitPlayer();

  const HomePanelParts& Parts() const { return parts_; }

 private:
  int id_;
  HomePanelParts parts_;
  std::array<engine::Vec2, 4> yardPlaces_;
  TableContext& context_;
  records::PinColor color_ = records::PinColor::red;
  std::vector<Cell*> path_;
  engine::TweenPtr blink_;
  engine::TweenPtr nameTurn_;
};

// "#BC1419" and friends as colours.
engine::Color DisplayColorOf(records::PinColor color);
// "GamePlay/pawn_red" and friends.
std::string PawnPicture(records::PinColor color);

}  // namespace ludo::table
