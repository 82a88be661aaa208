/*
 * Checks the text the client puts on the wire and how it treats what comes back. The text tests
 * compare builder output character by character, without a connection. The fixture tests bring a
 * connection up, call the manager and read the sent calls back through Sent(), which gives the hub
 * method and the opened plain text. In the other direction ServerCalls seals a plain text and
 * delivers it, and subscribers of SignalRConnection::EventResponse receive the record read from
 * it.
 */
#include "ConnectionFixture.h"
#include "network/RoomProtocol.h"

namespace ludo::network {
namespace {

using records::RequestType;
using testing::ConnectionFixture;

// The comparison is on text, not on parsed JSON, so a moved key, an omitted null or a number
// written as text fails the row.
TEST(RoomProtocolText, RequestsCarryTheirKeysInOrder) {
  records::RoomOptions options;
  options.MaxPlayers = 4;
  options.PlayerTtl = 120;
  options.EmptyRoomTtl = 360;
  // roomOptions travels as a JSON text inside the outer JSON, so its quotes arrive escaped. In
  // these raw literals the backslashes are real characters of the expected text.
  const std::string options_text = R"({\"MaxPlayers\":4,\"PlayerTtl\":120,\"EmptyRoomTtl\":360,)"
                                   R"(\"CustomRoomProperties\":null,\"PlayerProperties\":null})";
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
  // In events and leave requests an empty id and an absent one both come out as null, while the
  // random join keeps its empty lobby as "" and writes only the absent room name as null.
  // IsPublicRoom is the text "True" or "False", and the join methods are numbers written as text,
  // from "1" for JoinOrCreate to "5" for a switch.
  const std::vector<Case> cases = {
      {"event without an active room", room::RaiseEventContent({}, "getprofile", {{"UserId", "5"}}, 0, RequestType::RPC),
       R"({"Type":"RPC","RoomId":null,"LobbyId":null,"Method":"getprofile","Message":null,"Data":{"UserId":"5"},)"
       R"("Status":false,"ActionCode":0})"},
      {"event with empty ids", room::RaiseEventContent({std::nullopt, "", ""}, "7", nullptr, 0, RequestType::EVENT),
       R"({"Type":"EVENT","RoomId":null,"LobbyId":null,"Method":"7","Message":null,"Data":null,"Status":false,"ActionCode":0})"},
      {"random join", room::MatchContent(room::JoinMethod::Random, "", std::nullopt, "LudoPlugin", options, true),
       R"({"lobby":"","roomName":null,"Plugin":"LudoPlugin","IsPublicRoom":"True","roomOptions":")" + options_text +
           R"(","Method":"2"})"},
      {"create and join", room::MatchContent(room::JoinMethod::JoinOrCreate, "L", "R", "P", options, false),
       R"({"lobby":"L","roomName":"R","Plugin":"P","IsPublicRoom":"False","roomOptions":")" + options_text +
           R"(","Method":"1"})"},
      {"join by ids", room::JoinByIdsContent("l1", "r1", "P", "L", "R", options),
       R"({"lobby":"L","roomName":"R","LobbyId":"l1","RoomId":"r1","Plugin":"P","roomOptions":")" + options_text +
           R"(","Method":"3"})"},
      {"rejoin", room::RejoinContent("l1", "r1"), R"({"LobbyId":"l1","RoomId":"r1","Method":"4"})"},
      {"switch", room::SwitchContent("l1", "r1"), R"({"LobbyId":"l1","RoomId":"r1","Method":"5"})"},
      {"leave without a room", room::LeaveContent(std::nullopt, ""), R"({"LobbyId":null,"RoomId":null})"},
      {"broadcast", room::BroadcastContent({std::nullopt, "l1", "r1"}, "ChatMessage", "hi"),
       R"({"RoomId":"r1","LobbyId":"l1","Method":"ChatMessage","Data":"hi"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.text, c.expected);
  }
}

TEST(RoomProtocolText, EmptyTextSealsIntoOneBlock) {
  // Padding makes even an empty text fill a 16-byte block, and base64 writes 16 bytes as 6 groups
  // of 4 characters, hence 24.
  auto sealed = envelope::ToEncrypt("", testing::TestKey());
  ASSERT_TRUE(sealed);
  EXPECT_EQ(sealed->size(), 24u);
}

class RoomProtocolTest : public ConnectionFixture {};

TEST_F(RoomProtocolTest, CallsTravelSealedOnTheirHubMethods) {
  BringUp();
  manager.ReJoinRoom(std::string("l1"), std::string("r1"));
  manager.ConnectUser(records::Actor{"u1", std::nullopt, 0, 0, "device-1"});
  const auto sent = Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].method, "ReJoinRoom");
  EXPECT_EQ(sent[0].plain, R"({"LobbyId":"l1","RoomId":"r1","Method":"4"})");
  EXPECT_EQ(sent[1].method, "ConnectUser");
  // The actor above gives no Guid; the key must still be sent, as null.
  EXPECT_EQ(sent[1].plain, R"({"UserId":"u1","IpAddress":null,"Lat":0,"Long":0,"DeviceId":"device-1","Guid":null})");
  const auto frame = nlohmann::json::parse(log->sent[0]);
  EXPECT_EQ(frame["H"], "Event");
}

TEST_F(RoomProtocolTest, EventTypeReadsByNameOrNumber) {
  BringUp();
  std::vector<records::RequestType> types;
  auto listening = SignalRConnection::EventResponse.Subscribe(
      [&](const records::BaseDataModel& m) { types.push_back(m.Type); });
  ServerCalls("EventResponse", R"({"Type":"EVENT","Method":"4","Status":true})");
  // The number 1 and the name EVENT must read as the same type.
  ServerCalls("EventResponse", R"({"Type":1,"Method":"4","Status":true})");
  EXPECT_EQ(types, (std::vector<records::RequestType>{records::RequestType::EVENT, records::RequestType::EVENT}));
}

TEST_F(RoomProtocolTest, BadMessagesAreDroppedOneAtATime) {
  BringUp();
  int delivered = 0;
  auto listening = SignalRConnection::EventResponse.Subscribe([&](const records::BaseDataModel&) { ++delivered; });
  const auto other_key = envelope::Key::FromText("vutsrqponmlkjihgfedcba9876543210").value();
  // The rows fail at different steps: decoding, opening with the key, parsing, reading the fields.
  // Sealed rows are dumped as JSON so that they arrive as a quoted text argument; 42 arrives as a
  // bare number, so there is no text to decode.
  const std::vector<std::pair<const char*, std::string>> bad = {
      {"not base64", R"("%%%not base64%%%")"},
      {"wrong key", nlohmann::json(envelope::ToEncrypt(R"({"Type":"RPC"})", other_key).value()).dump()},
      {"not json", nlohmann::json(envelope::ToEncrypt("{Type:", key).value()).dump()},
      {"wrong shape", nlohmann::json(envelope::ToEncrypt(R"({"Status":"maybe"})", key).value()).dump()},
      {"not a text", "42"},
  };
  for (const auto& [name, argument] : bad) {
    SCOPED_TRACE(name);
    ServerCallsRaw("EventResponse", argument);
    EXPECT_EQ(delivered, 0);
  }
  // One good message after the bad ones must get through exactly once, which shows that the drops
  // neither removed the listener nor closed the connection.
  ServerCalls("EventResponse", R"({"Type":"RPC","Method":"getprofile","Status":true})");
  EXPECT_EQ(delivered, 1);
  EXPECT_EQ(manager.ConnectionState(), hub::ConnectionState::Connected);
}

}  // namespace
}  // namespace ludo::network
