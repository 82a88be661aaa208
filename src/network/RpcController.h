#pragma once
// The remote procedure layer: one queued request per procedure, sent through the connection's
// alive gate; answers routed by their lower-cased Method to the procedure's response slot or event.
// The operations are grouped by family: accounts (RpcAccount.cpp), tables (RpcTables.cpp), content
// (RpcContent.cpp) and the wallet (RpcWallet.cpp); each family registers its answers' handling.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Event.h"
#include "engine/Instance.h"
#include "network/ConnectionUi.h"
#include "network/ServerManager.h"
#include "network/WebRecords.h"
#include "network/http/HttpClient.h"
#include "records/AccountRecords.h"
#include "records/CacheRecords.h"
#include "records/LobbyRecords.h"
#include "records/WalletRecords.h"

namespace ludo::network {

// Where answers are kept; the application wires the preferences store in. The defaults keep
// nothing: a guest's profile, no credentials, the normal edition.
class RpcStore {
 public:
  virtual ~RpcStore() = default;
  virtual void SetContactUsData(const records::ContactModel& contact) { (void)contact; }
  virtual records::ContactModel GetContactUsData() { return {}; }
  virtual void SetUserProfile(const records::UserProfileModel& profile) { (void)profile; }
  // The stored profile, or nothing when nobody has logged in.
  virtual std::optional<records::UserProfileModel> FindUserProfile() { return std::nullopt; }
  // The stored profile, or a guest's defaults.
  records::UserProfileModel GetUserProfile() {
    return FindUserProfile().value_or(records::UserProfileModel{});
  }
  // Logout: forget the profile and the credentials.
  virtual void ForgetUser() {}
  virtual std::optional<records::LoginReqModel> GetLoginCred() { return std::nullopt; }
  virtual void SaveLoginCred(const records::LoginReqModel& credentials) { (void)credentials; }
  virtual void SetTableInfo(const records::TableInfoModel& table) { (void)table; }
  virtual records::AppType GetAppType() { return records::AppType::NORMAL; }
  // The caches take the answer's Data as message JSON text.
  virtual void SetBannerData(const std::string& json) { (void)json; }
  virtual void SetAdData(const std::string& json) { (void)json; }
  virtual void SetGiftList(const std::string& json) { (void)json; }
  virtual void SetScaleRatio(float ratio) { (void)ratio; }
};

// The busy overlays a request shows and its answer takes away.
enum class Overlay : unsigned { None = 0, Loader = 1, DataLoader = 2, LoaderAndDataLoader = 3 };

// What a request shows while it waits: a loader with a status word, the data loader, or nothing.
struct RpcWaiting {
  Overlay shows = Overlay::None;
  std::string_view status;  // a language key: the loader shows its words
};

class RpcController : public engine::SingleInstance<RpcController> {
 public:
  template <class T>
  using Slot = std::function<void(const T&)>;
  template <class T>
  using ListSlot = Slot<std::vector<T>>;
  using ProfileSlot = Slot<records::UserProfileModel>;

  // `server` must outlive the controller.
  RpcController(ServerManager& server, std::shared_ptr<ConnectionUi> ui = nullptr,
                std::shared_ptr<RpcStore> store = nullptr);
  ~RpcController();

  // First frame: becomes the connection manager's receiver of procedure answers.
  void Start();

  void WebRPC(const std::string& rpcName, const records::Any& data, int actionCode);
  void ManageRPCRequest(const records::RpcRequestModel& request, bool IsRequestToAdd);
  void RpcResponse(const records::BaseDataModel& response);
  const std::vector<records::RpcRequestModel>& RpcRequestsList() const { return RpcRequestsList_; }

  // ---- accounts (RpcAccount.cpp) ----
  // The request's DeviceId is replaced by the device's own id.
  void LoginUser(records::LoginReqModel request, ProfileSlot slot, std::function<void()> failed);
  void RegisterUser(const records::RegisterReqModel& request, ProfileSlot slot);
  void GetOtp(const records::OtpReqModel& request, Slot<records::OtpResModel> slot);
  void RetrievePin(const records::RetrievePinReqModel& request, Slot<records::RetrievePinResModel> slot);
  void ChangePassword(const records::ChangePinReqModel& request, Slot<records::ChangePinResModel> slot);
  void GetUserData(const records::Text& user_id, ProfileSlot slot);
  void EditProfile(const records::EditProfileReqModel& request);
  void UpdateProfile(const records::UpdateProfileModel& request);

