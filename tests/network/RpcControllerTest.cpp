/*
 * Checks how the controller queues requests while the connection is down and how it handles
 * answers. Requests made before CompleteOpen() wait in a list and go out as OnRequestEvent calls
 * once the connection is open. Answers come in through ServerCalls, are matched by lower-cased
 * method name, and may end in a store, a toast, a scene load or a callback. The fixture starts the
 * controller but leaves the connection closed, so a test that needs it open calls BringUp() first.
 */
#include "ConnectionFixture.h"
#include "network/RpcController.h"

namespace ludo::network {
namespace {

using testing::ConnectionFixture;

// Keeps each write in a list instead of only the latest value, so tests can see that something was
// stored once or not at all.
class RecordingStore final : public RpcStore {
 public:
  void SetContactUsData(const records::ContactModel& contact) override { contacts.push_back(contact); }
  void SetUserProfile(const records::UserProfileModel& profile) override { profiles.push_back(profile); }
  void ForgetUser() override { ++forgotten; }
  std::vector<records::ContactModel> contacts;
  std::vector<records::UserProfileModel> profiles;
  int forgotten = 0;
};

class RpcControllerTest : public ConnectionFixture {
 protected:
  RpcControllerTest() { rpc.Start(); }

  void Answer(const std::string& method, bool status, const std::string& data, const std::string& message = "") {
    nlohmann::json answer = {{"Type", "RPC"}, {"Method", method}, {"Status", status},
                             {"Data", nlohmann::json::parse(data)}, {"Message", message}};
    ServerCalls("EventResponse", answer.dump());
  }

