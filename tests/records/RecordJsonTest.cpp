// Message and property JSON of the shared records, read and written from one table of cases.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "records/Records.h"

namespace ludo::records {
namespace {

// One record value and its exact wire text: writing the value must give the text, and reading
// the text must give the value back.
struct RoundTrip {
  // Passed to SCOPED_TRACE, so a failure inside the shared loop names the case it belongs to.
  std::string label;
  // Compared character for character, so key order, spacing and number format all count, not just
  // the JSON meaning.
  std::string wire;
  // The record type is hidden inside the closure, which lets one vector hold cases for records,
  // lists and dictionaries alike.
  std::function<std::string()> write;
  // Returns an AssertionResult instead of a bool so that a failed read can carry the reader's own
  // message into the test output.
  std::function<::testing::AssertionResult(const std::string&)> read_matches;
};

// T is known only here. Both closures keep it, one to call WriteMessage and the other to pick
// ReadMessage<T>, so the returned RoundTrip has no type parameter. T needs to be copyable and to
// have operator==.
template <class T>
RoundTrip Case(std::string label, T value, std::string wire) {
  // Each closure captures its own copy of the value, because the parameter is gone once Case has
  // returned and the closures run later, from the test loop.
  return RoundTrip{std::move(label), std::move(wire), [value] { return WriteMessage(value); },
                   [value](const std::string& text) -> ::testing::AssertionResult {
                     auto read = ReadMessage<T>(text);
                     // A refused text has no record to compare, so this must come before the
                     // result is dereferenced.
                     if (!read) return ::testing::AssertionFailure() << read.error().message;
                     // On a mismatch the record is written out again, so the output shows what was
                     // read instead of an opaque object dump.
                     if (!(*read == value)) return ::testing::AssertionFailure() << "read " << WriteMessage(*read);
                     return ::testing::AssertionSuccess();
                   }};
}

// Most values set here differ from the constructed defaults: IsProfileLock starts as true, UName
// as "Guest", UserId as "1" and userType as Guest. A reader that ignored one of those keys would
// therefore fail the comparison. The fields left alone show up in the expected text with their
// defaults, such as "0%" for WinR and null for Pin.
UserProfileModel RegisteredUser() {
  UserProfileModel u;
  u.Guid = "g-1";
  u.IsProfileLock = false;
  u.UName = "Asha";
  u.UserId = "77";
  u.MobNo = "9876543210";
  u.Coins = 125.5;
  u.IsKYC = true;
  u.userType = UserType::Registered;
  u.IsActive = true;
  return u;
}

// Shared by the message, property and re-typing tests. The same value is written with names in a
// message (PRIVATE, TWOGOTI, blue) and with numbers in a property (3, 2, 3), so changing a field
// here means changing both expected texts.
TableInfoModel PrivateTable() {
  TableInfoModel t;
  t.LobbyName = "Classic";
  t.MaxPlayer = 2;
  t.gameType = GameType::PRIVATE;
  t.gameMode = GameMode::TWOGOTI;
  t.pinColor = PinColor::blue;
  t.BetAmount = 10;
  // 0.1 has no exact binary form, so the expected "0.1" also checks that no stray digits such as
  // 0.1000000000000000055 are written.
  t.WinAmount = 0.1;
  return t;
}

// The message text of a default-constructed table, as adjacent raw literals joined without
// whitespace. Strings without a value are written as null and not left out, enumerations by name,
// and the defaults that are not zero stand out: 4 for MaxPlayer, 120 for PlayerTTL, 360 for
// RoomTTL and LudoPlugin for Plugin.
const std::string kNewTable =
    R"({"LobbyName":null,"RoomName":null,"MaxPlayer":4,"gameType":"ONLINE","gameMode":"CLASSIC","pinColor":"red",)"
    R"("BetAmount":0,"IsJoinRoom":false,"EvenOddCost":0,"EvenOddCount":0,"MaxTurnSkip":0,"IsEnablePinIndex":false,)"
    R"("IsEvenOddEnable":false,"IsEnableAutoDiceRoll":false,"PlayerTTL":120,"RoomTTL":360,"Plugin":"LudoPlugin",)"
    R"("LobbyId":null,"RoomId":null,"TableCharge":null,"IsSearchingEnable":false,"WinAmt":null,"WinAmount":0})";

// The larger values are prepared first and then paired with their texts. A new record type can
// join the table with one more Case line, provided it reads, writes and compares.
std::vector<RoundTrip> RoundTrips() {
  // The keys are deliberately not in alphabetical order, so a sorted map would fail. The entry
  // without a value must be written as null and must still be present after reading.
  StringMap request{{"lobby", "Classic"}, {"roomName", std::nullopt}, {"IsPublicRoom", "True"}, {"Method", "2"}};
  RoomOptions options;
  options.MaxPlayers = 4;
  // The property value is itself JSON but travels as a plain string, so its quotes are escaped:
  // {"a":1} becomes "{\"a\":1}". PlayerProperties stays unset and is expected as null, not as an
  // empty object.
  options.CustomRoomProperties = StringMap{{"TableInfo", R"({"a":1})"}};
  LPlayerData seat;
  seat.UserId = "5";
  // Non-ASCII letters are expected as raw UTF-8, while the quotes and the line break must come out
  // as backslash escapes.
  seat.Name = "राहुल \"R\"\n";
  // Above 2147483647, so a 32-bit Coins field or a 32-bit step in the reader would lose it.
  seat.Coins = 9000000000;
  seat.state = PlayerState::ACTIVE;
  // Replaces the four pawns a new seat starts with. Reading must likewise replace the default list
  // and not append to it, or six pawns would come back. The -1 covers a negative number.
  seat.PawnData = std::vector<LPawnDataModel>{{0, 12}, {1, -1}};
  BaseDataModel event;
  event.Type = RequestType::EVENT;
  event.Method = "7";
  // Data has no fixed type, so this mixes text, an integer, a fraction, null and a boolean, and
  // expects the order of the keys and the difference between 1 and 1.5 to survive.
  event.Data = Json::parse(R"({"UserId":"5","Pos":1,"Extra":[1.5,null,true]})");
  event.Status = true;
  // The vector copies its elements out of the initializer list, so what the closures capture must
  // be copyable.
  return {
      Case("new table keeps its defaults", TableInfoModel{}, kNewTable),
      Case("private table by enumeration names", PrivateTable(),
           R"({"LobbyName":"Classic","RoomName":null,"MaxPlayer":2,"gameType":"PRIVATE","gameMode":"TWOGOTI",)"
           R"("pinColor":"blue","BetAmount":10,"IsJoinRoom":false,"EvenOddCost":0,"EvenOddCount":0,"MaxTurnSkip":0,)"
           R"("IsEnablePinIndex":false,"IsEvenOddEnable":false,"IsEnableAutoDiceRoll":false,"PlayerTTL":120,)"
           R"("RoomTTL":360,"Plugin":"LudoPlugin","LobbyId":null,"RoomId":null,"TableCharge":null,)"
           R"("IsSearchingEnable":false,"WinAmt":null,"WinAmount":0.1})"),
      Case("registered profile, fractional coins", RegisteredUser(),
           R"({"Guid":"g-1","IsProfileLock":false,"Pin":null,"PPic":null,"UName":"Asha","UserId":"77",)"
           R"("MobNo":"9876543210","Email":null,"ReferralCode":null,"CountryId":"0","Earnings":"0","Coins":125.5,)"
           R"("GWon":"0","WinR":"0%","TwoPWin":"0","FourPWin":"0","PvtTblWin":"0","IsKYC":true,)"
           R"("userType":"Registered","IsActive":true,"isReferralLocked":false,"ReferBy":null})"),
      Case("dictionary keeps insertion order and null values", request,
           R"({"lobby":"Classic","roomName":null,"IsPublicRoom":"True","Method":"2"})"),
      Case("room options with one dictionary missing", options,
           R"({"MaxPlayers":4,"PlayerTtl":0,"EmptyRoomTtl":0,"CustomRoomProperties":{"TableInfo":"{\"a\":1}"},)"
           R"("PlayerProperties":null})"),
      Case("seat with escaped Hindi name, 64-bit coins and pawns", seat,
           R"({"UserId":"5","Pos":0,"Name":"राहुल \"R\"\n","MobNo":null,"Coins":9000000000,"PicUrl":null,)"
           R"("IsBot":false,"WinRank":0,"state":"ACTIVE","PawnData":[{"Index":0,"Position":12},)"
           R"({"Index":1,"Position":-1}],"HudData":"","IsCanBuyEO":false,"EOCount":0})"),
      Case("envelope keeps any Data as written", event,
           R"({"Type":"EVENT","RoomId":null,"LobbyId":null,"Method":"7","Message":null,)"
           R"("Data":{"UserId":"5","Pos":1,"Extra":[1.5,null,true]},"Status":true,"ActionCode":0})"),
      Case("list of emoji records", std::vector<EmojiDataModel>{{"1", "2", 3, Emoji::Tea}, {}},
           R"([{"FromUserId":"1","ToUserId":"2","ToUserPosition":3,"emojiType":"Tea"},)"
           R"({"FromUserId":null,"ToUserId":null,"ToUserPosition":0,"emojiType":"Like"}])"),
      Case("record without fields", LobbyInfo{}, "{}"),
  };
}