  // ---- tables (RpcTables.cpp) ----
  void GetCurrentGame(const records::Text& user_id);
  void GetOnlinePlayers();
  // The request's AppType is replaced by the stored edition's name.
  void GetOnlineGameBetlist(records::OnlineGameBetReqModel request,
                            ListSlot<records::OnlineGameBetResModel> slot);
  void CreatePvtTable(const records::CreatePvtTblReqModel& request, Slot<records::CreatePvtTblResModel> slot);
  void JoinPvtTable(const records::JoinPvtTblReqModel& request, Slot<records::JoinPvtTblResModel> slot);

  // ---- content (RpcContent.cpp) ----
  void GetContactUsData(const std::string& app_version, const std::string& platform_name);
  void GetGameRules(ListSlot<records::GameRulesModel> slot);
  void GetGameWinDetails(records::GameWinType type, ListSlot<records::GameDetails> slot);
  void GetNoticeData(const records::StringMap& request, Slot<records::NoticeModel> slot);
  void GetHeadlines(ListSlot<records::HeadlinesDataModel> slot);
  // The previous month's board arrives as an answer of its own, to `previous`.
  void GetLeaderboardList(records::LEADERBOARD_PERIOD period, Slot<records::LeaderboardDataModel> slot,
                          ListSlot<records::LeaderBoardPrevious> previous);
  void GetLeaderboardRules(Slot<records::NoticeModel> slot);
  void UpdateFcmToken(const std::string& token);
  void GetAd();
  void CheckForUpdate(const records::StringMap& request, Slot<records::UpdateAppModel> slot);

  // ---- wallet (RpcWallet.cpp) ----
  void GetUserCoinBalance(Slot<records::UserCoinBalanceResModel> slot);
  void GetShopPlan(ListSlot<records::PlanModel> slot);
  void GetWithdrawOtp(Slot<records::OtpResModel> slot);
  void WithdrawAmount(const records::WithdrawAmountReqModel& request);
  void GetWithdrawHistory(ListSlot<records::WithdrawHistoryModel> slot);
  void CancelWithdraw(const records::WithdrawHistoryModel& request, Slot<records::WithdrawHistoryModel> slot);
  void GetKycData(Slot<records::KycModel> slot);
  void GetTransactionHistory(const records::TransHistoryReq& request,
                             Slot<records::TransHistoryListDataModel> slot);
  void GetGiftList(const records::StringMap& request = {});
  void WithdrawGift(const records::Text& gift_id);

  // Plain web endpoints. `base_address` is the configured web server; the uploads go to the
  // BaseUrl of the stored contact data.
  void SetWeb(http::HttpClient& http, platform::Device& device, std::string base_address, std::string app_version);
  using MaintenanceSuccess =
      std::function<void(const records::RpcResponseModel&, const std::optional<MaintenanceUpdateModel>&)>;
  void CheckForMaintenanceAndUpdateApi(MaintenanceSuccess success, std::function<void(const std::string&)> failure);
  void UpdateDeviceInfo();
  void KycApi(std::function<void(const KycModel&)> success, std::function<void(const std::string&)> failure,
              const KycModel& kyc);
  void UploadMediaApi(const UploadMediaModel& media);

  // Response slots: the newest request of a procedure replaces its slot; an answer goes to
  // whatever the slot holds when it arrives.
  ListSlot<records::GameRulesModel> OnResponseGetGameRules;
  Slot<records::TransHistoryListDataModel> OnResponseGetTransactionHistory;
  Slot<records::NoticeModel> OnResponseGetLeaderboardRules;
  ListSlot<records::PlanModel> OnResponseGetShopPlan;
  Slot<records::NoticeModel> OnResponseNoticeData;
  Slot<records::UpdateAppModel> OnResponseUpdateApp;
  Slot<records::ChangePinResModel> OnResponseChangePassword;
  Slot<records::LeaderboardDataModel> OnResponseGetLeaderboardList;
  ListSlot<records::LeaderBoardPrevious> OnResponseGetLeaderboardPrevMonthData;
  ListSlot<records::HeadlinesDataModel> OnResponseGetHeadlines;
  Slot<records::OtpResModel> OnResponseGetOtp;
  ProfileSlot OnResponseRegisterUser;
  ProfileSlot OnResponseLoginUser;
  std::function<void()> OnLoginFailed;
  Slot<records::RetrievePinResModel> OnResponseRetrievePin;
  Slot<records::UserCoinBalanceResModel> OnResponseGetUserCoinBalance;
  ProfileSlot OnResponseGetUserData;
  ListSlot<records::OnlineGameBetResModel> OnResponseGetOnlineGameBetlist;
  Slot<records::CreatePvtTblResModel> OnResponseCreatePvtTable;
  Slot<records::JoinPvtTblResModel> OnResponseJoinPvtTable;
  Slot<records::OtpResModel> OnResGetWithdrawOtp;
  ListSlot<records::WithdrawHistoryModel> OnResponseWithdrawlList;
  Slot<records::WithdrawHistoryModel> OnResponseCancelWithdraw;
  Slot<records::KycModel> OnResponseGetKycData;
  ListSlot<records::GameDetails> OnResponseGetGameWinDetails;

