#include "server/services/AccountService.h"

#include "base/Log.h"
#include "records/Codec.h"
#include "records/UserRecords.h"
#include "server/services/AccountStore.h"
#include "server/services/Secrets.h"

namespace ludo::server {
namespace {

using nlohmann::json;

// The profile as the client reads it; `guid` only in the answer of a login or registration.
json ProfileJson(const Account& a, const std::string& guid = {}) {
  records::UserProfileModel p;
  p.Guid = guid;
  p.IsProfileLock = false;
  p.Pin = "";
  p.PPic = a.picture;
  p.UName = a.name;
  p.UserId = a.user_id;
  p.MobNo = a.mobile;
  p.Email = a.email;
  p.ReferralCode = a.referral_code;
  p.CountryId = a.country_id;
  p.IsKYC = a.kyc_approved;
  p.userType = records::UserType::Registered;
  p.IsActive = a.active;
  p.isReferralLocked = a.referral_locked;
  p.ReferBy = a.referred_by.empty() ? records::Text() : records::Text(a.referred_by);
  return json::parse(records::WriteMessage(p));
}

ProcedureAnswer StoreFailed(const Error& error) {
  log::Error("accounts: {}", error.message);
  return ProcedureAnswer::Refused(kStoreFailedMessage);
}

}  // namespace

void AccountService::Register(ProcedureRegistry& registry) {
  auto bind = [this](void (AccountService::*handler)(const ProcedureCall&, AnswerFn)) {
    return [this, handler](const ProcedureCall& call, AnswerFn answer) { (this->*handler)(call, std::move(answer)); };
  };
  registry.Add("getprofile", Access::User, bind(&AccountService::GetProfile));
}

void AccountService::CheckSession(const std::string& user_id, const std::string& guid, std::function<void(bool)> done) {
  if (user_id.empty() || guid.empty()) return done(false);
  s_.database.Ask<int>(
      [user_id, digest = SessionDigest(guid)](Database& db) {
        auto account = AccountStore(db).ById(user_id);
        if (!account || !*account) return 0;
        const Account& a = **account;
        return a.active && !a.session_hash.empty() && SameSecret(a.session_hash, digest) ? 1 : 0;
      },
      [done = std::move(done)](int valid) { done(valid == 1); }, 0);
}

void AccountService::DisableUser(const std::string& user_id, std::function<void(bool)> done) {
  s_.database.Ask<int>(
      [user_id](Database& db) {
        auto disabled = AccountStore(db).Disable(user_id);
        if (!disabled) log::Error("accounts: {}", disabled.error().message);
        return disabled && *disabled ? 1 : 0;
      },
      [this, user_id, done = std::move(done)](int disabled) {
        if (disabled == 1) s_.sessions.LogOut(user_id, "Your account has been disabled. Please contact support.");
        if (done) done(disabled == 1);
      },
      -1);
}

void AccountService::GetProfile(const ProcedureCall& call, AnswerFn answer) {
  s_.OnDatabase(
      [user = call.user_id](Sql& sql) {
        auto account = AccountStore(sql).ById(user);
        if (!account) return StoreFailed(account.error());
        if (!*account) return ProcedureAnswer::Refused("No such account.");
        return ProcedureAnswer::Ok(ProfileJson(**account));
      },
      std::move(answer));
}

}  // namespace ludo::server
