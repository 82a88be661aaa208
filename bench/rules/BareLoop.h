#pragma once
// A reference for the rule book's speed: four random movers playing the phone's rules (weighted
// dice, extra turns, the void third six, captures and blocks, the win box) in one plain loop over a
// few arrays, written for speed and nothing else. It draws from the generator exactly as the rule
// book's simulator does, so a seed gives the same game in both; the benchmark checks that before it
// times anything.
#include <array>
#include <cstdint>

#include "rules/Random.h"

namespace bare {

struct BareGame {
  int turns = 0;
  std::array<int, 4> rank{};  // by seat; the player left over gets 4
};

BareGame PlayRandomGame(ludo::rules::Rng& rng);

}  // namespace bare
