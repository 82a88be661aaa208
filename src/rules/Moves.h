#pragma once
// Which pawns may move for a rolled value, where a move ends, and what a landing captures.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "rules/Board.h"
#include "rules/StaticVector.h"

namespace ludo::rules {

// Path index of each of a player's pawns, by pawn id (kYard in the yard, kTotalPosition when won).
using PawnPositions = std::array<int, kPawnsPerPlayer>;

// A set of a player's pawn ids, read in pawn-id order like a list. Held as four bits: the movable
// pawns are found on every simulated roll and handed on to the computer, so they cost a byte to
// pass around instead of a list to build and copy.
class PawnIds {
 public:
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = int;
    using difference_type = std::ptrdiff_t;
    using pointer = const int*;
    using reference = int;
    constexpr iterator() = default;
    constexpr explicit iterator(unsigned bits) : bits_(bits) {}
    constexpr int operator*() const { return std::countr_zero(bits_); }
    constexpr iterator& operator++() {
      bits_ &= bits_ - 1;
      return *this;
    }
    constexpr iterator operator++(int) {
      const iterator before = *this;
      ++*this;
      return before;
    }
    friend constexpr bool operator==(iterator, iterator) = default;

   private:
    unsigned bits_ = 0;
  };

  constexpr PawnIds() = default;
  constexpr PawnIds(std::initializer_list<int> ids) {
    for (int id : ids) insert(id);
  }
  // Bit i stands for pawn i; bits above the four pawns are dropped.
  static constexpr PawnIds FromBits(unsigned bits) {
    PawnIds ids;
    ids.bits_ = static_cast<std::uint8_t>(bits & kAll);
    return ids;
  }
  constexpr unsigned Bits() const { return bits_; }

  // Ids outside 0..3 are not pawns and are ignored.
  constexpr void insert(int id) {
    if (id >= 0 && id < kPawnsPerPlayer) bits_ = static_cast<std::uint8_t>(bits_ | 1u << id);
  }
  constexpr bool contains(int id) const { return id >= 0 && id < kPawnsPerPlayer && (bits_ >> id & 1) != 0; }
  constexpr std::size_t size() const { return kCount[bits_]; }
  constexpr bool empty() const { return bits_ == 0; }
  // The lowest id; the set must not be empty.
  constexpr int front() const { return kNth[bits_][0]; }
  // The id at place `i` in pawn-id order, i < size().
  constexpr int operator[](std::size_t i) const { return kNth[bits_][i & 3]; }
  constexpr iterator begin() const { return iterator(bits_); }
  constexpr iterator end() const { return iterator(0); }
  friend constexpr bool operator==(PawnIds, PawnIds) = default;

 private:
  static constexpr unsigned kAll = (1u << kPawnsPerPlayer) - 1;
  // Sizes and places by table: a random mover asks for both on every move, and a population count
  // is a library call on processors that the build does not assume to have the instruction.
  static constexpr std::array<std::uint8_t, kAll + 1> kCount = [] {
    std::array<std::uint8_t, kAll + 1> count{};
    for (unsigned bits = 0; bits <= kAll; ++bits)
      count[bits] = static_cast<std::uint8_t>(std::popcount(bits));
    return count;
  }();
  static constexpr std::array<std::array<std::int8_t, kPawnsPerPlayer>, kAll + 1> kNth = [] {
    std::array<std::array<std::int8_t, kPawnsPerPlayer>, kAll + 1> nth{};
    for (unsigned bits = 0; bits <= kAll; ++bits) {
      std::size_t place = 0;
      for (int id = 0; id < kPawnsPerPlayer; ++id)
        if ((bits >> id & 1) != 0) nth[bits][place++] = static_cast<std::int8_t>(id);
    }
    return nth;
  }();
  std::uint8_t bits_ = 0;
};

constexpr bool IsWin(int position) { return position == kTotalPosition; }


struct MovablePawns {
  PawnIds candidates;  // pawn-id order
  // Forced: a single candidate, or several candidates on the path that all stand on one cell.
  // A forced move plays the first candidate without asking.
  bool forced = false;
  bool empty() const { return candidates.empty(); }
};

