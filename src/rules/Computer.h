#pragma once
// The computer opponent: one fixed sequence of heuristics over the movable pawns. Positions are
// path indices on the computer player's own path; opponent positions are the indices on that
// path of the cells where opponents' pawns stand (-1 for a pawn on a cell that is not on the path,
// such as another colour's home column).
#include <optional>
#include <span>

#include "rules/Moves.h"

namespace ludo::rules {

// The heuristic that decided, in the order they are tried after a forced move.
enum class Rule { Forced, Kill, Open, WinBox, Danger, Safe, Follow, Highest, None };
inline constexpr int kRuleCount = 9;

// "forced", "kill", "open", "winbox", "danger", "safe", "follow", "highest", "none".
const char* RuleName(Rule rule);

struct Decision {
  PawnIds candidates;         // movable pawns, pawn-id order
  bool forced = false;
  std::optional<int> choice;  // pawn id; nothing when there is no candidate
  Rule rule = Rule::None;
};

// `PlayAIMove` without the playing: the pawn the computer moves for `dice`, and why.
// `opponents` lists every opponent pawn that stands on the board (empty: none on the board).
Decision DecideComputerMove(const PawnPositions& pawns, std::span<const int> opponents, int dice);

// The single heuristics, each over `candidates` in pawn-id order; nothing when it does not apply.
std::optional<int> GetAIPawnToKillOpponent(const PawnPositions& pawns, const PawnIds& candidates,
                                           std::span<const int> opponents, int dice);
std::optional<int> GetAIPawnToOpen(const PawnPositions& pawns, const PawnIds& candidates);
std::optional<int> GetAIPawnToSetWinBox(const PawnPositions& pawns, const PawnIds& candidates, int dice);
std::optional<int> GetAIInsucurePawn(const PawnPositions& pawns, const PawnIds& candidates,
                                     std::span<const int> opponents);
std::optional<int> GetAIPawnToMoveSafeCell(const PawnPositions& pawns, const PawnIds& candidates, int dice);
std::optional<int> GetAIPawnToFollowOpponent(const PawnPositions& pawns, const PawnIds& candidates,
                                             std::span<const int> opponents);
std::optional<int> GetAIHighestIndexPawn(const PawnPositions& pawns, const PawnIds& candidates);

}  // namespace ludo::rules
