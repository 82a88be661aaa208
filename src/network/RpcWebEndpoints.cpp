// The plain web endpoints of the remote procedure layer: form posts answered with an
// RpcResponseModel, not encrypted (the address's scheme gives transport security).
#include "base/Log.h"
#include "base/Strings.h"
#include "network/RpcController.h"
#include "network/http/Url.h"
#include "shell/localization/Tr.h"

namespace ludo::network {

namespace {

// An absent text and an empty one become the same here, so a missing profile field is posted as an
// empty form value rather than left out.
std::string Or(const records::Text& text) { return text.value_or(""); }

}  // namespace

// Must run before the endpoints below are used, because PostForm answers with a failure while
// http_ is null. Only the addresses of http and device are kept, so both objects must outlive
// their use here.
void RpcController::SetWeb(http::HttpClient& http, platform::Device& device, std::string base_address,
                           std::string app_version) {
  http_ = &http;
  device_ = &device;
  web_base_ = std::move(base_address);
  app_version_ = std::move(app_version);
}

// Turns a missing client, a failed request, a bad status and an unreadable body into one error
// Result, so that done has a single failure path to handle.
void RpcController::PostForm(const std::string& url, const std::vector<std::pair<std::string, std::string>>& fields,
                             WebDone done) {
  // On this path done runs before PostForm returns, so a caller must not count on the answer
  // arriving later.
  if (!http_) {
    done(Fail("the web endpoints are not configured"));
    return;
  }
  // The answer can come after the controller is gone. The lambda holds just a weak pointer, and
  // once alive_ has been released it returns without calling done. The callbacks below that
  // capture this depend on that check.
  std::weak_ptr<bool> alive = alive_;
  http_->Send(http::FormPost(url, fields), [alive, done = std::move(done)](Result<http::Response> answer) {
    if (alive.expired()) return;
    if (!answer) return done(answer.error());
    // Statuses 200 to 299 count as success, so 204 passes while 304 and 404 do not. For a 413
    // whose body carries a Message the caller gets that text; with an unreadable body or an empty
    // Message it gets "HTTP 413".
    if (answer->status < 200 || answer->status >= 300) {
      // A refusal can say why in the usual answer (an upload that is too large).
      auto refusal = records::ReadMessage<records::RpcResponseModel>(answer->body);
      if (refusal && refusal->Message && !refusal->Message->empty()) return done(Fail(*refusal->Message));
      return done(Fail("HTTP " + std::to_string(answer->status)));
    }
    log::Debug("Response{}", records::MaskSecrets(answer->body));
    // A body that does not read reaches done as an error, even though the status was good.
    done(records::ReadMessage<records::RpcResponseModel>(answer->body));
  });
}

void RpcController::CheckForMaintenanceAndUpdateApi(MaintenanceSuccess success,
                                                    std::function<void(const std::string&)> failure) {
  log::Debug("{}", log::Colored("Request RPC:::CHECK_FOR_MAINTENENCE:[Maintenence]::data", "aqua"));
  // Without a device a default DeviceInfo is used, so the request still goes out.
  const auto info = device_ ? device_->Info() : platform::DeviceInfo{};
  PostForm(http::JoinPath(web_base_, "api/authorize"),
           {{"Width", std::to_string(info.screen_width)}, {"Height", std::to_string(info.screen_height)}},
           [this, success = std::move(success), failure = std::move(failure)](Result<records::RpcResponseModel> answer) {
             if (!answer) {
               log::Warn("On Failure{}", answer.error().message);
               if (failure) failure(answer.error().message);
               return;
             }
             // Null Data is still a success: the model stays empty, the stored scale ratio is left
             // alone, and success must be ready for nullopt. Data that is present but does not
             // read goes to failure instead.
             std::optional<MaintenanceUpdateModel> model;
             if (!answer->Data.is_null()) {
               auto typed = records::Retype<MaintenanceUpdateModel>(answer->Data);
               if (!typed) {
                 log::Warn("On Failure{}", typed.error().message);
                 if (failure) failure(typed.error().message);
                 return;
               }
               model = std::move(*typed);
               // The ratio is stored before the event fires, so a listener that reads it from the
               // store gets the new value.
               store_->SetScaleRatio(model->ScaleRatio);
               OnGetScaleRatio.Invoke();
             }
             if (success) success(*answer, model);
           });
}

// Nobody waits for this answer: a failure is logged and not reported, and the stored profile is
// left as it was.
void RpcController::UpdateDeviceInfo() {
  const auto info = device_ ? device_->Info() : platform::DeviceInfo{};
  const records::UserProfileModel profile = store_->GetUserProfile();
  PostForm(http::JoinPath(web_base_, "api/update-device-info"),
           {{"UserId", Or(profile.UserId)},
            {"Guid", Or(profile.Guid)},  // the login's proof that this device speaks for the user
            {"Installer", device_ ? device_->InstallerId() : ""},
            {"DeviceModel", info.model},
            {"DeviceName", info.name},
            {"Os", info.os},
            {"Width", std::to_string(info.screen_width)},
            {"Height", std::to_string(info.screen_height)},
            {"AppVersion", app_version_}},
           [](Result<records::RpcResponseModel> answer) {
             if (!answer) log::Warn("On Failure{}", answer.error().message);
           });
}

void RpcController::KycApi(std::function<void(const KycModel&)> success,
                           std::function<void(const std::string&)> failure, const KycModel& kyc) {
  log::Debug("Request RPC:::Cons:[{}]::data", Or(kyc.UserId));  // the pictures are too large to log
  // Uploads go to the address in the stored contact data, not to web_base_, but they still need
  // the client given to SetWeb.
  const std::string base = Or(store_->GetContactUsData().BaseUrl);
  // The session comes from the stored profile, while the user id comes from kyc. Both are
  // percent-encoded for the address, since a raw & would start a new parameter: a&b has to travel
  // as a%26b. The form fields carry the plain values.
  const std::string guid = Or(store_->GetUserProfile().Guid);
  // The server admits an upload by the caller and session named in its address, before it reads the body.
  PostForm(http::JoinPath(base, "api/Kyc") + "?UserId=" + strings::PercentEncode(Or(kyc.UserId)) +
               "&Guid=" + strings::PercentEncode(guid),
           {{"UserId", Or(kyc.UserId)},
            {"Guid", guid},
            {"Name", Or(kyc.Name)},
            {"Address", Or(kyc.Address)},
            {"PanCard", Or(kyc.PanCard)},
            {"AdhaarCardFront", Or(kyc.AdhaarCardFront)},
            {"AdhaarCardBack", Or(kyc.AdhaarCardBack)}},
           [success = std::move(success), failure = std::move(failure)](Result<records::RpcResponseModel> answer) {
             if (answer) {
               auto typed = records::Retype<KycModel>(answer->Data);
               if (typed) {
                 if (success) success(*typed);
                 return;
               }
               // Data that does not read is put back into answer as an error, so it shares the log
               // line and the failure call with a request that failed outright.
               answer = typed.error();
             }
             log::Warn("On Failure{}", answer.error().message);
             if (failure) failure(answer.error().message);
           });
}

void RpcController::UploadMediaApi(const UploadMediaModel& media) {
  log::Debug("Request RPC:::UPLOAD_MEDIA:[{}]::data", Or(media.UserId));
  const std::string base = Or(store_->GetContactUsData().BaseUrl);
  const std::string guid = Or(store_->GetUserProfile().Guid);
  PostForm(http::JoinPath(base, "api/UploadProfilePic") + "?UserId=" + strings::PercentEncode(Or(media.UserId)) +
               "&Guid=" + strings::PercentEncode(guid),
           {{"ProfilePic", Or(media.ProfilePic)}, {"UserId", Or(media.UserId)}, {"Guid", guid}},
           [this](Result<records::RpcResponseModel> answer) {
             if (!answer) return log::Warn("On Failure{}", answer.error().message);
             auto typed = records::Retype<UploadMediaModel>(answer->Data);
             if (!typed) return log::Warn("On Failure{}", typed.error().message);
             const std::string picture = Or(typed->ProfilePic);
             // An empty picture in the answer does not overwrite the stored one. The event and the
             // toast follow in both cases, and the store is changed first so that listeners find
             // the new picture there.
             if (!picture.empty())
               ChangeStoredProfile([&](records::UserProfileModel& profile) { profile.PPic = picture; });
             EventDelegateProfilePicUpdated.Invoke(picture);
             ui_->ShowToast(shell::Tr("account.picture_updated"));
           });
}

}  // namespace ludo::network
