#include "BareLoop.h"

#include <bit>

namespace bare {
namespace {

constexpr int kYard = -1;
constexpr int kLastRing = 50;  // last ring index of a path; 51..55 home column, 56 win box
constexpr int kWin = 56;
constexpr int kRing = 52;
constexpr int kTurnLimit = 100000;  // as the simulator's cut-off

struct List {
  const int* values;
  std::uint32_t size;
};
constexpr int kA[] = {6, 6, 4, 6, 5, 6, 6, 1, 6, 2, 3, 6};
constexpr int kB[] = {6, 4, 6, 5, 6, 1, 6, 2, 3, 6};
constexpr int kC[] = {1, 6, 2, 4, 6, 5, 3, 6};
constexpr int kD[] = {2, 6, 5, 1, 4, 6, 3};
constexpr int kE[] = {1, 2, 1, 3, 2, 4, 3, 5, 4, 6, 5};
constexpr List kLists[5] = {{kA, 12}, {kB, 10}, {kC, 8}, {kD, 7}, {kE, 11}};

// Ring cell of seat s at ring index i is (13 s + i) mod 52; the start and star cells of every
// seat are safe, which is every cell at 0 or 8 past a start.
constexpr int RingCell(int seat, int index) { return (seat * 13 + index) % kRing; }
constexpr bool IsSafeCell(int cell) { return cell % 13 == 0 || cell % 13 == 8; }

// Population counts by table: without an instruction set beyond the base one, std::popcount is a
// library call.
constexpr std::array<std::uint8_t, 16> kCount = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};

// kNthPawn[mask][k]: the pawn id of the k-th set bit of mask.
constexpr auto kNthPawn = [] {
  std::array<std::array<std::int8_t, 4>, 16> nth{};
  for (unsigned mask = 0; mask < 16; ++mask) {
    int k = 0;
    for (int id = 0; id < 4; ++id)
      if ((mask >> id & 1) != 0) nth[mask][static_cast<std::size_t>(k++)] = static_cast<std::int8_t>(id);
  }
  return nth;
}();

}  // namespace

BareGame PlayRandomGame(ludo::rules::Rng& rng) {
  int pos[4][4];
  for (auto& seat : pos)
    for (int& p : seat) p = kYard;
  std::uint16_t occupied[kRing] = {};  // four bits a seat: its pawns on the ring cell
  int out[4] = {};                     // pawns on the path that have not won
  int won[4] = {};
  int draws[4] = {}, sixes[4] = {}, withoutSix[4] = {};
  unsigned finished = 0;
  int active = 4, nextRank = 0;
  BareGame game;
  game.rank = {4, 4, 4, 4};

  int seat = 0, sixRun = 0;
  bool started = false, again = false;
  while (game.turns < kTurnLimit && active > 1) {
    if (!started) {
      started = true;
    } else if (!again || (finished >> seat & 1) != 0 || sixRun >= 3) {
      sixRun = 0;
      do seat = (seat + 1) & 3;
      while ((finished >> seat & 1) != 0);
    }
    again = false;

    const bool hasOut = out[seat] > 0;
    const int drawn = ++draws[seat];
    const int rate = sixes[seat] * 100;
    const int byRate = 1 + (rate >= drawn) + (rate >= 6 * drawn) + (rate >= 16 * drawn);
    const List list = kLists[hasOut ? byRate : withoutSix[seat] > 2 ? 0 : 1];
    const int value = list.values[rng.Below(list.size)];
    ++game.turns;
    if (value == 6) {
      ++sixes[seat];
      withoutSix[seat] = 0;
      if (++sixRun >= 3) continue;  // the third six in a row: void, the turn passes
    } else {
      withoutSix[seat] += !hasOut;
      sixRun = 0;
    }

    int* pawns = pos[seat];
    // As unsigned, the yard (-1) is beyond any room left.
    const auto room = static_cast<unsigned>(kWin - value);
    unsigned movable = 0, onPath = 0;
    for (int id = 0; id < 4; ++id) {
      const int p = pawns[id];
      const bool fits = static_cast<unsigned>(p) <= room;
      movable |= static_cast<unsigned>(fits | ((p < 0) & (value == 6))) << id;
      onPath |= static_cast<unsigned>(fits) << id;
    }
    if (movable == 0) continue;

    int id = std::countr_zero(movable);
    const int count = kCount[movable];
    if (count > 1) {
      bool sameCell = movable == onPath;
      for (unsigned m = movable; sameCell && m != 0; m &= m - 1)
        sameCell = pawns[std::countr_zero(m)] == pawns[id];
      if (!sameCell) {
        id = kNthPawn[movable][rng.Below(static_cast<std::uint32_t>(count))];
      }
    }

    const int from = pawns[id];
    const int to = from < 0 ? 0 : from + value;
    pawns[id] = to;
    again = value == 6;
    const unsigned mine = 1u << (4 * seat);
    if (from < 0) {
      ++out[seat];
    } else if (from <= kLastRing) {
      occupied[RingCell(seat, from)] = static_cast<std::uint16_t>(occupied[RingCell(seat, from)] - mine);
    }
    if (to <= kLastRing) {
      const int cell = RingCell(seat, to);
      occupied[cell] = static_cast<std::uint16_t>(occupied[cell] + mine);
      unsigned others = occupied[cell] & ~(0xFu * mine);
      if (others != 0 && !IsSafeCell(cell)) {
        // A pawn alone for its seat is captured; two or more of one seat form a block.
        for (int s = 0; s < 4; ++s) {
          if ((others >> (4 * s) & 0xF) != 1) continue;
          const int index = (cell - 13 * s + kRing) % kRing;
          for (int& p : pos[s]) {
            if (p == index) {
              p = kYard;
              break;
            }
          }
          --out[s];
          occupied[cell] = static_cast<std::uint16_t>(occupied[cell] - (1u << (4 * s)));
          again = true;
        }
      }
    } else if (to == kWin) {
      --out[seat];
      again = true;
      if (++won[seat] == 4) {
        finished |= 1u << seat;
        game.rank[static_cast<std::size_t>(seat)] = ++nextRank;
        --active;
      }
    }
  }
  return game;
}

}  // namespace bare
