/*
 * Answers the account procedures: signing up with a mobile number, logging in, changing or
 * resetting a PIN, and reading and editing the profile. A handler checks the request text first,
 * then runs its store work as a database job and its PIN hashing as a job on the slow queue, and
 * answers from the last callback. Signing up takes two calls: getotp stores the name and hashed
 * PIN beside a code, and registeruser spends that code to create the account. Logins and
 * registrations end in Session, which makes a new Guid and stores its digest; CheckSession later
 * compares a presented Guid with that digest.
 */
#include "server/services/AccountService.h"

#include <sodium.h>

#include "base/Log.h"
#include "base/Strings.h"
#include "base/Unicode.h"
#include "records/Codec.h"
#include "records/UserRecords.h"
#include "server/services/AccountStore.h"
#include "server/services/CodeStore.h"
#include "server/services/ContentStore.h"
#include "server/services/Money.h"
#include "server/services/Secrets.h"
#include "server/services/WalletStore.h"
#include "server/util/Random.h"

namespace ludo::server {
namespace {

using nlohmann::json;

// The purpose a code is stored under. Issue, Spend, Void and the recent-codes count must be given
// the same one, which keeps registration codes and PIN-reset codes for one number apart.
constexpr const char* kRegistrationCode = "otp";
constexpr const char* kResetCode = "pin-reset";
constexpr std::size_t kMaxName = 30;  // characters as a reader sees them

// An empty string in the store means "not set", and the client is sent null for it rather than "".
records::Text Nullable(const std::string& text) {
  return text.empty() ? records::Text() : records::Text(text);
}

// The profile as the client reads it; `guid` only in the answer of a login or registration.
json ProfileJson(const Account& a, const std::string& guid = {}) {
  records::UserProfileModel p;
  p.Guid = guid;
  // A profile with its mobile number is complete: the app offers it the banners.
  p.IsProfileLock = !a.mobile.empty();
  // The PIN field is always sent empty; the store has only a hash of it.
  p.Pin = "";
  p.PPic = Nullable(a.picture);
  p.UName = a.name;
  p.UserId = a.user_id;
  p.MobNo = Nullable(a.mobile);
  p.Email = Nullable(a.email);
  p.ReferralCode = a.referral_code;
  p.CountryId = a.country_id;
  p.IsKYC = a.kyc_approved;
  p.userType = records::UserType::Registered;
  p.IsActive = a.active;
  p.isReferralLocked = a.referral_locked;
  p.ReferBy = Nullable(a.referred_by);
  // Written by the record codec and parsed back, so field names and formats stay those of the
  // codec while OwnProfile can still add keys to the result.
  return json::parse(records::WriteMessage(p));
}

// The detail goes to the log only; the client gets one fixed message for every store error.
ProcedureAnswer StoreFailed(const Error& error) {
  log::Error("accounts: {}", error.message);
  return ProcedureAnswer::Refused(kStoreFailedMessage);
}

// The plain JSON counterpart of Nullable, for answers built by hand: a default-constructed json is
// null.
json NullableText(const std::string& text) { return text.empty() ? json() : json(text); }

// Exactly ten ASCII digits, so a country prefix, spaces or dashes are refused. Callers trim first.
// IsMaskedName relies on the same length.
bool ValidMobile(const std::string& mobile) {
  if (mobile.size() != 10) return false;
  for (char c : mobile)
    if (c < '0' || c > '9') return false;
  return true;
}

// 4 to 12 bytes of printable ASCII without the space, so letters and signs are allowed as well as
// digits. The unsigned loop variable matters: as a signed char, a byte of 0x80 or more would be
// negative and only be caught by the lower bound.
bool ValidPin(const std::string& pin) {
  if (pin.size() < 4 || pin.size() > 12) return false;
  for (unsigned char c : pin)
    if (c <= 0x20 || c >= 0x7F) return false;
  return true;
}

// Bytes of 0x80 and above pass, so UTF-8 text is accepted; only the ASCII control characters and
// DEL are refused.
bool NoControls(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

// A display name: trimmed, 1 to 30 characters, no control characters; "" when not acceptable.
std::string CleanName(const std::string& raw) {
  std::string name = strings::Trim(raw);
  // The byte limit, 30 * 4 = 120, comes first so that very long input is turned away before its
  // characters are counted. The count itself is in characters, so a name of 30 three-byte letters
  // (90 bytes) is accepted.
  if (name.empty() || name.size() > kMaxName * 4 || !NoControls(name) ||
      unicode::CharacterCount(name) > kMaxName)
    return {};
  return name;
}

bool ValidEmail(const std::string& email) {
  const auto at = email.find('@');
  return email.size() <= 254 && at != std::string::npos && at > 0 &&
         email.find('.', at) != std::string::npos && email.back() != '.' &&
         email.find(' ') == std::string::npos && NoControls(email);
}

// The masked name the client's registration and resend carry: the number's first five digits and "XXXXX".
bool IsMaskedName(const std::string& name, const std::string& mobile) {
  // For the number 1234567890 the masked name is "12345XXXXX". The size test is evaluated before
  // substr and keeps a short number from ever matching.
  return mobile.size() == 10 && name == mobile.substr(0, 5) + "XXXXX";
}

// Changes a to z only and leaves all other bytes alone, so the result does not depend on the
// locale.
std::string UpperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// The match is exact and case-sensitive; anything else, an absent type included, takes the
// mobile-number path.
bool IsGoogle(const ProcedureCall& call) {
  const std::string type = call.Text("RegisterType");
  return type == "GOOGLE" || type == "1";
}

std::string NewUserId() {
  std::string id = RandomDigits(9);
  // Keeps the id at nine significant digits: a leading zero would be lost if the id were ever read
  // as a number. randombytes_uniform(9) gives 0 to 8, so the replacement is '1' to '9'.
  if (id[0] == '0') id[0] = static_cast<char>('1' + randombytes_uniform(9));
  return id;
}

std::string NewReferralCode() {
  // I, O, 0 and 1 are left out, as they are easily mistaken for one another. That leaves 32
  // symbols; `sizeof kAlphabet - 1` below drops the terminating NUL from the draw. Capitals only,
  // which is why UpdateProfile upper-cases what a user types.
  static constexpr char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::string code;
  for (int i = 0; i < 8; ++i) code += kAlphabet[randombytes_uniform(sizeof kAlphabet - 1)];
  return code;
}

// A new account with a fresh id and referral code, and its first session.
// The account and its welcome coins, in one transaction: no account exists without what it was
// promised.
Result<Account> CreateAccount(Database& db, Account account, std::int64_t welcome_coins, std::int64_t now) {
  // Starts as the failure and is replaced only on success. If all 20 attempts hit an id or code
  // already in use, the transaction ends without having written anything and this error is what
  // the caller gets.
  Result<Account> made = Fail("no free user id found");
  auto done = db.Transaction([&]() -> Result<void> {
    AccountStore store(db);
    for (int attempt = 0; attempt < 20; ++attempt) {
      account.user_id = NewUserId();
      account.referral_code = NewReferralCode();
      auto by_id = store.ById(account.user_id);
      if (!by_id) return by_id.error();
      auto by_code = store.ByReferralCode(account.referral_code);
      if (!by_code) return by_code.error();
      // Both the id and the referral code must be free; if either is taken, both are drawn again.
      if (*by_id || *by_code) continue;
      if (auto created = store.Create(account, now); !created) return created.error();
      // The wallet counts in paise and a coin is one rupee: 50 welcome coins are credited as 5000.
      // A setting of zero writes no ledger entry. An error here fails the transaction and takes
      // the new account back with it.
      if (welcome_coins > 0) {
        auto credited = WalletStore(db).Apply(
            LedgerChange{account.user_id, Pot::Bonus, welcome_coins * 100, "Welcome bonus", ""}, now);
        if (!credited) return credited.error();
      }
      // Set as the last step, so it holds the id and referral code that were really stored. Should
      // the transaction itself fail after this, `done` carries the error and is returned in place
      // of it.
      made = account;
      return Ok();
    }
    return Ok();
  });
  if (!done) return done.error();
  return made;
}

// Rounds up, so a wait is never understated: 60 seconds give "1 minute", 61 give (61 + 59) / 60 =
// "2 minutes", and a single second still gives "1 minute". Callers ask only when the wait is above
// zero.
std::string Minutes(std::int64_t seconds) {
  const std::int64_t minutes = (seconds + 59) / 60;
  return std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes");
}

// The empty user id in the result is what marks a refusal: AnswerSession binds no connection for
// it, and RegisterUser reads it as a session that was not made.
SessionResult Refuse(std::string message) { return {ProcedureAnswer::Refused(std::move(message)), {}}; }
SessionResult Failed(const Error& error) { return {StoreFailed(error), {}}; }

// The profile as its owner sees it. The coin balance is the wallet's, not the account row's.
Result<json> OwnProfile(Sql& sql, const Account& account, const std::string& guid = {}) {
  auto balance = WalletStore(sql).BalanceOf(account.user_id);
  if (!balance) return balance.error();
  json profile = ProfileJson(account, guid);
  // Set after ProfileJson has built the object, so the wallet's figure stands whatever the record
  // wrote under this key.
  profile["Coins"] = RupeesValue(balance->total());
  // The statistics of the profile screen, from the finished games.
  auto stats = ContentStore(sql).Stats(account.user_id);
  if (!stats) return stats.error();
  profile["Earnings"] = FormatRupees(stats->prize_paise);
  profile["GWon"] = std::to_string(stats->won);
  // Whole percent, rounded down: 7 wins in 9 games give 700 / 9 = 77. The test for zero games
  // avoids a division by zero for a new player.
  profile["WinR"] = std::to_string(stats->games == 0 ? 0 : stats->won * 100 / stats->games);
  profile["TwoPWin"] = std::to_string(stats->two_player_won);
  profile["FourPWin"] = std::to_string(stats->four_player_won);
  profile["PvtTblWin"] = std::to_string(stats->private_won);
  return profile;
}

// Starts a fresh session for the account (the Guid goes to the caller only, the store keeps its digest).
SessionResult Session(Sql& sql, const Account& account, const std::string& message) {
  const std::string guid = NewGuid();
  // Stored before the profile is read, so a Guid is handed out only once its digest is in place.
  // The account has one session digest, so a new login ends the validity of the Guid given out
  // before.
  if (auto set = AccountStore(sql).SetSession(account.user_id, SessionDigest(guid)); !set) return Failed(set.error());
  auto profile = OwnProfile(sql, account, guid);
  if (!profile) return Failed(profile.error());
  return {ProcedureAnswer::Ok(std::move(*profile), message), account.user_id};
}

}  // namespace

void AccountService::Register(ProcedureRegistry& registry) {
  // Wraps a member function as the callable the registry takes. It captures `this`, so the service
  // must outlive the registry's use of these entries.
  auto bind = [this](void (AccountService::*handler)(const ProcedureCall&, AnswerFn)) {
    return [this, handler](const ProcedureCall& call, AnswerFn answer) {
      (this->*handler)(call, std::move(answer));
    };
  };
  // These four are what a user without a session needs. The ones registered with Access::User
  // below take call.user_id as the account to act on and do not look for an id in the request.
  registry.Add("getotp", Access::BeforeLogin, bind(&AccountService::GetOtp));
  registry.Add("registeruser", Access::BeforeLogin, bind(&AccountService::RegisterUser));
  registry.Add("loginuser", Access::BeforeLogin, bind(&AccountService::LoginUser));
  registry.Add("retrievepin", Access::BeforeLogin, bind(&AccountService::RetrievePin));
  registry.Add("pinchange", Access::User, bind(&AccountService::PinChange));
  registry.Add("getprofile", Access::User, bind(&AccountService::GetProfile));
  registry.Add("editprofile", Access::User, bind(&AccountService::EditProfile));
  registry.Add("updateprofile", Access::User, bind(&AccountService::UpdateProfile));
}

// Applies to hashes made from now on. PinMatches is given no cost, so a changed setting does not
// touch the checking of hashes already stored.
PinHashCost AccountService::Cost() const {
  return PinHashCost{s_.settings.accounts.pin_hash_ops, s_.settings.accounts.pin_hash_memory};
}

// Runs the costly hash on the slow queue and hands the outcome to `done`. When the queue does not
// take the job, `done` gets the busy error instead, so callers have a single failure path.
void AccountService::Hash(std::string pin, std::function<void(Result<std::string>)> done) {
  s_.slow.Ask<Result<std::string>>(
      [pin = std::move(pin), cost = Cost()]() mutable {
        // The cost was captured when the job was made, so the job does not reach into the service.
        // It is a mutable lambda because it overwrites its own copy of the PIN afterwards;
        // sodium_memzero is used since a plain memset of memory nobody reads again may be
        // optimised away.
        auto hash = HashPin(pin, cost);
        sodium_memzero(pin.data(), pin.size());
        return hash;
      },
      std::move(done), Fail(kBusyMessage));
}

// The last step of each login and registration: runs `work` as a database job and answers with its
// result.
void AccountService::AnswerSession(const std::string& connection_id, SessionWork work, AnswerFn answer) {
  s_.database.Ask<SessionResult>(
      std::move(work),
      [this, connection_id, answer = std::move(answer)](SessionResult result) {
        // Bound before the answer goes out, so a client that sends its next request as soon as it
        // has the answer is already known on this connection. Refusals carry no user id and leave
        // the connection as it was.
        if (!result.user_id.empty()) s_.sessions.Bind(connection_id, result.user_id);
        answer(std::move(result.answer));
      },
      Refuse(kBusyMessage));
}

// ---- getotp: a registration code, with the name and the PIN (hashed) it will create the account with.

void AccountService::GetOtp(const ProcedureCall& call, AnswerFn answer) {
  const std::string mobile = strings::Trim(call.Text("MobNo"));
  std::string name = strings::Trim(call.Text("UName"));
  const std::string pin = strings::Trim(call.Text("PIN"));
  if (!ValidMobile(mobile)) return answer(ProcedureAnswer::Refused("Invalid Mobile No.!"));
  // The masked name is the only sign that this is a repeated request. It skips CleanName, since
  // the name is normally replaced by the one stored with the first request.
  const bool resend = IsMaskedName(name, mobile);
  if (!resend) {
    name = CleanName(name);
    if (name.empty()) return answer(ProcedureAnswer::Refused("Please enter a name of 1 to 30 characters."));
  }
  if (!ValidPin(pin)) return answer(ProcedureAnswer::Refused("The PIN must have 4 to 12 characters."));

  // First the cheap checks (registered already, too many codes), then the costly hash, then the code.
  s_.OnDatabase(
      [mobile, now = s_.now()](Sql& sql) {
        auto account = AccountStore(sql).ByMobile(mobile);
        if (!account) return StoreFailed(account.error());
        if (*account)
          return ProcedureAnswer::Refused("This mobile number is already registered. Please log in.");
        // An early look that only spares the hash. Other requests for the number may come in while
        // this one is hashing, so Issue further down decides again and its answer is the one that
        // counts.
        auto recent = CodeStore(sql).IssuedRecently(mobile, kRegistrationCode, now);
        if (!recent) return StoreFailed(recent.error());
        if (*recent >= CodeRules::kCodesPerWindow)
          return ProcedureAnswer::Refused("Too many codes asked for this number. Please try again later.");
        // Only a go-ahead for the next step: the callback looks at the status, and this answer is
        // not passed to the client.
        return ProcedureAnswer::Ok(nullptr);
      },
      [this, mobile, name, pin, resend, answer = std::move(answer)](ProcedureAnswer checked) mutable {
        if (!checked.status) return answer(std::move(checked));
        Hash(pin, [this, mobile, name, resend, answer = std::move(answer)](Result<std::string> hash) mutable {
          if (!hash) return answer(ProcedureAnswer::Refused(kBusyMessage));
          // The time is read again here, because the hash may have waited in its queue and the
          // code's lifetime should start when the code is made.
          s_.OnDatabase(
              [this, mobile, name, resend, pin_hash = *hash, now = s_.now()](Sql& sql) {
                CodeStore codes(sql);
                PendingRegistration pending{name, pin_hash};
                if (resend) {
                  // A resend repeats what the client holds, the masked name and maybe a code typed
                  // since: the name and PIN of the first request stay.
                  auto earlier = codes.Pending(mobile, now);
                  if (!earlier) return StoreFailed(earlier.error());
                  // If nothing is pending any more, the values of this request are kept, and the
                  // account would then carry the masked name until the user edits it.
                  if (*earlier) pending = **earlier;
                }
                // The pending name and PIN hash are stored with the code, so registeruser needs
                // nothing but the number and the code. An empty result, as opposed to an error,
                // means the number has had its share of codes.
                auto code = codes.Issue(mobile, kRegistrationCode, now, pending);
                if (!code) return StoreFailed(code.error());
                if (!*code)
                  return ProcedureAnswer::Refused(
                      "Too many codes asked for this number. Please try again later.");
                auto sent = s_.outbox.Send(
                    {mobile, kRegistrationCode, **code,
                     "Your Ludo Vemba registration code is " + **code + ". It is valid for 5 minutes."});
                // A code that could not be delivered is made void, so no live code is left that
                // its owner never received. The result of Void is ignored because the request is
                // already answered as failed.
                if (!sent) {
                  (void)codes.Void(mobile, kRegistrationCode);
                  return StoreFailed(sent.error());
                }
                // The field is there for the client but left empty; the code travels only through
                // the outbox.
                return ProcedureAnswer::Ok({{"Otp", ""}, {"MobileNo", mobile}}, "OTP sent successfully!");
              },
              std::move(answer));
        });
      });
}

// ---- registeruser: the code creates the account with the pending name and PIN.

void AccountService::RegisterUser(const ProcedureCall& call, AnswerFn answer) {
  if (IsGoogle(call)) {
    if (!s_.settings.accounts.google_registration)
      return answer(
          ProcedureAnswer::Refused("Registration with a Google account is not available on this server. "
                                   "Please register with your mobile number."));
    return GoogleSession(call, std::move(answer));
  }
  const std::string mobile = strings::Trim(call.Text("MobNo"));
  std::string code = strings::Trim(call.Text("Otp"));
  if (code.empty()) code = strings::Trim(call.Text("PIN"));  // the client repeats the code there
  if (!ValidMobile(mobile)) return answer(ProcedureAnswer::Refused("Invalid Mobile No.!"));
  // A code of the wrong length is refused before the store is asked, so a slip in typing does not
  // reach Spend as a try.
  if (code.size() != CodeRules::kDigits) return answer(ProcedureAnswer::Refused("Invalid OTP!"));
  AnswerSession(
      call.connection_id,
      [mobile, code, welcome = s_.settings.accounts.welcome_coins, now = s_.now()](Database& db) {
        SessionResult result;
        // Two ways out: returning Ok with `result` set to a refusal commits, so that whatever
        // Spend recorded about the try is kept, while returning an error undoes everything. A
        // refusal turned into an error here would lose the record of wrong tries.
        auto done = db.Transaction([&]() -> Result<void> {
          AccountStore accounts(db);
          auto existing = accounts.ByMobile(mobile);
          if (!existing) return existing.error();
          // Looked up again, as the number may have been registered since the code was sent. It
          // comes before Spend, so the code is not used up for nothing.
          if (*existing) {
            result = Refuse("This mobile number is already registered. Please log in.");
            return Ok();
          }
          auto checked = CodeStore(db).Spend(mobile, kRegistrationCode, code, now);
          if (!checked) return checked.error();
          switch (checked->result) {
            case CodeCheck::Wrong:
              result = Refuse("Invalid OTP!");
              return Ok();
            case CodeCheck::TooManyTries:
              result = Refuse("Too many wrong codes. Please ask for a new OTP.");
              return Ok();
            case CodeCheck::NoCode:
              result = Refuse("The OTP has expired. Please ask for a new one.");
              return Ok();
            case CodeCheck::Accepted:
              break;
          }
          // Without a stored PIN hash the account could not be logged in to: LoginUser takes an
          // empty hash to mean that there is no such account.
          if (checked->pending.pin_hash.empty()) {
            result = Refuse("Please ask for a new OTP.");
            return Ok();
          }
          Account account;
          account.mobile = mobile;
          account.name = checked->pending.name;
          account.pin_hash = checked->pending.pin_hash;
          auto created = CreateAccount(db, account, welcome, now);
          if (!created) return created.error();
          result = Session(db, *created, "Registered successfully.");
          // Session reports failure by an empty user id and not by an error, so it is turned into
          // one here. That undoes the account, its coins and the spending of the code together,
          // and the user can try again.
          if (result.user_id.empty()) return Fail("the session could not be stored");
          log::Info("accounts: user {} registered", created->user_id);
          return Ok();
        });
        if (!done) return Failed(done.error());
        return result;
      },
      std::move(answer));
}

// ---- Google accounts (only when the operator switched them on): the e-mail address is the login.

void AccountService::GoogleSession(const ProcedureCall& call, AnswerFn answer) {
  const std::string email = strings::ToLower(strings::Trim(call.Text("Email")));
  const std::string name = CleanName(call.Text("UName"));
  if (!ValidEmail(email)) return answer(ProcedureAnswer::Refused("Invalid e-mail address."));
  Hash(email, [this, connection = call.connection_id, email, name,
               answer = std::move(answer)](Result<std::string> hash) mutable {
    if (!hash) return answer(ProcedureAnswer::Refused(kBusyMessage));
    AnswerSession(
        connection,
        [email, name, pin_hash = *hash, welcome = s_.settings.accounts.welcome_coins, now = s_.now()](Database& db) {
          AccountStore accounts(db);
          auto existing = accounts.ByEmail(email);
          if (!existing) return Failed(existing.error());
          if (*existing) {
            if (!(*existing)->active)
              return Refuse("Your account has been disabled. Please contact support.");
            return Session(db, **existing, "Logged in successfully.");
          }
          Account account;
          account.email = email;
          account.name = name.empty() ? email.substr(0, email.find('@')) : name;
          account.pin_hash = pin_hash;
          auto created = CreateAccount(db, account, welcome, now);
          if (!created) return Failed(created.error());
          log::Info("accounts: user {} registered with an e-mail address", created->user_id);
          return Session(db, *created, "Registered successfully.");
        },
        std::move(answer));
  });
}

// ---- loginuser: mobile number and PIN, wrong PINs throttled per number. A live PIN-reset code
// works once in place of the PIN and becomes the new PIN.

void AccountService::LoginUser(const ProcedureCall& call, AnswerFn answer) {
  if (IsGoogle(call)) {
    if (!s_.settings.accounts.google_registration)
      return answer(ProcedureAnswer::Refused("Login with a Google account is not available on this server."));
    return GoogleSession(call, std::move(answer));
  }
  const std::string mobile = strings::Trim(call.Text("MobNo"));
  const std::string pin = strings::Trim(call.Text("Pin"));
  // Text from the client is cut to a fixed length before it is stored; substr leaves shorter
  // values whole.
  const std::string device_id = call.Text("DeviceId").substr(0, 128);
  const std::string device_token = call.Text("DeviceToken").substr(0, 512);
  // Input that cannot be right gets the same words as a wrong PIN. The PIN is not held to ValidPin
  // here, only to an upper length that bounds what is hashed.
  if (!ValidMobile(mobile) || pin.empty() || pin.size() > 64)
    return answer(ProcedureAnswer::Refused("Invalid Mobile No. or PIN!"));

  // What the first database job brings back. The value used when that job cannot be queued has
  // `failed` set, so a full queue and a store error are answered alike.
  struct Found {
    std::int64_t locked_until = 0;
    std::string pin_hash;  // "" when no such account
    bool failed = false;
  };
  s_.database.Ask<Found>(
      [mobile, now = s_.now()](Database& db) {
        Found found;
        AccountStore accounts(db);
        auto locked = accounts.LockedUntil(mobile, now);
        auto account = accounts.ByMobile(mobile);
        if (!locked || !account) {
          found.failed = true;
          return found;
        }
        // Seconds left, or 0 when there is no lock: locked until 1000 with the clock at 880 gives
        // 120, told to the user as "2 minutes". The lock goes by number, so it also works for
        // numbers without an account.
        found.locked_until = *locked ? *locked - now : 0;
        if (*account) found.pin_hash = (*account)->pin_hash;
        return found;
      },
      [this, connection = call.connection_id, mobile, pin, device_id, device_token,
       answer = std::move(answer)](Found found) mutable {
        if (found.failed) return answer(ProcedureAnswer::Refused(kStoreFailedMessage));
        // Checked before the slow job is queued, so requests for a locked number cost no hashing.
        if (found.locked_until > 0)
          return answer(ProcedureAnswer::Refused("Too many wrong PINs. Please try again in " +
                                                 Minutes(found.locked_until) + "."));
        // An unknown number costs the same hash as a known one, so the time tells nothing.
        s_.slow.Ask<int>(
            [pin, hash = found.pin_hash, cost = Cost()] {
              if (hash.empty()) {
                (void)HashPin(pin, cost);
                return 0;
              }
              return PinMatches(hash, pin) ? 1 : 0;
            },
            [this, connection, mobile, pin, device_id, device_token,
             answer = std::move(answer)](int matches) mutable {
              // Three outcomes in one int: 1 for a match, 0 for none, and -1 when the slow queue
              // did not take the job. A busy server must not count as a wrong PIN, so -1 ends here
              // and does not reach FinishLogin.
              if (matches < 0) return answer(ProcedureAnswer::Refused(kBusyMessage));
              FinishLogin(connection, mobile, pin, matches == 1, device_id, device_token, std::move(answer));
            },
            -1);
      },
      Found{0, {}, true});
}

// Second half of loginuser. `finish` does the store work and must be called exactly once, since it
// moves the answer callback out. It is given the hash of an accepted reset code, or "" when there
// is none.
void AccountService::FinishLogin(const std::string& connection, const std::string& mobile,
                                 const std::string& pin, bool pin_matches, const std::string& device_id,
                                 const std::string& device_token, AnswerFn answer) {
  auto finish = [this, connection, mobile, pin_matches, device_id, device_token,
                 answer = std::move(answer)](std::string reset_hash) mutable {
    AnswerSession(
        connection,
        [mobile, pin_matches, device_id, device_token, reset_hash, now = s_.now()](Database& db) {
          AccountStore accounts(db);
          auto account = accounts.ByMobile(mobile);
          if (!account) return Failed(account.error());
          // The account is read afresh, as it may have changed while the PIN was hashed.
          // `accepted` can only become true with an account present, which is what allows the
          // dereference further down.
          bool accepted = pin_matches && *account;
          if (!accepted && *account && !reset_hash.empty()) {
            // The PIN did not match but a reset code did: it becomes the PIN.
            if (auto set = accounts.SetPin((*account)->user_id, reset_hash); !set) return Failed(set.error());
            accepted = true;
          }
          if (!accepted) {
            // Counted under the number whether or not an account has it, so both cases look alike
            // from outside and both lead to the lock that LoginUser checks.
            if (auto counted = accounts.RecordWrongPin(mobile, now); !counted) return Failed(counted.error());
            return Refuse("Invalid Mobile No. or PIN!");
          }
          (void)accounts.ClearWrongPins(mobile);
          const Account& a = **account;
          // Told only to someone who has given the right PIN or reset code; anybody else has
          // already had the general refusal above.
          if (!a.active) return Refuse("Your account has been disabled. Please contact support.");
          (void)accounts.SetDevice(a.user_id, device_id, device_token);
          return Session(db, a, "Logged in successfully.");
        },
        std::move(answer));
  };
  // A matching PIN needs no reset code, and text of another length cannot be one, so neither case
  // touches the code store.
  if (pin_matches || pin.size() != CodeRules::kDigits) return finish({});
  // A four-character PIN that did not match may be a reset code: spent here, hashed if it is.
  s_.OnDatabase(
      [mobile, pin, now = s_.now()](Sql& sql) {
        auto checked = CodeStore(sql).Spend(mobile, kResetCode, pin, now);
        if (!checked) return StoreFailed(checked.error());
        // The answer is used as a yes or no for the callback below. Its empty refusal text is not
        // shown, because `finish` writes the refusal the client sees.
        return checked->result == CodeCheck::Accepted ? ProcedureAnswer::Ok(nullptr)
                                                      : ProcedureAnswer::Refused({});
      },
      [this, pin, finish = std::move(finish)](ProcedureAnswer reset) mutable {
        // Not a reset code: go on with no hash, which counts the wrong PIN and refuses the login.
        if (!reset.status) return finish({});
        Hash(pin, [finish = std::move(finish)](Result<std::string> hash) mutable {
          finish(hash ? *hash : std::string());
        });
      });
}

// ---- retrievepin: never a PIN. A registered number gets a reset code through the outbox; the
// answer is the same either way, so it tells nobody which numbers are registered.

void AccountService::RetrievePin(const ProcedureCall& call, AnswerFn answer) {
  const std::string mobile = strings::Trim(call.Text("MobNo"));
  if (!ValidMobile(mobile)) return answer(ProcedureAnswer::Refused("Invalid Mobile No.!"));
  s_.OnDatabase(
      [this, mobile, now = s_.now()](Sql& sql) {
        // Built once and used on both paths, for a delivered code and for a number that is unknown
        // or disabled, so the wording cannot drift apart.
        const ProcedureAnswer sent =
            ProcedureAnswer::Ok({{"Pin", ""}},
                                "If this number is registered, a reset code has been sent to it. Log in with "
                                "the code as your PIN, then "
                                "set a new PIN in Settings.");
        auto account = AccountStore(sql).ByMobile(mobile);
        if (!account) return StoreFailed(account.error());
        if (!*account || !(*account)->active) return sent;
        CodeStore codes(sql);
        // No pending registration is passed along: a reset code stands for an account that exists
        // already.
        auto code = codes.Issue(mobile, kResetCode, now);
        if (!code) return StoreFailed(code.error());
        if (!*code)
          return ProcedureAnswer::Refused("Too many codes asked for this number. Please try again later.");
        auto delivered =
            s_.outbox.Send({mobile, kResetCode, **code,
                            "Your Ludo Vemba PIN reset code is " + **code +
                                ". Log in with it as your PIN within 5 minutes, then set a new PIN."});
        // As in getotp, an undelivered code is withdrawn before the failure is reported.
        if (!delivered) {
          (void)codes.Void(mobile, kResetCode);
          return StoreFailed(delivered.error());
        }
        return sent;
      },
      std::move(answer));
}

// ---- pinchange: the current PIN, then the new one.

void AccountService::PinChange(const ProcedureCall& call, AnswerFn answer) {
  const std::string current = strings::Trim(call.Text("CurrentPin"));
  const std::string next = strings::Trim(call.Text("NewPin"));
  if (current.empty() || next.empty()) return answer(ProcedureAnswer::Refused("All fields are mandatory!"));
  // Only the new PIN has to meet the rules. The current one is simply compared, so a PIN that was
  // set under other rules can still be changed.
  if (!ValidPin(next)) return answer(ProcedureAnswer::Refused("The new PIN must have 4 to 12 characters."));
  struct Found {
    std::string hash, login;
    std::int64_t locked_until = 0;
    bool failed = false;
  };
  s_.database.Ask<Found>(
      [user = call.user_id, now = s_.now()](Database& db) {
        AccountStore accounts(db);
        auto account = accounts.ById(user);
        if (!account || !*account) return Found{{}, {}, 0, true};
        // `login` is the key wrong PINs are counted under: the mobile number, or the e-mail
        // address for an account without one. For a mobile account it is the same key loginuser
        // uses, so wrong tries here and there add up to one lock.
        Found found{(*account)->pin_hash, (*account)->mobile.empty() ? (*account)->email : (*account)->mobile,
                    0, false};
        auto locked = accounts.LockedUntil(found.login, now);
        if (!locked) return Found{{}, {}, 0, true};
        found.locked_until = *locked ? *locked - now : 0;
        return found;
      },
      [this, user = call.user_id, current, next, answer = std::move(answer)](Found found) mutable {
        if (found.failed) return answer(ProcedureAnswer::Refused(kStoreFailedMessage));
        if (found.locked_until > 0)
          return answer(ProcedureAnswer::Refused("Too many wrong PINs. Please try again in " +
                                                 Minutes(found.locked_until) + "."));
        // Carries both results of the slow job. It is held by shared_ptr so that null can mean the
        // queue did not take the job, apart from a PIN that did not match.
        struct Checked {
          bool matches = false;
          Result<std::string> next_hash = Fail("");
        };
        s_.slow.Ask<std::shared_ptr<Checked>>(
            [hash = found.hash, current, next, cost = Cost()] {
              auto checked = std::make_shared<Checked>();
              checked->matches = PinMatches(hash, current);
              // The new PIN is hashed only after the current one has matched; a wrong guess costs
              // one hash instead of two.
              if (checked->matches) checked->next_hash = HashPin(next, cost);
              return checked;
            },
            [this, user, login = found.login, next,
             answer = std::move(answer)](std::shared_ptr<Checked> checked) mutable {
              if (!checked) return answer(ProcedureAnswer::Refused(kBusyMessage));
              s_.OnDatabase(
                  [user, login, next, checked, now = s_.now()](Sql& sql) {
                    AccountStore accounts(sql);
                    // Tested before next_hash, which still holds its placeholder error when the
                    // PIN did not match and would otherwise be reported as a store failure.
                    if (!checked->matches) {
                      if (auto counted = accounts.RecordWrongPin(login, now); !counted)
                        return StoreFailed(counted.error());
                      return ProcedureAnswer::Refused("The current PIN is not correct.");
                    }
                    if (!checked->next_hash) return StoreFailed(checked->next_hash.error());
                    if (auto set = accounts.SetPin(user, *checked->next_hash); !set)
                      return StoreFailed(set.error());
                    (void)accounts.ClearWrongPins(login);
                    // Read back for the mobile number in the answer, which is null for an account
                    // that has none.
                    auto account = accounts.ById(user);
                    if (!account || !*account) return StoreFailed(Fail("the account went away"));
                    // The caller's own new PIN, so the credentials it keeps go on working.
                    return ProcedureAnswer::Ok(
                        {{"Pin", next}, {"MobNo", NullableText((*account)->mobile)}, {"UserId", user}},
                        "Password changes successfully!");
                  },
                  std::move(answer));
            },
            nullptr);
      },
      Found{{}, {}, 0, true});
}

// ---- the profile.

void AccountService::GetProfile(const ProcedureCall& call, AnswerFn answer) {
  s_.OnDatabase(
      [user = call.user_id](Sql& sql) {
        auto account = AccountStore(sql).ById(user);
        if (!account) return StoreFailed(account.error());
        if (!*account) return ProcedureAnswer::Refused("No such account.");
        // The shop refreshes the profile after a payment: the balance is the wallet's now.
        auto profile = OwnProfile(sql, **account);
        if (!profile) return StoreFailed(profile.error());
        return ProcedureAnswer::Ok(std::move(*profile));
      },
      std::move(answer));
}

void AccountService::EditProfile(const ProcedureCall& call, AnswerFn answer) {
  const std::string raw_name = call.Text("UName");
  const std::string name = CleanName(raw_name);
  const std::string country = strings::Trim(call.Text("CountryId"));
  const std::string picture = strings::Trim(call.Text("PPic"));
  // Tells a name left blank, which means "keep the old one", from a name that was given but is not
  // acceptable. CleanName returns "" for both.
  if (!strings::Trim(raw_name).empty() && name.empty())
    return answer(ProcedureAnswer::Refused("Please enter a name of 1 to 30 characters."));
  if (country.size() > 8 || !NoControls(country)) return answer(ProcedureAnswer::Refused("Unknown country."));
  // A picture is either a short built-in value of up to 6 bytes or a web address: "12" passes,
  // "avatar7" with its 7 bytes is refused. An empty value skips these checks and keeps the present
  // picture.
  const bool builtin = picture.size() <= 6;
  const bool address = strings::StartsWith(picture, "https://") || strings::StartsWith(picture, "http://");
  if (!picture.empty() && ((!builtin && !address) || picture.size() > 512 || !NoControls(picture)))
    return answer(ProcedureAnswer::Refused("Unknown picture."));
  s_.OnDatabase(
      [user = call.user_id, name, country, picture](Sql& sql) {
        AccountStore accounts(sql);
        auto account = accounts.ById(user);
        if (!account) return StoreFailed(account.error());
        if (!*account) return ProcedureAnswer::Refused("No such account.");
        // SetProfile takes all three values at once, so the fields left blank are filled from the
        // row just read.
        Account a = **account;
        if (!name.empty()) a.name = name;
        if (!country.empty()) a.country_id = country;
        if (!picture.empty()) a.picture = picture;
        if (auto set = accounts.SetProfile(user, a.name, a.country_id, a.picture); !set)
          return StoreFailed(set.error());
        return ProcedureAnswer::Ok({{"UserId", user},
                                    {"UName", a.name},
                                    {"CountryId", a.country_id},
                                    {"PPic", NullableText(a.picture)}},
                                   "Profile updated successfully!");
      },
      std::move(answer));
}

void AccountService::UpdateProfile(const ProcedureCall& call, AnswerFn answer) {
  const std::string mobile = strings::Trim(call.Text("MobNo"));
  const std::string email = strings::ToLower(strings::Trim(call.Text("Email")));
  // Codes are generated in capitals, so "ab2cd3ef" has to become "AB2CD3EF" to be found.
  const std::string referral = UpperAscii(strings::Trim(call.Text("ReferralCode")));
  if (!mobile.empty() && !ValidMobile(mobile)) return answer(ProcedureAnswer::Refused("Invalid Mobile No.!"));
  if (!email.empty() && !ValidEmail(email))
    return answer(ProcedureAnswer::Refused("Invalid e-mail address."));
  if (referral.size() > 16) return answer(ProcedureAnswer::Refused("Unknown referral code."));
  s_.OnDatabase(
      [user = call.user_id, mobile, email, referral](Sql& sql) {
        ProcedureAnswer result;
        // Every refusal below is returned before the first write, so committing it changes
        // nothing. An error from either write undoes both, so a referral is not locked in by a
        // request that then fails.
        auto done = sql.Transaction([&]() -> Result<void> {
          AccountStore accounts(sql);
          auto found = accounts.ById(user);
          if (!found) return found.error();
          if (!*found) {
            result = ProcedureAnswer::Refused("No such account.");
            return Ok();
          }
          Account a = **found;
          // A blank or unchanged value is passed over, so a client may send its whole profile back
          // to change one field.
          if (!mobile.empty() && mobile != a.mobile) {
            // Logins go by the number: it is set once, on an account made without one, if it is free.
            auto holder = accounts.ByMobile(mobile);
            if (!holder) return holder.error();
            // Two cases share one answer: the account already has a number, or another account
            // holds the one asked for.
            if (!a.mobile.empty() || *holder) {
              result = ProcedureAnswer::Refused("The mobile number cannot be changed.");
              return Ok();
            }
            a.mobile = mobile;
          }
          if (!email.empty() && email != a.email) {
            // The address must stay unique because ByEmail is used to find an account at login.
            auto holder = accounts.ByEmail(email);
            if (!holder) return holder.error();
            if (*holder) {
              result = ProcedureAnswer::Refused("This e-mail address belongs to another account.");
              return Ok();
            }
            a.email = email;
          }
          if (!referral.empty() && referral != a.referred_by) {
            // One referral per account, for good: applying it sets the lock. Sending the same code
            // again does not get here, as the condition above lets it through as no change.
            if (a.referral_locked) {
              result = ProcedureAnswer::Refused("A referral code has already been applied.");
              return Ok();
            }
            auto referrer = accounts.ByReferralCode(referral);
            if (!referrer) return referrer.error();
            // A user's own code is refused with the same words as one that does not exist.
            if (!*referrer || (*referrer)->user_id == user) {
              result = ProcedureAnswer::Refused("Unknown referral code.");
              return Ok();
            }
            if (auto set = accounts.SetReferral(user, referral); !set) return set;
            a.referred_by = referral;
            a.referral_locked = true;
          }
          // Written even when neither value has changed; in that case the row gets back what it
          // already held.
          if (auto set = accounts.SetContact(user, a.mobile, a.email); !set) return set;
          result = ProcedureAnswer::Ok({{"UserId", user},
                                        {"MobNo", NullableText(a.mobile)},
                                        {"Email", NullableText(a.email)},
                                        {"ReferralCode", NullableText(a.referred_by)},
                                        {"isReferralLocked", a.referral_locked}},
                                       "Profile updated successfully!");
          return Ok();
        });
        if (!done) return StoreFailed(done.error());
        return result;
      },
      std::move(answer));
}

// ---- sessions.

void AccountService::CheckSession(const std::string& user_id, const std::string& guid,
                                  std::function<void(bool)> done) {
  // Answered at once, without asking the store. The length limit keeps oversized text from being
  // digested.
  if (user_id.empty() || guid.empty() || guid.size() > 64) return done(false);
  s_.database.Ask<int>(
      [user_id, digest = SessionDigest(guid)](Database& db) {
        auto account = AccountStore(db).ById(user_id);
        // A store error counts as "not valid", as does a job that could not be queued: when in
        // doubt the client has to log in again.
        if (!account || !*account) return 0;
        const Account& a = **account;
        // The active flag is read on each check, so disabling an account ends its session without
        // the digest having to be touched. The test for an empty digest covers an account that has
        // none stored.
        return a.active && !a.session_hash.empty() && SameSecret(a.session_hash, digest) ? 1 : 0;
      },
      [done = std::move(done)](int valid) { done(valid == 1); }, 0);
}

void AccountService::DisableUser(const std::string& user_id, std::function<void(bool)> done) {
  s_.database.Ask<int>(
      [user_id](Database& db) {
        auto disabled = AccountStore(db).Disable(user_id);
        if (!disabled) log::Error("accounts: {}", disabled.error().message);
        // 1 only when the store found the account and disabled it. An unknown id gives 0 and a job
        // that could not be queued gives -1; the caller of DisableUser sees false for both.
        return disabled && *disabled ? 1 : 0;
      },
      [this, user_id, done = std::move(done)](int disabled) {
        // Pushed whether or not the store knew the account: a disabled id speaks for nobody.
        s_.sessions.LogOut(user_id, "Your account has been disabled. Please contact support.");
        // The callback is optional here, unlike in CheckSession, and calling an empty
        // std::function would throw.
        if (done) done(disabled == 1);
      },
      -1);
}

}  // namespace ludo::server
