/*
 * Builds the whole table from one layout: the tree is loaded under the scene root, its fixed parts
 * are bound by path, and its templates are copied into home areas, splash dots, pawns, badges,
 * sparkles and seats. Copies in the pawn layer are made from the bottom up, so the order of
 * creation decides what covers what. Objects are built after what they point to: the splash dots
 * before the cells, the cells before the paths and sparkle links, the pawns before the seats that
 * own them. Places on the board are worked out in board units and turned into node units by the
 * view's `space`.
 */
#include "table/TableView.h"

#include <stdexcept>

#include "art/Art.h"
#include "engine/Binder.h"
#include "engine/LayoutLoader.h"
#include "rules/Board.h"

namespace ludo::table {
namespace {

using engine::Binder;
using engine::Vec2;

constexpr float kHalf = rules::kBoardSize / 2.0f;
constexpr float kHandSwing = 26;  // how far the hand swings towards the die
constexpr int kSplashDots = 8;    // shared by the cells; each blink takes the next

// Grid points count from the board's corner, board units from its centre, so half the side is
// taken off. On a board of 15, grid point (0, 0) becomes (-7.5, -7.5).
Vec2 FromGrid(rules::BoardPoint p) {
  return {static_cast<float>(p.x) - kHalf, static_cast<float>(p.y) - kHalf};
}

// A copy of `model` named `name`, after the copies made before it under `parent`.
template <typename T>
T& Copy(const T& model, engine::Node& parent, std::string name, bool shown = true) {
  auto* copy = dynamic_cast<T*>(engine::Node::Instantiate(model, parent));
  // The copy comes back as a plain node; a kind that does not match the model throws here instead
  // of passing a null on.
  if (copy == nullptr)
    throw std::logic_error(std::string("a copy of ") + T::kKindName + " is of another kind");
  copy->SetName(std::move(name));
  if (!shown) copy->SetActive(false);
  return *copy;
}

// Paths are looked up from the given seat node, so the same binding works for the template and for
// its copies.
SeatParts BindSeat(engine::Node& seat) {
  Binder bind(seat);
  SeatParts s;
  s.root = &seat;
  s.localTurnBanner = bind.Bind<engine::Image>("LocalTurnPanel");
  s.actionTimeLayer = bind.Bind<engine::Image>("ActionTimeLayer");
  s.dicePanel = bind.Bind<engine::Image>("DicePanel");
  // One node fills both roles, which is why MakePlaces works out the same position for both.
  s.diceNumberPanel = s.dicePanel;
  s.dice = bind.Bind<engine::Button>("BtnDice");
  s.diceFace = bind.Bind<engine::Image>("BtnDice/ImgDice");
  // The card is at once the panel that is placed, the button that is pressed and the name's panel;
  // all three pointers name one node.
  auto* card = bind.Bind<engine::Button>("ProfilePanel");
  s.profilePanel = card;
  s.profileButton = card;
  s.namePanel = card;
  s.profilePic = bind.Bind<engine::Image>("ProfilePanel/AvatarFrame/ImgProfilePic");
  s.name = bind.Bind<engine::Text>("ProfilePanel/TxtName");
  s.positionLabel = bind.Bind<engine::Text>("ProfilePanel/TxtPosition");
  s.skipTurnPanel = bind.Bind<engine::Node>("SkipTurnPanel");
  for (int i = 0; i < 4; ++i) {
    s.skipTurnToggles[static_cast<size_t>(i)] =
        bind.Bind<engine::Image>("SkipTurnPanel/SkipTurn" + std::to_string(i));
  }
  s.readyPanel = bind.Bind<engine::Text>("ReadyPanel");
  s.hand = bind.Bind<engine::Image>("HandIcon");
  return s;
}

// Screen places around the board: 0 bottom left (the local seat), 1 top left, 2 top right,
// 3 bottom right. The seat template stands at place 0; the right places mirror it across the
// vertical centre line, the top places put the card's row as far above the centre as it is
// below, every part keeping its offset from that row. Left places carry the die to the right
// of the card and a hand pointing left.
std::array<LPlayerPositionController, 4> MakePlaces(const SeatParts& model) {
  const float row = model.profilePanel->AnchoredPosition().y;
  std::array<LPlayerPositionController, 4> places;
  for (int i = 0; i < 4; ++i) {
    const bool right = i >= 2;
    const bool top = i == 1 || i == 2;
    // Right places flip the sign of x. Top places move y by twice the card's row, which keeps the
    // offset from the card: with the card at y 300 and a part at 320, the card goes to -300 and
    // the part to -280, still 20 below it.
    auto at = [&](Vec2 p) { return Vec2{right ? -p.x : p.x, top ? p.y - 2 * row : p.y}; };
    auto& p = places[static_cast<size_t>(i)];
    p.positionIndex = static_cast<PositionIndex>(i);
    p.ProfilePosition = at(model.profilePanel->AnchoredPosition());
    p.DicePanelPosition = at(model.dicePanel->AnchoredPosition());
    p.DicePosition = at(model.dice->AnchoredPosition());
    p.DiceNumberPanelPosition = at(model.diceNumberPanel->AnchoredPosition());
    p.SkipTurnPanelPosition = at(model.skipTurnPanel->AnchoredPosition());
    p.ReadyPanelPosition = at(model.readyPanel->AnchoredPosition());
    p.diceNumberAlign = right ? NumbersAlign::RIGHT : NumbersAlign::LEFT;
    p.chatPanelPosition = right ? ChatPanel::RIGHT : ChatPanel::LEFT;
    const Vec2 hand = model.hand->AnchoredPosition();
    p.HandIconPosition = at(hand);
    // The swing is taken off before the mirroring, so it turns round with the place. A hand at x
    // 100 swings to 74 on the left; on the right it stands at -100 and swings to -74.
    p.HandIconAnimPosition = at({hand.x - kHandSwing, hand.y});
  }
  return places;
}

}  // namespace

// The loader is made on the first call and lives until the process ends, so callers may keep the
// reference.
const engine::LayoutLoader& GameLayouts() {
  static const engine::LayoutLoader layouts(art::LayoutsFolder());
  return layouts;
}

// The pointers do not own the cells; they stay valid while the view, or the view it was moved
// into, keeps them. `cells` must be filled before the call.
std::vector<Cell*> TableView::PathOf(int area) const {
  std::vector<Cell*> path;
  for (int index = 0; index < rules::kPathLength; ++index) {
    path.push_back(cells[static_cast<size_t>(rules::PathCellId(area, index))].get());
  }
  return path;
}

TableView BuildTableView(engine::Node& root, TableContext& context, rules::Rng& rng,
                         std::array<ActionTimer*, 4> timers, const engine::LayoutLoader* layouts) {
  auto loaded = (layouts ? *layouts : GameLayouts()).Load(kTableLayout);
  // A failed load throws before anything is added to `root`.
  if (!loaded) throw std::runtime_error("cannot build the table: " + loaded.error().message);
  engine::Node& table = *root.AddChild(std::move(loaded).value());

  TableView view;
  view.root = &root;
  const Binder bind(table);
  view.TxtGameMode = bind.Bind<engine::Text>("TxtGameMode");
  view.TxtWinning = bind.Bind<engine::Text>("TxtWinning");
  view.BtnMenu = bind.Bind<engine::Button>("BtnMenu");
  view.GameBoard = bind.Bind<engine::Image>("GameBoard");
  view.pawnLayer = bind.Bind<engine::Node>("PawnLayer");
  auto* seats = bind.Bind<engine::Node>("Players");
  auto& homeModel = bind.BindTemplate<engine::Node>("Templates/HomePanel");
  auto& dotModel = bind.BindTemplate<engine::Image>("Templates/SplashDot");
  auto& pawnModel = bind.BindTemplate<engine::Button>("Templates/Pawn");
  auto& winnerModel = bind.BindTemplate<engine::Node>("Templates/WinnerPanel");
  auto& exitModel = bind.BindTemplate<engine::Image>("Templates/ExitPlayerPanel");
  auto& sparkleModel = bind.BindTemplate<engine::Image>("Templates/WinSparkle");
  auto& seatModel = bind.BindTemplate<engine::Node>("Templates/Player");
  // The pawn layer's side makes the board cell.
  view.space.unit = view.pawnLayer->SizeDelta().x / rules::kBoardSize;

  // Home areas: highlight and yard places under the pawns.
  std::array<HomePanelParts, 4> homeParts;
  std::array<std::array<Vec2, 4>, 4> yards;
  for (int area = 0; area < 4; ++area) {
    HomePanelParts& parts = homeParts[static_cast<size_t>(area)];
    Vec2 centre{};
    for (int pawn = 0; pawn < 4; ++pawn) {
      Vec2 place = FromGrid(rules::YardPlace(area, pawn));
      yards[static_cast<size_t>(area)][static_cast<size_t>(pawn)] = place;
      // Four quarters add up to the mean of the yard places: x values of -6, -6, -4 and -4 give a
      // centre of -5.
      centre = centre + place * 0.25f;
    }
    parts.root = &Copy(homeModel, *view.pawnLayer, "HomePanel" + std::to_string(area));
    parts.root->SetAnchoredPosition(view.space.ToNode(centre));
    const Binder home(*parts.root);
    parts.background = home.Bind<engine::Image>("ImgBackground");
    for (int pawn = 0; pawn < 4; ++pawn) {
      auto* place = home.Bind<engine::Image>("PawnPosition" + std::to_string(pawn));
      // The places are children of the panel, which itself stands at the centre, so only the
      // offset is set. With the centre at -5, a place at -6 gets -1 cell.
      place->SetAnchoredPosition(
          view.space.ToNode(yards[static_cast<size_t>(area)][static_cast<size_t>(pawn)] - centre));
      parts.places[static_cast<size_t>(pawn)] = place;
    }
    parts.nameFrame = home.Bind<engine::Node>("NameFrame");
    parts.name = home.Bind<engine::Text>("NameFrame/TxtName");
  }

  // Cells, lit by a few shared splash dots.
  std::vector<engine::Image*> dots;
  for (int i = 0; i < kSplashDots; ++i)
    dots.push_back(&Copy(dotModel, *view.pawnLayer, "SplashDot" + std::to_string(i)));
  // Each cell receives a raw pointer to this object, so it has to exist before the first cell is
  // made.
  view.splash = std::make_unique<SplashDots>(dots, context, view.space);
  for (const rules::CellInfo& info : rules::Cells()) {
    // PathOf and the win boxes use a cell's id as its index here, so the cells must be added in id
    // order.
    view.cells.push_back(
        std::make_unique<Cell>(info, FromGrid(rules::CellCentre(info.id)), view.splash.get()));
  }

  // Pawns, seat by seat, hidden until their seat plays.
  std::array<std::vector<std::unique_ptr<Pawn>>, 4> seatPawns;
  for (int seat = 0; seat < 4; ++seat) {
    for (int id = 0; id < 4; ++id) {
      auto& node =
          Copy(pawnModel, *view.pawnLayer, "Pawn" + std::to_string(seat) + std::to_string(id), false);
      const Binder pawnBind(node);
      auto pawn = std::make_unique<Pawn>(id, node, *pawnBind.Bind<engine::Image>("ImgPawnIcon"),
                                         *pawnBind.Bind<engine::Image>("ImgActiveRing"),
                                         pawnBind.Bind<engine::Text>("TxtPosition"), context, view.space);
      pawn->SetCountBadge(pawnBind.Bind<engine::Image>("ImgCount"), pawnBind.Bind<engine::Text>("ImgCount/TxtCount"));
      // The raw pointer is taken before ownership moves to the seat's list and later to its
      // player. Seat 2's pawn 1 ends up at index 9, that is 2 * 4 + 1.
      view.pawns.push_back(pawn.get());
      seatPawns[static_cast<size_t>(seat)].push_back(std::move(pawn));
    }
  }

  // Winner badges and exit veils over the pawns, hidden until a player finishes or leaves.
  for (int area = 0; area < 4; ++area) {
    HomePanelParts& parts = homeParts[static_cast<size_t>(area)];
    // The badge and the veil are siblings of the home panel in the pawn layer, so they can take
    // its position unchanged.
    const Vec2 centre = parts.root->AnchoredPosition();
    parts.winnerPanel = &Copy(winnerModel, *view.pawnLayer, "WinnerPanel" + std::to_string(area), false);
    parts.winnerPanel->SetAnchoredPosition(centre);
    const Binder winner(*parts.winnerPanel);
    parts.rank = winner.Bind<engine::Image>("ImgRank");
    parts.crown = winner.Bind<engine::Image>("ImgCrown");
    parts.exitPanel = &Copy(exitModel, *view.pawnLayer, "ExitPlayerPanel" + std::to_string(area), false);
    parts.exitPanel->SetAnchoredPosition(centre);
    // The panel is made only now because `parts` was missing its badge and veil until the pawns
    // were in place. The yard places go in as board units from the board's centre, not as offsets
    // from the panel.
    view.homePanels[static_cast<size_t>(area)] =
        std::make_unique<HomePanel>(area, parts, yards[static_cast<size_t>(area)], context);
  }
  for (int area = 0; area < 4; ++area) view.homePanels[static_cast<size_t>(area)]->SetPath(view.PathOf(area));

  // Each win box's burst, over everything on the board.
  for (int area = 0; area < 4; ++area) {
    auto& image = Copy(sparkleModel, *view.pawnLayer, "WinSparkle" + std::to_string(area), false);
    view.sparkles[static_cast<size_t>(area)] = std::make_unique<WinSparkle>(image, context, view.space);
    // The path index `kTotalPosition` names the area's win box. The cell gets a plain pointer,
    // while the view owns the sparkle.
    Cell& box = *view.cells[static_cast<size_t>(rules::PathCellId(area, rules::kTotalPosition))];
    box.SetParticle(view.sparkles[static_cast<size_t>(area)].get());
  }

  // Seats.
  view.places = MakePlaces(BindSeat(seatModel));
  for (int seat = 0; seat < 4; ++seat) {
    SeatParts parts = BindSeat(Copy(seatModel, *seats, "Player" + std::to_string(seat)));
    // The player takes over its four pawns, which leaves the seat's list empty; `view.pawns` still
    // points to them. The timer may be null.
    view.players[static_cast<size_t>(seat)] =
        std::make_unique<LPlayerController>(parts, std::move(seatPawns[static_cast<size_t>(seat)]), context,
                                            rng, timers[static_cast<size_t>(seat)]);
    // Each seat starts at the place with its own index, so seat 1 opens at the top left.
    view.players[static_cast<size_t>(seat)]->MoveToPlace(view.places[static_cast<size_t>(seat)], 0);
  }
  // Returning moves only the owning pointers, not the objects behind them, so the links between
  // cells, splash dots, sparkles and pawns stay valid.
  return view;
}

}  // namespace ludo::table