// Reading starts from the literal text and not from what was just written, so a mistake made the
// same way in the writer and the reader cannot cancel itself out.
TEST(RecordJson, WritesAndReadsTheWireTextBothWays) {
  for (const auto& c : RoundTrips()) {
    SCOPED_TRACE(c.label);
    // A non-fatal check, so a wrong write still lets the read half of the same case run.
    EXPECT_EQ(c.write(), c.wire);
    EXPECT_TRUE(c.read_matches(c.wire));
  }
}

// Texts that differ from what we write but must read as the same record.
TEST(RecordJson, ReadsTheLenientForms) {
  // The expected record for the enumeration cases. All other fields stay at their defaults, so the
  // comparison also shows that skipped keys changed nothing.
  UserProfileModel registered;
  registered.userType = UserType::Registered;
  TableInfoModel table;
  table.gameType = GameType::PRIVATE;
  // A new table has 4 here, so 0 proves that a null or a 0.0 in the text really replaced the
  // default.
  table.MaxPlayer = 0;
  table.IsJoinRoom = false;
  // A new table has "LudoPlugin" here. An explicit null clears it, whereas an absent key would
  // have left it in place.
  table.Plugin = std::nullopt;
  struct Lenient {
    const char* label;
    std::string text;
    std::function<bool(const std::string&)> matches;
  };
  // Builds a matcher for one expected profile. The inner closure copies the expected record
  // because it outlives this call.
  auto profile = [](UserProfileModel want) {
    return [want](const std::string& t) { return ReadMessage<UserProfileModel>(t).value() == want; };
  };
  auto tableIs = [](TableInfoModel want) {
    return [want](const std::string& t) { return ReadMessage<TableInfoModel>(t).value() == want; };
  };
  // Three spellings lead to the same enumeration value: the name, the number 1 and the text "1".
  // In the case-sensitivity row both keys are merely unknown keys, so the profile stays a Guest.
  // The number 3 for gameType is PRIVATE, the same value the property form writes.
  const std::vector<Lenient> cases = {
      {"enumeration by number", R"({"userType":1})", profile(registered)},
      {"enumeration by numeric text", R"({"userType":"1"})", profile(registered)},
      {"unknown keys skipped, nested or not", R"({"userType":"Registered","Nope":{"a":[1,2]},"x":null})",
       profile(registered)},
      {"absent keys keep defaults", "{}", profile(UserProfileModel{})},
      {"null number and boolean read as zero and false; null string is missing",
       R"({"gameType":3,"MaxPlayer":null,"IsJoinRoom":null,"Plugin":null})", tableIs(table)},
      {"keys are case-sensitive", R"({"usertype":"Registered","UserType":1})", profile(UserProfileModel{})},
      {"whole-number float into an integer", R"({"gameType":3,"MaxPlayer":0.0,"Plugin":null})", tableIs(table)},
      {"null as a whole record gives defaults", "null", profile(UserProfileModel{})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_TRUE(c.matches(c.text));
  }
  // The null rule is checked on a second record type as well: a null Status reads as false and
  // does not make the text invalid.
  auto response = ReadMessage<RpcResponseModel>(R"({"Status":null,"Message":"x"})");
  ASSERT_TRUE(response.ok());
  EXPECT_FALSE(response->Status);
}

TEST(RecordJson, RefusesWhatCannotBeTheRecord) {
  struct Bad {
    std::string text;
    // Searched for as a part of the message, so the wording around it may change, but the field
    // name, type name or key phrase must remain.
    std::string error_part;
  };
  // These rows mark where leniency ends. Enumeration names must match in case, so "Private" fails
  // although PRIVATE reads. 2.5 fails where 0.0 is accepted, because a fraction would be lost.
  // 3000000000 is a whole number but exceeds the 32-bit maximum of 2147483647. Text after a
  // complete object makes the whole input invalid.
  const std::vector<Bad> cases = {
      {"", "not valid JSON"},
      {"{\"gameType\":", "not valid JSON"},
      {R"({"gameType":"Private"})", "gameType: \"Private\" is not a GameType"},
      {R"({"MaxPlayer":2.5})", "MaxPlayer"},
      {R"({"MaxPlayer":"four"})", "MaxPlayer"},
      {R"({"MaxPlayer":3000000000})", "out of range"},
      {R"({"IsJoinRoom":"maybe"})", "IsJoinRoom"},
      {R"({"LobbyName":{"a":1}})", "LobbyName: expected a string"},
      {"[1,2]", "expected an object for TableInfoModel"},
      {R"({"gameType":3} trailing)", "not valid JSON"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto read = ReadMessage<TableInfoModel>(c.text);
    // Fatal, because the next check reads error(), which has a meaning only after a refusal.
    ASSERT_FALSE(read.ok());
    EXPECT_NE(read.error().message.find(c.error_part), std::string::npos) << read.error().message;
  }
  // The first pawn is fine and the second is not, so the message must give the full path with
  // indexes counted from zero: seat 0, pawn 1, field Index.
  auto seats = ReadMessage<std::vector<LPlayerData>>(R"([{"PawnData":[{"Index":0},{"Index":"x"}]}])");
  ASSERT_FALSE(seats.ok());
  EXPECT_NE(seats.error().message.find("[0].PawnData[1].Index"), std::string::npos) << seats.error().message;
}

// A depth of 3 gives {"Data":[[]]}: one object and two arrays. The depth must be at least 2, since
// 1 would leave Data without a value and the text would fail as bad JSON instead of testing the
// limit.
std::string Nested(int depth) {
  // `depth` levels in all: the outer object, then arrays inside its Data.
  return R"({"Data":)" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
}

// The limit is inclusive: the object plus 24 arrays makes 25 levels and reads, one more array is
// refused. The test name and the expected message spell out 25, so they must follow any change of
// kMaxDepth.
TEST(RecordJson, RefusesNestingDeeperThanTwentyFiveLevels) {
  EXPECT_TRUE(ReadMessage<BaseDataModel>(Nested(kMaxDepth)).ok());
  auto deep = ReadMessage<BaseDataModel>(Nested(kMaxDepth + 1));
  ASSERT_FALSE(deep.ok());
  EXPECT_NE(deep.error().message.find("deeper than 25"), std::string::npos);
  // A hostile text far beyond the limit fails the same way instead of exhausting the stack.
  EXPECT_FALSE(ReadMessage<BaseDataModel>(Nested(200000)).ok());
}

// The property form of the same table that the message test writes with names and nulls. Here
// enumerations become numbers and strings without a value become "", while numbers and booleans
// look the same in both forms.
TEST(RecordJson, PropertyJsonUsesNumbersAndEmptyStringsInDeclarationOrder) {
  EXPECT_EQ(WriteProperty(PrivateTable()),
            R"({"LobbyName":"Classic","RoomName":"","MaxPlayer":2,"gameType":3,"gameMode":2,"pinColor":3,)"
            R"("BetAmount":10,"IsJoinRoom":false,"EvenOddCost":0,"EvenOddCount":0,"MaxTurnSkip":0,)"
            R"("IsEnablePinIndex":false,"IsEvenOddEnable":false,"IsEnableAutoDiceRoll":false,"PlayerTTL":120,)"
            R"("RoomTTL":360,"Plugin":"LudoPlugin","LobbyId":"","RoomId":"","TableCharge":"",)"
            R"("IsSearchingEnable":false,"WinAmt":"","WinAmount":0.1})");
  // A search for one key, so other fields of this record can change without touching the test.
  EXPECT_NE(WriteProperty(HudDataModel{}).find(R"("Earnings":"")"), std::string::npos);
}

TEST(RecordJson, FloatingPointUsesTheShortestTextThatReadsBack) {
  struct Number {
    double value;
    const char* text;
  };
  // The rows cover a whole number without ".0", plain fractions, a negative value, a switch to
  // exponent form at 1e21, and 0.1 + 0.2, which needs 17 digits because "0.3" would read back as a
  // different double.
  for (const auto& n : std::vector<Number>{{10, "10"}, {0.5, "0.5"}, {0.1, "0.1"}, {-2.25, "-2.25"},
                                          {123456.789, "123456.789"}, {1e21, "1e+21"}, {0.1 + 0.2, "0.30000000000000004"}}) {
    Actor actor;
    actor.Lat = n.value;
    const std::string text = WriteMessage(actor);
    // The closing comma is part of the search, since "10" alone would also be found at the start
    // of "100". It requires Lat to be followed by another field.
    EXPECT_NE(text.find(std::string(R"("Lat":)") + n.text + ","), std::string::npos) << text;
    // Exact equality is intended: the shortest text is correct only if it leads back to the very
    // same double.
    EXPECT_EQ(ReadMessage<Actor>(text).value().Lat, n.value);
  }
}

TEST(RecordJson, WritesValidUtf8EvenFromBrokenText) {
  ChatModel chat;
  // The byte C3 announces a two-byte character, but "(" cannot be its second byte. The lead byte
  // alone is therefore broken, and the parenthesis must survive as an ordinary character.
  chat.Message = std::string("ok\x01") + "\xC3" + "(";  // a control byte and a truncated sequence
  const std::string text = WriteMessage(chat);
  EXPECT_NE(text.find(R"("ok\u0001)" "\xEF\xBF\xBD" "(\""), std::string::npos) << text;
  EXPECT_TRUE(ReadMessage<ChatModel>(text).ok());
}

TEST(RecordJson, RetypingDataEqualsReadingItsText) {
  // Data mixes what both paths must treat alike: an enumeration by name, an unknown key and an
  // explicit null that clears a default.
  auto envelope = ReadMessage<BaseDataModel>(
      R"({"Type":1,"Method":"2","Data":{"gameType":"PRIVATE","MaxPlayer":2,"Unknown":true,"Plugin":null}})");
  ASSERT_TRUE(envelope.ok());
  EXPECT_EQ(envelope->Type, RequestType::EVENT);
  // One path converts the parsed tree directly, the other writes it to text and reads that. Equal
  // results mean the leniency rules hold on both paths.
  auto direct = Retype<TableInfoModel>(envelope->Data);
  auto viaText = ReadMessage<TableInfoModel>(WriteMessage(envelope->Data));
  ASSERT_TRUE(direct.ok());
  ASSERT_TRUE(viaText.ok());
  EXPECT_EQ(*direct, *viaText);
  EXPECT_EQ(direct->MaxPlayer, 2);
  EXPECT_FALSE(direct->Plugin.has_value());

  // Missing Data re-types to a default record; std::optional tells the two apart.
  EXPECT_EQ(Retype<TableInfoModel>(Json()).value(), TableInfoModel{});
  EXPECT_FALSE(Retype<std::optional<TableInfoModel>>(Json()).value().has_value());

  // A record placed into Data travels exactly as if written directly.
  BaseDataModel out;
  out.Data = ToAny(PrivateTable());
  EXPECT_NE(WriteMessage(out).find(WriteMessage(PrivateTable())), std::string::npos);
}

// Masking goes by key: the key and the rest of the record stay readable in the log, and just the
// secret value is replaced by three stars.
TEST(RecordJson, LogFormMasksPinsAndOneTimePasswords) {
  LoginReqModel login;
  login.MobNo = "9876543210";
  login.Pin = "1357";
  const std::string logged = fmt::format("{}", login);
  EXPECT_EQ(logged.find("1357"), std::string::npos) << logged;
  EXPECT_NE(logged.find(R"("Pin":"***")"), std::string::npos) << logged;
  EXPECT_NE(logged.find("LoginReqModel"), std::string::npos);
  EXPECT_NE(logged.find("9876543210"), std::string::npos);
  EXPECT_EQ(WriteMessage(login).find("***"), std::string::npos) << "only the log form is masked";

  // Here the secrets sit one level down, inside Data, under keys that merely end in Pin. Masking
  // has to descend into nested objects and cannot rely on the exact key "Pin".
  BaseDataModel rpc;
  rpc.Data = ToAny(StringMap{{"UserId", "7"}, {"CurrentPin", "1111"}, {"NewPin", "2222"}});
  const std::string masked = ToLogText(rpc);
  EXPECT_EQ(masked.find("1111"), std::string::npos) << masked;
  EXPECT_EQ(masked.find("2222"), std::string::npos) << masked;

  // Keys match regardless of case, and a number is masked like a string. pinColor begins with the
  // same letters but is not a secret, so its value must stay.
  const std::string raw = MaskSecrets(R"({"Data":{"PIN":"5555","Otp":987654,"pinColor":1},"Method":"registeruser"})");
  EXPECT_EQ(raw.find("5555"), std::string::npos) << raw;
  EXPECT_EQ(raw.find("987654"), std::string::npos) << raw;
  EXPECT_NE(raw.find(R"("pinColor":1)"), std::string::npos) << raw;
  // The closing brace is missing, so no keys can be told apart from values and the secret must not
  // appear in the result at all.
  EXPECT_EQ(MaskSecrets(R"({"Pin":"1234")").find("1234"), std::string::npos) << "unreadable text is not echoed";
}

// These values matter beyond construction: an absent key keeps the default, so changing one
// changes what shorter texts mean when they are read.
TEST(RecordJson, ConstructedDefaults) {
  const UserProfileModel guest;
  EXPECT_TRUE(guest.IsProfileLock);
  EXPECT_EQ(guest.Guid, "");
  EXPECT_EQ(guest.UName, "Guest");
  EXPECT_EQ(guest.UserId, "1");
  EXPECT_EQ(guest.WinR, "0%");
  EXPECT_EQ(guest.userType, UserType::Guest);
  const LPlayerData seat;
  EXPECT_EQ(seat.state, PlayerState::INACTIVE);
  // Both fatal checks protect the loop below, which dereferences the list and indexes four
  // entries.
  ASSERT_TRUE(seat.PawnData.has_value());
  ASSERT_EQ(seat.PawnData->size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ((*seat.PawnData)[i], (LPawnDataModel{i, -1}));
  EXPECT_EQ(seat.HudData, "");
}

}  // namespace
}  // namespace ludo::records
