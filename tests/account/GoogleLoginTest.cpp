// Google sign-in through the scripted plug-in: what each kind of answer leads to, the receivers
// of answers still to come, and what reaches the log.
#include <gtest/gtest.h>

#include <memory>

#include "account/google/GoogleLogin.h"
#include "platform_headless/ScriptedServices.h"

namespace ludo::account {
namespace {

// Puts a scripted plug-in behind the static GoogleLogin and records what its callbacks deliver. A
// test sets the next answer on the script, calls Login, and reads `signed_in` or `failures`; with
// an answer set, the callback has already run when Login returns.
class GoogleLoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    script->SetGoogleAvailable(true);
    GoogleLogin::UsePlugin(&plugin);
  }
  // GoogleLogin is shared by the whole process, so the pointer to this fixture's plug-in must be
  // withdrawn before the member is destroyed.
  void TearDown() override { GoogleLogin::UsePlugin(nullptr); }

  // Joins name and address into one string, so an answer without an email shows up as "Ravi <>".
  void Login() {
    GoogleLogin::login([this](const User& user) { signed_in.push_back(user.displayName + " <" + user.email + ">"); },
                       [this](const std::string& why) { failures.push_back(why); });
  }

  // Shared with the plug-in, which is why answers set here after construction reach it.
  std::shared_ptr<platform::headless::HeadlessScript> script = std::make_shared<platform::headless::HeadlessScript>();
  platform::headless::ScriptedGoogleSignIn plugin{script};
  std::vector<std::string> signed_in, failures;
};

// A non-empty string "id" decides success. Without one the answer's own error text is the reason,
// and "cancelled" stands in when there is none, as for the numeric id 17.
TEST_F(GoogleLoginTest, SignedInOnlyWhenTheAnswerCarriesAnAccountId) {
  struct Case {
    const char* what;
    const char* answer;
    const char* signed_in;  // "" when no account is signed in
    const char* failure;    // a piece of the reason given, "" when none
  } cases[] = {
      {"success",
       R"({"id":"1170","status":true,"email":"asha@example.org","displayName":"Asha K","grantedScopes":["email"]})",
       "Asha K <asha@example.org>", ""},
      {"cancelled", R"({"status":false,"event_name":"login"})", "", "cancelled"},
      // The letters "id" inside an error text are no account.
      {"error text", R"({"status":false,"error":"invalid_client: the app is not registered"})", "", "invalid_client"},
      {"empty id", R"({"id":"","error":"sign-in failed"})", "", "sign-in failed"},
      {"id of the wrong kind", R"({"id":17,"email":"asha@example.org"})", "", "cancelled"},
      {"malformed JSON", R"({"id":"1170","email":)", "", "could not be read"},
      {"not an object", R"(["id"])", "", "could not be read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both vectors collect across logins, so each case has to start empty.
    signed_in.clear();
    failures.clear();
    script->SetGoogleLoginAnswer(c.answer);
    Login();
    if (*c.signed_in) {
      EXPECT_EQ(signed_in, std::vector<std::string>{c.signed_in});
      EXPECT_TRUE(failures.empty());
    } else {
      EXPECT_TRUE(signed_in.empty());
      ASSERT_EQ(failures.size(), 1u);
      EXPECT_NE(failures[0].find(c.failure), std::string::npos) << failures[0];
    }
    EXPECT_EQ(GoogleLogin::Instance().Receivers(), 0u) << "the receiver goes with its answer";
  }
}

// The first sign-out gets the script's default answer and reports "logout". The unreadable second
// one calls nobody, yet it still counts as a sign-out and its receiver is still released.
TEST_F(GoogleLoginTest, LogoutCallsBackWithWhateverThePluginReports) {
  std::vector<std::string> reports;
  GoogleLogin::logout([&](const User& user) { reports.push_back(user.event_name); });
  script->SetGoogleLogoutAnswer("not json");  // ignored: a failed sign-out changes nothing
  GoogleLogin::logout([&](const User& user) { reports.push_back(user.event_name); });
  EXPECT_EQ(reports, std::vector<std::string>{"logout"});
  EXPECT_EQ(script->SignOuts(), 2);
  EXPECT_EQ(GoogleLogin::Instance().Receivers(), 0u);
}

TEST_F(GoogleLoginTest, AnswersStillToComeGoToTheCallbackStoredWhenTheyArrive) {
  // With no answer set, the plug-in holds each request until AnswerGoogle delivers one by its
  // position among those still waiting.
  script->SetGoogleLoginAnswer(std::nullopt);
  script->SetGoogleLogoutAnswer(std::nullopt);
  // Two quick sign-ins: two receivers, each gone with its own answer.
  Login();
  Login();
  EXPECT_EQ(GoogleLogin::Instance().Receivers(), 2u);
  // The later request is answered first; the earlier one keeps position 0 and its own receiver.
  ASSERT_TRUE(script->AnswerGoogle(1, R"({"id":"2","displayName":"Ravi","email":"ravi@example.org"})"));
  EXPECT_EQ(GoogleLogin::Instance().Receivers(), 1u);
  ASSERT_TRUE(script->AnswerGoogle(0, R"({"status":false,"error":"cancelled by the player"})"));
  EXPECT_EQ(GoogleLogin::Instance().Receivers(), 0u);
  EXPECT_EQ(signed_in, std::vector<std::string>{"Ravi <ravi@example.org>"});
  EXPECT_EQ(failures.size(), 1u);

  // A sign-out asked before a sign-in but answered after it reaches the sign-in's callback.
  signed_in.clear();
  std::vector<std::string> logout_reports;
  GoogleLogin::logout([&](const User& user) { logout_reports.push_back(user.event_name); });
  Login();
  // Both earlier requests are gone, so position 0 is now the sign-out. Login has since replaced
  // the stored callback, so this answer lands in `signed_in`, and having no email it reads "Ravi
  // <>".
  ASSERT_TRUE(script->AnswerGoogle(0, R"({"id":"2","status":true,"event_name":"logout","displayName":"Ravi"})"));
  EXPECT_TRUE(logout_reports.empty());
  EXPECT_EQ(signed_in, std::vector<std::string>{"Ravi <>"});
}

// Covers two ways to be unavailable: a plug-in that says it can't sign in, and no plug-in at all.
// Either way Login reports through the failure callback at once, so `failures` grows from one to
// two.
TEST_F(GoogleLoginTest, AvailableOnlyWithAPluginThatCanSignIn) {
  EXPECT_TRUE(GoogleLogin::IsAvailable());
  script->SetGoogleAvailable(false);
  EXPECT_FALSE(GoogleLogin::IsAvailable());
  Login();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find("not available"), std::string::npos) << failures[0];
  GoogleLogin::UsePlugin(nullptr);
  EXPECT_FALSE(GoogleLogin::IsAvailable());
  Login();
  EXPECT_EQ(failures.size(), 2u);
  EXPECT_TRUE(signed_in.empty());
}

