// The decoders of what a server sends, run over frames mutated from real ones: every result is
// a frame or an error value, and the connection survives all of them.
#include <gtest/gtest.h>

#include <random>

#include "ConnectionFixture.h"
#include "network/hub/Frames.h"

namespace ludo::network {
namespace {

// Applies one to four random edits: overwrite a byte, erase up to 8, copy a slice, cut the tail,
// or insert a run of one JSON punctuation character. The loop ends early on empty text, where the
// modulo by its size would divide by zero.
std::string Mutate(std::string text, std::mt19937& random) {
  const int edits = 1 + static_cast<int>(random() % 4);
  for (int i = 0; i < edits && !text.empty(); ++i) {
    const std::size_t at = random() % text.size();
    switch (random() % 5) {
      case 0: text[at] = static_cast<char>(random() % 256); break;
      case 1: text.erase(at, 1 + random() % 8); break;
      case 2: text.insert(at, text.substr(random() % text.size(), 1 + random() % 12)); break;
      case 3: text.resize(at); break;
      default: text.insert(at, std::string(1 + random() % 40, "[{\"]}:,"[random() % 7])); break;
    }
  }
  return text;
}

const std::vector<std::string>& Seeds() {
  static const std::vector<std::string> seeds = {
      R"({"C":"d-1","S":1,"M":[]})",
      R"({"C":"d-2","G":"grp","M":[{"H":"Event","M":"EventResponse","A":["abc="]}]})",
      R"({"I":"3","R":{"x":[1,2,{"y":null}]}})",
      R"({"I":"4","E":"failure","H":true,"D":{"k":1}})",
      R"({"I":"P|1","P":{"I":"1","D":50}})",
      R"({"C":"d-5","T":1,"L":250,"M":[]})",
      "{}",
      " ",
  };
  return seeds;
}

TEST(MutatedFrames, ParsersReturnAFrameOrAnError) {
  // The fixed seed lets a failing sequence be run again.
  std::mt19937 random(20261223);
  int parsed = 0;
  for (int round = 0; round < 20000; ++round) {
    const std::string& seed = Seeds()[round % Seeds().size()];
    const std::string text = Mutate(seed, random);
    // Both parsers get the same text. The negotiation result is ignored, as returning at all is
    // what is tested.
    if (hub::ParseServerFrame(text)) ++parsed;
    (void)hub::ParseNegotiation(text);
  }
  EXPECT_GT(parsed, 0);  // the mutations keep some frames valid, so both outcomes are exercised
}

class MutatedFramesConnection : public testing::ConnectionFixture {};

TEST_F(MutatedFramesConnection, ConnectionSurvivesMutatedRoomMessages) {
  BringUp();
  int delivered = 0;
  manager.AttachRpc([&](const records::BaseDataModel&) { ++delivered; });
  std::mt19937 random(7);
  const std::string good = R"({"Type":"RPC","Method":"getprofile","Status":true,"Data":{"UserId":"u"}})";
  for (int round = 0; round < 2000; ++round) {
    // The damaged text is sealed properly, so it decrypts and reaches the parser behind. Odd
    // rounds damage the sealed text as well, and the frame below is damaged from outside.
    const std::string sealed = envelope::ToEncrypt(Mutate(good, random), key).value();
    const std::string argument = round % 2 ? Mutate(sealed, random) : sealed;
    // Mutated bytes may be invalid UTF-8, on which dump would throw by default; `replace`
    // substitutes them.
    ServerCallsRaw("EventResponse", nlohmann::json(argument).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    current->Receive(Mutate(R"({"C":"d-3","M":[{"H":"Event","M":"EventResponse","A":[")" + sealed + "\"]}]}", random));
  }
  // An intact message at the end shows that the connection still delivers.
  ServerCalls("EventResponse", good);
  EXPECT_GT(delivered, 0);
  EXPECT_EQ(manager.ConnectionState(), hub::ConnectionState::Connected);
}

}  // namespace
}  // namespace ludo::network
