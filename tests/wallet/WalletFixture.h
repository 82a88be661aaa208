#pragma once
// The wallet's screens on a plain canvas against an in-process server with cash features on, a
// player registered there; operators' commands (credits) run on the server's data folder.
#include <sstream>

#include "SettingsFixture.h"
#include "server/admin/AdminCommand.h"
#include "wallet/WalletServices.h"

namespace ludo::wallet::testing {

class WalletFixture : public lobby::settings::testing::SettingsFixture {
 protected:
  void Configure(server::ServerOptions& options) override { options.settings.cash_features = true; }

  WalletServices Wallet() {
    WalletServices s;
    static_cast<lobby::settings::SettingsServices&>(s) = Services();
    return s;
  }

  engine::NodePtr WalletLayout(const std::string& name) {
    art::lobby::settings::RegisterSettingsArt();
    art::account::RegisterAccountRecipes();
    auto root = layouts.Load("wallet/" + name);
    EXPECT_TRUE(root.ok()) << name;
    return std::move(root.value());
  }

  template <class Controller, class... Args>
  Controller& MakeWallet(Args&&... args) {
    auto screen = std::make_unique<Controller>(WalletLayout(Controller::kLayout), stage.LayerRoot(engine::Layer::Modal),
                                               Wallet(), std::forward<Args>(args)...);
    Controller& ref = *screen;
    screens.push_back(std::move(screen));
    return ref;
  }

  // `ludo-server admin WORDS...` on the running server's data.
  void Admin(std::vector<std::string> words) {
    std::vector<std::string> args = {"admin", "--data-dir", (dir.path() / "server").string()};
    args.insert(args.end(), words.begin(), words.end());
    std::ostringstream out, err;
    ASSERT_EQ(server::admin::RunAdmin(args, out, err), server::admin::kDone) << err.str();
  }
  std::string UserId() const { return Profile().UserId.value_or(""); }
  std::string NewestCode() const {
    return ::ludo::testing::NewestOutboxCode(dir.path() / "server" / "outbox.jsonl", kMobile, "withdraw-otp");
  }
};

}  // namespace ludo::wallet::testing
