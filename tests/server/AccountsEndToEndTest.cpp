// Accounts and sessions through real hub connections against a real server: registration by a
// code from the outbox, login, PIN reset and change, the profile, referral codes, disabled
// accounts, and what a caller may not do with someone else's account. The server's log of every
// test is kept and searched for secrets at the end.
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "ServerFixture.h"
#include "server/store/Database.h"

namespace ludo::testing {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// Adds a log check around the server fixture: SetUp starts recording the process-wide logger,
// tests register confidential values through Secret, and TearDown searches the recorded lines for
// them. A test that obtains a new PIN, code or session id must pass it to Secret or use a helper
// that does, otherwise the search does not cover it.
class Accounts : public ServerFixture {
 protected:
  void SetUp() override {
    // The ring holds the last 4096 messages, so a test that logs more loses its oldest lines from
    // the check. The _mt variant locks, as several threads may log at once.
    log_ = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(4096);
    // The sink and the trace level are set before the base SetUp so that whatever is logged during
    // it is recorded too.
    spdlog::default_logger()->sinks().push_back(log_);
    level_ = spdlog::default_logger()->level();
    spdlog::default_logger()->set_level(spdlog::level::trace);
    ServerFixture::SetUp();
  }
  void TearDown() override {
    // The base goes down first, while the sink is still attached, so messages logged during the
    // shutdown are searched as well.
    ServerFixture::TearDown();
    auto& sinks = spdlog::default_logger()->sinks();
    // The default logger outlives the test. Without removing this sink and restoring the level,
    // later tests in the same process would keep writing to it at trace level.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), log_), sinks.end());
    spdlog::default_logger()->set_level(level_);
    // No PIN, code, key or session id of the run reached the log.
    std::vector<std::string> secrets = {kTestKey};
    for (const auto& s : secrets_) secrets.push_back(s);
    for (const auto& line : log_->last_formatted())
      for (const auto& secret : secrets)
        EXPECT_FALSE(Contains(line, secret)) << "a secret in the log: " << line;
  }

  // Whether the message of a log line holds the secret; a short number counts only on its own,
  // not inside a longer one.
  static bool Contains(const std::string& line, const std::string& secret) {
    // Skips two bracketed prefixes, such as time and level, so digits in a timestamp cannot pass
    // for a code. For \"[10:00:00.432] [info] started\" the search sees just \"started\". A line
    // with fewer than two prefixes is searched whole.
    std::size_t start = line.find("] ");
    start = start == std::string::npos ? 0 : line.find("] ", start + 2);
    const std::string message = start == std::string::npos ? line : line.substr(start + 2);
    const bool number =
        std::all_of(secret.begin(), secret.end(), [](char c) { return c >= '0' && c <= '9'; });
    // Moves on by one character after each hit, so a rejected match does not hide a later one. For
    // the secret 1111 in \"11111 1111\", the hits at 0 and 1 touch another digit and the one at 6
    // counts.
    for (std::size_t at = message.find(secret); at != std::string::npos; at = message.find(secret, at + 1)) {
      if (!number) return true;
      // The cast is needed because isdigit is undefined for negative char values, which bytes
      // outside ASCII can have.
      const bool digit_before = at > 0 && std::isdigit(static_cast<unsigned char>(message[at - 1]));
      const bool digit_after = at + secret.size() < message.size() &&
                               std::isdigit(static_cast<unsigned char>(message[at + secret.size()]));
      if (!digit_before && !digit_after) return true;
    }
    return false;
  }
  void Configure(server::ServerOptions& options) override {
    // The flag is read here, so a derived fixture has to set it before the options are built;
    // GoogleAccounts does so in its constructor.
    options.settings.accounts.google_registration = google_;
  }

  // Remembers what must never be logged.
  void Secret(const std::string& text) {
    // Very short texts would match by chance in ordinary messages, and an empty one would match
    // every line.
    if (text.size() >= 4) secrets_.push_back(text);
  }

