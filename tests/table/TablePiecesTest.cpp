// The table's pieces on the manual clock: stacked pawns on a cell, captures, the walk home of a
// captured pawn, seats turned to the local player, the board's colours and turn.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/Clock.h"
#include "engine/MainLoop.h"
#include "table/LGameController.h"
#include "table/StackLayout.h"
#include "shell/audio/CueRecipes.h"

namespace ludo::table {
namespace {

// Tolerance for scales and for positions in cells. Checks on node positions, which are in layout
// units, use 0.5 or 1 instead.
constexpr float kEps = 1e-4f;

// `cell` and `want` are in board cells, with `want` in the order the pawns arrived and one `scale`
// shared by the whole stack.
struct StackCase {
  const char* name;
  engine::Vec2 cell;
  int count;
  bool vertical, secondAdjusted;
  std::vector<engine::Vec2> want;
  float scale;
};

class StackLayoutCases : public ::testing::TestWithParam<StackCase> {};

TEST_P(StackLayoutCases, SpreadsPawnsOverTheCell) {
  const StackCase& c = GetParam();
  // A plain function of its arguments, so the spreading can be checked without a table or a clock.
  const auto places = LayoutStack(c.cell, c.count, c.vertical, c.secondAdjusted);
  ASSERT_EQ(places.size(), c.want.size());
  for (size_t i = 0; i < places.size(); ++i) {
    EXPECT_NEAR(places[i].position.x, c.want[i].x, kEps) << i;
    EXPECT_NEAR(places[i].position.y, c.want[i].y, kEps) << i;
    EXPECT_NEAR(places[i].scale, c.scale, kEps) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, StackLayoutCases,
    ::testing::Values(
        StackCase{"Alone", {2, 3}, 1, false, false, {{2, 3}}, 1.0f},
        StackCase{"ThreeAcrossAtX2", {2, 0.5f}, 3, false, false, {{2.1075f, 0.5f}, {2.0f, 0.5f}, {1.8925f, 0.5f}}, 0.5f},
        StackCase{"TwoAcrossLeftHalf", {-3, 1}, 2, false, false, {{-3.0717f, 1}, {-2.9283f, 1}}, 0.75f},
        StackCase{"TwoDownUpperArm", {-1, -5}, 2, true, false, {{-1, -5.0717f}, {-1, -4.9283f}}, 0.75f},
        StackCase{"FourDownLowerArm", {1, 4}, 4, true, false,
                  {{1, 4.129f}, {1, 4.043f}, {1, 3.957f}, {1, 3.871f}}, 0.375f},
        StackCase{"TwoSecondAdjusted", {0, 4}, 2, true, true, {{0, 0.3583f}, {0, 0.5017f}}, 0.75f}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A table built on a manual clock, with the controller of a computer game.
class TableFixture : public ::testing::Test {
 protected:
  // The root lies in the board layer of the loop's own stage and fills it, so the board gets its
  // size from the stage.
  TableFixture() : loop_(clock_), run_(loop_, clock_), context_{loop_.scheduler(), loop_.tweens(), {}, {}} {
    root_ = loop_.stage().LayerRoot(engine::Layer::Board).Add<engine::Node>("Table");
    root_->SetAnchors({0, 0}, {1, 1});
    root_->SetSizeDelta({0, 0});
  }

  // Sets the table up step by step instead of through `StartGame`, with no presentation and no
  // players; tests then seat whom they need with `SetPlayersData`. A second call replaces the
  // controller, so a reference kept from the first is dead.
  LGameController& MakeController(records::GameType type = records::GameType::COMPUTER,
                                  records::PinColor color = records::PinColor::yellow) {
    LocalGameInput input;
    input.userId = "U";
    input.table.gameType = type;
    input.table.pinColor = color;
    controller_ = std::make_unique<LGameController>(BuildTableView(*root_, context_, rng_), context_, nullptr, input);
    controller_->OnSceneShown();
    controller_->SetDefaultPlayer();
    controller_->SetGameMaxPlayers(4);
    controller_->SetPlayerPosition({{0}, {1}, {2}, {3}});
    controller_->SetBoardUI(color, type);
    return *controller_;
  }

  // A pawn's number is its index on its own player's path: -1 in the yard, 0 on the start cell, 56
  // in the win box. `pawns` needs at least four entries, as four are read without a check.
  static records::LPlayerData Seat(const std::string& id, int pos, std::vector<int> pawns = {-1, -1, -1, -1}) {
    records::LPlayerData p;
    p.UserId = id;
    p.Pos = pos;
    p.Name = id;
    p.state = records::PlayerState::ACTIVE;
    std::vector<records::LPawnDataModel> data;
    for (int i = 0; i < 4; ++i) data.push_back({i, pawns[static_cast<size_t>(i)]});
    p.PawnData = data;
    return p;
  }

  engine::ManualClock clock_;
  engine::MainLoop loop_;
  engine::FrameStepper run_;
  TableContext context_;
  rules::Rng rng_{1};
  engine::Node* root_ = nullptr;
  std::unique_ptr<LGameController> controller_;
};

TEST_F(TableFixture, ReAddingAPawnKeepsOneEntryNumberedByTheCount) {
  auto& game = MakeController();
  game.SetPlayersData({Seat("U", 0, {5, 5, -1, -1})});
  Cell& cell = *game.GetPath(0)[5];
  ASSERT_EQ(cell.PawnCount(), 2);
  Pawn& first = *game.GetMePlayer()->Pawns()[0];
  // The pawn is on the cell already. It must move to the end of the order, number 2 of 2, and not
  // be entered twice, which would make the count 3 and shrink the stack for a pawn that is not
  // there.
  cell.AddPinToTile(first);
  EXPECT_EQ(cell.PawnCount(), 2);
  EXPECT_EQ(first.SortIndexOnCell(), 2);
  run_.Advance(0.2);
  // 0.75 is the scale of a pair; the wait lets the pawn reach it.
  EXPECT_NEAR(first.Scale(), 0.75f, kEps);
}

// Pawns of one player on a cell overlap; the topmost carries their count, the others none.
TEST_F(TableFixture, AStackOfOneColourShowsItsCount) {
  auto& game = MakeController();
  // Seat 0's index 20 is seat 1's index 7.
  game.SetPlayersData({Seat("U", 0, {20, 20, -1, -1}), Seat("A", 1, {7, -1, -1, -1})});
  run_.Advance(0.2);
  Cell& cell = *game.GetPath(0)[20];
  ASSERT_EQ(cell.PawnCount(), 3);
  // Gives one number for each pawn, 0 where the badge is hidden. The text is read only from a
  // visible badge, so what a hidden one still says does not matter.
  auto counts = [&](LPlayerController& seat) {
    std::vector<int> shown;
    for (Pawn* pawn : seat.Pawns()) {
      const auto* badge = pawn->Node().Find("ImgCount");
      const auto* text = pawn->Node().FindAs<engine::Text>("ImgCount/TxtCount");
      shown.push_back(badge->ActiveSelf() ? std::stoi(text->Value()) : 0);
    }
    return shown;
  };
  LPlayerController& me = *game.GetMePlayer();
  LPlayerController& other = *game.GetPlayer("A");
  EXPECT_EQ(counts(me), (std::vector<int>{0, 2, 0, 0})) << "on the last to arrive, drawn on top";
  EXPECT_EQ(counts(other), (std::vector<int>{0, 0, 0, 0})) << "a lone pawn has no count";
  // Three pawns share the cell, but only the two of "U" are counted for "U".
  EXPECT_EQ(cell.StackCount("U"), 2);
  // The badge keeps its size while the stack's pawns shrink.
  const Pawn& top = *me.Pawns()[1];
  // The badge is a child of the pawn and shrinks with it, so it is scaled by the inverse: on a
  // pawn at 0.5 it needs a scale of 2.
  EXPECT_NEAR(top.Node().Find("ImgCount")->Scale().x * top.Scale(), 1.0f, kEps);

  // Changes the cell directly without walking the pawn, and reads the badges with no frame in
  // between: adding and removing must update them at once.
  cell.AddPinToTile(*me.Pawns()[2]);  // a third joins
  EXPECT_EQ(counts(me), (std::vector<int>{0, 0, 3, 0}));
  cell.RemovePinToTile(me.Pawns()[2]);  // and walks on
  EXPECT_EQ(counts(me), (std::vector<int>{0, 2, 0, 0}));
  cell.RemovePinToTile(me.Pawns()[1]);
  EXPECT_EQ(counts(me), (std::vector<int>{0, 0, 0, 0})) << "one pawn left: nothing to count";
}

// Finished pawns stand apart inside their triangle, so all four are seen and counted.
TEST_F(TableFixture, FinishedPawnsStandApartInTheirWinBox) {
  auto& game = MakeController();
  // Four, three, two and one finished pawns, so each size of group is tried, each in a different
  // triangle.
  game.SetPlayersData({Seat("U", 0, {56, 56, 56, 56}), Seat("A", 1, {56, 56, 56, -1}), Seat("B", 2, {56, 56, -1, -1}),
                       Seat("C", 3, {56, -1, -1, -1})});
  run_.Advance(0.3);
  const float unit = game.View().space.unit;
  for (LPlayerController* seat : game.GetPlayers()) {
    SCOPED_TRACE(seat->UserId());
    const Cell& box = *game.GetPath(seat->HomePosition())[rules::kTotalPosition];
    const engine::Vec2 centre = box.Position();
    // Cell positions count from the board's centre, so the box's own position gives the direction
    // its triangle points in. `along` then measures the distance from the centre in that direction
    // and `across` the distance to the side, which lets one check serve all four turns.
    const float length = std::hypot(centre.x, centre.y);
    const engine::Vec2 out{centre.x / length, centre.y / length};
    std::vector<engine::Vec2> at;
    for (const Pawn* pawn : seat->Pawns()) {
      if (pawn->Position() != rules::kTotalPosition) continue;
      const engine::Vec2 p{pawn->Node().AnchoredPosition().x / unit, pawn->Node().AnchoredPosition().y / unit};
      const float along = p.x * out.x + p.y * out.y;
      const float across = -p.x * out.y + p.y * out.x;
      // The triangle has its tip at the centre and sides at 45 degrees, so a point is inside while
      // `across` stays below `along`. The 0.2 keeps the pawn's middle off the sides, and 1.5 cells
      // is the triangle's depth.
      EXPECT_LE(std::abs(across) + 0.2f, along) << "inside the triangle";
      EXPECT_LE(along, 1.5f);
      EXPECT_GE(pawn->Scale(), 0.55f) << "big enough for its mark";
      EXPECT_EQ(pawn->StackCount(), 0) << "laid apart, they need no count";
      at.push_back(p);
    }
    // Each pair is compared once. The limit is a head of 0.6 * 1.05 = 0.63 cells at a pawn scale
    // of 0.6, about 0.378 cells, less a little for rounding.
    for (size_t i = 0; i < at.size(); ++i)
      for (size_t j = i + 1; j < at.size(); ++j)
        // At least a head's width apart (0.6 of the picture's width, 1.05 cells at scale 1).
        EXPECT_GE(std::hypot(at[i].x - at[j].x, at[i].y - at[j].y), 0.6f * 1.05f * 0.6f - 1e-3f)
            << "pawns " << i << " and " << j;
  }
}

// Pawns not listed stay in the yard, so a case names only those that matter.
struct CaptureCase {
  const char* name;
  std::vector<int> opponentA;  // path indices on the opponents' own paths
  std::vector<int> opponentB;
  int moverIndex;              // where the mover stands, on its own path
  int wantCaptured;
};

// Takes the parameter interface alone, because `TableFixture` is a test class already and
// `TestWithParam` would bring in a second one.
class CaptureCases : public TableFixture, public ::testing::WithParamInterface<CaptureCase> {};

TEST_P(CaptureCases, FindsTheLonePawnsOfOtherPlayers) {
  const CaptureCase& c = GetParam();
  auto& game = MakeController();
  // Seat 1's index i and seat 2's index j meet seat 0's index k when the cell ids agree.
  auto pawnsAt = [](std::vector<int> indices) {
    // Pads the list to four pawns with -1, the yard.
    indices.resize(4, -1);
    return indices;
  };
  game.SetPlayersData({Seat("U", 0, pawnsAt({c.moverIndex})), Seat("A", 1, pawnsAt(c.opponentA)),
                       Seat("B", 2, pawnsAt(c.opponentB))});
  Cell& cell = *game.GetPath(0)[static_cast<size_t>(c.moverIndex)];
  // Asked on behalf of "U", so the mover standing on the cell is not among the captured. Two pawns
  // of one opponent protect each other, but one each of two opponents do not: both are found,
  // which gives 2.
  EXPECT_EQ(static_cast<int>(cell.FindInsecurePawns("U").size()), c.wantCaptured);
}

// Seat 0's index 20 is seat 1's index 7 and seat 2's index 46 (13 ring cells per area); index 21 is
// a star (safe) cell, seat 1's 8.
INSTANTIATE_TEST_SUITE_P(
    Table, CaptureCases,
    ::testing::Values(CaptureCase{"LoneOpponent", {7}, {}, 20, 1},
                      CaptureCase{"BlockOfTwo", {7, 7}, {}, 20, 0},
                      CaptureCase{"OneEachOfTwoOpponents", {7}, {46}, 20, 2},
                      CaptureCase{"SafeStarCell", {8}, {47}, 21, 0},
                      CaptureCase{"AloneOnTheCell", {}, {}, 20, 0}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Seat 2's path starts two areas on, yet this walk needs only the owner's: pawn, path and yard
// place are all taken from "A", since index 20 means another cell on another player's path.
TEST_F(TableFixture, CapturedPawnWalksBackInABiteDelayThenHome) {
  auto& game = MakeController();
  game.SetPlayersData({Seat("U", 0), Seat("A", 1, {20, -1, -1, -1})});
  LPlayerController& owner = *game.GetPlayer("A");
  Pawn& pawn = *owner.Pawns()[0];
  HomePanel& area = *game.GetHomePanel(owner.HomePosition());
  const auto path = area.GetPath();
  run_.Advance(1.0);
  owner.BitePawn(pawn, path, *area.GetPawnPosition(0), game.biteDelay);
  // The pawn leaves its cell as the bite begins, before any time passes, so the cell is already
  // free for the mover while the pawn is still walking.
  EXPECT_EQ(path[20]->PawnCount(), 0);
  run_.Advance(0.15);  // half way back: index 10 at 0.015 s per step
  const engine::Vec2 half = game.View().space.ToNode(path[10]->Position());
  EXPECT_NEAR(pawn.Node().AnchoredPosition().x, half.x, 1.0f);
  EXPECT_NEAR(pawn.Node().AnchoredPosition().y, half.y, 1.0f);
  run_.Advance(0.15);  // 0.3 s: on the start cell
  EXPECT_NEAR(pawn.Node().AnchoredPosition().x, path[0]->Position().x * game.View().space.unit, 1.0f);
  // The index changes only at the end of the journey. Until then the pawn still counts as out on
  // the path, though it is drawn on the start cell.
  EXPECT_NE(pawn.Position(), -1) << "not yet reset";
  run_.Advance(0.5);  // a 0.1 s pause and 0.35 s to the yard place
  EXPECT_EQ(pawn.Position(), -1);
  const engine::Vec2 yard = game.View().space.ToNode(*area.GetPawnPosition(0));
  EXPECT_NEAR(pawn.Node().AnchoredPosition().x, yard.x, 0.5f);
  EXPECT_NEAR(pawn.Node().AnchoredPosition().y, yard.y, 0.5f);
}

TEST_F(TableFixture, APawnReachingTheWinBoxLightsItsBurst) {
  // An online table walks the pawn where the move data says, without a rule book turn to hold.
  auto& game = MakeController(records::GameType::ONLINE);
  // Index 53 plus a throw of 3 is 56, the win box. "A" sits at position 2 so that a second win box
  // is in play and can be seen to stay dark.
  game.SetPlayersData({Seat("U", 0, {53, -1, -1, -1}), Seat("A", 2)});
  run_.Advance(1.0);
  const auto* burst = game.View().pawnLayer->FindAs<engine::Image>("WinSparkle0");
  ASSERT_NE(burst, nullptr);
  EXPECT_FALSE(burst->ActiveSelf());
  records::PawnClickData click;
  click.UserId = "U";
  click.Index = 0;
  click.DiceNumber = 3;
  click.ToPos = rules::kTotalPosition;
  game.SetMovePawnData(click);
  run_.Advance(3 * game.moveDelay + 0.05);  // three steps, then the arrival
  EXPECT_TRUE(burst->ActiveSelf()) << "the win box flares up as the pawn arrives";
  const engine::Vec2 box = game.View().space.ToNode(game.GetPath(0)[rules::kTotalPosition]->Position());
  EXPECT_NEAR(burst->AnchoredPosition().x, box.x, 0.5f);
  EXPECT_NEAR(burst->AnchoredPosition().y, box.y, 0.5f);
  // 0.05 s of the burst has already passed, so waiting its full length ends beyond it.
  run_.Advance(WinSparkle::kSeconds);
  EXPECT_FALSE(burst->ActiveSelf()) << "and is gone once it has faded";
  EXPECT_FALSE(game.View().pawnLayer->Find("WinSparkle2")->ActiveSelf()) << "other win boxes stay dark";
}

TEST_F(TableFixture, PawnInTheYardNeverPulses) {
  auto& game = MakeController();
  game.SetPlayersData({Seat("U", 0, {-1, 3, -1, -1})});
  Pawn& yard = *game.GetMePlayer()->Pawns()[0];
  Pawn& out = *game.GetMePlayer()->Pawns()[1];
  run_.Advance(0.2);
  // Both pawns are enabled alike with callbacks that do nothing, so the difference in scale can
  // only come from where they stand.
  yard.SetAsEnable([](Pawn&) {});
  out.SetAsEnable([](Pawn&) {});
  // Caught in mid-pulse, when the pawn on the path is larger than its resting size.
  run_.Advance(0.15);
  EXPECT_FLOAT_EQ(yard.Node().Scale().x, 1.0f);
  EXPECT_GT(out.Node().Scale().x, 1.0f);
  // A reset must also end the pulse, or the pawn would go on swelling after its choice has passed.
  out.Reset();
  run_.Advance(0.2);
  EXPECT_NEAR(out.Node().Scale().x, 1.0f, kEps);
}

// The die tumbles for as long as its rattle sounds, on any frame rate, and swells only inside
// the gold rim of its panel.
TEST_F(TableFixture, DiceRollLastsAsLongAsItsSoundAndStaysInsideItsPanel) {
  // The length comes from the sound's own recipe, so a changed rattle moves the expected roll time
  // and picture count with it.
  const double sound = shell::CueRecipe(AUDIO::DICE_ROLL).length;
  ASSERT_GT(sound, 0.5) << "the rattle of a die, not a click";
  RecordProperty("sound_seconds", std::to_string(sound));
  // At 1/30 s a frame can overshoot the end of the roll far more than at 1/144 s. The roll must be
  // due at the same moment at each rate, though it is shown on a different frame.
  for (double frame : {1.0 / 60, 1.0 / 30, 1.0 / 144}) {
    SCOPED_TRACE(frame);
    auto& game = MakeController();
    game.SetPlayersData({Seat("U", 0)});
    run_.Advance(0.5);
    LPlayerController& seat = *game.GetMePlayer();
    DiceController& dice = seat.diceController();
    EXPECT_EQ(static_cast<int>(dice.rollingSprites.size()), RollingFrameCount(sound));
    EXPECT_GE(dice.rollingSprites.size(), 10u) << "a tumble, not a flicker";
    const double start = clock_.Now();
    double shownAt = -1, dueAt = -1;
    // The callback runs on a frame, a little after its due time. `Late()` tells by how much, and
    // taking it off gives the exact moment that whatever follows the roll is timed from.
    dice.Roll(4, [&](int) {
      shownAt = clock_.Now();
      dueAt = shownAt - loop_.scheduler().Late().game;
    });
    // The die's drawn side at its largest, against the inside of the panel's rim (6% padding
    // and half of a stroke of 4.2% on each side).
    const float panelInside = seat.Parts().dicePanel->SizeDelta().x * (1 - 2 * (0.06f + 0.021f));
    float largest = 0;
    std::set<std::string> faces;
    // The clock is stepped by hand because `run_` keeps its own frame length. The limit of 3 s
    // turns a roll that never ends into a failed check below instead of an endless loop.
    while (shownAt < 0 && clock_.Now() - start < 3) {
      clock_.Advance(frame);
      loop_.Tick();
      largest = std::max(largest, dice.Node().SizeDelta().x * dice.Node().Scale().x);
      faces.insert(dice.Face());
    }
    ASSERT_GE(shownAt, 0) << "the roll ended";
    EXPECT_NEAR(dueAt - start, sound, 1e-6) << "what follows the roll starts when the rattle ends";
    EXPECT_GE(shownAt - start, sound - 1e-9);
    EXPECT_LE(shownAt - start, sound + frame + 1e-9) << "shown on the first frame after it";
    EXPECT_EQ(dice.Face(), "GamePlay/Dice/4");
    EXPECT_GE(faces.size(), 8u) << "every rolling picture shows";
    EXPECT_GT(largest, dice.Node().SizeDelta().x * 1.1f) << "the die swells while it tumbles";
    EXPECT_LE(largest, panelInside) << "but stays inside its panel";
    // The last step of the swelling must bring the die back to exactly its own size, ready for the
    // next roll.
    EXPECT_FLOAT_EQ(dice.Node().Scale().x, 1.0f);
  }
}

// The place is the position counted from the local player's, around four seats: "A" at 0 goes to
// (0 - 2 + 4) % 4 = 2.
TEST_F(TableFixture, SeatsTurnSoTheLocalPlayerSitsAtPlaceZero) {
  auto& game = MakeController();
  game.SetPlayersData({Seat("A", 0), Seat("B", 1), Seat("U", 2), Seat("C", 3)});
  // Places 0..3 show positions 2, 3, 0, 1.
  EXPECT_EQ(game.GetPlayer("U")->HomePosition(), 0);
  EXPECT_EQ(game.GetPlayer("C")->HomePosition(), 1);
  EXPECT_EQ(game.GetPlayer("A")->HomePosition(), 2);
  EXPECT_EQ(game.GetPlayer("B")->HomePosition(), 3);
  // Gives the cards time to reach their new places before their position is read.
  run_.Advance(0.2);
  const auto& place0 = game.View().places[0];
  EXPECT_NEAR(game.GetPlayer("U")->Parts().profilePanel->AnchoredPosition().x, place0.ProfilePosition.x, 0.5f);
  // The seat's colour follows its home area: yellow's order is yellow, blue, red, green.
  EXPECT_EQ(game.GetPlayer("U")->PlayerColor(), records::PinColor::yellow);
  // "A" sits at place 2, which is the third colour of yellow's order: red.
  EXPECT_EQ(game.GetPlayer("A")->PlayerColor(), records::PinColor::red);
}

TEST_F(TableFixture, ListWithoutTheLocalUserFillsSeatsInOrderWithoutTurning) {
  auto& game = MakeController();
  // Without "U" there is nobody to turn the table to, so positions 1 and 3 stay places 1 and 3.
  game.SetPlayersData({Seat("A", 1), Seat("B", 3)});
  EXPECT_EQ(game.GetPlayer("A")->HomePosition(), 1);
  EXPECT_EQ(game.GetPlayer("B")->HomePosition(), 3);
  EXPECT_EQ(game.GetPlayers().size(), 2u);
  for (int empty : {0, 2}) {
    const SeatParts& parts = game.GetPlayer("", empty)->Parts();
    EXPECT_FALSE(parts.dice->ActiveSelf()) << "an empty seat shows no die";
    EXPECT_FALSE(parts.profilePanel->ActiveSelf());
  }
  EXPECT_TRUE(game.GetPlayer("A")->Parts().dice->ActiveSelf());
}

TEST_F(TableFixture, RecordWithAPositionOffTheTableChangesNoSeat) {
  auto& game = MakeController();
  // Positions run from 0 to 3, so 4 is the first one past the end. The record must be ignored as a
  // whole and must not fold back onto seat 0.
  records::LPlayerData stray = Seat("X", 4);
  game.SetPlayerData(&stray);
  EXPECT_TRUE(game.GetPlayers().empty());
  EXPECT_EQ(game.GetPlayer("X"), nullptr);
}

TEST_F(TableFixture, SkipTurnPipsAreAtMostFour) {
  auto& game = MakeController();
  // `GetAllPlayers` also holds seats nobody has taken, while `GetPlayers` lists the occupied ones;
  // no player is needed here.
  LPlayerController& seat = *game.GetAllPlayers()[0];
  seat.SetMaxSkipTurn(6);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(seat.IsShownSkipPip(i)) << i;
  // Lowering the number must hide pips shown before: with 2, pips 0 and 1 stay and pip 2 goes.
  seat.SetMaxSkipTurn(2);
  EXPECT_TRUE(seat.IsShownSkipPip(1));
  EXPECT_FALSE(seat.IsShownSkipPip(2));
}

// A seat shows its player's name cut at thirteen characters as a reader counts them, so a name
// in Devanagari or with accents is neither broken nor cut short.
TEST_F(TableFixture, SeatNamesAreShortenedFromThirteenCharacters) {
  auto& game = MakeController();
  LPlayerController& seat = *game.GetAllPlayers()[0];
  // Blanks at the ends are dropped before counting. From thirteen characters on, the first
  // thirteen are kept and dots added, so a name of exactly thirteen gets dots though nothing is
  // cut, and one of twelve stays whole.
  const std::pair<const char*, const char*> cases[] = {
      {"Thirteen char", "Thirteen char..."},
      {"  Twelve chars ", "Twelve chars"},
      {"A much longer player name", "A much longer..."},
      {"Zoë Ångström-Lé", "Zoë Ångström-..."},  // fifteen characters in nineteen bytes
      {"नमस्ते", "नमस्ते"},                         // three characters in eighteen bytes
      {"लक्ष्मीनारायण त्रिपाठी श्रीवास्तव", "लक्ष्मीनारायण त्रिपाठी श्रीवा..."},
  };
  for (const auto& [name, shown] : cases) {
    seat.SetName(std::string(name));
    // The seat still holds the name as given, blanks included; only the shown text is shortened.
    EXPECT_EQ(seat.Name(), name);
    EXPECT_EQ(seat.Parts().name->Value(), shown) << name;
  }
  // Leaves the text of the last case above on show, so the expected words change if a case is
  // added at the end.
  seat.SetName(std::nullopt);
  EXPECT_EQ(seat.Parts().name->Value(), "लक्ष्मीनारायण त्रिपाठी श्रीवा...")
      << "no name leaves the text as it was";
}

// `order` gives the colour of each home area from place 0 on, where the local player sits, so its
// first entry is the chosen colour.
struct BoardCase {
  records::PinColor chosen;
  std::array<records::PinColor, 4> order;
  float screenRotation;  // clockwise on screen
};

class BoardCases : public TableFixture, public ::testing::WithParamInterface<BoardCase> {};

TEST_P(BoardCases, ColoursAndTurnFollowTheChosenColour) {
  const BoardCase& c = GetParam();
  auto& game = MakeController(records::GameType::COMPUTER, c.chosen);
  EXPECT_EQ(game.BoardColorIndexList(), c.order);
  EXPECT_FLOAT_EQ(game.View().GameBoard->Rotation(), c.screenRotation);
  for (int area = 0; area < 4; ++area) EXPECT_EQ(game.GetHomePanel(area)->HomeColor(), c.order[static_cast<size_t>(area)]);
}

using PC = records::PinColor;
// Each order is the ring blue, red, green, yellow started at the chosen colour, and each step
// along it turns the board by -90 degrees. Red is one step and green two, -180; yellow is three,
// -270, held as 90. The comparison is by number, so an equal turn written differently, such as 180
// for -180, fails.
INSTANTIATE_TEST_SUITE_P(Table, BoardCases,
                         ::testing::Values(BoardCase{PC::blue, {PC::blue, PC::red, PC::green, PC::yellow}, 0},
                                           BoardCase{PC::red, {PC::red, PC::green, PC::yellow, PC::blue}, -90},
                                           BoardCase{PC::yellow, {PC::yellow, PC::blue, PC::red, PC::green}, 90},
                                           BoardCase{PC::green, {PC::green, PC::yellow, PC::blue, PC::red}, -180}));

TEST_F(TableFixture, PassAndPlayTurnsTheFarSideNames) {
  auto& game = MakeController(records::GameType::LOCAL, records::PinColor::red);
  run_.Advance(0.25);
  for (int pos : {0, 1, 2, 3}) {
    // Positions 1 and 2 are the two places at the top, where the players sit facing the other way.
    const float want = (pos == 1 || pos == 2) ? 180.0f : 0.0f;
    EXPECT_NEAR(game.GetPlayer("", pos)->Parts().profilePanel->Rotation(), want, 0.01f) << pos;
    // The hand beside the die is turned over with the card: upside down, still pointing at the die.
    const engine::Image& hand = *game.GetPlayer("", pos)->Parts().hand;
    // Half a turn alone would leave the hand pointing away from the die, so the picture is also
    // mirrored across. The scale stays at 1 because the mirroring is a flag and not a negative
    // scale.
    EXPECT_EQ(hand.FlipX(), want != 0) << pos;
    EXPECT_NEAR(hand.Rotation(), want, 0.01f) << pos;
    EXPECT_NEAR(hand.Scale().y, 1.0f, 0.01f) << pos;
  }
  // The names in the home areas follow the same rule as the cards: area 1 lies on the far side,
  // area 3 on the near side.
  EXPECT_NEAR(game.GetHomePanel(1)->Parts().name->Rotation(), 180.0f, 0.01f);
  EXPECT_NEAR(game.GetHomePanel(3)->Parts().name->Rotation(), 0.0f, 0.01f);
}

}  // namespace
}  // namespace ludo::table
