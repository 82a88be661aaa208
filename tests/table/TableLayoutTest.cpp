// The table built from its layout: the seat places derived from the seat template, the copies of
// the templates in drawing order, and a layout that lacks a part.
#include <gtest/gtest.h>

#include <filesystem>

#include "ShippedLayouts.h"
#include "TempDir.h"
#include "engine/Binder.h"
#include "engine/Clock.h"
#include "engine/LayoutLoader.h"
#include "engine/MainLoop.h"
#include "table/TableView.h"

namespace ludo::table {
namespace {

// Holds what `BuildTableView` needs and no game controller, so these tests see the table as the
// layout and the builder leave it. The root is a free node, not part of the loop's stage.
class TableLayout : public ::testing::Test {
 protected:
  TableLayout() : loop_(clock_), context_{loop_.scheduler(), loop_.tweens(), {}, {}} {
    root_.SetAnchors({0, 0}, {1, 1});
    root_.SetSizeDelta({0, 0});
  }

  // Declaration order matters: members are initialised in this order, the loop takes the clock,
  // and the context takes the loop's scheduler and tweens.
  engine::ManualClock clock_;
  engine::MainLoop loop_;
  TableContext context_;
  rules::Rng rng_{1};
  engine::Node root_{"Table"};
};

// The y axis points down, so 705 is the bottom of the table. Across, whole offsets are mirrored:
// the die is 218 inward of the card, at -330 + 218 = -112 on the left and 330 - 218 = 112 on the
// right. Down the table only the card's own y changes sign: the pips stay 98 lower, at 705 + 98 =
// 803 and -705 + 98 = -607. Mirroring that offset too would put them above the top cards.
TEST_F(TableLayout, SeatPlacesMirrorTheSeatLaidOutAtPlaceZero) {
  using engine::Vec2;
  struct Place {
    Vec2 profile, dice, skipTurn, ready, hand, handSwing;
    NumbersAlign align;
  };
  // Bottom left, top left, top right, bottom right: the pips stay below the card, the ready mark
  // above it, and the hand beside the die on the board's side.
  const Place want[4] = {
      {{-330, 705}, {-112, 705}, {-330, 803}, {-330, 607}, {-6, 705}, {-32, 705}, NumbersAlign::LEFT},
      {{-330, -705}, {-112, -705}, {-330, -607}, {-330, -803}, {-6, -705}, {-32, -705}, NumbersAlign::LEFT},
      {{330, -705}, {112, -705}, {330, -607}, {330, -803}, {6, -705}, {32, -705}, NumbersAlign::RIGHT},
      {{330, 705}, {112, 705}, {330, 803}, {330, 607}, {6, 705}, {32, 705}, NumbersAlign::RIGHT},
  };
  TableView view = BuildTableView(root_, context_, rng_);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE("place " + std::to_string(i));
    const LPlayerPositionController& got = view.places[static_cast<size_t>(i)];
    const Place& w = want[i];
    EXPECT_EQ(got.Index(), i);
    EXPECT_EQ(got.GetPosition(), w.profile);
    EXPECT_EQ(got.GetDicePanelPosition(), w.dice);
    EXPECT_EQ(got.GetDicePosition(), w.dice);
    EXPECT_EQ(got.GetDiceNumberPanelPosition(), w.dice);
    EXPECT_EQ(got.GetSkipTurnPanelPosition(), w.skipTurn);
    EXPECT_EQ(got.GetReadyPanelPosition(), w.ready);
    EXPECT_EQ(got.GetHandIconPosition(), w.hand);
    EXPECT_EQ(got.GetHandIconAnimPosition(), w.handSwing);
    EXPECT_EQ(got.GetNumbersAlign(), w.align);
    // Each seat starts at its own place.
    EXPECT_EQ(view.players[static_cast<size_t>(i)]->Parts().skipTurnPanel->AnchoredPosition(), w.skipTurn);
  }
}

TEST_F(TableLayout, CopiesDrawInTheirOrderAndTheTemplatesStayHidden) {
  TableView view = BuildTableView(root_, context_, rng_);
  // A unit of 68 means a pawn layer 68 * 15 = 1020 wide. Board positions count in cells and are
  // multiplied by this unit to place nodes.
  EXPECT_FLOAT_EQ(view.space.unit, 68.0f) << "a board cell is the pawn layer's side over 15";

  // Later children are drawn over earlier ones, so this list is the drawing order and the
  // comparison is exact: a new kind of copy has to be entered here at its proper depth.
  std::vector<std::string> want;
  for (int area = 0; area < 4; ++area) want.push_back("HomePanel" + std::to_string(area));
  for (int dot = 0; dot < 8; ++dot) want.push_back("SplashDot" + std::to_string(dot));
  for (int seat = 0; seat < 4; ++seat) {
    for (int pawn = 0; pawn < 4; ++pawn) want.push_back("Pawn" + std::to_string(seat) + std::to_string(pawn));
  }
  for (int area = 0; area < 4; ++area) {
    want.push_back("WinnerPanel" + std::to_string(area));
    want.push_back("ExitPlayerPanel" + std::to_string(area));
  }
  for (int area = 0; area < 4; ++area) want.push_back("WinSparkle" + std::to_string(area));
  std::vector<std::string> copies;
  for (const auto& child : view.pawnLayer->Children()) copies.push_back(child->Name());
  EXPECT_EQ(copies, want) << "pawns over the home areas, winner and exit panels and win box bursts over the pawns";
  const engine::Node* templates = root_.Find("GameTable/Templates");
  ASSERT_NE(templates, nullptr);
  EXPECT_EQ(templates->ChildCount(), 7u);
  for (const auto& model : templates->Children()) {
    // Both are checked: the mark that makes a node a model for copies, and that it is really
    // hidden in the tree.
    EXPECT_TRUE(model->IsTemplate() && !model->ActiveInHierarchy()) << model->Name() << " is not drawn";
  }
  ASSERT_EQ(view.pawns.size(), 16u);
  // Pawns are stored seat by seat, four to a seat: index 5 = 1 * 4 + 1 is pawn 1 of seat 1, named
  // "Pawn11".
  EXPECT_EQ(&view.pawns[5]->Node(), view.pawnLayer->Find("Pawn11"));
  for (int seat = 0; seat < 4; ++seat) {
    EXPECT_EQ(view.players[static_cast<size_t>(seat)]->Parts().root->Name(), "Player" + std::to_string(seat));
  }
}

TEST_F(TableLayout, ALayoutWithoutAPartStopsTheTableNamingThePartAndTheFile) {
  struct Case {
    const char* find;
    const char* replace;
    const char* message;
  };
  // Each edit breaks one thing: a node's name, its type or its template mark. The message must
  // give the layout, the node and, for a missing or mistyped node, the type the table expects.
  const Case cases[] = {
      {"name=\"GameBoard\"", "name=\"Board\"", "game/GameTable: no node 'GameBoard' (Image expected)"},
      {"name=\"PawnPosition2\"", "name=\"PawnPlace2\"",
       "game/GameTable: no node 'PawnPosition2' (Image expected)"},
      {"name=\"ImgPawnIcon\"", "name=\"ImgIcon\"", "game/GameTable: no node 'ImgPawnIcon' (Image expected)"},
      {"name=\"BtnDice\"", "name=\"BtnDie\"", "game/GameTable: no node 'BtnDice' (Button expected)"},
      {"<Text name=\"TxtWinning\"", "<InputField name=\"TxtWinning\"",
       "game/GameTable: node 'TxtWinning' is a InputField, Text expected"},
      {"press-scale=\"1\" template=\"true\"", "press-scale=\"1\"",
       "game/GameTable: node 'Templates/Pawn' must be a template"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.find);
    // A new folder and a new root for each case, so neither the previous edit nor nodes from a
    // build that stopped halfway reach the next one.
    ludo::testing::TempDir dir;
    // Fails when the text to replace is no longer in the shipped layout. Without this check a
    // reworded layout would be tested unbroken.
    ASSERT_TRUE(ludo::testing::WriteShippedLayout(dir.path(), kTableLayout, c.find, c.replace));
    engine::LayoutLoader layouts(dir.path().string());
    engine::Node root("Table");
    // Caught by hand because the wording is compared as well as the type. A build that succeeds is
    // only recorded as a failure, so the remaining cases still run.
    try {
      BuildTableView(root, context_, rng_, {}, &layouts);
      ADD_FAILURE() << "built a table without the part";
    } catch (const engine::BindError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

}  // namespace
}  // namespace ludo::table
