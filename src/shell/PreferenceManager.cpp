/*
 * Keeps the player's settings, cached records and login between runs. Calls go through one
 * process-wide Store, which points at two backends: plain preferences, and protected storage for
 * the credentials. It starts on in-memory backends, and Attach swaps in others. Records are
 * checked by reading them as their type before they are stored and again when they are loaded, and
 * such calls return their errors; setters for simple values only log a failure.
 */
#include "shell/PreferenceManager.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <memory>

#include "base/Log.h"
#include "platform/storage/MemoryStorage.h"
#include "records/Codec.h"

namespace ludo::shell {

namespace {

using Keys = PreferenceKeys;
using records::EnableStatus;

// The two raw pointers are what the rest of the code uses; they do not own their targets. The
// unique_ptrs are filled only while the in-memory backends are in use, and then own what the raw
// pointers refer to.
struct Store {
  platform::PreferencesBackend* preferences = nullptr;
  platform::ProtectedStorage* protected_storage = nullptr;
  TodaySource today = LocalToday;
  std::unique_ptr<platform::MemoryPreferences> memory_preferences;
  std::unique_ptr<platform::MemoryProtectedStorage> memory_protected;

  void UseMemory() {
    memory_preferences = std::make_unique<platform::MemoryPreferences>();
    memory_protected = std::make_unique<platform::MemoryProtectedStorage>();
    preferences = memory_preferences.get();
    protected_storage = memory_protected.get();
    today = LocalToday;
  }
};

// Built on first use, so preferences work before Attach is called. Returning the local by move is
// fine for the raw pointers: the backends they point to are on the heap and stay where they are.
Store& TheStore() {
  static Store store = [] {
    Store s;
    s.UseMemory();
    return s;
  }();
  return store;
}

platform::PreferencesBackend& Prefs() { return *TheStore().preferences; }
platform::ProtectedStorage& Secrets() { return *TheStore().protected_storage; }

// For calls that have no way to report an error to their caller, or that must go on in spite of
// one.
void LogIfFailed(const Result<void>& result, std::string_view what) {
  if (!result) log::Error("preferences: cannot {}: {}", what, result.error().message);
}

Error Unreadable(std::string_view key, const Error& error) {
  return Fail("stored \"" + std::string(key) + "\" is unreadable: " + error.message);
}

// A record stored under `key`: nothing when absent or empty, an error when unreadable.
template <class T>
Result<std::optional<T>> ReadKey(const char* key) {
  auto text = Prefs().GetString(key);
  if (!text || text->empty()) return std::optional<T>();
  auto value = records::ReadMessage<T>(*text);
  if (!value) return Unreadable(key, value.error());
  return std::optional<T>(std::move(value).value());
}

// Like ReadKey, with the type's empty value standing for "absent".
template <class T>
Result<T> ReadKeyOrDefault(const char* key) {
  auto value = ReadKey<T>(key);
  if (!value) return value.error();
  return value->value_or(T{});
}

// Stores text as received once it reads as T; text that does not leaves the stored value alone.
template <class T>
Result<void> StoreChecked(const char* key, std::string_view text) {
  // Empty text skips the check and is stored as it is; ReadKey later treats it as absent, so
  // storing it works as a way to clear the record.
  if (!text.empty()) {
    auto value = records::ReadMessage<T>(text);
    if (!value) return Fail("refusing to store \"" + std::string(key) + "\": " + value.error().message);
  }
  return Prefs().SetString(key, std::string(text));
}

void SetStatus(const char* key, EnableStatus status) {
  LogIfFailed(Prefs().SetInt(key, static_cast<int>(status)), key);
}

// An absent value equals no status, so a switch that was never stored reads as off.
// InitDefaultSetting exists to turn the switches on for a first run.
bool GetStatus(const char* key) { return Prefs().GetInt(key) == static_cast<int>(EnableStatus::ENABLE); }

std::string Today() { return FormatDdMmYyyy(TheStore().today()); }

// Only equality with today's text counts, so a stored date in the future, as after the clock is
// set back, also reads as not shown today.
bool NotShownToday(const char* key) {
  auto stored = Prefs().GetString(key);
  return !stored || stored->empty() || *stored != Today();
}

// The stored profile never carries the PIN; a missing PIN stays missing.
void ForgetPin(records::UserProfileModel& profile) {
  if (profile.Pin && !profile.Pin->empty()) profile.Pin = "";
}

// A PIN that ForgetPin has emptied counts as none, which keeps GetUserProfile from rewriting the
// profile on each read.
bool HasPin(const records::UserProfileModel& profile) { return profile.Pin && !profile.Pin->empty(); }

// Takes the profile by value because it strips the PIN from its own copy. The statistics are also
// written as a separate HUD record, so GetHudData need not read the profile; each path that stores
// a changed profile should come through here to keep the two in step. An error may come from the
// second write, when the profile itself is already stored.
Result<void> StoreProfile(records::UserProfileModel profile) {
  ForgetPin(profile);
  if (auto stored = Prefs().SetString(Keys::PK_USER_PROFILE, records::WriteMessage(profile)); !stored) return stored;
  records::HudDataModel hud;
  hud.Earnings = profile.Earnings;
  hud.FourPWin = profile.FourPWin;
  hud.GWon = profile.GWon;
  hud.PvtTblWin = profile.PvtTblWin;
  hud.TwoPWin = profile.TwoPWin;
  hud.WinR = profile.WinR;
  return Prefs().SetString(Keys::KEY_USER_HUD_DATA, records::WriteMessage(hud));
}

Result<double> ParseCoins(const std::string& text) {
  double value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be one finite number: "12.5" gives 12.5, while "1,500" stops at the comma
  // and is refused. The isfinite test is needed because from_chars accepts "inf" and "nan".
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return Fail("\"" + text + "\" is not a coin amount");
  return value;
}

// Empty means "not given", so an update can change a text field but cannot blank it.
void ReplaceIfGiven(records::Text& field, const std::string& value) {
  if (!value.empty()) field = value;
}

}  // namespace

// The backends are borrowed: they must outlive their use here, until Detach or another Attach.
// Values written to the in-memory backends before this call are not carried over.
void PreferenceManager::Attach(platform::PreferencesBackend& preferences, platform::ProtectedStorage& protected_storage,
                               TodaySource today) {
  Store& store = TheStore();
  store.preferences = &preferences;
  store.protected_storage = &protected_storage;
  store.today = today ? std::move(today) : LocalToday;
  // Released only after the pointers above have moved on, so they never refer to freed backends.
  store.memory_preferences.reset();
  store.memory_protected.reset();
}

// Goes back to new, empty in-memory backends and the local date; what the attached backends hold
// is left as it is.
void PreferenceManager::Detach() { TheStore().UseMemory(); }

// Empty text forgets both the profile and its HUD data. Other text is read into the model and
// written out again, not stored as received, because the PIN has to be taken out first. Text that
// cannot be read leaves both records alone.
Result<void> PreferenceManager::SetUserProfile(std::string_view text) {
  if (text.empty()) {
    // Logged instead of returned, so the HUD data is deleted even when this step fails.
    LogIfFailed(Prefs().DeleteKey(Keys::PK_USER_PROFILE), "forget the profile");
    return Prefs().DeleteKey(Keys::KEY_USER_HUD_DATA);
  }
  auto profile = records::ReadMessage<records::UserProfileModel>(text);
  if (!profile) return Fail("refusing to store the profile: " + profile.error().message);
  return StoreProfile(std::move(profile).value());
}

// May write as well as read: a stored profile that still has a PIN is cleaned on the way out.
Result<std::optional<records::UserProfileModel>> PreferenceManager::GetUserProfile() {
  auto profile = ReadKey<records::UserProfileModel>(Keys::PK_USER_PROFILE);
  // An error, an absent profile and one without a PIN are handed on as they are.
  if (!profile || !*profile || !HasPin(**profile)) return profile;
  // Written by an earlier version that kept the PIN here: rewrite it without.
  ForgetPin(**profile);
  // If the rewrite fails, the caller still gets the profile without its PIN, and the next read
  // tries again.
  LogIfFailed(Prefs().SetString(Keys::PK_USER_PROFILE, records::WriteMessage(**profile)),
              "rewrite the profile without its PIN");
  return profile;
}

Result<records::HudDataModel> PreferenceManager::GetHudData() {
  return ReadKeyOrDefault<records::HudDataModel>(Keys::KEY_USER_HUD_DATA);
}

// Reads the stored profile, lays the given fields over it and writes it back. Nothing is stored
// before the last line, so a bad coin amount leaves the old profile whole.
Result<void> PreferenceManager::UpdateUserProfile(const ProfileUpdate& update) {
  auto stored = GetUserProfile();
  if (!stored) return stored.error();
  if (!*stored) return Fail("no stored profile to update");
  records::UserProfileModel profile = std::move(**stored);
  // Coins arrive as text but are kept as a number, so they are parsed instead of going through
  // ReplaceIfGiven.
  if (!update.Coins.empty()) {
    auto coins = ParseCoins(update.Coins);
    if (!coins) return coins.error();
    profile.Coins = *coins;
  }
  ReplaceIfGiven(profile.PPic, update.PPic);
  ReplaceIfGiven(profile.UName, update.UName);
  ReplaceIfGiven(profile.UserId, update.UserId);
  ReplaceIfGiven(profile.CountryId, update.CountryId);
  ReplaceIfGiven(profile.Earnings, update.Earnings);
  ReplaceIfGiven(profile.GWon, update.GWon);
  ReplaceIfGiven(profile.WinR, update.WinR);
  ReplaceIfGiven(profile.TwoPWin, update.TwoPWin);
  ReplaceIfGiven(profile.FourPWin, update.FourPWin);
  ReplaceIfGiven(profile.PvtTblWin, update.PvtTblWin);
  ReplaceIfGiven(profile.Email, update.Email);
  ReplaceIfGiven(profile.MobNo, update.Mobile);
  // These are tested for presence, not for their value, so a given false is copied too.
  if (update.IsKYC) profile.IsKYC = *update.IsKYC;
  if (update.isReferralLocked) profile.isReferralLocked = *update.isReferralLocked;
  return StoreProfile(std::move(profile));
}

// Credentials go first, from both places where they may be, and the profile last. The first
// failure ends the call, so after an error the profile is still there unless the last step was the
// one that failed.
Result<void> PreferenceManager::ResetUserProfile() {
  if (auto removed = Secrets().Remove(Keys::PK_USER_CRED); !removed) return removed;
  if (auto removed = Prefs().DeleteKey(Keys::PK_USER_CRED); !removed) return removed;
  return Prefs().DeleteKey(Keys::PK_USER_PROFILE);
}

// No credentials means forget them, in protected storage and in the plain preferences alike.
Result<void> PreferenceManager::SaveLoginCred(const std::optional<records::LoginReqModel>& credentials) {
  if (!credentials) {
    if (auto removed = Secrets().Remove(Keys::PK_USER_CRED); !removed) return removed;
    return Prefs().DeleteKey(Keys::PK_USER_CRED);
  }
  // The protected copy must be in place before the plain one is deleted; if this write fails, the
  // plain copy is left untouched.
  if (auto saved = Secrets().Set(Keys::PK_USER_CRED, records::WriteMessage(*credentials)); !saved) return saved;
  // A plain copy from an earlier installation must not outlive the new credentials.
  return Prefs().DeleteKey(Keys::PK_USER_CRED);
}

// Looks at the plain copy first, and a non-empty one wins over protected storage. SaveLoginCred
// therefore has to delete it, or old credentials would come back here.
Result<std::optional<records::LoginReqModel>> PreferenceManager::GetLoginCred() {
  if (auto plain = Prefs().GetString(Keys::PK_USER_CRED)) {
    // Plain-text credentials of an earlier installation: read them, then move them into
    // protected storage. Until the move succeeds the plain copy stays, so nothing is lost.
    if (plain->empty()) {
      // An empty plain copy holds nothing to move, so the call goes on to protected storage below.
      LogIfFailed(Prefs().DeleteKey(Keys::PK_USER_CRED), "remove empty plain credentials");
    } else {
      auto credentials = records::ReadMessage<records::LoginReqModel>(*plain);
      // The unreadable plain copy stays where it is, and protected storage is not consulted.
      if (!credentials) return Unreadable(Keys::PK_USER_CRED, credentials.error());
      auto moved = Secrets().Set(Keys::PK_USER_CRED, records::WriteMessage(*credentials));
      if (moved) {
        LogIfFailed(Prefs().DeleteKey(Keys::PK_USER_CRED), "remove plain credentials");
      } else {
        log::Error("preferences: cannot move the credentials into protected storage: {}", moved.error().message);
      }
      // Returned whether or not the move worked; after a failed move the plain copy remains and
      // the next call tries again.
      return std::optional<records::LoginReqModel>(std::move(credentials).value());
    }
  }
  // Reached only when there was no plain copy or an empty one.
  auto secret = Secrets().Get(Keys::PK_USER_CRED);
  if (!secret || secret->empty()) return std::optional<records::LoginReqModel>();
  auto credentials = records::ReadMessage<records::LoginReqModel>(*secret);
  if (!credentials) return Unreadable(Keys::PK_USER_CRED, credentials.error());
  return std::optional<records::LoginReqModel>(std::move(credentials).value());
}

// The text is kept as received once it reads as a list of gifts, so loading parses it again.
Result<void> PreferenceManager::SetGiftList(std::string_view text) {
  return StoreChecked<std::vector<records::GiftModel>>(Keys::PK_GIFT_LIST, text);
}

// An empty optional means nothing is stored, which differs from a stored list without gifts.
Result<std::optional<std::vector<records::GiftModel>>> PreferenceManager::GetGiftList() {
  return ReadKey<std::vector<records::GiftModel>>(Keys::PK_GIFT_LIST);
}

void PreferenceManager::ClearGiftList() { LogIfFailed(Prefs().DeleteKey(Keys::PK_GIFT_LIST), "clear the gift list"); }

Result<void> PreferenceManager::SetTableInfo(std::string_view text) {
  return StoreChecked<records::TableInfoModel>(Keys::PK_GAME_DATA, text);
}

Result<std::optional<records::TableInfoModel>> PreferenceManager::GetTableInfo() {
  return ReadKey<records::TableInfoModel>(Keys::PK_GAME_DATA);
}

Result<void> PreferenceManager::SetPlayersGameData(std::string_view text) {
  return StoreChecked<std::vector<records::LPlayerData>>(Keys::PK_PLAYERS_GAME_DATA, text);
}

Result<std::optional<std::vector<records::LPlayerData>>> PreferenceManager::GetPlayersGameData() {
  return ReadKey<std::vector<records::LPlayerData>>(Keys::PK_PLAYERS_GAME_DATA);
}

void PreferenceManager::SetScaleRatio(float ratio) {
  LogIfFailed(Prefs().SetFloat(Keys::PK_SCALE_RATIO, ratio), Keys::PK_SCALE_RATIO);
}

// Zero stands for "never stored", so check it before dividing by it.
float PreferenceManager::GetScaleRatio() {
  return static_cast<float>(Prefs().GetFloat(Keys::PK_SCALE_RATIO).value_or(0.0));
}

void PreferenceManager::SetAudioStatus(EnableStatus status) { SetStatus(Keys::PK_ENABLE_AUDIO, status); }
void PreferenceManager::SetVibrationStatus(EnableStatus status) { SetStatus(Keys::PK_ENABLE_VIBRATION, status); }
void PreferenceManager::SetChatStatus(EnableStatus status) { SetStatus(Keys::PK_ENABLE_CHAT, status); }
void PreferenceManager::SetEmojiStatus(EnableStatus status) { SetStatus(Keys::PK_ENABLE_EMOJI, status); }
void PreferenceManager::SetDefaultSetting(EnableStatus status) { SetStatus(Keys::PK_INIT_DEFAULT_SETTING, status); }
bool PreferenceManager::GetAudioStatus() { return GetStatus(Keys::PK_ENABLE_AUDIO); }
bool PreferenceManager::GetVibrationStatus() { return GetStatus(Keys::PK_ENABLE_VIBRATION); }
bool PreferenceManager::GetChatStatus() { return GetStatus(Keys::PK_ENABLE_CHAT); }
bool PreferenceManager::GetEmojiStatus() { return GetStatus(Keys::PK_ENABLE_EMOJI); }
bool PreferenceManager::GetDefaultSetting() { return GetStatus(Keys::PK_INIT_DEFAULT_SETTING); }

// The default-setting marker is written last: a run that stops halfway sets the defaults again
// next time. Once the marker is on, later calls return at once and the player's own choices
// survive.
void PreferenceManager::InitDefaultSetting() {
  if (GetDefaultSetting()) return;
  SetAudioStatus(EnableStatus::ENABLE);
  SetVibrationStatus(EnableStatus::ENABLE);
  SetChatStatus(EnableStatus::ENABLE);
  SetEmojiStatus(EnableStatus::ENABLE);
  SetDefaultSetting(EnableStatus::ENABLE);
}

void PreferenceManager::SetFcmToken(std::string_view token) {
  LogIfFailed(Prefs().SetString(Keys::PK_FCM_TOKEN, std::string(token)), Keys::PK_FCM_TOKEN);
}

// A token that was never stored reads as empty text.
std::string PreferenceManager::GetFcmToken() { return Prefs().GetString(Keys::PK_FCM_TOKEN).value_or(""); }

void PreferenceManager::SetLanguage(int language_id) {
  LogIfFailed(Prefs().SetInt(Keys::PK_LANGUAGE, language_id), Keys::PK_LANGUAGE);
}

int PreferenceManager::GetLanguage() {
  auto stored = Prefs().GetInt(Keys::PK_LANGUAGE);
  // The stored integer is range-checked before it is narrowed to int. Absent and out-of-range
  // values both give 0, which a caller cannot tell from a stored 0.
  if (!stored || *stored < std::numeric_limits<int>::min() || *stored > std::numeric_limits<int>::max()) return 0;
  return static_cast<int>(*stored);
}

void PreferenceManager::SetAppType(records::AppType type) {
  LogIfFailed(Prefs().SetInt(Keys::KEY_IS_GOLD_VERSION, static_cast<int>(type)), Keys::KEY_IS_GOLD_VERSION);
}

records::AppType PreferenceManager::GetAppType() {
  // Anything but the stored GOLD value, an absent one included, counts as NORMAL.
  return Prefs().GetInt(Keys::KEY_IS_GOLD_VERSION) == static_cast<int>(records::AppType::GOLD) ? records::AppType::GOLD
                                                                                                : records::AppType::NORMAL;
}

// Unlike StoreChecked, this passes even empty text to the reader, and it stores the model written
// out again instead of the text received.
Result<void> PreferenceManager::SetContactUsData(std::string_view text) {
  auto contact = records::ReadMessage<records::ContactModel>(text);
  if (!contact) return Fail("refusing to store the contact data: " + contact.error().message);
  return Prefs().SetString(Keys::KEY_CONTACT_US_DATA, records::WriteMessage(*contact));
}

Result<records::ContactModel> PreferenceManager::GetContactUsData() {
  return ReadKeyOrDefault<records::ContactModel>(Keys::KEY_CONTACT_US_DATA);
}

Result<void> PreferenceManager::SetBannerData(std::string_view text) {
  return StoreChecked<std::vector<records::BannerDataModel>>(Keys::KEY_BANNER_DATA, text);
}

// A missing or empty record gives an empty list, so an error here means the stored text could not
// be read.
Result<std::vector<records::BannerDataModel>> PreferenceManager::GetBannerData() {
  return ReadKeyOrDefault<std::vector<records::BannerDataModel>>(Keys::KEY_BANNER_DATA);
}

void PreferenceManager::ClearBannerData() {
  LogIfFailed(Prefs().DeleteKey(Keys::KEY_BANNER_DATA), "clear the banners");
}

Result<void> PreferenceManager::SetAdData(std::string_view text) {
  return StoreChecked<records::AdModel>(Keys::KEY_ADVERTISEMENT_DATA, text);
}

// With nothing stored this gives a default AdModel, not an error.
Result<records::AdModel> PreferenceManager::GetAdData() {
  return ReadKeyOrDefault<records::AdModel>(Keys::KEY_ADVERTISEMENT_DATA);
}

void PreferenceManager::ClearAdData() {
  LogIfFailed(Prefs().DeleteKey(Keys::KEY_ADVERTISEMENT_DATA), "clear the advertisement");
}

// Stores today's date, not a count; calling it again on the same day changes nothing.
void PreferenceManager::SetNoticeCounter() {
  LogIfFailed(Prefs().SetString(Keys::C_NOTICE_DATE, Today()), Keys::C_NOTICE_DATE);
}

void PreferenceManager::SetLeaderboardCounter() {
  LogIfFailed(Prefs().SetString(Keys::C_LEADERBOARD_DATE, Today()), Keys::C_LEADERBOARD_DATE);
}

// True means the notice has not been marked as shown today: after SetNoticeCounter it is false
// until the date changes. The leaderboard works the same way under its own key.
bool PreferenceManager::GetNoticeCounter() { return NotShownToday(Keys::C_NOTICE_DATE); }
bool PreferenceManager::GetLeaderboardCounter() { return NotShownToday(Keys::C_LEADERBOARD_DATE); }

}  // namespace ludo::shell