  // Separates a failed call from a refused one. A transport or protocol error fails the test here
  // and yields a null value, while a refusal comes back as a normal answer with Status false for
  // the caller to check.
  json Call(HubTestClient& client, const std::string& method, const json& data = nullptr) {
    auto answer = Rpc(client, method, data);
    EXPECT_TRUE(answer.ok()) << method << ": " << (answer ? "" : answer.error().message);
    return answer ? *answer : json();
  }
  // The name and PIN travel with the request for a code, not with the registration that follows,
  // so tests choose the future PIN here.
  json GetOtp(HubTestClient& client, const std::string& mobile, const std::string& name = "Asha",
              const std::string& pin = "135790") {
    Secret(pin);
    return Call(client, "getotp", {{"MobNo", mobile}, {"UName", name}, {"PIN", pin}, {"DeviceId", "d1"}});
  }
  json RegisterWith(HubTestClient& client, const std::string& mobile, const std::string& code) {
    return Call(client, "registeruser", MobileRegistration(mobile, code));
  }
  // Records neither the PIN nor the session id of the answer. A caller that logs in successfully
  // has to pass Data.Guid to Secret itself.
  json Login(HubTestClient& client, const std::string& mobile, const std::string& pin) {
    return Call(client, "loginuser",
                {{"LoginId", nullptr},
                 {"MobNo", mobile},
                 {"Pin", pin},
                 {"DeviceId", "d1"},
                 {"DeviceToken", ""},
                 {"Email", nullptr},
                 {"RegisterType", "MOBILE"}});
  }
  // Reads the latest code of that kind for the number and requests nothing, so repeated calls
  // return the same code until a new one is issued.
  std::string Code(const std::string& mobile, const std::string& kind = "otp") {
    const std::string code = LastCode(mobile, kind);
    Secret(code);
    return code;
  }
  // Registers a user through the fixture and records all three confidential values at once,
  // including the spent registration code.
  TestUser NewUser(HubTestClient& client, const std::string& name) {
    TestUser user = Register(client, name);
    Secret(user.guid);
    Secret(user.pin);
    Secret(LastCode(user.mobile));
    return user;
  }

