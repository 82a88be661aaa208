// Damaged and hostile texts: a seeded corpus of mutations of real wire texts. Reading must never
// crash or hang, and whatever it accepts must survive writing and reading again unchanged.
#include <gtest/gtest.h>

#include <random>

#include "records/Records.h"

namespace ludo::records {
namespace {

// Works on its own copy and makes one to three random edits: overwrite, insert, erase up to four
// bytes, or cut off the tail. A cut at position 0 leaves an empty text, which ends the loop early
// and is a valid result.
std::string Mutate(std::string text, std::mt19937& random) {
  // Characters that matter to a JSON parser, plus a control byte and two bytes that break UTF-8.
  // The terminating zero is excluded below by the "- 1".
  static constexpr char kInteresting[] = "{}[]\":,\\-0123456789.eE tfnul\x01\xC3\xFF";
  std::uniform_int_distribution<int> kind(0, 3);
  const int edits = 1 + static_cast<int>(random() % 3);
  for (int i = 0; i < edits && !text.empty(); ++i) {
    // The loop condition keeps the text non-empty here; otherwise this would be a modulo by zero.
    const std::size_t at = random() % text.size();
    const char c = kInteresting[random() % (sizeof kInteresting - 1)];
    switch (kind(random)) {
      case 0: text[at] = c; break;
      case 1: text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c); break;
      case 2: text.erase(at, 1 + random() % 4); break;
      default: text.resize(at); break;
    }
  }
  return text;
}

// The fixed seed makes a failure repeatable with the same standard library; the distribution may
// differ in another one.
template <class T>
void ExpectStableUnderMutation(const T& sample, int rounds, unsigned seed) {
  std::mt19937 random(seed);
  const std::string wire = WriteMessage(sample);
  int accepted = 0;
  for (int i = 0; i < rounds; ++i) {
    const std::string damaged = Mutate(wire, random);
    auto read = ReadMessage<T>(damaged);
    if (!read) {
      EXPECT_FALSE(read.error().message.empty());
      continue;
    }
    ++accepted;
    // The damaged text may be lenient input, so it is not compared with the output. From the first
    // rewrite on, the text must stop changing.
    const std::string rewritten = WriteMessage(*read);
    auto again = ReadMessage<T>(rewritten);
    ASSERT_TRUE(again.ok()) << damaged << "\n" << again.error().message;
    EXPECT_EQ(WriteMessage(*again), rewritten) << damaged;
    EXPECT_FALSE(MaskSecrets(damaged).empty());
  }
  // If all mutations were refused, the stability checks above would never have run and the test
  // would prove nothing.
  EXPECT_GT(accepted, 0) << "the corpus should also contain texts that still read";
}

TEST(RecordReaderRobustness, MutatedWireTextsNeverBreakTheReader) {
  TableInfoModel table;
  table.LobbyName = "Classic \"2P\"";
  table.gameType = GameType::PRIVATE;
  table.WinAmount = 180.5;
  ExpectStableUnderMutation(table, 3000, 1);

  BaseDataModel envelope;
  envelope.Type = RequestType::EVENT;
  envelope.Data = Json::parse(R"({"list":[{"Index":1,"Position":-1}],"deep":[[[["x"]]]],"n":1e300})");
  ExpectStableUnderMutation(envelope, 3000, 2);

  std::vector<LPlayerData> seats(2);
  seats[0].Name = "राहुल";
  seats[1].HudData = R"({"WinR":"50"})";
  ExpectStableUnderMutation(seats, 3000, 3);

  RoomOptions options;
  options.CustomRoomProperties = StringMap{{"TableInfo", WriteProperty(table)}};
  ExpectStableUnderMutation(options, 3000, 4);
}

}  // namespace
}  // namespace ludo::records