  // Must stay above rpc, whose initializer uses it.
  std::shared_ptr<RecordingStore> store = std::make_shared<RecordingStore>();
  RpcController rpc{manager, ui, store};
};

TEST_F(RpcControllerTest, OneQueuedRequestPerProcedureAnswersTheNewestCallback) {
  std::vector<std::string> answered;
  rpc.GetUserData(std::string("u1"), [&](const records::UserProfileModel&) { answered.push_back("first"); });
  rpc.GetUserData(std::string("u1"), [&](const records::UserProfileModel&) { answered.push_back("second"); });
  // The second call replaces the waiting getprofile request instead of adding another, and its
  // callback takes the place of the first.
  EXPECT_EQ(rpc.RpcRequestsList().size(), 1u);
  EXPECT_TRUE(log->sent.empty());
  CompleteOpen();
  const auto sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method, "OnRequestEvent");
  EXPECT_EQ(sent[0].plain, R"({"Type":"RPC","RoomId":null,"LobbyId":null,"Method":"getprofile","Message":null,)"
                           R"("Data":{"UserId":"u1"},"Status":false,"ActionCode":0})");
  EXPECT_TRUE(rpc.RpcRequestsList().empty());
  Answer("getprofile", true, R"({"UserId":"u1","IsActive":true,"UName":"Asha"})");
  EXPECT_EQ(answered, (std::vector<std::string>{"second"}));
  ASSERT_EQ(store->profiles.size(), 1u);
  // The answer names no user type, so Registered is set on the client side.
  EXPECT_EQ(store->profiles[0].userType, records::UserType::Registered);
}

// Replacement goes by procedure, so requests for different ones wait side by side and go out in
// the order they were made.
TEST_F(RpcControllerTest, QueuedRequestsOfTwoProceduresBothGo) {
  rpc.GetContactUsData("1.0.0", "Linux");
  rpc.GetUserData(std::string("u9"), nullptr);
  CompleteOpen();
  const auto sent = Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(nlohmann::json::parse(sent[0].plain)["Data"], nlohmann::json::parse(R"({"AppVer":"1.0.0","Platform":"Linux"})"));
  EXPECT_EQ(nlohmann::json::parse(sent[1].plain)["Data"], nlohmann::json::parse(R"({"UserId":"u9"})"));
}

TEST_F(RpcControllerTest, QueuedRequestsGoOutWhenTheReconnectCycleBringsTheServerBack) {
  BringUp();
  current->Receive(R"({"E":"restart"})");
  rpc.GetUserData(std::string("u1"), nullptr);  // the gate starts an open ...
  ASSERT_TRUE(http.Answer("/negotiate", 503, ""));  // ... that fails; the cycle drops the gate's callback
  // The open started by the gate has failed, so the timer has to start the next try, which
  // CompleteOpen() then completes.
  timers.Advance(1.0);
  CompleteOpen();
  const auto sent = Sent();
  // Exactly one: the queued request outlives the dropped callback and is not sent twice.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(sent[0].plain)["Method"], "getprofile");
}

TEST_F(RpcControllerTest, DispatcherMatchesLowerCasedNamesAndIgnoresTheRest) {
  BringUp();
  int profiles = 0;
  auto listening = RpcController::EventUserProfileUpdated.Subscribe([&] { ++profiles; });
  // Of these five answers, GetProfile raises the event and the first contact answer is stored. The
  // unknown name, the empty name and the null contact data must add nothing to either count.
  Answer("GetProfile", true, R"({"IsActive":true})");
  Answer("updateuserpeer", true, "{}");
  Answer("", true, "{}");
  Answer("getcontactusdata", true, R"({"BaseUrl":"https://web.test","Extra":1})");
  Answer("getcontactusdata", true, "null");
  EXPECT_EQ(profiles, 1);
  ASSERT_EQ(store->contacts.size(), 1u);
  EXPECT_EQ(store->contacts[0].BaseUrl, "https://web.test");
}

TEST_F(RpcControllerTest, FailedAnswersToastTheServerMessage) {
  BringUp();
  Answer("getprofile", false, "null", "Session expired");
  // Contact data is refused without a toast, so "quiet" must not show up.
  Answer("getcontactusdata", false, "null", "quiet");
  EXPECT_EQ(ui->toasts, (std::vector<std::string>{"Session expired"}));
}

TEST_F(RpcControllerTest, AnswersTakeAwayTheOverlayTheirProcedureShowed) {
  BringUp();
  struct Case {
    std::string method;
    bool status;
    std::string data;
    std::vector<std::string> hidden;
  };
  // Status makes no difference to the overlay, and a method the controller does not handle hides
  // none.
  const Case cases[] = {
      {"getcontactusdata", true, R"({"BaseUrl":"https://web.test"})", {"loader"}},
      {"getcontactusdata", false, "null", {"loader"}},
      {"GetProfile", true, R"({"IsActive":true})", {"data loader"}},
      {"getprofile", false, "null", {"data loader"}},
      {"getprofile", true, R"({"IsActive":"very"})", {"data loader"}},  // hidden before the record is read
      {"updateuserpeer", true, "{}", {}},
      {"", true, "{}", {}},
  };
  for (const auto& c : cases) {
    ui->hidden.clear();
    Answer(c.method, c.status, c.data, "message");
    EXPECT_EQ(ui->hidden, c.hidden) << c.method << " " << c.status << " " << c.data;
  }
}

TEST_F(RpcControllerTest, InactiveAccountForgetsTheUser) {
  BringUp();
  // Status is true here; it is IsActive that turns the answer into a logout, so the profile must
  // not be stored.
  Answer("getprofile", true, R"({"IsActive":false})", "Account blocked");
  EXPECT_EQ(store->forgotten, 1);
  EXPECT_EQ(ui->scenes, (std::vector<std::string>{"_Login"}));
  EXPECT_TRUE(store->profiles.empty());
}

TEST_F(RpcControllerTest, AnAnswerThatDoesNotRetypeLeavesTheNextOneWorking) {
  BringUp();
  // A text where a boolean belongs makes reading the record fail. The single profile counted below
  // comes from the second answer.
  Answer("getprofile", true, R"({"IsActive":"very"})");
  Answer("getprofile", true, R"({"IsActive":true})");
  EXPECT_EQ(store->profiles.size(), 1u);
}

}  // namespace
}  // namespace ludo::network