  bool google_ = false;
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> log_;
  spdlog::level::level_enum level_ = spdlog::level::info;
  std::vector<std::string> secrets_;
};

// Follows one account from the first code to a second device. The order matters: the later
// refusals depend on the code being spent and the number being taken, and the final check depends
// on the tablet's login having replaced the phone's session.
TEST_F(Accounts, RegistrationByACodeFromTheOutboxThenLoginOnANewConnection) {
  auto phone = ConnectedClient();
  const std::string mobile = "9876543210";
  // The spaces around the name are deliberate; the profile below must hold \"Asha\" without them.
  json otp = GetOtp(*phone, mobile, "  Asha  ", "135790");
  EXPECT_EQ(otp["Status"], true) << otp.dump();
  EXPECT_EQ(otp["Method"], "getotp");
  EXPECT_EQ(otp["Data"], json({{"Otp", ""}, {"MobileNo", mobile}}));  // the code goes to the phone only
  const std::string code = Code(mobile);
  ASSERT_EQ(code.size(), 4u);

  // Chooses a value sure to differ from the random code, as a fixed guess would now and then be
  // right. The attempt also shows that one wrong try does not use up the code.
  const std::string wrong = code == "0000" ? "1111" : "0000";
  EXPECT_EQ(RegisterWith(*phone, mobile, wrong)["Message"], "Invalid OTP!");
  json registered = RegisterWith(*phone, mobile, code);
  ASSERT_EQ(registered["Status"], true) << registered.dump();
  const json profile = registered["Data"];
  Secret(profile["Guid"]);
  EXPECT_EQ(profile["UName"], "Asha");  // the name given with the code, not the masked one
  EXPECT_EQ(profile["MobNo"], mobile);
  EXPECT_EQ(profile["Pin"], "");
  EXPECT_EQ(profile["IsActive"], true);
  EXPECT_EQ(profile["userType"], "Registered");
  // 36 characters is the length of a UUID in text form: 32 hex digits and four hyphens.
  EXPECT_EQ(profile["Guid"].get<std::string>().size(), 36u);
  const std::string user_id = profile["UserId"];
  EXPECT_FALSE(user_id.empty());
  // Every field of the profile record, by the client's names.
  for (const char* field :
       {"Guid",    "IsProfileLock", "Pin",       "PPic",     "UName",    "UserId",   "MobNo",
        "Email",   "ReferralCode",  "CountryId", "Earnings", "Coins",    "GWon",     "WinR",
        "TwoPWin", "FourPWin",      "PvtTblWin", "IsKYC",    "userType", "IsActive", "isReferralLocked",
        "ReferBy"})
    EXPECT_TRUE(profile.contains(field)) << field;

  // The registering connection speaks for the new user.
  ASSERT_TRUE(phone->Call("ConnectUser", ActorJson(user_id)).ok());
  EXPECT_TRUE(phone->Expect("OnConnectUser").ok());
  json mine = Call(*phone, "getprofile", {{"UserId", user_id}});
  EXPECT_EQ(mine["Status"], true);
  EXPECT_EQ(mine["Data"]["UName"], "Asha");
  EXPECT_EQ(mine["Data"]["Guid"], "");  // the session id travels with the login answer only

  // The code is spent; the number is taken.
  EXPECT_EQ(RegisterWith(*ConnectedClient(), mobile, code)["Status"], false);
  EXPECT_EQ(GetOtp(*ConnectedClient(), mobile)["Status"], false);

  // Another phone logs in with the PIN given with the code; its session replaces the first.
  auto tablet = ConnectedClient();
  EXPECT_EQ(Login(*tablet, mobile, "999999")["Message"], "Invalid Mobile No. or PIN!");
  json login = Login(*tablet, mobile, "135790");
  ASSERT_EQ(login["Status"], true) << login.dump();
  Secret(login["Data"]["Guid"]);
  EXPECT_EQ(login["Data"]["UserId"], user_id);
  // Each login makes a new session id, which is what lets the loop below tell the old session from
  // the current one.
  EXPECT_NE(login["Data"]["Guid"], profile["Guid"]);
  ASSERT_TRUE(tablet->Call("ConnectUser", ActorJson(user_id)).ok());
  EXPECT_TRUE(tablet->Expect("OnConnectUser").ok());

  // After a restart a new connection reconnects with the current session id, not an older one.
  for (auto [guid, accepted] : {std::pair{profile["Guid"].get<std::string>(), false},
                                {login["Data"]["Guid"].get<std::string>(), true}}) {
    // The connection has not logged in, so the session id sent along is the sole thing that can
    // identify the user. The phone's id must fail and the tablet's must work.
    auto fresh = ConnectedClient();
    // The call itself succeeds in both cases; the verdict arrives as a separate message.
    ASSERT_TRUE(fresh->Call("ConnectUser", ActorJson(user_id, guid)).ok());
    EXPECT_TRUE(fresh->Expect(accepted ? "OnConnectUser" : "OnConnectUserFailed").ok()) << accepted;
  }
}

// The second request carries different data on purpose: the name becomes \"91234XXXXX\" and the
// PIN \"4321\". If either replaced the first values, the player would end up with a masked name or
// a PIN they did not choose.
TEST_F(Accounts, AResendKeepsTheNameAndPinOfTheFirstRequest) {
  auto phone = ConnectedClient();
  const std::string mobile = "9123456780";
  ASSERT_EQ(GetOtp(*phone, mobile, "Ravi", "112233")["Status"], true);
  // The client resends what it holds: the masked name, and perhaps a code typed since as the PIN.
  ASSERT_EQ(GetOtp(*phone, mobile, mobile.substr(0, 5) + "XXXXX", "4321")["Status"], true);
  const std::string code = Code(mobile);
  json registered = RegisterWith(*phone, mobile, code);
  ASSERT_EQ(registered["Status"], true) << registered.dump();
  Secret(registered["Data"]["Guid"]);
  EXPECT_EQ(registered["Data"]["UName"], "Ravi");
  // The registered name alone would not show which PIN was kept, so both are tried: the resent one
  // must fail and the first one must work.
  EXPECT_EQ(Login(*ConnectedClient(), mobile, "4321")["Status"], false);
  json login = Login(*ConnectedClient(), mobile, "112233");
  EXPECT_EQ(login["Status"], true);
  Secret(login["Data"]["Guid"]);
}

TEST_F(Accounts, CodesAreSingleUseShortLivedAndRationed) {
  auto phone = ConnectedClient();
  const std::string mobile = "9000012345";
  // Each action runs when its turn comes, not when the table is built, because it depends on the
  // codes and the clock left by the steps before it. Steps cannot be reordered or removed on their
  // own.
  struct Step {
    const char* what;
    std::function<json()> act;
    bool status;
    const char* message;  // part of the answer's message, or nullptr
  };
  // Declared outside the table because the lambdas capture it by reference and run after the table
  // is complete.
  std::string first;
  const std::vector<Step> steps = {
      {"a code", [&] { return GetOtp(*phone, mobile); }, true, nullptr},
      {"expired after five minutes",
       [&] {
         first = Code(mobile);
         // Moves the fixture's clock by 300 seconds instead of waiting, which brings the code
         // exactly to its limit; at that point it already counts as expired.
         wall_clock_ += 5 * 60;
         return RegisterWith(*phone, mobile, first);
       },
       false, "expired"},
      {"a second code", [&] { return GetOtp(*phone, mobile); }, true, nullptr},
      {"five wrong tries",
       [&] {
         const std::string right = Code(mobile);
         const std::string wrong = right == "0000" ? "1111" : "0000";
         // Four tries here and one in the return make five. The first four get the plain refusal
         // and the fifth is told that there were too many, after which even the right code is
         // refused.
         for (int i = 0; i < 4; ++i)
           EXPECT_EQ(RegisterWith(*phone, mobile, wrong)["Message"], "Invalid OTP!");
         return RegisterWith(*phone, mobile, wrong);
       },
       false, "Too many wrong codes"},
      {"the right code after them", [&] { return RegisterWith(*phone, mobile, Code(mobile)); }, false,
       "expired"},
      {"a third code", [&] { return GetOtp(*phone, mobile); }, true, nullptr},
      {"a fourth in fifteen minutes", [&] { return GetOtp(*phone, mobile); }, false, "Too many codes"},
      {"the third code still works", [&] { return RegisterWith(*phone, mobile, Code(mobile)); }, true,
       nullptr},
      {"and only once", [&] { return RegisterWith(*ConnectedClient(), mobile, Code(mobile)); }, false,
       "already registered"},
  };
  // The three codes are requested at minutes 0, 5 and 5, so the fourth request still falls into
  // the same fifteen minutes. Its refusal must leave the third code usable, which the next step
  // checks.
  for (const auto& step : steps) {
    const json answer = step.act();
    EXPECT_EQ(answer["Status"], step.status) << step.what << ": " << answer.dump();
    if (step.message) {
      // Matches a part of the message, so the rest of the wording may change without breaking the
      // test.
      EXPECT_NE(answer["Message"].get<std::string>().find(step.message), std::string::npos)
          << step.what << ": " << answer.dump();
    }
    // Just a successful registration carries a session id, so the check on the data keeps refusals
    // out.
    if (answer["Data"].is_object() && answer["Data"].contains("Guid")) Secret(answer["Data"]["Guid"]);
  }
  // After fifteen minutes the number may have codes again (for a PIN reset, say).
  wall_clock_ += 15 * 60;
  EXPECT_EQ(Call(*phone, "retrievepin", {{"MobNo", mobile}})["Status"], true);
}

TEST_F(Accounts, WrongPinsAreRationedPerNumber) {
  auto phone = ConnectedClient();
  const TestUser asha = NewUser(*phone, "Asha");
  // Every attempt uses a new connection, so the limit has to be counted for the number; a count
  // kept per connection would not reach five.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Login(*ConnectedClient(), asha.mobile, "000000")["Status"], false);
  // The PIN is the right one here: while the lock lasts, even the owner is refused, so the answer
  // does not tell a guesser that the PIN was found.
  json locked = Login(*ConnectedClient(), asha.mobile, asha.pin);
  EXPECT_EQ(locked["Status"], false);
  EXPECT_NE(locked["Message"].get<std::string>().find("Too many wrong PINs"), std::string::npos)
      << locked.dump();
  // 900 seconds later the lock has ended and the same PIN works again.
  wall_clock_ += 15 * 60;
  json login = Login(*ConnectedClient(), asha.mobile, asha.pin);
  EXPECT_EQ(login["Status"], true) << login.dump();
  Secret(login["Data"]["Guid"]);
  // An unknown number is refused alike.
  EXPECT_EQ(Login(*ConnectedClient(), "9999999999", asha.pin)["Message"], "Invalid Mobile No. or PIN!");
}

// The reset code is typed into the normal PIN field. Logging in with it replaces the old PIN, and
// it stays in force until pinchange sets another.
TEST_F(Accounts, AForgottenPinIsResetByACodeThatLogsInOnceAndBecomesThePin) {
  auto phone = ConnectedClient();
  const TestUser asha = NewUser(*phone, "Asha");
  // The same answer for a registered and an unknown number; never a PIN.
  json reset = Call(*ConnectedClient(), "retrievepin", {{"MobNo", asha.mobile}});
  json unknown = Call(*ConnectedClient(), "retrievepin", {{"MobNo", "9111111111"}});
  EXPECT_EQ(reset["Status"], true);
  EXPECT_EQ(reset["Data"], json({{"Pin", ""}}));
  // Equal message and data keep a caller from finding out which numbers are registered.
  EXPECT_EQ(reset["Message"], unknown["Message"]);
  EXPECT_EQ(reset["Data"], unknown["Data"]);
  EXPECT_EQ(LastCode("9111111111", "pin-reset"), "");
  const std::string code = Code(asha.mobile, "pin-reset");
  ASSERT_EQ(code.size(), 4u);

  auto laptop = ConnectedClient();
  json login = Login(*laptop, asha.mobile, code);
  ASSERT_EQ(login["Status"], true) << login.dump();
  Secret(login["Data"]["Guid"]);
  EXPECT_EQ(login["Data"]["UserId"], asha.user_id);
  EXPECT_EQ(Login(*ConnectedClient(), asha.mobile, asha.pin)["Status"], false);  // the old PIN is gone

  // The code is now the PIN, until the player sets a new one.
  EXPECT_EQ(Call(*laptop, "pinchange",
                 {{"UserId", asha.user_id}, {"CurrentPin", "0000"}, {"NewPin", "864200"}})["Status"],
            false);
  // The code is accepted as CurrentPin, which shows that the login made it the account's actual
  // PIN.
  json changed =
      Call(*laptop, "pinchange", {{"UserId", asha.user_id}, {"CurrentPin", code}, {"NewPin", "864200"}});
  // Recording the PIN after the call is early enough, since the log is searched in TearDown and
  // the lines already written are still included.
  Secret("864200");
  ASSERT_EQ(changed["Status"], true) << changed.dump();
  // This answer repeats the new PIN to the player who set it, unlike the profile, which has an
  // empty Pin field.
  EXPECT_EQ(changed["Data"], json({{"Pin", "864200"}, {"MobNo", asha.mobile}, {"UserId", asha.user_id}}));
  EXPECT_EQ(Login(*ConnectedClient(), asha.mobile, code)["Status"], false);
  json again = Login(*ConnectedClient(), asha.mobile, "864200");
  EXPECT_EQ(again["Status"], true);
  Secret(again["Data"]["Guid"]);
}

TEST_F(Accounts, TheProfileIsEditedAndAReferralCodeAppliesOnce) {
  auto asha_phone = ConnectedClient();
  auto ravi_phone = ConnectedClient();
  const TestUser asha = NewUser(*asha_phone, "Asha");
  const TestUser ravi = NewUser(*ravi_phone, "Ravi");
  // The codes are generated by the server, so both are read from the profiles before they can be
  // used in the table below.
  const std::string ravi_code =
      Call(*ravi_phone, "getprofile", {{"UserId", ravi.user_id}})["Data"]["ReferralCode"];
  const std::string asha_code =
      Call(*asha_phone, "getprofile", {{"UserId", asha.user_id}})["Data"]["ReferralCode"];
  ASSERT_EQ(ravi_code.size(), 8u);

  json edited = Call(*asha_phone, "editprofile",
                     {{"UserId", asha.user_id}, {"UName", "Asha K"}, {"CountryId", "99"}, {"PPic", "p3"}});
  // Compares the whole object, so an extra field in the answer fails the test as well as a missing
  // one.
  EXPECT_EQ(edited["Data"],
            json({{"UserId", asha.user_id}, {"UName", "Asha K"}, {"CountryId", "99"}, {"PPic", "p3"}}));
  EXPECT_EQ(
      Call(*asha_phone, "editprofile", {{"UserId", asha.user_id}, {"UName", std::string(31, 'a')}})["Status"],
      false);
  EXPECT_EQ(
      Call(*asha_phone, "editprofile", {{"UserId", asha.user_id}, {"PPic", "javascript:alert(1)"}})["Status"],
      false);

  // The cases run in order against one account. The refused ones come first and must not use up
  // the single chance to name a referrer; the last one is refused because the case before it has
  // taken that chance.
  struct Case {
    const char* what;
    json data;
    bool status;
  } cases[] = {
      {"a code nobody has", {{"ReferralCode", "NOSUCH42"}}, false},
      {"the user's own code", {{"ReferralCode", asha_code}}, false},
      {"an e-mail address that is not one", {{"Email", "not-an-address"}}, false},
      {"a new mobile number for a mobile account", {{"MobNo", "9555555555"}}, false},
      {"another user's code and an address",
       {{"ReferralCode", ravi_code}, {"Email", "Asha@Example.org"}},
       true},
      {"a second code", {{"ReferralCode", asha_code == "AAAAAAAA" ? "BBBBBBBB" : "AAAAAAAA"}}, false},
  };
  for (auto& c : cases) {
    // The user id is added here for all cases, which is why the loop takes them by non-const
    // reference.
    c.data["UserId"] = asha.user_id;
    json answer = Call(*asha_phone, "updateprofile", c.data);
    EXPECT_EQ(answer["Status"], c.status) << c.what << ": " << answer.dump();
  }
  json profile = Call(*asha_phone, "getprofile", {{"UserId", asha.user_id}})["Data"];
  EXPECT_EQ(profile["UName"], "Asha K");
  EXPECT_EQ(profile["Email"], "asha@example.org");
  EXPECT_EQ(profile["ReferBy"], ravi_code);
  EXPECT_EQ(profile["isReferralLocked"], true);
}

// What one user may not do with another's account.
TEST_F(Accounts, NobodyReadsChangesOrSpeaksForAnotherUsersAccount) {
  auto asha_phone = ConnectedClient();
  auto eve_phone = ConnectedClient();
  const TestUser asha = NewUser(*asha_phone, "Asha");
  const TestUser eve = NewUser(*eve_phone, "Eve");
  auto stranger = ConnectedClient();

  // The table holds plain pointers to connections owned by the variables above, so those must stay
  // alive until the loop is done. Eve is logged in as herself, while the stranger has no login at
  // all.
  struct Case {
    const char* what;
    HubTestClient* client;
    const char* method;
    json data;
  } procedures[] = {
      {"read another's profile", eve_phone.get(), "getprofile", {{"UserId", asha.user_id}}},
      {"rename another", eve_phone.get(), "editprofile", {{"UserId", asha.user_id}, {"UName", "Owned"}}},
      {"change another's contact",
       eve_phone.get(),
       "updateprofile",
       {{"UserId", asha.user_id}, {"Email", "eve@example.org"}}},
      {"change another's PIN",
       eve_phone.get(),
       "pinchange",
       {{"UserId", asha.user_id}, {"CurrentPin", eve.pin}, {"NewPin", "666666"}}},
      {"a profile before logging in", stranger.get(), "getprofile", {{"UserId", asha.user_id}}},
      {"a profile without naming anyone", stranger.get(), "getprofile", nullptr},
  };
  for (const auto& c : procedures) {
    json answer = Call(*c.client, c.method, c.data);
    EXPECT_EQ(answer["Status"], false) << c.what << ": " << answer.dump();
    // A refused read must not leak the name in some other part of the answer. The check is limited
    // to getprofile, the method that would return it.
    EXPECT_FALSE(answer.dump().find("Asha") != std::string::npos && std::string(c.method) == "getprofile")
        << c.what;
  }
  // A refusal in the answer does not prove that nothing was written, so the owner reads the
  // profile back: the name is not \"Owned\" and no address was added.
  json mine = Call(*asha_phone, "getprofile", {{"UserId", asha.user_id}});
  EXPECT_EQ(mine["Data"]["UName"], "Asha");
  EXPECT_EQ(mine["Data"]["Email"], nullptr);

  // The second argument of ActorJson is a session id. The cases cover none at all, a valid one
  // that belongs to someone else, and one with the right shape that was never issued.
  struct Connect {
    const char* what;
    HubTestClient* client;
    std::string actor;
  } connects[] = {
      {"as another user", eve_phone.get(), ActorJson(asha.user_id)},
      {"as another user with one's own session id", eve_phone.get(), ActorJson(asha.user_id, eve.guid)},
      {"as a user by id alone", stranger.get(), ActorJson(asha.user_id)},
      {"with a made-up session id", stranger.get(),
       ActorJson(asha.user_id, "00000000-0000-4000-8000-000000000000")},
  };
  for (const auto& c : connects) {
    ASSERT_TRUE(c.client->Call("ConnectUser", c.actor).ok());
    EXPECT_TRUE(c.client->Expect("OnConnectUserFailed").ok()) << c.what;
  }

  // Uploads and device data name their caller and its session in the address and the form.
  const std::string jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(100, 'j') + "\xFF\xD9";
  // The picture and document requests name the user in the address and again in the form, while
  // device data has it in the form alone.
  struct Upload {
    const char* what;
    std::string target;
    std::string form;
  } uploads[] = {
      {"a picture for another with one's own session",
       "/api/UploadProfilePic?UserId=" + asha.user_id + "&Guid=" + eve.guid,
       "UserId=" + asha.user_id + "&Guid=" + eve.guid + "&ProfilePic=x"},
      {"a picture without a session", "/api/UploadProfilePic?UserId=" + asha.user_id,
       "UserId=" + asha.user_id + "&ProfilePic=x"},
      {"documents for another", "/api/Kyc?UserId=" + asha.user_id + "&Guid=" + eve.guid,
       "UserId=" + asha.user_id + "&Guid=" + eve.guid + "&Name=E&Address=A"},
      {"device data for another", "/api/update-device-info",
       "UserId=" + asha.user_id + "&Guid=" + eve.guid + "&DeviceModel=x"},
      {"device data without a session", "/api/update-device-info",
       "UserId=" + asha.user_id + "&DeviceModel=x"},
  };
  // The HTTP request is expected to succeed; the refusal is in the JSON body, so both are checked
  // separately.
  for (const auto& u : uploads) {
    auto body = HubTestClient::HttpPost(port_, u.target, u.form);
    ASSERT_TRUE(body.ok()) << u.what;
    EXPECT_EQ(json::parse(*body)["Status"], false) << u.what << ": " << *body;
  }
  // The counterpart to the refusals above: the same request with the matching session id is
  // accepted, so those failed because of the session and not because of a malformed form.
  auto own = HubTestClient::HttpPost(port_, "/api/update-device-info",
                                     "UserId=" + asha.user_id + "&Guid=" + asha.guid + "&DeviceModel=Pixel");
  EXPECT_EQ(json::parse(own.value())["Status"], true);
}

TEST_F(Accounts, ADisabledAccountIsLoggedOutEverywhereAndCannotComeBack) {
  auto phone = ConnectedClient();
  const TestUser asha = NewUser(*phone, "Asha");
  // The tablet's login replaces the phone's session id, yet the phone's connection stays open.
  // Both must hear of the logout, so the push has to reach every connection of the user and not
  // just the latest.
  auto tablet = ConnectedClient();
  json login = Login(*tablet, asha.mobile, asha.pin);
  Secret(login["Data"]["Guid"]);
  const std::string guid = login["Data"]["Guid"];

  // Called directly on the server object, as no client call is involved in disabling an account.
  server_.DisableUser(asha.user_id);
  for (auto* client : {phone.get(), tablet.get()}) {
    auto pushed = client->Expect("EventResponse", 5s);
    ASSERT_TRUE(pushed.ok());
    const json plain = json::parse(pushed->plain);
    EXPECT_EQ(plain["Method"], "n_logout");
    EXPECT_NE(plain["Message"].get<std::string>().find("disabled"), std::string::npos);
  }
  // The connection itself is still open and can make calls, but it no longer counts as logged in.
  EXPECT_EQ(Call(*tablet, "getprofile", {{"UserId", asha.user_id}})["Message"], "Please log in first.");
  // The PIN is correct, so the answer may name the real reason instead of the general one for a
  // wrong PIN.
  EXPECT_NE(Login(*ConnectedClient(), asha.mobile, asha.pin)["Message"].get<std::string>().find("disabled"),
            std::string::npos);
  auto fresh = ConnectedClient();
  // This session id was the current one when the account was disabled, so its refusal comes from
  // the disabling and not from a later login.
  ASSERT_TRUE(fresh->Call("ConnectUser", ActorJson(asha.user_id, guid)).ok());
  EXPECT_TRUE(fresh->Expect("OnConnectUserFailed").ok());
}

TEST_F(Accounts, RegistrationByEMailAddressIsRefusedUnlessTheOperatorAllowsIt) {
  auto phone = ConnectedClient();
  const json google = GoogleRegistration("asha@example.org", "Asha");
  json refused = Call(*phone, "registeruser", google);
  EXPECT_EQ(refused["Status"], false);
  EXPECT_NE(refused["Message"].get<std::string>().find("not available"), std::string::npos);
  // Sends the registration type as the number 1 instead of text, and through loginuser, so that
  // neither the other form nor the other method gets round the setting.
  json by_number = google;
  by_number["RegisterType"] = 1;
  EXPECT_EQ(Call(*phone, "loginuser", by_number)["Status"], false);
}

class GoogleAccounts : public Accounts {
 protected:
  // The test framework constructs the fixture before it calls SetUp, so the flag is in place when
  // Configure reads it.
  GoogleAccounts() { google_ = true; }
};

TEST_F(GoogleAccounts, AnOperatorWhoAllowsItGetsAccountsByEMailAddress) {
  auto phone = ConnectedClient();
  const json google = GoogleRegistration("asha@example.org", "Asha");
  json first = Call(*phone, "registeruser", google);
  ASSERT_EQ(first["Status"], true) << first.dump();
  Secret(first["Data"]["Guid"]);
  // The same body goes to loginuser on a new connection and must find the existing account; a
  // different UserId would mean that a second account was made for one address.
  json again = Call(*ConnectedClient(), "loginuser", google);
  ASSERT_EQ(again["Status"], true);
  Secret(again["Data"]["Guid"]);
  EXPECT_EQ(again["Data"]["UserId"], first["Data"]["UserId"]);
  EXPECT_EQ(again["Data"]["Email"], "asha@example.org");
}

TEST_F(Accounts, TheStoreKeepsOnlyHashesOfPinsAndSessions) {
  auto phone = ConnectedClient();
  const TestUser asha = NewUser(*phone, "Asha");
  // The client is closed and the server stopped before the database file is opened, so the test
  // does not read it while the server is still using it.
  phone.reset();
  server_.Stop();
  auto db = server::Database::Open(DataDir() / "ludo-server.db");
  ASSERT_TRUE(db.ok());
  auto rows = (*db)->Query("SELECT pin_hash, session_hash FROM accounts WHERE user_id = ?", {asha.user_id});
  ASSERT_TRUE(rows.ok());
  ASSERT_EQ(rows->size(), 1u);
  // rfind with position 0 looks at the very start alone, so this tests for a prefix. The prefix
  // names the Argon2id algorithm in the usual encoded hash format.
  EXPECT_EQ(rows->front().Text(0).rfind("$argon2id$", 0), 0u);
  EXPECT_EQ(rows->front().Text(0).find(asha.pin), std::string::npos);
  // The stored value has 64 characters and a session id has 36, so it cannot be the id itself; the
  // next check rules out that the id is contained in it.
  EXPECT_EQ(rows->front().Text(1).size(), 64u);
  EXPECT_EQ(rows->front().Text(1).find(asha.guid), std::string::npos);
  // Masking with perms::all keeps all the mode bits, so the comparison is exact: 0700 for these
  // directories. Any access for group or others fails the test.
  for (const char* dir : {"uploads", "uploads/kyc", "uploads/profile"})
    EXPECT_EQ(std::filesystem::status(DataDir() / dir).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all)
        << dir;
  // The files must be 0600. The outbox needs this as much as the database, because it holds the
  // codes in readable form.
  for (const char* file : {"ludo-server.db", "outbox.jsonl"})
    EXPECT_EQ(std::filesystem::status(DataDir() / file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
        << file;
}

}  // namespace
}  // namespace ludo::testing
