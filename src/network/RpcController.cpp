/*
 * Turns calls on the controller into named requests and routes the answers back. A request is
 * logged, may cover the screen, joins a queue and is handed to the server once the connection
 * reports itself alive. An answer is looked up by its lower-cased method name in the table the
 * constructor fills, its overlays are hidden, and the registered handler gets it. The queue is the
 * only record of unsent requests, and nothing ties an answer to a particular request beyond the
 * name. Start must run before answers can arrive.
 */
#include "network/RpcController.h"

#include <algorithm>

#include "base/Log.h"
#include "base/Strings.h"
#include "network/RpcFamily.h"
#include "shell/localization/Tr.h"

namespace ludo::network {

namespace {

constexpr std::string_view kName = "RpcController";

}  // namespace

// A null ui or store is replaced by a default object, so the methods can use both without
// checking. The procedure table is filled in the body, when all members already exist.
RpcController::RpcController(ServerManager& server, std::shared_ptr<ConnectionUi> ui, std::shared_ptr<RpcStore> store)
    : server_(server),
      ui_(ui ? std::move(ui) : std::make_shared<ConnectionUi>()),
      store_(store ? std::move(store) : std::make_shared<RpcStore>()) {
  SetInstance();
  AddAccountProcedures();
  AddTableProcedures();
  AddContentProcedures();
  AddWalletProcedures();
}

// The wire name must be lower case, since RpcResponse lowers the method before searching.
// Registering a name again replaces its entry. log_name is kept as a view, so it must point to
// text that outlives the table, such as a literal.
void RpcController::AddProcedure(std::string_view wire_name, std::string_view log_name, Overlay hides,
                                 Handler handle) {
  procedures_[std::string(wire_name)] = Procedure{log_name, hides, std::move(handle)};
}

// The receiver attached in Start captures this, so it is detached before the members it uses are
// destroyed.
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
    // The method name alone decides what counts as a duplicate, so the queued data wins: two
    // GetGiftList calls made before the gate opens send one request, with the first call's data.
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
  // The flag belongs to this one call. When several calls wait on the gate, the first callback
  // sends the whole queue and the later ones find it empty.
  auto sent = std::make_shared<bool>(false);
  server_.IsAlive(
      [this, sent] {
        if (*sent) return;  // the send step runs at most once
        *sent = true;
        // The queue is emptied before the loop, so a request added while these are being sent goes
        // into a fresh list instead of disturbing the iteration.
        auto queued = std::move(RpcRequestsList_);
        RpcRequestsList_.clear();
        for (const auto& request : queued) {
          server_.RaiseEvent(request.Method.value_or(""), request.Data, request.ActionCode, records::RequestType::RPC);
        }
      },
      [](const std::string&) {});
}

void RpcController::Request(std::string_view wire_name, const records::Any& data, Waiting waiting) {
  const auto it = procedures_.find(wire_name);
  // The push token is the one request whose answer nobody reads.
  const std::string_view log_name = it != procedures_.end()              ? it->second.log_name
                                    : wire_name == RPC::UPDATE_FCM_TOKEN ? "UPDATE_FCM_TOKEN"
                                                                         : wire_name;
  // Secrets (PINs, one-time passwords, the login Guid) are masked in the log form.
  log::Debug(
      "{}{}",
      log::Colored(fmt::format("{}:::LudoRpc.{}:::[{}]::::Data:::\n", kName, log_name, wire_name), "blue"),
      data.is_null() ? std::string() : records::MaskSecrets(records::WriteMessage(data)));
  // The overlay is compared by equality here, not by bits, so a request shows one overlay at most
  // and LoaderAndDataLoader would show none.
  if (waiting.shows == Overlay::Loader) ui_->ShowLoader(shell::Tr(waiting.status));
  if (waiting.shows == Overlay::DataLoader) ui_->ShowDataLoader();
  WebRPC(std::string(wire_name), data, 0);
}

records::StringMap RpcController::ForUser() {
  return records::StringMap{{"UserId", store_->GetUserProfile().UserId}};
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
  // Retype may throw from inside a handler; with the overlays already gone, a malformed answer
  // cannot leave the screen covered.
  procedure.handle(response);
}

void RpcController::HideOverlays(Overlay hides) {
  // The values are bit flags: LoaderAndDataLoader is 3, which holds both 1 and 2, so both overlays
  // are hidden, while None matches neither test.
  const auto bits = static_cast<unsigned>(hides);
  if (bits & static_cast<unsigned>(Overlay::Loader)) ui_->HideLoader();
  if (bits & static_cast<unsigned>(Overlay::DataLoader)) ui_->HideDataLoader();
}

void RpcController::Toast(const records::BaseDataModel& response) {
  ui_->ShowToast(response.Message.value_or(""));
}

void RpcController::LogAnswer(std::string_view log_name, const records::BaseDataModel& response) {
  log::Debug("{}", log::Colored(fmt::format("{}:::{}:::{}", kName, log_name,
                                            records::MaskSecrets(records::WriteMessage(response.Data))),
                                "green"));
}

void RpcController::ChangeStoredProfile(const std::function<void(records::UserProfileModel&)>& change) {
  // This is a copy of the stored profile, so the change only lasts because it is written back
  // below.
  auto profile = store_->FindUserProfile();
  if (!profile) return;  // nobody logged in: nothing to change
  change(*profile);
  store_->SetUserProfile(*profile);
}

void RpcController::ReturnToLogin(const records::BaseDataModel& response) {
  store_->ForgetUser();
  Toast(response);
  ui_->LoadScene("_Login");
}

}  // namespace ludo::network
