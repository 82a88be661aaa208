/*
 * Pins the text rules of the SignalR wire helpers (request paths, protocol versions, form fields
 * and message cursors) with plain strings and no server running.
 */
#include <gtest/gtest.h>

#include "server/signalr/HubEndpoint.h"
#include "server/signalr/Wire.h"

namespace ludo::server::wire {
namespace {

// The base must match a whole segment, in either case, and exactly one segment may follow it:
// /signalrx/start and /signalr/a/start both give an empty kind.
TEST(Wire, RequestKindsComeFromTheLastSegmentAfterSlashesCollapse) {
  struct Case {
    std::string raw_path;
    std::string kind;
  } cases[] = {
      {"//signalr/negotiate", "negotiate"}, {"/signalr//connect", "connect"}, {"/SignalR/Reconnect", "reconnect"},
      {"/signalr/poll/", "poll"},           {"/signalr", ""},                 {"/signalrx/start", ""},
      {"/api/signalr/start", ""},           {"/signalr/a/start", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(RequestKind(CollapseSlashes(c.raw_path), "/signalr"), c.kind) << c.raw_path;
}

// Text that does not parse as a whole falls to the floor, so 2 without a minor part and 1.5x with
// a tail both answer 1.2.
TEST(Wire, ProtocolVersionIsClampedBetweenOnePointTwoAndTwo) {
  struct Case {
    std::string sent;
    std::string answered;
  } cases[] = {
      {"2.1", "2.0"}, {"2.0", "2.0"}, {"1.5", "1.5"}, {"1.4", "1.4"}, {"1.0", "1.2"},
      {"", "1.2"},    {"abc", "1.2"}, {"2", "1.2"},   {"3.0", "2.0"}, {"1.5x", "1.2"},
  };
  for (const auto& c : cases) EXPECT_EQ(NegotiatedProtocol(c.sent), c.answered) << c.sent;
}

TEST(Wire, FormsAndPercentDecoding) {
  auto form = ParseForm("messageId=d-1&groupsToken=a%2Fb%2B%3D&empty=&flag&data=a+b%20c&bad=%G1", true);
  EXPECT_EQ(form["messageId"], "d-1");
  EXPECT_EQ(form["groupsToken"], "a/b+=");
  EXPECT_EQ(form["empty"], "");
  EXPECT_TRUE(form.count("flag"));
  // With the flag set a literal plus becomes a space, while the encoded %2B above stays a plus.
  EXPECT_EQ(form["data"], "a b c");
  EXPECT_FALSE(form.count("bad"));

  std::string out;
  EXPECT_FALSE(PercentDecode("%4", false, out));
  EXPECT_FALSE(PercentDecode("abc%", false, out));
  EXPECT_TRUE(PercentDecode("a+b", false, out));
  EXPECT_EQ(out, "a+b");
}

TEST(Wire, CursorsRoundTripAndStrangersAreRefused) {
  for (std::uint64_t seq : {0ull, 1ull, 255ull, 1ull << 40}) EXPECT_EQ(ParseCursor(CursorText(seq)), seq);
  // A valid start is not enough: d-1|C,2 must not pass as 1.
  for (const char* text : {"", "d-", "x-1", "d-zz", "d-1|C,2", "d-8F1AB453-B,0|C,1"}) EXPECT_FALSE(ParseCursor(text)) << text;
}

}  // namespace
}  // namespace ludo::server::wire
