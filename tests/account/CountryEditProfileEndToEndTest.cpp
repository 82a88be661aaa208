// The country picker saving through the real client stack (connection manager, procedure
// controller, socket workers) against an in-process ludo-server on 127.0.0.1: the player's stored
// profile and the server's account both take the confirmed country; a refused edit changes neither.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "OutboxCodes.h"
#include "ConnectionFixture.h"
#include "CountryPickerFixture.h"
#include "RpcJournal.h"
#include "TempDir.h"
#include "InProcessServer.h"
#include "TestLoop.h"
#include "network/NetworkStack.h"
#include "network/RpcController.h"
#include "server/Server.h"
#include "server/store/Database.h"

namespace ludo::account {
namespace {

namespace nt = network::testing;
// The one number these tests register with; it keys both the sign-up and the lookup of its
// one-time code in the outbox.
constexpr const char* kMobile = "9876500077";

// Runs the picker fixture's dialog on top of a real client stack. SetUp starts the server,
// connects the client, registers one account, and only then points the picker's profile and send
// hooks at the store and the procedure controller. The base fixture's services call those hooks at
// use time, so replacing them after the picker is built still takes effect.
class CountryEditProfileEndToEnd : public testing::CountryPickerFixture {
 protected:
  void SetUp() override {
    auto started = server.Start(nt::InProcessServerOptions(dir.path() / "server"));
    ASSERT_TRUE(started.ok()) << started.error().message;
    player->profile = [this] { return store->GetUserProfile(); };
    ASSERT_NO_FATAL_FAILURE(nt::ConnectClientStack(manager, rpc, *started, net, answers));
    Register();
    // The picker reads the profile the procedure layer stores and sends through it.
    picker_profile = [this] { return store->FindUserProfile(); };
    // The base fixture records the request in `sent` before calling this, so both the recording
    // and the real call happen.
    picker_send = [](const records::EditProfileReqModel& request) {
      network::RpcController::Instance->EditProfile(request);
    };
  }
  void TearDown() override { server.Stop(); }

  // Runs the network loop until `method` has been answered, then forgets all answers, so a second
  // wait for the same method needs a new answer. A refusal counts as an answer too.
  void Answered(const std::string& method) {
    ASSERT_TRUE(net.RunUntil([&] { return std::find(answers.begin(), answers.end(), method) != answers.end(); }))
        << "no answer to " << method;
    answers.clear();
  }

  // Signs up in two steps, each awaited: the code exists in the outbox only once "getotp" has been
  // answered, and "registeruser" needs that code.
  void Register() {
    records::OtpReqModel otp;
    otp.MobNo = kMobile;
    otp.UName = "Asha";
    otp.PIN = "1357";
    otp.DeviceId = "device-1";
    rpc.GetOtp(otp, rpc.OnResponseGetOtp);
    Answered("getotp");
    records::RegisterReqModel request;
    request.MobNo = kMobile;
    request.UName = "Asha";
    request.PIN = "1357";
    request.Otp = LastCode();
    request.DeviceId = "device-1";
    rpc.RegisterUser(request, rpc.OnResponseRegisterUser);
    Answered("registeruser");
    ASSERT_TRUE(store->FindUserProfile().has_value());
  }

  std::string LastCode() const {
    return ludo::testing::NewestOutboxCode(dir.path() / "server" / "outbox.jsonl", kMobile, "");
  }

  // Reads the country straight from the server's database file, bypassing the client. The first
  // row is enough because only one account is registered. The bracketed texts stand for a failed
  // read and can't equal a country id.
  std::string ServerCountry() {
    auto db = server::Database::Open(dir.path() / "server" / "ludo-server.db");
    if (!db.ok()) return "(no database)";
    auto rows = (*db)->Query("SELECT country_id FROM accounts");
    return rows.ok() && !rows->empty() ? rows->front().Text(0) : std::string("(none)");
  }

  ::ludo::testing::TempDir dir;
  // Members are destroyed in reverse order, so the directory outlives the server writing into it,
  // and the stack outlives the manager and controller built on it.
  server::Server server;
  nt::TestLoop net;
  nt::ManualTimers timers;
  nt::FakeDevice device;
  network::NetworkStack stack{net.Post(), timers};
  std::shared_ptr<nt::RecordingUi> ui = std::make_shared<nt::RecordingUi>();
  std::shared_ptr<nt::TestPlayer> player = std::make_shared<nt::TestPlayer>();
  network::ServerManager manager{{stack.Http(), stack.Transports(), timers, device, nt::TestKey()}, ui, player};
  nt::Journal journal;
  std::shared_ptr<nt::JournalStore> store = std::make_shared<nt::JournalStore>(journal);
  network::RpcController rpc{manager, ui, store};
  std::vector<std::string> answers;
};

TEST_F(CountryEditProfileEndToEnd, ConfirmedCountryReachesTheServerAndTheStoredProfile) {
  Open();
  // TapCountry finds only rows on screen, so the search has to bring Nepal into view first.
  Search("Nep");
  TapCountry("Nepal");
  Tap(*Dialog().BtnConfirm);
  EXPECT_FALSE(Dialog().IsShown()) << "the picker closes at once";
  Answered("editprofile");
  EXPECT_EQ(store->GetUserProfile().CountryId, "524");
  EXPECT_EQ(store->GetUserProfile().UName, "Asha");
  EXPECT_EQ(ServerCountry(), "524");
  EXPECT_TRUE(ui->toasts.empty());

  // Opened again, the saved country is the marked one.
  Open();
  // The mark moves from the profile read back through the store, not from the earlier tap.
  EXPECT_EQ(Marked(Dialog().FullList()), std::vector<std::string>{"Nepal"});
}

TEST_F(CountryEditProfileEndToEnd, ARefusedEditChangesNothing) {
  const std::string before = ServerCountry();
  // A country id the server cannot take (as a damaged list would hold).
  picker_list = [] {
    // The list is replaced before Open because opening is what loads it.
    auto country = std::make_shared<CountryModel>();
    country->Id = "not-a-country-id";
    country->Name = "Nowhere";
    return Result<CountryList>(CountryList{country});
  };
  Open();
  TapCountry("Nowhere");
  Tap(*Dialog().BtnConfirm);
  Answered("editprofile");
  EXPECT_EQ(ui->toasts, std::vector<std::string>{"Unknown country."});
  EXPECT_EQ(store->GetUserProfile().CountryId, before);
  EXPECT_EQ(ServerCountry(), before);
}

}  // namespace
}  // namespace ludo::account
