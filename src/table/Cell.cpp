#include "table/Cell.h"

#include <algorithm>
#include <span>

#include "rules/Moves.h"
#include "table/Pawn.h"
#include "table/SplashDots.h"
#include "table/StackLayout.h"
#include "table/WinSparkle.h"

namespace ludo::table {
namespace {

constexpr double kRelayout = 0.1;

bool SamePawn(const Pawn* a, const Pawn& b) { return a->UserId() == b.UserId() && a->ID() == b.ID(); }

}  // namespace

Cell::Cell(const rules::CellInfo& info, engine::Vec2 position, SplashDots* splash)
    : info_(info), position_(position), splash_(splash) {}

void Cell::AddPinToTile(Pawn& pawn) {
  auto it = std::find_if(pawns_.begin(), pawns_.end(), [&](const Pawn* p) { return SamePawn(p, pawn); });
  if (it != pawns_.end()) RemovePinToTile(*it);
  pawns_.push_back(&pawn);
  pawn.SetSortIndexOnCell(static_cast<int>(pawns_.size()));
  SetPinPositions();
}

void Cell::RemovePinToTile(Pawn* pawn) {
  if (pawn) RemovePin(*pawn);
  SetPinPositions();
}

void Cell::RemovePin(Pawn& pawn) {
  const auto before = pawns_.size();
  pawns_.erase(std::remove(pawns_.begin(), pawns_.end(), &pawn), pawns_.end());
  if (pawns_.size() != before) pawn.SetStackCount(0);  // it leaves its stack
}

std::vector<Pawn*> Cell::FindInsecurePawns(const std::string& userId) const {
  std::vector<std::string> owners;
  owners.reserve(pawns_.size());
  for (const Pawn* p : pawns_) owners.push_back(p->UserId());
  // The mover already stands on the cell, so it counts among the pawns there, as the rule book expects.
  const auto captured = rules::FindInsecurePawns<std::string>(
      info_.isSafe, std::span<const std::string>(owners.data(), owners.size()), userId);
  std::vector<Pawn*> result;
  for (int index : captured) result.push_back(pawns_[static_cast<size_t>(index)]);
  return result;
}

void Cell::SetPinPositions() {
  std::stable_sort(pawns_.begin(), pawns_.end(), [](const Pawn* a, const Pawn* b) {
    if (a->UserId() != b->UserId()) return a->UserId() < b->UserId();
    return a->SortIndexOnCell() < b->SortIndexOnCell();
  });
  const bool winBox = info_.type == rules::CellType::WinBox;
  const auto places = winBox ? LayoutWinBox(position_, PawnCount())
                             : LayoutStack(position_, PawnCount(), info_.isVertical, info_.isSecondAdjusted);
  for (size_t i = 0; i < pawns_.size(); ++i) {
    Pawn& pawn = *pawns_[i];
    pawn.MoveTo(places[i].position, kRelayout, nullptr);
    pawn.SetDefaultScale(places[i].scale, kRelayout);
    pawn.SetScale(places[i].scale);
  }
  // Pawns of one player overlap on a cell: the last of each such group (drawn on top of the
  // others) carries their count. The win box lays its pawns apart, so they count themselves.
  for (size_t first = 0; first < pawns_.size();) {
    size_t end = first;
    while (end < pawns_.size() && pawns_[end]->UserId() == pawns_[first]->UserId()) ++end;
    const int count = static_cast<int>(end - first);
    for (size_t i = first; i < end; ++i) pawns_[i]->SetStackCount(!winBox && i + 1 == end && count > 1 ? count : 0);
    first = end;
  }
}

int Cell::StackCount(const std::string& userId) const {
  int count = 0;
  for (const Pawn* p : pawns_) count += p->UserId() == userId ? 1 : 0;
  return count;
}

void Cell::Blink(engine::Color color) {
  if (splash_) splash_->Blink(position_, color);
}

void Cell::PlayParticle() {
  if (particle_) particle_->Play(position_);
}

}  // namespace ludo::table
