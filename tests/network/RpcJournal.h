#pragma once
// Everything an answer of a remote procedure can change, written as one journal of short lines:
// what was stored (as the fields that changed), toasts, scene loads, slots called and events
// raised. Tables of cases then state a procedure's side effects as data, the same way whether the
// answer comes from a scripted connection or from a real server.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "network/RpcController.h"
#include "records/Codec.h"

namespace ludo::network::testing {

using Journal = std::vector<std::string>;

// The fields of `value` that differ from `before`, as " Key=value" pairs in declaration order.
template <class T>
std::string Changes(const T& value, const T& before = T{}) {
  const auto now = nlohmann::ordered_json::parse(records::WriteMessage(value));
  const auto then = nlohmann::ordered_json::parse(records::WriteMessage(before));
  std::string out;
  for (const auto& [key, field] : now.items()) {
    if (then.contains(key) && then[key] == field) continue;
    out += " " + key + "=" + (field.is_string() ? field.template get<std::string>() : field.dump());
  }
  return out;
}

// A preferences store in memory that journals every change.
class JournalStore final : public RpcStore {
 public:
  explicit JournalStore(Journal& journal) : journal_(journal) {}
  void SetContactUsData(const records::ContactModel& value) override {
    journal_.push_back("contact" + Changes(value));
    contact = value;
  }
  records::ContactModel GetContactUsData() override { return contact; }
  void SetUserProfile(const records::UserProfileModel& value) override {
    journal_.push_back("profile" + Changes(value, profile.value_or(records::UserProfileModel{})));
    profile = value;
  }
  std::optional<records::UserProfileModel> FindUserProfile() override { return profile; }
  void ForgetUser() override {
    journal_.push_back("forget");
    profile.reset();
    credentials.reset();
  }
  std::optional<records::LoginReqModel> GetLoginCred() override { return credentials; }
  void SaveLoginCred(const records::LoginReqModel& value) override {
    journal_.push_back("credentials" + Changes(value));
    credentials = value;
  }
  void SetTableInfo(const records::TableInfoModel& value) override {
    journal_.push_back("table" + Changes(value));
    table = value;
  }
  records::AppType GetAppType() override { return app_type; }
  void SetBannerData(const std::string& json) override { journal_.push_back("banners " + json); }
  void SetAdData(const std::string& json) override { journal_.push_back("advertisement " + json); }
  void SetGiftList(const std::string& json) override { journal_.push_back("gifts " + json); }

  records::ContactModel contact;
  std::optional<records::UserProfileModel> profile;
  std::optional<records::LoginReqModel> credentials;
  std::optional<records::TableInfoModel> table;
  records::AppType app_type = records::AppType::NORMAL;

 private:
  Journal& journal_;
};

// How a slot or an event argument shows in the journal: a record by its non-default fields, a
// list by its length.
template <class T>
std::string Shown(const T& value) {
  if constexpr (std::is_same_v<T, records::UserProfileModel>) {
    return " UserId=" + value.UserId.value_or("");
  } else if constexpr (records::Record<T>) {
    return Changes(value);
  } else {
    return " " + std::to_string(value.size()) + " items";
  }
}

// Fills every response slot of `rpc` and listens to every event, journaling each call.
class JournalListeners {
 public:
  JournalListeners(RpcController& rpc, Journal& journal) : journal_(journal) {
    Fill(rpc.OnResponseGetGameRules, "OnResponseGetGameRules");
    Fill(rpc.OnResponseGetTransactionHistory, "OnResponseGetTransactionHistory");
    Fill(rpc.OnResponseGetLeaderboardRules, "OnResponseGetLeaderboardRules");
    Fill(rpc.OnResponseGetShopPlan, "OnResponseGetShopPlan");
    Fill(rpc.OnResponseNoticeData, "OnResponseNoticeData");
    Fill(rpc.OnResponseUpdateApp, "OnResponseUpdateApp");
    Fill(rpc.OnResponseChangePassword, "OnResponseChangePassword");
    Fill(rpc.OnResponseGetLeaderboardList, "OnResponseGetLeaderboardList");
    Fill(rpc.OnResponseGetLeaderboardPrevMonthData, "OnResponseGetLeaderboardPrevMonthData");
    Fill(rpc.OnResponseGetHeadlines, "OnResponseGetHeadlines");
    Fill(rpc.OnResponseGetOtp, "OnResponseGetOtp");
    Fill(rpc.OnResponseRegisterUser, "OnResponseRegisterUser");
    Fill(rpc.OnResponseLoginUser, "OnResponseLoginUser");
    rpc.OnLoginFailed = [this] { journal_.push_back("OnLoginFailed"); };
    Fill(rpc.OnResponseRetrievePin, "OnResponseRetrievePin");
    Fill(rpc.OnResponseGetUserCoinBalance, "OnResponseGetUserCoinBalance");
    Fill(rpc.OnResponseGetUserData, "OnResponseGetUserData");
    Fill(rpc.OnResponseGetOnlineGameBetlist, "OnResponseGetOnlineGameBetlist");
    Fill(rpc.OnResponseCreatePvtTable, "OnResponseCreatePvtTable");
    Fill(rpc.OnResponseJoinPvtTable, "OnResponseJoinPvtTable");
    Fill(rpc.OnResGetWithdrawOtp, "OnResGetWithdrawOtp");
    Fill(rpc.OnResponseWithdrawlList, "OnResponseWithdrawlList");
    Fill(rpc.OnResponseCancelWithdraw, "OnResponseCancelWithdraw");
    Fill(rpc.OnResponseGetKycData, "OnResponseGetKycData");
    Fill(rpc.OnResponseGetGameWinDetails, "OnResponseGetGameWinDetails");
    Listen(RpcController::EventDelegateUpdateProfile, "EventDelegateUpdateProfile");
    Listen(RpcController::EventDelegateEditProfile, "EventDelegateEditProfile");
    Listen(RpcController::EventUserProfileUpdated, "EventUserProfileUpdated");
    subscriptions_.push_back(RpcController::EventWithdrawAmount.Subscribe(
        [this](double coins) { journal_.push_back("EventWithdrawAmount " + nlohmann::json(coins).dump()); }));
    subscriptions_.push_back(
        RpcController::EventGetOnlinePlayers.Subscribe([this](const records::OnlinePlayers& players) {
          journal_.push_back("EventGetOnlinePlayers" + Shown(players));
        }));
  }
  // The gift list listens only while it is open.
  [[nodiscard]] engine::Subscription ListenForGiftClaims() {
    return RpcController::EventDelegateClaimGiftRes.Subscribe(
        [this](const records::UserCoinBalanceResModel& b) {
          journal_.push_back("EventDelegateClaimGiftRes" + Shown(b));
        });
  }

 private:
  template <class T>
  void Fill(std::function<void(const T&)>& slot, std::string name) {
    slot = [this, name](const T& value) { journal_.push_back(name + Shown(value)); };
  }
  void Listen(engine::Event<>& event, std::string name) {
    subscriptions_.push_back(event.Subscribe([this, name] { journal_.push_back(name); }));
  }
  Journal& journal_;
  std::vector<engine::Subscription> subscriptions_;
};

}  // namespace ludo::network::testing