namespace detail {
// Questions asked of all four pawns at once, answered as four bits (bit i for pawn i). They run on
// every roll; with SSE2 (every x86-64) each is one comparison of the four positions together.
#if defined(__SSE2__)
inline __m128i PawnVector(const PawnPositions& pawns) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(pawns.data()));
}
inline unsigned Lanes(__m128i mask) { return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(mask))); }
// Pawns whose position, taken as unsigned (the yard is then past everything), is below `bound`
// (at most kPathLength). Unsigned order is signed order with the sign bit turned over.
inline unsigned PawnsBelow(const PawnPositions& pawns, int bound) {
  const __m128i flip = _mm_set1_epi32(static_cast<int>(0x80000000u));
  const __m128i positions = _mm_xor_si128(PawnVector(pawns), flip);
  return Lanes(_mm_cmpgt_epi32(_mm_xor_si128(_mm_set1_epi32(bound), flip), positions));
}
// Pawns in the yard: the negative positions, whose sign bits the movemask reads directly.
inline unsigned PawnsInYard(const PawnPositions& pawns) { return Lanes(PawnVector(pawns)); }
inline unsigned PawnsAt(const PawnPositions& pawns, int position) {
  return Lanes(_mm_cmpeq_epi32(PawnVector(pawns), _mm_set1_epi32(position)));
}
#else
inline unsigned PawnsBelow(const PawnPositions& pawns, int bound) {
  unsigned bits = 0;
  for (int id = 0; id < kPawnsPerPlayer; ++id)
    bits |= static_cast<unsigned>(static_cast<unsigned>(pawns[static_cast<std::size_t>(id)]) < static_cast<unsigned>(bound)) << id;
  return bits;
}
inline unsigned PawnsInYard(const PawnPositions& pawns) {
  unsigned bits = 0;
  for (int id = 0; id < kPawnsPerPlayer; ++id) bits |= static_cast<unsigned>(pawns[static_cast<std::size_t>(id)] < 0) << id;
  return bits;
}
inline unsigned PawnsAt(const PawnPositions& pawns, int position) {
  unsigned bits = 0;
  for (int id = 0; id < kPawnsPerPlayer; ++id) bits |= static_cast<unsigned>(pawns[static_cast<std::size_t>(id)] == position) << id;
  return bits;
}
#endif
}  // namespace detail

// Pawns that have left the yard and not yet reached the win box.
inline int CountOpenPawns(const PawnPositions& pawns) {
  int open = 0;
  for (int p : pawns)
    if (p >= 0 && !IsWin(p)) ++open;
  return open;
}

inline int CountWonPawns(const PawnPositions& pawns) {
  int won = 0;
  for (int p : pawns)
    if (IsWin(p)) ++won;
  return won;
}

inline bool AllPawnsWon(const PawnPositions& pawns) { return CountWonPawns(pawns) == kPawnsPerPlayer; }

// "Has a pawn out": at least one pawn on the path that has not won. Decides the boosted dice.
inline bool HasPawnOut(const PawnPositions& pawns) {
  // Unsigned, the yard (-1) is past the win box too.
  return detail::PawnsBelow(pawns, kTotalPosition) != 0;
}

// The candidates for value `dice` (1..6): pawns on the path that have not won and have at least
// `dice` cells left; with a six also the pawns in the yard. Inline: it runs on every roll.
inline MovablePawns FindMovablePawns(const PawnPositions& pawns, int dice) {
  MovablePawns result;
  if (dice < 1 || dice > 6) return result;
  // On the path the move must end at or before the win box (a pawn already there has no cell
  // left); unsigned, a pawn in the yard is beyond any room. In the yard only a six opens.
  const unsigned onPath = detail::PawnsBelow(pawns, kTotalPosition - dice + 1);
  const unsigned movable = onPath | (detail::PawnsInYard(pawns) & (0u - static_cast<unsigned>(dice == 6)));
  result.candidates = PawnIds::FromBits(movable);
  // Forced: one candidate, or several, none in the yard, that all stand on one cell. Worked out
  // without branches, as the candidates change from roll to roll.
  const bool single = (movable & (movable - 1)) == 0;
  // (Pawn 0 stands in for the first candidate when there is none.)
  const int first = pawns[static_cast<std::size_t>(std::countr_zero(movable | 1u << kPawnsPerPlayer) & 3)];
  const bool sameCell = (movable == onPath) & ((movable & ~detail::PawnsAt(pawns, first)) == 0);
  result.forced = (movable != 0) & (single | sameCell);
  return result;
}

// Where a pawn at `position` ends with `dice`: a pawn in the yard opens onto index 0 with a six
// only; a pawn on the path moves exactly `dice` cells and may end on the win box but not beyond.
// Nothing when the move is not allowed.
inline std::optional<int> MoveTarget(int position, int dice) {
  // One test that is always passed in play, rather than one per case.
  const bool fromYard = position == kYard;
  const bool onPath = static_cast<unsigned>(position) <= static_cast<unsigned>(kTotalPosition - dice);
  const bool allowed = (static_cast<unsigned>(dice - 1) < 6) & ((fromYard & (dice == 6)) | onPath);
  if (!allowed) return std::nullopt;
  return fromYard ? 0 : position + dice;
}

// Indices (into `owners`, in list order) of the pawns on a cell that a pawn of `mover` captures by
// landing there: nothing on a safe cell or a cell with fewer than two pawns (the mover included);
// otherwise every other player's pawn that stands alone for its player. Two or more pawns of one
// player form a block that is never captured. `owners` lists the owner of every pawn on the cell,
// the mover's pawn included.
template <typename Owner>
StaticVector<int, 16> FindInsecurePawns(bool cellIsSafe, std::span<const Owner> owners, const Owner& mover) {
  StaticVector<int, 16> captured;
  if (cellIsSafe || owners.size() < 2) return captured;
  for (std::size_t i = 0; i < owners.size() && i < 16; ++i) {
    if (owners[i] == mover) continue;
    int sameOwner = 0;
    for (const Owner& other : owners)
      if (other == owners[i]) ++sameOwner;
    if (sameOwner == 1) captured.push_back(static_cast<int>(i));
  }
  return captured;
}

}  // namespace ludo::rules
