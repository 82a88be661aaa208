#pragma once
// The built table: the board drawing, the pawn layer with its cells and pawns, the four home
// areas, the four seats and their screen places, and the labels. `BuildTableView` loads the node
// tree from the layout game/GameTable under a scene root; the game controller owns the result.
#include <array>
#include <memory>
#include <vector>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "rules/Random.h"
#include "table/Cell.h"
#include "table/HomePanel.h"
#include "table/LPlayerController.h"
#include "table/LPlayerPositionController.h"
#include "table/SplashDots.h"
#include "table/TableContext.h"
#include "table/WinSparkle.h"

namespace ludo::engine {
class LayoutLoader;
}

namespace ludo::table {

inline constexpr const char* kTableLayout = "game/GameTable";

struct TableView {
  engine::Node* root = nullptr;
  engine::Image* GameBoard = nullptr;  // the drawing that is turned to the chosen colour
  engine::Node* pawnLayer = nullptr;
  BoardSpace space;
  std::unique_ptr<SplashDots> splash;
  std::vector<std::unique_ptr<Cell>> cells;  // by cell id
  std::array<std::unique_ptr<HomePanel>, 4> homePanels;
  std::array<std::unique_ptr<WinSparkle>, 4> sparkles;  // one per win box, by area
  std::array<std::unique_ptr<LPlayerController>, 4> players;
  std::array<LPlayerPositionController, 4> places;
  std::vector<Pawn*> pawns;  // all sixteen, seat by seat
  engine::Text* TxtWinning = nullptr;
  engine::Text* TxtGameMode = nullptr;
  engine::Button* BtnMenu = nullptr;

  // The path of home area `area` as cells.
  std::vector<Cell*> PathOf(int area) const;
};

// Builds the table under `root` (a full-canvas node) from `layouts` (default: GameLayouts()).
// `timers` (may hold nulls) are the seats' turn timer rings. Throws when the layout cannot be
// loaded or lacks a part (engine::BindError, naming the part and the file).
TableView BuildTableView(engine::Node& root, TableContext& context, rules::Rng& rng,
                         std::array<ActionTimer*, 4> timers = {},
                         const engine::LayoutLoader* layouts = nullptr);

// The layouts folder among the asset folders, shared by every table of the process so that its
// layout is read and parsed once.
const engine::LayoutLoader& GameLayouts();

}  // namespace ludo::table