// Reading is lenient: the string "true" counts as a true status, and the number 7 among the scopes
// is dropped while its neighbours stay.
TEST(GoogleUser, ReadsTheAnswerAndWritesItBack) {
  auto user = User::FromJson(
      R"({"id":"1170","status":"true","event_name":"login","email":"asha@example.org","displayName":"Asha K",)"
      R"("givenName":"Asha","familyName":"K","photoUrl":"https://pics.test/a.png","grantedScopes":["email",7,"profile"]})");
  ASSERT_TRUE(user.ok());
  EXPECT_TRUE(user->status);
  EXPECT_EQ(user->givenName, "Asha");
  EXPECT_EQ(user->grantedScopes, (std::vector<std::string>{"email", "profile"}));
  auto again = User::FromJson(user->toJson());
  ASSERT_TRUE(again.ok());
  // Compares two written forms rather than the original text, since the input's string status and
  // stray scope needn't survive the first reading.
  EXPECT_EQ(again->toJson(), user->toJson());
  EXPECT_EQ(again->photoUrl, "https://pics.test/a.png");
}

// The log gets the answer's shape, never who signed in.
TEST(GoogleUser, MaskedAnswerHidesIdentifiersAddressesAndTokens) {
  // The sample puts a token inside a nested object as well, so masking has to reach below the top
  // level. The email keeps only the first letter of each part, and the status stays readable.
  const std::string masked = MaskedAnswer(
      R"({"id":"117034","email":"asha@example.org","displayName":"Asha Kumari","idToken":"eyJhbGciOi",)"
      R"("status":true,"error":"","grantedScopes":["email"],"extra":{"token":"secret-token"}})");
  for (const char* secret : {"117034", "asha@", "example.org", "Kumari", "eyJhbGciOi", "secret-token"})
    EXPECT_EQ(masked.find(secret), std::string::npos) << secret << " in " << masked;
  EXPECT_NE(masked.find("a***@e***"), std::string::npos) << masked;
  EXPECT_NE(masked.find(R"("status":true)"), std::string::npos) << masked;
  // Text that can't be parsed is reduced to its length: "{oops" is five bytes.
  EXPECT_EQ(MaskedAnswer("{oops"), "<unreadable answer, 5 bytes>");
}

}  // namespace
}  // namespace ludo::account
