// Account procedures: login and registration, one-time passwords, PIN recovery and change, the
// profile and its edits, and the logout the server forces.
#include "base/Log.h"
#include "base/Strings.h"
#include "network/RpcFamily.h"

namespace ludo::network {

using records::BaseDataModel;

// Ties each account procedure to the code that handles its answer. Login and registration share
// OnLoggedIn, told apart by its flag, and differ in what a refusal does; the simple answers go
// straight to the slot their request method stored.
void RpcController::AddAccountProcedures() {
  AddProcedure(RPC::LOGIN_USER, "LOGIN_USER", Overlay::Loader, [this](const BaseDataModel& r) {
    if (r.Status) return OnLoggedIn(r, true);
    Toast(r);
    // Copied before the call, so the callback may replace OnLoginFailed without destroying the
    // function that is running.
    if (const auto failed = OnLoginFailed) failed();
  });
  AddProcedure(RPC::REGISTER_USER, "REGISTER_USER", Overlay::Loader, [this](const BaseDataModel& r) {
    if (r.Status) return OnLoggedIn(r, false);
    Toast(r);
    ui_->SignOutGoogle();
  });
  AddProcedure(RPC::GET_OTP, "GET_OTP", Overlay::Loader, ToSlot(&RpcController::OnResponseGetOtp));
  AddProcedure(RPC::RETRIEVE_PIN, "RETRIEVE_PIN", Overlay::DataLoader, [this](const BaseDataModel& r) {
    // The server's message is shown on success as well as on refusal; only a success goes on to
    // the slot.
    Toast(r);
    if (r.Status) ToSlot (&RpcController::OnResponseRetrievePin)(r);
  });
  AddProcedure(RPC::PIN_CHANGE, "PIN_CHANGE", Overlay::Loader,
               [this](const BaseDataModel& r) { OnPinChanged(r); });
  AddProcedure(RPC::GET_PROFILE, "GET_PROFILE", Overlay::DataLoader,
               [this](const BaseDataModel& r) { OnProfile(r); });
  AddProcedure(RPC::EDIT_PROFILE, "EDIT_PROFILE", Overlay::DataLoader,
               [this](const BaseDataModel& r) { OnProfileEdited(r); });
  AddProcedure(RPC::UPDATE_PROFILE, "UPDATE_PROFILE", Overlay::DataLoader,
               [this](const BaseDataModel& r) { OnProfileUpdated(r); });
  AddProcedure(RPC::N_LOGOUT, "LOGOUT", Overlay::None, [this](const BaseDataModel& r) { OnForcedLogout(r); });
}

// ---- requests ------------------------------------------------------------------------------

void RpcController::LoginUser(records::LoginReqModel request, ProfileSlot slot,
                              std::function<void()> failed) {
  // The request is taken by value so this device's id can replace whatever the caller filled in.
  request.DeviceId = server_.device().Info().device_id;
  // There is one slot per procedure, not per request: a second login before the first answer
  // replaces both callbacks, and either answer then reaches the newer ones. The slots are set
  // before sending so that an answer cannot find them stale. The other request methods here follow
  // the same pattern.
  OnResponseLoginUser = std::move(slot);
  OnLoginFailed = std::move(failed);
  RequestRecord(RPC::LOGIN_USER, request);
}

void RpcController::RegisterUser(const records::RegisterReqModel& request, ProfileSlot slot) {
  OnResponseRegisterUser = std::move(slot);
  RequestRecord(RPC::REGISTER_USER, request, Loader("connection.registering_user"));
}

void RpcController::GetOtp(const records::OtpReqModel& request, Slot<records::OtpResModel> slot) {
  OnResponseGetOtp = std::move(slot);
  RequestRecord(RPC::GET_OTP, request, Loader("connection.requesting_otp"));
}

void RpcController::RetrievePin(const records::RetrievePinReqModel& request,
                                Slot<records::RetrievePinResModel> slot) {
  OnResponseRetrievePin = std::move(slot);
  RequestRecord(RPC::RETRIEVE_PIN, request, kShowsDataLoader);
}

void RpcController::ChangePassword(const records::ChangePinReqModel& request,
                                   Slot<records::ChangePinResModel> slot) {
  OnResponseChangePassword = std::move(slot);
  // Remembered because the answer may come without the PIN; OnPinChanged then falls back on this
  // value.
  pending_new_pin_ = request.NewPin.value_or("");
  RequestRecord(RPC::PIN_CHANGE, request, Loader("connection.requesting_otp"));
}

void RpcController::GetUserData(const records::Text& user_id, ProfileSlot slot) {
  OnResponseGetUserData = std::move(slot);
  RequestRecord(RPC::GET_PROFILE, records::StringMap{{"UserId", user_id}});
}

// Takes no slot: the answer changes the stored profile, and listeners hear of it through
// EventDelegateEditProfile.
void RpcController::EditProfile(const records::EditProfileReqModel& request) {
  RequestRecord(RPC::EDIT_PROFILE, request, kShowsDataLoader);
}

// Works like EditProfile, with EventDelegateUpdateProfile as the signal.
void RpcController::UpdateProfile(const records::UpdateProfileModel& request) {
  RequestRecord(RPC::UPDATE_PROFILE, request, kShowsDataLoader);
}

// ---- answers -------------------------------------------------------------------------------

void RpcController::OnLoggedIn(const BaseDataModel& response, bool is_login) {
  auto profile = Retype<records::UserProfileModel>(response.Data);
  // Must come before the lambda below copies the profile: it may fill in the Guid, and the slot
  // should receive that too.
  StoreServerProfile(profile);
  UpdateDeviceInfo();
  // The connection can answer after this controller is gone. The lambda also holds this, so it has
  // to test the weak pointer before touching any member.
  std::weak_ptr<bool> alive = alive_;
  server_.ConnectUser(
      profile.UserId,
      [this, alive, profile, is_login] {
        if (alive.expired()) return;
        log::Info("User Successfully connected!");
        // The slot is picked when the connection succeeds, not when the login was answered, and
        // runs from a local copy so it may replace itself. If connecting fails it is not called,
        // although the profile is already stored.
        const ProfileSlot slot = is_login ? OnResponseLoginUser : OnResponseRegisterUser;
        if (slot) slot(profile);
        if (is_login) GetCurrentGame(profile.UserId);
      },
      [] { log::Warn("Failed to connect user!"); });
}

// A refusal shows a message, an inactive account goes back to the login, and only an active
// profile is stored, announced and handed to the slot, in that order, so listeners find the new
// data in the store.
void RpcController::OnProfile(const BaseDataModel& response) {
  if (!response.Status) return Toast(response);
  auto profile = Retype<records::UserProfileModel>(response.Data);
  // Tested before storing, so an inactive account's answer does not replace the stored profile.
  if (!profile.IsActive) return ReturnToLogin(response);
  StoreServerProfile(profile);
  EventUserProfileUpdated.Invoke();
  if (const ProfileSlot slot = OnResponseGetUserData) slot(profile);
}

// Changes the caller's profile as well as the store: the type becomes Registered and a missing
// Guid may be filled in.
void RpcController::StoreServerProfile(records::UserProfileModel& profile) {
  profile.userType = records::UserType::Registered;
  if (profile.Guid.value_or("").empty()) {
    const auto stored = store_->FindUserProfile();
    // The stored Guid is reused only for the same UserId, so one player's Guid does not pass to
    // another who logs in on this device. It has to be read before SetUserProfile below overwrites
    // it.
    if (stored && stored->UserId == profile.UserId) profile.Guid = stored->Guid;
  }
  records::UserProfileModel kept = profile;
  // Only the stored copy loses the PIN; the caller's profile keeps it.
  kept.Pin = "";
  store_->SetUserProfile(kept);
}

void RpcController::OnPinChanged(const BaseDataModel& response) {
  if (!response.Status) return Toast(response);
  const auto answer = Retype<records::ChangePinResModel>(response.Data);
  const auto stored = store_->GetLoginCred();
  // Saved credentials are updated only where a login with a mobile number was already kept;
  // otherwise the new PIN is not written.
  if (stored && !stored->MobNo.value_or("").empty()) {
    // Only the mobile number and the new PIN: a server that does not echo the PIN back (it need
    // not) leaves the PIN this device asked for.
    records::LoginReqModel credentials;
    const std::string answered_mobile = answer.MobNo.value_or("");
    credentials.MobNo = answered_mobile.empty() ? stored->MobNo : answer.MobNo;
    const std::string answered_pin = answer.Pin.value_or("");
    // With "1234" requested, an answer without a PIN saves "1234", while an answer with "5678"
    // saves that instead.
    credentials.Pin = answered_pin.empty() ? pending_new_pin_ : answered_pin;
    store_->SaveLoginCred(credentials);
  }
  // No longer needed once the credentials are saved, so the plain PIN is not kept in memory.
  pending_new_pin_.clear();
  if (const auto slot = OnResponseChangePassword) slot(answer);
}

void RpcController::OnProfileEdited(const BaseDataModel& response) {
  if (!response.Status) return Toast(response);
  const auto answer = Retype<records::EditProfileResModel>(response.Data);
  ChangeStoredProfile([&](records::UserProfileModel& profile) {
    // Empty fields in the answer mean unchanged: a new UName with an empty PPic renames the player
    // and keeps the picture.
    if (!answer.PPic.value_or("").empty()) profile.PPic = answer.PPic;
    if (!answer.UName.value_or("").empty()) profile.UName = answer.UName;
    if (!answer.CountryId.value_or("").empty()) profile.CountryId = answer.CountryId;
  });
  EventDelegateEditProfile.Invoke();
}

void RpcController::OnProfileUpdated(const BaseDataModel& response) {
  if (!response.Status) return Toast(response);
  const auto answer = Retype<records::UpdateProfileModel>(response.Data);
  ChangeStoredProfile([&](records::UserProfileModel& profile) {
    if (!answer.Email.value_or("").empty()) profile.Email = answer.Email;
    if (!answer.MobNo.value_or("").empty()) profile.MobNo = answer.MobNo;
    // Set by every successful update, even one whose answer has neither an email nor a mobile
    // number.
    profile.isReferralLocked = true;
  });
  EventDelegateUpdateProfile.Invoke();
}

// Does not look at Status: outside the login scene any such message ends the session, by the same
// path OnProfile takes for an inactive account.
void RpcController::OnForcedLogout(const BaseDataModel& response) {
  if (ui_->CurrentScene() == "_Login") return;  // already logged out
  log::Info("RpcController:::LOGOUT:::the server ended this login");
  ReturnToLogin(response);
}

}  // namespace ludo::network
