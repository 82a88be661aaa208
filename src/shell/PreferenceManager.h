#pragma once
// Everything the game keeps between runs: the profile and credentials, the table chosen in the
// lobby, the players of a local game, the settings, and small caches of server data. Records are
// stored as message JSON. All operations are class-level and synchronous, on the main thread.
//
// Until Attach() is called the store lives in memory only, so tests and tools need no setup.
// Reading a key whose text is not valid message JSON gives an error and changes nothing stored.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"
#include "platform/Storage.h"
#include "records/CacheRecords.h"
#include "records/ContactRecords.h"
#include "records/Enums.h"
#include "records/PlayerRecords.h"
#include "records/TableRecords.h"
#include "records/UserRecords.h"
#include "shell/prefs/Calendar.h"
#include "shell/prefs/PreferenceKeys.h"

namespace ludo::shell {

// What UpdateUserProfile changes. An empty text leaves its field as stored; the two flags change
// only when given, so a caller that updates the coins cannot revoke a KYC approval by accident.
struct ProfileUpdate {
  std::string PPic;
  std::string UName;
  std::string UserId;
  std::string CountryId;
  std::string Earnings;
  std::string Coins;  // a decimal number, e.g. "125.50"
  std::string GWon;
  std::string WinR;
  std::string TwoPWin;
  std::string FourPWin;
  std::string PvtTblWin;
  std::optional<bool> IsKYC;
  std::string Pin;  // accepted, never stored: the stored profile keeps an empty PIN
  std::string Email;
  std::string Mobile;    // goes to MobNo
  std::string Referral;  // accepted, not used
  std::optional<bool> isReferralLocked;
};

class PreferenceManager {
 public:
  // Serves every operation from these backends (owned by the caller, outliving the attachment).
  static void Attach(platform::PreferencesBackend& preferences, platform::ProtectedStorage& protected_storage,
                     TodaySource today = LocalToday);
  // Back to a fresh in-memory store.
  static void Detach();

  // Profile. SetUserProfile refuses text that is not a profile; it stores the profile with an
  // empty Pin and rewrites "HudData" from it.
  static Result<void> SetUserProfile(std::string_view text);
  static Result<std::optional<records::UserProfileModel>> GetUserProfile();
  static Result<records::HudDataModel> GetHudData();
  static Result<void> UpdateUserProfile(const ProfileUpdate& update);
  // Logout: forgets the credentials and the profile.
  static Result<void> ResetUserProfile();

  // Credentials, kept in protected storage. Saving nothing removes stored ones.
  static Result<void> SaveLoginCred(const std::optional<records::LoginReqModel>& credentials);
  static Result<std::optional<records::LoginReqModel>> GetLoginCred();

  static Result<void> SetGiftList(std::string_view text);
  static Result<std::optional<std::vector<records::GiftModel>>> GetGiftList();
  static void ClearGiftList();

  static Result<void> SetTableInfo(std::string_view text);
  static Result<std::optional<records::TableInfoModel>> GetTableInfo();

  static Result<void> SetPlayersGameData(std::string_view text);
  static Result<std::optional<std::vector<records::LPlayerData>>> GetPlayersGameData();

  static void SetScaleRatio(float ratio);
  static float GetScaleRatio();

  // Settings: enabled only when the stored value is ENABLE.
  static void SetAudioStatus(records::EnableStatus status);
  static void SetVibrationStatus(records::EnableStatus status);
  static void SetChatStatus(records::EnableStatus status);
  static void SetEmojiStatus(records::EnableStatus status);
  static void SetDefaultSetting(records::EnableStatus status);
  static bool GetAudioStatus();
  static bool GetVibrationStatus();
  static bool GetChatStatus();
  static bool GetEmojiStatus();
  static bool GetDefaultSetting();
  // At every start-up: a new installation starts with the four settings enabled; later starts
  // keep the user's choice.
  static void InitDefaultSetting();

  static void SetFcmToken(std::string_view token);
  static std::string GetFcmToken();

  // The interface language's ID (English, 0, until the player chooses another).
  static void SetLanguage(int language_id);
  static int GetLanguage();

  static void SetAppType(records::AppType type);
  static records::AppType GetAppType();

  // Stored as the record written back, so keys the record lacks are dropped.
  static Result<void> SetContactUsData(std::string_view text);
  static Result<records::ContactModel> GetContactUsData();

  static Result<void> SetBannerData(std::string_view text);
  static Result<std::vector<records::BannerDataModel>> GetBannerData();
  static void ClearBannerData();

  static Result<void> SetAdData(std::string_view text);
  static Result<records::AdModel> GetAdData();
  static void ClearAdData();

  // Once-a-day markers: Set stores today; Get is true unless today is stored.
  static void SetNoticeCounter();
  static void SetLeaderboardCounter();
  static bool GetNoticeCounter();
  static bool GetLeaderboardCounter();
};

}  // namespace ludo::shell
