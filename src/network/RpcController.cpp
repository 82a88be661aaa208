#include "network/RpcController.h"

#include <algorithm>
#include <stdexcept>

#include "base/Log.h"
#include "base/Strings.h"
#include "network/RpcNames.h"

namespace ludo::network {

namespace {

constexpr std::string_view kName = "RpcController";

// Re-types an answer's Data; a failure ends this answer's handling and is logged by the
// connection manager.
template <class T>
T Retype(const records::Any& data) {
  auto record = records::Retype<T>(data);
  if (!record) throw std::runtime_error(record.error().message);
  return std::move(*record);
}

}  // namespace

RpcController::RpcController(ServerManager& server, std::shared_ptr<ConnectionUi> ui, std::shared_ptr<RpcStore> store)
    : server_(server),
      ui_(ui ? std::move(ui) : std::make_shared<ConnectionUi>()),
      store_(store ? std::move(store) : std::make_shared<RpcStore>()) {
  SetInstance();
  AddProcedure(RPC::GET_CONTACT_US_DATA, "GET_CONTACT_US_DATA", Overlay::Loader,
               [this](const records::BaseDataModel& r) { OnContactUsData(r); });
  AddProcedure(RPC::GET_PROFILE, "GET_PROFILE", Overlay::DataLoader,
               [this](const records::BaseDataModel& r) { OnProfile(r); });
}

void RpcController::AddProcedure(std::string_view wire_name, std::string_view log_name, Overlay hides,
                                 Handler handle) {
  procedures_[std::string(wire_name)] = Procedure{log_name, hides, std::move(handle)};
}

RpcController::~RpcController() { server_.DetachRpc(); }

void RpcController::Start() {
  server_.AttachRpc([this](const records::BaseDataModel& response) { RpcResponse(response); });
  // Requests whose gate callback was dropped by the reconnect cycle go out once the server is back.
  reconnected_ = SignalRConnection::ReconnectedToServer.Subscribe([this] {
    if (!RpcRequestsList_.empty()) SendQueued();
  });
}

// ---- sending -------------------------------------------------------------------------------

void RpcController::ManageRPCRequest(const records::RpcRequestModel& request, bool IsRequestToAdd) {
  auto same = [&](const records::RpcRequestModel& queued) { return queued.Method == request.Method; };
  const auto it = std::find_if(RpcRequestsList_.begin(), RpcRequestsList_.end(), same);
  if (IsRequestToAdd) {
    if (it != RpcRequestsList_.end()) {
      log::Info("ManageRPCRequest :::::Request already exists...{}", request.Method.value_or(""));
      return;
    }
    RpcRequestsList_.push_back(request);
  } else if (it != RpcRequestsList_.end()) {
    RpcRequestsList_.erase(it);
  }
}

void RpcController::WebRPC(const std::string& rpcName, const records::Any& data, int actionCode) {
  records::RpcRequestModel request;
  request.Method = rpcName;
  request.ActionCode = actionCode;
  request.Data = data;
  ManageRPCRequest(request, true);
  SendQueued();
}

void RpcController::SendQueued() {
  auto sent = std::make_shared<bool>(false);
  server_.IsAlive(
      [this, sent] {
        if (*sent) return;  // the send step runs at most once
        *sent = true;
        auto queued = std::move(RpcRequestsList_);
        RpcRequestsList_.clear();
        for (const auto& request : queued) {
          server_.RaiseEvent(request.Method.value_or(""), request.Data, request.ActionCode, records::RequestType::RPC);
        }
      },
      [](const std::string&) {});
}

void RpcController::LogRequest(std::string_view log_name, std::string_view wire_name, const records::Any& data) {
  log::Debug("{}", log::Colored(fmt::format("{}:::LudoRpc.{}:::[{}]::::Data:::\n", kName, log_name, wire_name), "blue") +
                       records::MaskSecrets(records::WriteMessage(data)));
}

// ---- procedures ----------------------------------------------------------------------------

void RpcController::GetContactUsData(const std::string& app_version, const std::string& platform_name) {
  records::StringMap request{{"AppVer", app_version}, {"Platform", platform_name}};
  const records::Any data = records::ToAny(request);
  LogRequest("GET_CONTACT_US_DATA", RPC::GET_CONTACT_US_DATA, data);
  WebRPC(std::string(RPC::GET_CONTACT_US_DATA), data, 0);
}

void RpcController::GetUserData(const records::Text& user_id, ProfileSlot slot) {
  records::StringMap request{{"UserId", user_id}};
  const records::Any data = records::ToAny(request);
  LogRequest("GET_PROFILE", RPC::GET_PROFILE, data);
  OnResponseGetUserData = std::move(slot);
  WebRPC(std::string(RPC::GET_PROFILE), data, 0);
}

// ---- answers -------------------------------------------------------------------------------

void RpcController::RpcResponse(const records::BaseDataModel& response) {
  log::Debug("{}:::RpcResponse:::{}", kName, records::MaskSecrets(records::WriteMessage(response.Data)));
  const std::string method = strings::ToLower(response.Method.value_or(""));
  if (method.empty()) {
    log::Error("{}", log::Colored("Something went wrong please check RPC response data", "red"));
    return;
  }
  const auto it = procedures_.find(method);
  if (it == procedures_.end()) return;  // not a procedure of ours
  const Procedure procedure = it->second;  // the handler may add or replace procedures
  LogAnswer(procedure.log_name, response);
  // Whatever the outcome, the screen is uncovered before the answer is acted on.
  HideOverlays(procedure.hides);
  procedure.handle(response);
}

void RpcController::HideOverlays(Overlay hides) {
  const auto bits = static_cast<unsigned>(hides);
  if (bits & static_cast<unsigned>(Overlay::Loader)) ui_->HideLoader();
  if (bits & static_cast<unsigned>(Overlay::DataLoader)) ui_->HideDataLoader();
}

void RpcController::LogAnswer(std::string_view log_name, const records::BaseDataModel& response) {
  log::Debug("{}", log::Colored(fmt::format("{}:::{}:::{}", kName, log_name,
                                            records::MaskSecrets(records::WriteMessage(response.Data))),
                                "green"));
}

void RpcController::OnContactUsData(const records::BaseDataModel& response) {
  if (!response.Status) return;  // silent: start-up carries on with what it has
  if (response.Data.is_null()) return;
  store_->SetContactUsData(Retype<records::ContactModel>(response.Data));
}

void RpcController::OnProfile(const records::BaseDataModel& response) {
  if (!response.Status) {
    ui_->ShowToast(response.Message.value_or(""));
    return;
  }
  auto profile = Retype<records::UserProfileModel>(response.Data);
  if (!profile.IsActive) {
    store_->ForgetUser();
    ui_->ShowToast(response.Message.value_or(""));
    LoginRequired.Invoke();
    return;
  }
  profile.userType = records::UserType::Registered;
  store_->SetUserProfile(profile);
  EventUserProfileUpdated.Invoke();
  if (OnResponseGetUserData) {
    ProfileSlot slot = OnResponseGetUserData;
    slot(profile);
  }
}

}  // namespace ludo::network