  // Screen-wide notifications.
  inline static engine::Event<> EventDelegateUpdateProfile;
  inline static engine::Event<> EventDelegateEditProfile;
  inline static engine::Event<const records::UserCoinBalanceResModel&> EventDelegateClaimGiftRes;
  inline static engine::Event<const std::string&> EventDelegateProfilePicUpdated;
  inline static engine::Event<> EventUserProfileUpdated;
  inline static engine::Event<double> EventWithdrawAmount;
  inline static engine::Event<const records::OnlinePlayers&> EventGetOnlinePlayers;
  inline static engine::Event<> OnGetScaleRatio;
  // A new gift catalogue was cached ("giftlist").
  inline static engine::Event<> EventGiftListUpdated;

 private:
  using Handler = std::function<void(const records::BaseDataModel&)>;
  // How the dispatcher treats one procedure's answer: logged under its log name, the overlay it
  // hides taken away, then handed to its handler.
  struct Procedure {
    std::string_view log_name;
    Overlay hides = Overlay::None;
    Handler handle;
  };
  using Waiting = RpcWaiting;
  static constexpr Waiting kShowsNothing{};
  static constexpr Waiting kShowsDataLoader{Overlay::DataLoader, {}};
  static constexpr Waiting Loader(std::string_view status) { return {Overlay::Loader, status}; }

  void AddProcedure(std::string_view wire_name, std::string_view log_name, Overlay hides, Handler handle);
  void AddAccountProcedures();
  void AddTableProcedures();
  void AddContentProcedures();
  void AddWalletProcedures();
  // `Status` true: the answer's Data re-typed to the slot; false: the server's message as a toast.
  template <class T>
  Handler ToSlot(Slot<T> RpcController::*slot);

  // Logs the request under its procedure's log name, shows what it shows, queues it.
  void Request(std::string_view wire_name, const records::Any& data, Waiting waiting = kShowsNothing);
  template <class T>
  void RequestRecord(std::string_view wire_name, const T& record, Waiting waiting = kShowsNothing);
  // {"UserId": the stored user}.
  records::StringMap ForUser();

  void HideOverlays(Overlay hides);
  void Toast(const records::BaseDataModel& response);
  void LogAnswer(std::string_view log_name, const records::BaseDataModel& response);
  void SendQueued();

  // Answers with more to them than a slot.
  void OnLoggedIn(const records::BaseDataModel& response, bool is_login);
  void OnProfile(const records::BaseDataModel& response);
  void OnPinChanged(const records::BaseDataModel& response);
  void OnProfileEdited(const records::BaseDataModel& response);
  void OnProfileUpdated(const records::BaseDataModel& response);
  void OnCurrentGame(const records::BaseDataModel& response);
  void OnForcedLogout(const records::BaseDataModel& response);
  void OnKycData(const records::BaseDataModel& response);
  void OnWithdrawn(const records::BaseDataModel& response);
  void OnGiftClaimed(const records::BaseDataModel& response);
  // Stores a profile the server sent as a registered user's: without its PIN, and with the login
  // Guid kept when an answer about the same user leaves it out.
  void StoreServerProfile(records::UserProfileModel& profile);
  // Changes the stored profile, when there is one.
  void ChangeStoredProfile(const std::function<void(records::UserProfileModel&)>& change);
  void ReturnToLogin(const records::BaseDataModel& response);

  using WebDone = std::function<void(Result<records::RpcResponseModel>)>;
  void PostForm(const std::string& url, const std::vector<std::pair<std::string, std::string>>& fields, WebDone done);

  ServerManager& server_;
  std::shared_ptr<ConnectionUi> ui_;
  std::shared_ptr<RpcStore> store_;
  std::vector<records::RpcRequestModel> RpcRequestsList_;
  std::map<std::string, Procedure, std::less<>> procedures_;
  // The new PIN of the last PIN change, for the stored credentials (never logged or stored elsewhere).
  std::string pending_new_pin_;
  engine::Subscription reconnected_;
  http::HttpClient* http_ = nullptr;
  platform::Device* device_ = nullptr;
  std::string web_base_;
  std::string app_version_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ludo::network
