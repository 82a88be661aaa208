#pragma once
// The remote procedure layer: one queued request per procedure, sent through the connection's
// alive gate; answers routed by their lower-cased Method to the procedure's response slot or event.
// The procedures themselves are added one operation at a time on top of WebRPC and the dispatcher.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Instance.h"
#include "network/ConnectionUi.h"
#include "network/ServerManager.h"
#include "network/WebRecords.h"
#include "network/http/HttpClient.h"

namespace ludo::network {

// Where answers are kept; the application wires the preferences store in.
class RpcStore {
 public:
  virtual ~RpcStore() = default;
  virtual void SetContactUsData(const records::ContactModel& contact) { (void)contact; }
  virtual void SetUserProfile(const records::UserProfileModel& profile) { (void)profile; }
  virtual records::UserProfileModel GetUserProfile() { return {}; }
  virtual records::ContactModel GetContactUsData() { return {}; }
  virtual void SetScaleRatio(float ratio) { (void)ratio; }
  // The server reports the account inactive: forget the profile and the credentials.
  virtual void ForgetUser() {}
};

// The busy overlays an answer takes away: the one its request showed (or that a screen showed
// while waiting for it).
enum class Overlay : unsigned { None = 0, Loader = 1, DataLoader = 2, LoaderAndDataLoader = 3 };

class RpcController : public engine::SingleInstance<RpcController> {
 public:
  using ProfileSlot = std::function<void(const records::UserProfileModel&)>;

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

  // Procedures.
  void GetContactUsData(const std::string& app_version, const std::string& platform_name);
  void GetUserData(const records::Text& user_id, ProfileSlot slot);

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

  // Response slots.
  ProfileSlot OnResponseGetUserData;

  // Screen-wide notifications.
  inline static engine::Event<> EventUserProfileUpdated;
  inline static engine::Event<> OnGetScaleRatio;
  inline static engine::Event<const std::string&> EventDelegateProfilePicUpdated;
  // An inactive account was reported: the application returns to the login scene.
  inline static engine::Event<> LoginRequired;

 private:
  using Handler = std::function<void(const records::BaseDataModel&)>;
  // How the dispatcher treats one procedure's answer: logged under its log name, the overlay it
  // hides taken away, then handed to its handler.
  struct Procedure {
    std::string_view log_name;
    Overlay hides = Overlay::None;
    Handler handle;
  };
  void AddProcedure(std::string_view wire_name, std::string_view log_name, Overlay hides, Handler handle);
  void HideOverlays(Overlay hides);
  void LogRequest(std::string_view log_name, std::string_view wire_name, const records::Any& data);
  void LogAnswer(std::string_view log_name, const records::BaseDataModel& response);
  void OnContactUsData(const records::BaseDataModel& response);
  void OnProfile(const records::BaseDataModel& response);
  void SendQueued();
  using WebDone = std::function<void(Result<records::RpcResponseModel>)>;
  void PostForm(const std::string& url, const std::vector<std::pair<std::string, std::string>>& fields, WebDone done);

  ServerManager& server_;
  std::shared_ptr<ConnectionUi> ui_;
  std::shared_ptr<RpcStore> store_;
  std::vector<records::RpcRequestModel> RpcRequestsList_;
  std::map<std::string, Procedure, std::less<>> procedures_;
  engine::Subscription reconnected_;
  http::HttpClient* http_ = nullptr;
  platform::Device* device_ = nullptr;
  std::string web_base_;
  std::string app_version_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ludo::network
