/*
 * Drives one corner home area through the nodes handed over in `HomePanelParts`, and answers
 * questions about its path and yard places. Every part is optional: a null node is skipped while
 * the remaining state still changes. The turn highlight and the name's rotation run as tweens on
 * the shared context, and their handles are kept so that a new request replaces the running one.
 * Rank badge and exit overlay stay as set until a reset hides them.
 */
#include "table/HomePanel.h"

#include <array>

#include "base/Log.h"
#include "rules/Board.h"
#include "table/Cell.h"

namespace ludo::table {
namespace {

constexpr double kNameTurn = 0.2;
constexpr float kBlinkStart = 0.5f;
constexpr double kBlinkFade = 0.7;

void Show(engine::Node* node, bool shown) {
  if (node) node->SetActive(shown);
}

}  // namespace

// The value is used as an index, so `records::PinColor` and `rules::PinColor` must list their
// colours in the same order. A value of 4 or more gives opaque black.
engine::Color DisplayColorOf(records::PinColor color) {
  // Parsed once: a walk asks at every step.
  static const std::array<engine::Color, 4> kColors = [] {
    std::array<engine::Color, 4> colors;
    for (size_t i = 0; i < colors.size(); ++i)
      colors[i] = engine::Color::FromHex(rules::DisplayColor(static_cast<rules::PinColor>(i)));
    return colors;
  }();
  const auto index = static_cast<size_t>(color);
  return index < kColors.size() ? kColors[index] : engine::Color{0, 0, 0, 1};
}

std::string PawnPicture(records::PinColor color) {
  return std::string("GamePlay/pawn_") + rules::ColorName(static_cast<rules::PinColor>(color));
}

HomePanel::HomePanel(int id, HomePanelParts parts, std::array<engine::Vec2, 4> yardPlaces, TableContext& context)
    : id_(id), parts_(parts), yardPlaces_(yardPlaces), context_(context) {
  if (parts_.background) {
    parts_.background->SetOpacity(0);
  }
}

const std::vector<Cell*>& HomePanel::GetPath() const {
  if (path_.empty()) log::Warn("Path is empty need to assign!");
  return path_;
}

// Valid indices are 0 to 3; -1 or 4 logs a warning and returns nothing, so callers must check the
// result.
std::optional<engine::Vec2> HomePanel::GetPawnPosition(int index) const {
  if (index < 0 || index >= static_cast<int>(yardPlaces_.size())) {
    log::Warn("Pawn Position is empty need to assign!");
    return std::nullopt;
  }
  return yardPlaces_[static_cast<size_t>(index)];
}

// Empties each cell's pawn list but keeps the path itself; the pawns are neither moved nor
// notified.
void HomePanel::ResetPath() {
  for (Cell* cell : path_) cell->Reset();
}

void HomePanel::SetName(const std::optional<std::string>& text) {
  const bool empty = !text || text->empty();
  if (parts_.name) parts_.name->SetText(empty ? std::string() : *text);
  Show(parts_.nameFrame, !empty);
}

void HomePanel::SetNameRotation(float degrees) {
  if (!parts_.name) return;
  // Two live turns would both drive the same rotation.
  if (nameTurn_) nameTurn_->Kill();
  nameTurn_ = context_.tweens.Rotate(*parts_.name, degrees, kNameTurn).SetEase(engine::Ease::Linear).Ptr();
}

void HomePanel::SetColor(records::PinColor color) {
  color_ = color;
  for (engine::Image* place : parts_.places) {
    if (place) place->SetTint(DisplayColorOf(color));
  }
  if (parts_.background) parts_.background->SetTint(engine::Color{1, 1, 1, 1});
}

void HomePanel::SetBlink(bool enable) {
  // The pulse loops without end, so it must be killed before the opacity is set, or it would go on
  // overwriting it.
  if (blink_) blink_->Kill();
  blink_.reset();
  if (!parts_.background) return;
  if (!enable) {
    parts_.background->SetOpacity(0);
    return;
  }
  parts_.background->SetOpacity(kBlinkStart);
  blink_ = context_.tweens.Fade(*parts_.background, 0.0f, kBlinkFade)
               .SetEase(engine::Ease::Linear)
               .SetLoops(-1, engine::LoopType::Restart)
               .Ptr();
}

void HomePanel::SetRank(int rank) {
  // Rank 0 means unranked and leaves a badge already shown in place; `ResetWinPanel` is what
  // removes it.
  if (rank == 0) return;
  Show(parts_.winnerPanel, true);
  if (parts_.rank) {
    parts_.rank->SetSprite("GamePlay/Rank/" + std::to_string(rank));
    parts_.rank->SetActive(true);
  }
  Show(parts_.crown, rank == 1);
}

void HomePanel::ResetWinPanel() {
  Show(parts_.winnerPanel, false);
  Show(parts_.rank, false);
  Show(parts_.crown, false);
}

// Name, colour, path and blink carry over.
void HomePanel::Reset() {
  ResetWinPanel();
  Show(parts_.exitPanel, false);
}

void HomePanel::SetAsExitPlayer() {
  Show(parts_.exitPanel, true);
  SetName(std::nullopt);
  SetBlink(false);
}

}  // namespace ludo::table
