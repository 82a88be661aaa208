/*
 * Covers the plain web requests made beside the hub connection: the maintenance check, device
 * information, picture and document uploads, and the lookup of the public address. RpcController
 * reads the profile and the upload host from a small in-memory store, posts form bodies through
 * the fake HTTP client, and turns each answer into callbacks, events, toasts or store writes.
 * DeviceManager is tested separately, with its own fakes.
 */
#include "ConnectionFixture.h"
#include "network/DeviceManager.h"
#include "network/RpcController.h"

namespace ludo::network {
namespace {

using testing::ConnectionFixture;

// Keeps what the controller writes so that tests can inspect it. profile_writes counts only calls
// to SetUserProfile, so a test may fill in profile directly without disturbing the count.
class WebStore final : public RpcStore {
 public:
  void SetUserProfile(const records::UserProfileModel& p) override { profile = p; ++profile_writes; }
  records::UserProfileModel GetUserProfile() override { return profile; }
  records::ContactModel GetContactUsData() override {
    records::ContactModel contact;
    // Uploads go to this host, while the other calls use the web address given to SetWeb.
    contact.BaseUrl = "https://files.test/";
    return contact;
  }
  void SetScaleRatio(float ratio) override { scale = ratio; }
  records::UserProfileModel profile;
  int profile_writes = 0;
  // Stays at -1 until a ratio is stored, which lets a test tell "never set" from a real value.
  float scale = -1;
};

class WebEndpointsTest : public ConnectionFixture {
 protected:
  WebEndpointsTest() { rpc.SetWeb(http, device, "https://web.test", "1.2.3"); }
  // Must be declared before rpc: members are built in order of declaration, and rpc takes the
  // store in its constructor.
  std::shared_ptr<WebStore> store = std::make_shared<WebStore>();
  RpcController rpc{manager, ui, store};
};

// A valid answer without Data is still a success, only with no model. An HTTP error status, a
// transport error and a body that is not JSON all end in the failure callback.
TEST_F(WebEndpointsTest, MaintenanceCheckReportsTheModelOrItsAbsence) {
  struct Case {
    const char* name;
    Result<http::Response> answer;
    std::string outcome;
    float scale;
  };
  const std::vector<Case> cases = {
      {"with data",
       http::Response{200, R"({"Status":false,"Data":{"ActiveAppVersion":{"BlockVersion":"0.9"},"ScaleRatio":1.5}})", ""},
       "success model 0.9", 1.5f},
      {"without data", http::Response{200, R"({"Status":true,"Data":null})", ""}, "success none", -1},
      {"server error", http::Response{500, "", ""}, "failure HTTP 500", -1},
      {"transport error", Fail("Couldn't connect to server"), "failure Couldn't connect to server", -1},
      {"not an answer", http::Response{200, "<html>", ""}, "failure", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The store outlives the loop pass, so a ratio of 1.5 from the first case would otherwise leak
    // into the next ones.
    store->scale = -1;
    std::string outcome;
    int scale_events = 0;
    auto listening = RpcController::OnGetScaleRatio.Subscribe([&] { ++scale_events; });
    rpc.CheckForMaintenanceAndUpdateApi(
        [&](const records::RpcResponseModel&, const std::optional<MaintenanceUpdateModel>& model) {
          outcome = model ? "success model " + model->ActiveAppVersion.BlockVersion.value_or("") : "success none";
        },
        [&](const std::string& error) { outcome = "failure " + error; });
    ASSERT_EQ(http.pending.back().request.url, "https://web.test/api/authorize");
    EXPECT_EQ(http.pending.back().request.body, "Width=0&Height=0");
    ASSERT_TRUE(http.Answer("/api/authorize", c.answer));
    // Only the beginning is compared, so the unreadable answer needs just "failure" and the
    // parser's own wording is not pinned.
    EXPECT_EQ(outcome.substr(0, c.outcome.size()), c.outcome);
    EXPECT_EQ(store->scale, c.scale);
    // The event goes with a stored ratio: 1.5 gives one event, and the cases left at -1 give none.
    EXPECT_EQ(scale_events, c.scale > 0 ? 1 : 0);
  }
}

// Fields with no value are still sent, as empty ones, and the space in the user id becomes %20.
TEST_F(WebEndpointsTest, DeviceInformationIsPostedAsAForm) {
  store->profile.UserId = "u 1";
  store->profile.Guid = "g-1";  // the session of the login: the server takes device data only with it
  rpc.UpdateDeviceInfo();
  ASSERT_EQ(http.sent.size(), 1u);
  EXPECT_EQ(http.sent[0].url, "https://web.test/api/update-device-info");
  EXPECT_EQ(http.sent[0].method, "POST");
  EXPECT_EQ(http.sent[0].body,
            "UserId=u%201&Guid=g-1&Installer=test&DeviceModel=&DeviceName=&Os=&Width=0&Height=0&AppVersion=1.2.3");
}

// An answer with an empty picture address leaves the profile unwritten, yet still raises the event
// and shows the toast. That is why two uploads give two events and two toasts while only the
// second changes the stored picture.
TEST_F(WebEndpointsTest, PictureUploadStoresANewPictureOnly) {
  int events = 0;
  auto listening = RpcController::EventDelegateProfilePicUpdated.Subscribe([&](const std::string&) { ++events; });
  store->profile.Guid = "g-1";
  rpc.UploadMediaApi({"base64jpeg", std::nullopt, "u1"});
  // The caller and its session are named in the address too: the server admits an upload
  // before reading its body.
  EXPECT_EQ(http.sent.back().url, "https://files.test/api/UploadProfilePic?UserId=u1&Guid=g-1");
  EXPECT_NE(http.sent.back().body.find("Guid=g-1"), std::string::npos);
  ASSERT_TRUE(http.Answer("UploadProfilePic", 200, R"({"Status":true,"Data":{"ProfilePic":""}})"));
  EXPECT_EQ(store->profile_writes, 0);
  rpc.UploadMediaApi({"base64jpeg", std::nullopt, "u1"});
  ASSERT_TRUE(http.Answer("UploadProfilePic", 200, R"({"Status":true,"Data":{"ProfilePic":"https://p.test/a.jpg"}})"));
  EXPECT_EQ(store->profile.PPic, "https://p.test/a.jpg");
  EXPECT_EQ(events, 2);
  EXPECT_EQ(std::count(ui->toasts.begin(), ui->toasts.end(), "Profile picture updated successfully!"), 2);
}

// Both outcomes are collected in one list, which also proves that each upload calls exactly one
// callback, in order.
TEST_F(WebEndpointsTest, DocumentUploadReportsTheRecordOrTheError) {
  std::vector<std::string> outcomes;
  auto ok = [&](const KycModel& k) { outcomes.push_back("ok " + k.KycStatus.value_or("")); };
  auto bad = [&](const std::string& e) { outcomes.push_back("error " + e); };
  rpc.KycApi(ok, bad, KycModel{"u1", "Asha", "Pune", "pan", "front", "back", std::nullopt});
  EXPECT_NE(http.sent.back().body.find("AdhaarCardBack=back"), std::string::npos);
  EXPECT_NE(http.sent.back().url.find("/api/Kyc?UserId=u1&Guid="), std::string::npos);
  ASSERT_TRUE(http.Answer("/api/Kyc", 200, R"({"Status":true,"Data":{"KycStatus":"Pending"}})"));
  // Even an empty record is posted; the outcome depends on the answer, here 502.
  rpc.KycApi(ok, bad, KycModel{});
  ASSERT_TRUE(http.Answer("/api/Kyc", 502, ""));
  EXPECT_EQ(outcomes, (std::vector<std::string>{"ok Pending", "error HTTP 502"}));
}

// Only a body that reads as an address is kept, after its trailing newline is removed. An HTML
// page or a 500 leaves the address unset, and being offline sends no request at all.
TEST(DeviceManagerTest, LooksUpThePublicAddressOnceWhenOnline) {
  testing::FakeHttp http;
  testing::FakeDevice device;
  struct Case {
    bool internet;
    long status;
    std::string body;
    records::Text address;
  };
  const std::vector<Case> cases = {
      {false, 0, "", std::nullopt},
      {true, 200, "203.0.113.7\n", "203.0.113.7"},
      {true, 200, "<html>nope</html>", std::nullopt},
      {true, 500, "", std::nullopt},
  };
  for (const auto& c : cases) {
    device.internet = c.internet;
    DeviceManager manager(http, device, "https://echo.test/");
    // Each pass builds a new manager, and Instance must point to the newest one.
    EXPECT_EQ(DeviceManager::Instance, &manager);
    manager.Start();
    if (c.internet) {
      ASSERT_TRUE(http.Answer("echo.test", c.status, c.body));
    }
    EXPECT_FALSE(http.Has("echo.test"));
    // A second Start must not ask again, even when the first lookup brought no usable address.
    manager.Start();
    EXPECT_FALSE(http.Has("echo.test"));
    EXPECT_EQ(manager.IpAddress(), c.address);
  }
}

}  // namespace
}  // namespace ludo::network
