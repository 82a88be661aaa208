#include "table/TableView.h"

#include "rules/Board.h"

namespace ludo::table {
namespace {

using engine::Vec2;

constexpr float kHalf = rules::kBoardSize / 2.0f;
constexpr float kSeatY = 705;
constexpr float kProfileX = 330;
constexpr float kDiceX = 112;
constexpr float kHandX = 8;
constexpr float kHandSwing = 26;

template <typename T>
T* AddNode(engine::Node& parent, const std::string& name, Vec2 size, Vec2 at = {}) {
  T* node = parent.Add<T>(name);
  node->SetAnchor({0.5f, 0.5f});
  node->SetSizeDelta(size);
  node->SetAnchoredPosition(at);
  return node;
}

engine::Image* AddImage(engine::Node& parent, const std::string& name, const std::string& path, Vec2 size,
                        Vec2 at = {}) {
  auto* image = AddNode<engine::Image>(parent, name, size, at);
  image->SetSprite(path);
  return image;
}

engine::Text* AddText(engine::Node& parent, const std::string& name, Vec2 size, Vec2 at, float fontSize,
                      engine::TextAlign align = engine::TextAlign::Center) {
  auto* text = AddNode<engine::Text>(parent, name, size, at);
  engine::TextStyle style;
  style.font_role = "title";
  style.size = fontSize;
  style.bold = true;
  style.color = {1, 1, 1, 1};
  style.align = align;
  style.wrap = false;
  style.outline = {0.08f, 0.05f, 0.2f, 0.9f};
  style.outline_width = 3;
  text->SetStyle(style);
  return text;
}

Vec2 FromGrid(rules::BoardPoint p) { return {static_cast<float>(p.x) - kHalf, static_cast<float>(p.y) - kHalf}; }

// Screen places around the board: 0 bottom left (the local seat), 1 top left, 2 top right,
// 3 bottom right. Left places carry the die to the right of the card and a hand pointing left.
std::array<LPlayerPositionController, 4> MakePlaces() {
  std::array<LPlayerPositionController, 4> places;
  const float xs[4] = {-1, -1, 1, 1};
  const float ys[4] = {1, -1, -1, 1};
  for (int i = 0; i < 4; ++i) {
    auto& p = places[static_cast<size_t>(i)];
    const float sx = xs[i], sy = ys[i];
    p.positionIndex = static_cast<PositionIndex>(i);
    p.ProfilePosition = {sx * kProfileX, sy * kSeatY};
    p.DicePanelPosition = {sx * kDiceX, sy * kSeatY};
    p.DicePosition = p.DicePanelPosition;
    p.DiceNumberPanelPosition = p.DicePanelPosition;
    p.SkipTurnPanelPosition = {sx * kProfileX, sy * kSeatY + 98};
    p.ReadyPanelPosition = {sx * kProfileX, sy * kSeatY - 98};
    p.diceNumberAlign = sx < 0 ? NumbersAlign::LEFT : NumbersAlign::RIGHT;
    p.chatPanelPosition = sx < 0 ? ChatPanel::LEFT : ChatPanel::RIGHT;
    p.HandIconPosition = {sx * -kHandX + (sx < 0 ? 60.0f : -60.0f), sy * kSeatY};
    p.HandIconAnimPosition = {p.HandIconPosition.x + (sx < 0 ? -kHandSwing : kHandSwing), sy * kSeatY};
  }
  return places;
}

SeatParts BuildSeat(engine::Node& layer, int index) {
  SeatParts s;
  s.root = AddNode<engine::Node>(layer, "Player" + std::to_string(index), {1080, 1920});
  s.root->SetAnchors({0, 0}, {1, 1});
  s.root->SetSizeDelta({0, 0});
  engine::Node& root = *s.root;

  s.localTurnBanner = AddImage(root, "LocalTurnPanel", "GamePlay/turn_banner", {250, 250});
  s.actionTimeLayer = AddImage(root, "ActionTimeLayer", "GamePlay/timer_ring", {176, 176});
  static_cast<engine::Image*>(s.actionTimeLayer)->SetFill(engine::FillMethod::Radial360);
  s.actionTimeLayer->SetActive(false);
  s.dicePanel = AddImage(root, "DicePanel", "GamePlay/dice_panel", {160, 160});
  s.diceNumberPanel = s.dicePanel;
  s.dice = AddNode<engine::Button>(root, "BtnDice", {112, 112});
  s.dice->SetPressScale(1);
  s.diceFace = AddImage(*s.dice, "ImgDice", "GamePlay/Dice/0", {112, 112});

  auto* card = AddNode<engine::Button>(root, "ProfilePanel", {330, 150});
  card->SetSprite("GamePlay/seat_card");
  card->SetPressScale(1);
  s.profilePanel = card;
  s.profileButton = card;
  s.namePanel = card;
  auto* frame = AddImage(*card, "AvatarFrame", "GamePlay/dice_panel", {118, 118}, {-90, 0});
  s.profilePic = AddImage(*frame, "ImgProfilePic", "Default/User/1", {100, 100});
  s.name = AddText(*card, "TxtName", {186, 60}, {62, -4}, 32);
  s.name->SetAutoSize(true, 20, 32);
  s.positionLabel = AddText(*card, "TxtPosition", {40, 30}, {140, -52}, 20);
  s.positionLabel->SetActive(false);

  s.skipTurnPanel = AddNode<engine::Node>(root, "SkipTurnPanel", {200, 40});
  for (int i = 0; i < 4; ++i) {
    s.skipTurnToggles[static_cast<size_t>(i)] =
        AddImage(*s.skipTurnPanel, "SkipTurn" + std::to_string(i), "GamePlay/splash_dot", {34, 34},
                 {-66.0f + 44.0f * static_cast<float>(i), 0});
  }
  s.readyPanel = AddText(root, "ReadyPanel", {200, 50}, {}, 30);
  static_cast<engine::Text*>(s.readyPanel)->SetText("READY");
  s.readyPanel->SetActive(false);
  s.hand = AddImage(root, "HandIcon", "GamePlay/hand_icon_left", {108, 108});
  return s;
}

}  // namespace

std::vector<Cell*> TableView::PathOf(int area) const {
  std::vector<Cell*> path;
  for (int index = 0; index < rules::kPathLength; ++index) {
    path.push_back(cells[static_cast<size_t>(rules::PathCellId(area, index))].get());
  }
  return path;
}

TableView BuildTableView(engine::Node& root, TableContext& context, rules::Rng& rng, std::array<ActionTimer*, 4> timers) {
  TableView view;
  view.root = &root;
  auto* background = AddImage(root, "Background", "GamePlay/table_background", {0, 0});
  background->SetAnchors({0, 0}, {1, 1});
  background->SetSizeDelta({0, 0});

  view.TxtGameMode = AddText(root, "TxtGameMode", {600, 60}, {0, -900}, 36);
  view.TxtWinning = AddText(root, "TxtWinning", {600, 50}, {0, -850}, 30);
  view.BtnMenu = AddNode<engine::Button>(root, "BtnMenu", {96, 96}, {462, -890});
  view.BtnMenu->SetSprite("GamePlay/dice_panel");
  view.BtnMenu->SetActive(false);
  AddText(*view.BtnMenu, "Label", {96, 96}, {}, 54)->SetText("\u2261");

  // Shadow and frame under the board, then the drawing itself.
  auto* shadow = AddImage(root, "BoardShadow", "GamePlay/seat_card", {kBoardSide + 60, kBoardSide + 60});
  shadow->SetTint({1, 1, 1, 1});
  view.GameBoard = AddImage(root, "GameBoard", "GamePlay/board", {kBoardSide, kBoardSide});

  view.pawnLayer = AddNode<engine::Node>(root, "PawnLayer", {kBoardSide, kBoardSide});
  view.space.unit = kBoardSide / rules::kBoardSize;
  const float unit = view.space.unit;
  engine::Node& layer = *view.pawnLayer;

  // Home areas: highlight and yard places under the pawns.
  std::array<HomePanelParts, 4> homeParts;
  std::array<std::array<Vec2, 4>, 4> yards;
  for (int area = 0; area < 4; ++area) {
    HomePanelParts& parts = homeParts[static_cast<size_t>(area)];
    Vec2 centre{};
    for (int pawn = 0; pawn < 4; ++pawn) {
      Vec2 place = FromGrid(rules::YardPlace(area, pawn));
      yards[static_cast<size_t>(area)][static_cast<size_t>(pawn)] = place;
      centre = centre + place * 0.25f;
    }
    parts.root = AddNode<engine::Node>(layer, "HomePanel" + std::to_string(area), {6 * unit, 6 * unit},
                                       view.space.ToNode(centre));
    parts.background = AddImage(*parts.root, "ImgBackground", "GamePlay/home_highlight", {6 * unit, 6 * unit});
    for (int pawn = 0; pawn < 4; ++pawn) {
      Vec2 at = view.space.ToNode(yards[static_cast<size_t>(area)][static_cast<size_t>(pawn)] - centre);
      parts.places[static_cast<size_t>(pawn)] =
          AddImage(*parts.root, "PawnPosition" + std::to_string(pawn), "GamePlay/yard_place", {1.45f * unit, 1.45f * unit}, at);
    }
    parts.nameFrame = AddNode<engine::Node>(*parts.root, "NameFrame", {5 * unit, 0.9f * unit}, {0, 2.55f * unit});
    parts.name = AddText(*parts.nameFrame, "TxtName", {5 * unit, 0.9f * unit}, {}, 30);
    parts.nameFrame->SetActive(false);
  }

  // Cells, lit by a few shared splash dots.
  std::vector<engine::Image*> dots;
  for (int i = 0; i < 8; ++i) {
    dots.push_back(AddImage(layer, "SplashDot" + std::to_string(i), "GamePlay/splash_dot", {unit * 0.9f, unit * 0.9f}));
  }
  view.splash = std::make_unique<SplashDots>(dots, context, view.space);
  for (const rules::CellInfo& info : rules::Cells()) {
    view.cells.push_back(std::make_unique<Cell>(info, FromGrid(rules::CellCentre(info.id)), view.splash.get()));
  }

  // Pawns, seat by seat.
  std::array<std::vector<std::unique_ptr<Pawn>>, 4> seatPawns;
  for (int seat = 0; seat < 4; ++seat) {
    for (int id = 0; id < 4; ++id) {
      auto* node = AddNode<engine::Button>(layer, "Pawn" + std::to_string(seat) + std::to_string(id), {unit * 1.05f, unit * 1.05f});
      node->SetPressScale(1);
      node->SetPivot({0.5f, 0.62f});
      auto* ring = AddImage(*node, "ImgActiveRing", "GamePlay/active_ring", {unit * 1.35f, unit * 1.35f}, {0, 0.1f * unit});
      auto* icon = AddImage(*node, "ImgPawnIcon", "GamePlay/pawn_red", {unit * 1.05f, unit * 1.05f});
      auto* label = AddText(*node, "TxtPosition", {unit, unit * 0.5f}, {0, -0.7f * unit}, 20);
      node->SetActive(false);
      auto pawn = std::make_unique<Pawn>(id, *node, *icon, *ring, label, context, view.space);
      view.pawns.push_back(pawn.get());
      seatPawns[static_cast<size_t>(seat)].push_back(std::move(pawn));
    }
  }

  // Winner badges over the pawns.
  for (int area = 0; area < 4; ++area) {
    HomePanelParts& parts = homeParts[static_cast<size_t>(area)];
    Vec2 centre = parts.root->AnchoredPosition();
    parts.winnerPanel = AddNode<engine::Node>(layer, "WinnerPanel" + std::to_string(area), {6 * unit, 6 * unit}, centre);
    auto* veil = AddImage(*parts.winnerPanel, "Veil", "GamePlay/splash_dot", {5.6f * unit, 5.6f * unit});
    veil->SetTint({1, 0.95f, 0.7f, 0.85f});
    parts.rank = AddImage(*parts.winnerPanel, "ImgRank", "GamePlay/Rank/1", {3.2f * unit, 3.2f * unit}, {0, 0.3f * unit});
    parts.crown = AddImage(*parts.winnerPanel, "ImgCrown", "GamePlay/crown", {2.0f * unit, 2.0f * unit}, {0, -1.9f * unit});
    parts.exitPanel = AddImage(layer, "ExitPlayerPanel" + std::to_string(area), "GamePlay/splash_dot", {6 * unit, 6 * unit}, centre);
    static_cast<engine::Image*>(parts.exitPanel)->SetTint({0, 0, 0, 0.7f});
    parts.winnerPanel->SetActive(false);
    parts.exitPanel->SetActive(false);
    view.homePanels[static_cast<size_t>(area)] =
        std::make_unique<HomePanel>(area, parts, yards[static_cast<size_t>(area)], context);
  }
  for (int area = 0; area < 4; ++area) view.homePanels[static_cast<size_t>(area)]->SetPath(view.PathOf(area));

  // Seats.
  view.places = MakePlaces();
  auto* seats = AddNode<engine::Node>(root, "Players", {0, 0});
  seats->SetAnchors({0, 0}, {1, 1});
  seats->SetSizeDelta({0, 0});
  for (int seat = 0; seat < 4; ++seat) {
    SeatParts parts = BuildSeat(*seats, seat);
    view.players[static_cast<size_t>(seat)] = std::make_unique<LPlayerController>(
        parts, std::move(seatPawns[static_cast<size_t>(seat)]), context, rng, timers[static_cast<size_t>(seat)]);
    view.players[static_cast<size_t>(seat)]->MoveToPlace(view.places[static_cast<size_t>(seat)], 0);
  }
  return view;
}

}  // namespace ludo::table
