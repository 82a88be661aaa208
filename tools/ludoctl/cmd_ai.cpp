// `ludoctl ai`: explains one decision of the computer opponent: which pawns could move, whether the
// move was forced, which pawn it picks and the heuristic that decided.
#include <charconv>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "Command.h"
#include "base/Strings.h"
#include "rules/Computer.h"

namespace {

using ludo::rules::kTotalPosition;
using ludo::rules::kYard;

// Exit code for every rejected argument. A valid position in which nothing can move still exits
// with 0.
constexpr int kBadInput = 2;

// The whole trimmed text must be one number: " 5 " gives 5, while "5x", "+5", an empty text and a
// value too large for int give nullopt.
std::optional<int> ParseInt(const std::string& text) {
  const std::string trimmed = ludo::strings::Trim(text);
  int value = 0;
  const auto* end = trimmed.data() + trimmed.size();
  const auto [ptr, ec] = std::from_chars(trimmed.data(), end, value);
  if (trimmed.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// A comma-separated list of integers in [low, high]; an error text when it is not one.
std::optional<std::string> ParseList(const std::string& text, int low, int high, std::vector<int>& out) {
  // The error texts are sentence ends that the caller puts after the option name, as in "--pawns
  // has 57, outside -1..56".
  if (ludo::strings::Trim(text).empty()) return std::string("is empty");
  for (const std::string& part : ludo::strings::Split(text, ',')) {
    const auto value = ParseInt(part);
    if (!value) return "has \"" + ludo::strings::Trim(part) + "\", which is not a whole number";
    if (*value < low || *value > high)
      return "has " + std::to_string(*value) + ", outside " + std::to_string(low) + ".." + std::to_string(high);
    // Values before a bad part have already been added, so `out` is only usable when no error is
    // returned.
    out.push_back(*value);
  }
  return std::nullopt;
}

// The values stay text until Run, which can then tell a missing option from a malformed one and
// word both errors itself.
struct Options {
  std::string dice, pawns, opponents;
  bool json = false;
};

int Fail(const std::string& message) {
  std::cerr << "ludoctl ai: " << message << '\n';
  return kBadInput;
}

// Stops at the first bad argument and prints nothing to standard output until all input has been
// accepted.
int Run(const Options& o, const std::vector<std::string>& extras) {
  if (!extras.empty()) return Fail("unexpected argument \"" + extras.front() + "\"");
  if (o.dice.empty()) return Fail("--dice is required (the value rolled, 1 to 6)");
  const auto dice = ParseInt(o.dice);
  if (!dice || *dice < 1 || *dice > 6) return Fail("--dice must be a value from 1 to 6, not \"" + o.dice + "\"");
  if (o.pawns.empty()) return Fail("--pawns is required (four path indices, -1 in the yard, 56 in the win box)");

  std::vector<int> pawnList;
  if (auto error = ParseList(o.pawns, kYard, kTotalPosition, pawnList)) return Fail("--pawns " + *error);
  // Has to come before the copy into the fixed array below, which reads one list entry for each
  // pawn.
  if (pawnList.size() != ludo::rules::kPawnsPerPlayer)
    return Fail("--pawns needs exactly 4 positions, got " + std::to_string(pawnList.size()));

  // Opponents can stand on the computer's ring cells (0..50) or off its path (-1), never in its
  // home column or win box.
  std::vector<int> opponents;
  // Leaving the option out means no opponents, but a value of blanks alone is an error from
  // ParseList.
  if (!o.opponents.empty()) {
    if (auto error = ParseList(o.opponents, -1, ludo::rules::kLastRingIndex, opponents))
      return Fail("--opponents " + *error);
    // Pawns given as -1 count towards the 12 as well.
    if (opponents.size() > 12) return Fail("--opponents lists more than the 12 pawns three opponents have");
  }

  ludo::rules::PawnPositions pawns{};
  for (std::size_t i = 0; i < pawns.size(); ++i) pawns[i] = pawnList[i];
  const auto decision = ludo::rules::DecideComputerMove(pawns, opponents, *dice);

  if (o.json) {
    nlohmann::ordered_json out;
    out["candidates"] = nlohmann::json::array();
    for (int id : decision.candidates) out["candidates"].push_back(id);
    out["forced"] = decision.forced;
    // With no movable pawn the key stays present and holds null, so a reader of the JSON always
    // finds the same four keys.
    out["choice"] = decision.choice ? nlohmann::ordered_json(*decision.choice) : nlohmann::ordered_json(nullptr);
    out["rule"] = ludo::rules::RuleName(decision.rule);
    std::cout << out.dump() << '\n';
    return 0;
  }
  std::cout << "value rolled: " << *dice << '\n' << "candidates:  ";
  if (decision.candidates.empty()) std::cout << " none";
  // Pawn ids count from 0 in the order of --pawns: with -1,5,20,56, pawn 1 is the one at 5.
  for (int id : decision.candidates) std::cout << " pawn " << id << " (at " << pawns[static_cast<std::size_t>(id)] << ")";
  std::cout << '\n' << "forced:       " << (decision.forced ? "yes" : "no") << '\n' << "choice:       ";
  if (decision.choice)
    std::cout << "pawn " << *decision.choice << '\n';
  else
    std::cout << "none (nothing can move)\n";
  std::cout << "rule:         " << ludo::rules::RuleName(decision.rule) << '\n';
  return 0;
}

ludoctl::Registration ai{"ai", "Explain one move of the computer opponent", [](CLI::App& sub) {
  // Shared because the parser writes into these fields after this function has returned, and the
  // action returned below reads them later still.
  auto options = std::make_shared<Options>();
  sub.add_option("--dice", options->dice, "Value rolled, 1 to 6");
  sub.add_option("--pawns", options->pawns, "The computer's four pawns by path index (-1 yard, 56 win box), e.g. -1,5,20,56");
  sub.add_option("--opponents", options->opponents, "Opponent pawns on the board by their index on the computer's path (-1 off it)");
  sub.add_flag("--json", options->json, "Print one JSON object");
  // Lets stray arguments through the parser so that Run rejects them with its own message and exit
  // code.
  sub.allow_extras();
  return [options, &sub] { return Run(*options, sub.remaining()); };
}};

}  // namespace
