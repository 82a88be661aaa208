// The preferences store on its real backends (SQLite and the encrypted credentials file) in a
// temporary folder; "restarting" reopens both from the same folder.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "TempDir.h"
#include "platform/storage/EncryptedFileStorage.h"
#include "platform/storage/SqlitePreferences.h"
#include "records/Codec.h"
#include "shell/PreferenceManager.h"

namespace ludo::shell {
namespace {

using records::EnableStatus;
using Keys = PreferenceKeys;

// PreferenceManager is called through static functions, so each test attaches it to stores opened
// in its own folder and detaches it again in TearDown. Tests call the manager for behaviour and
// read prefs_ directly to see what was really stored.
class PreferenceManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { Restart(); }
  void TearDown() override { PreferenceManager::Detach(); }

  // The order matters. The manager is detached first because Attach was handed references to the
  // two stores, and both stores are released before Open runs again on the same folder. What a
  // test reads afterwards therefore comes from disk and not from an object still in memory.
  void Restart() {
    PreferenceManager::Detach();
    prefs_.reset();
    secrets_.reset();
    auto prefs = platform::SqlitePreferences::Open(platform::PreferencesFile(dir_.path()));
    auto secrets = platform::EncryptedFileStorage::Open(dir_.path());
    ASSERT_TRUE(prefs.ok() && secrets.ok());
    prefs_ = std::move(prefs).value();
    secrets_ = std::move(secrets).value();
    // The clock reads today_ at each call, so a test moves to another day just by assigning
    // today_. It captures the fixture, which outlives the attachment because TearDown detaches.
    PreferenceManager::Attach(*prefs_, *secrets_, [this] { return today_; });
  }

  // The raw bytes of the credentials file, read in binary mode so that nothing is translated, for
  // tests that search them for a PIN in plain text.
  std::string CredentialsFileBytes() const {
    std::ifstream in(platform::EncryptedFileStorage::DataFile(dir_.path()), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Uses EXPECT because an ASSERT cannot stand in a function that returns a value. If no profile
  // can be read the test is marked failed and the caller gets an empty profile, so its own checks
  // still run without dereferencing nothing.
  records::UserProfileModel StoredProfile() {
    auto profile = PreferenceManager::GetUserProfile();
    EXPECT_TRUE(profile.ok() && profile->has_value());
    return profile.ok() && *profile ? **profile : records::UserProfileModel{};
  }

  // Declared before the stores so that it is destroyed after them: members go in reverse order,
  // and the stores are closed before their folder is removed.
  ludo::testing::TempDir dir_;
  std::unique_ptr<platform::SqlitePreferences> prefs_;
  std::unique_ptr<platform::EncryptedFileStorage> secrets_;
  // Part of the fixture and not of the stores, so the date stays the same across Restart.
  CalendarDate today_{2026, 3, 5};
};

// Before the first InitDefaultSetting an absent setting reads as disabled. The call turns the four
// on and stores 1 under its own key; a second call after a restart must leave a setting the user
// has since switched off.
TEST_F(PreferenceManagerTest, FirstStartEnablesTheFourSettingsAndLaterStartsKeepTheUsersChoice) {
  EXPECT_FALSE(PreferenceManager::GetAudioStatus());
  PreferenceManager::InitDefaultSetting();
  EXPECT_TRUE(PreferenceManager::GetAudioStatus());
  EXPECT_TRUE(PreferenceManager::GetVibrationStatus());
  EXPECT_TRUE(PreferenceManager::GetChatStatus());
  EXPECT_TRUE(PreferenceManager::GetEmojiStatus());
  EXPECT_EQ(prefs_->GetInt(Keys::PK_INIT_DEFAULT_SETTING), 1);

  PreferenceManager::SetAudioStatus(EnableStatus::DISABLE);
  Restart();
  PreferenceManager::InitDefaultSetting();
  EXPECT_FALSE(PreferenceManager::GetAudioStatus());
  EXPECT_TRUE(PreferenceManager::GetVibrationStatus());

  // Written straight to the store, since the manager's setters take an EnableStatus.
  ASSERT_TRUE(prefs_->SetInt(Keys::PK_ENABLE_CHAT, 7).ok());
  EXPECT_FALSE(PreferenceManager::GetChatStatus()) << "only ENABLE (1) reads as enabled";
}

// A getter answers true while the notice is still due and false once its setter has stored today's
// date. The date is stored as day, month and year with leading zeros, so 1 January 2027 becomes
// 01012027.
TEST_F(PreferenceManagerTest, DailyMarkersFollowTheCalendarDay) {
  struct Marker {
    const char* key;
    void (*set)();
    bool (*get)();
  };
  for (const auto& m : {Marker{Keys::C_NOTICE_DATE, &PreferenceManager::SetNoticeCounter,
                               &PreferenceManager::GetNoticeCounter},
                        Marker{Keys::C_LEADERBOARD_DATE, &PreferenceManager::SetLeaderboardCounter,
                               &PreferenceManager::GetLeaderboardCounter}}) {
    SCOPED_TRACE(m.key);
    // Set in each round, because the round before left the date at 1 January 2027. The second
    // marker still starts as never shown, since it has a key of its own.
    today_ = {2026, 12, 31};
    EXPECT_TRUE(m.get()) << "never shown on a new installation";
    m.set();
    EXPECT_EQ(prefs_->GetString(m.key), "31122026");
    EXPECT_FALSE(m.get()) << "already shown today";
    Restart();
    EXPECT_FALSE(m.get()) << "still today after a restart";
    // From 31 December to 1 January the day, month and year all change at once.
    today_ = {2027, 1, 1};
    EXPECT_TRUE(m.get()) << "a new calendar day";
    m.set();
    EXPECT_EQ(prefs_->GetString(m.key), "01012027");
    EXPECT_FALSE(m.get());
  }
}

// The move happens inside GetLoginCred: the first read finds the plain record, returns it, stores
// it encrypted and removes the plain key.
TEST_F(PreferenceManagerTest, PlainCredentialsOfAnEarlierInstallationMoveIntoProtectedStorage) {
  ASSERT_TRUE(prefs_->SetString(Keys::PK_USER_CRED, R"({"MobNo":"9876543210","Pin":"2468","RegisterType":0})").ok());
  auto credentials = PreferenceManager::GetLoginCred();
  ASSERT_TRUE(credentials.ok() && credentials->has_value());
  EXPECT_EQ((*credentials)->MobNo, "9876543210");
  EXPECT_EQ((*credentials)->Pin, "2468");
  EXPECT_FALSE(prefs_->HasKey(Keys::PK_USER_CRED)) << "no plain copy left behind";
  EXPECT_EQ(CredentialsFileBytes().find("2468"), std::string::npos);

  // The plain key is gone by now, so after the restart the PIN can only come from the encrypted
  // file.
  Restart();
  auto again = PreferenceManager::GetLoginCred();
  ASSERT_TRUE(again.ok() && again->has_value());
  EXPECT_EQ((*again)->Pin, "2468");
}

// The text is broken JSON, with an unquoted name and no closing brace. The read must report an
// error and leave the only copy in place, not delete it as a successful move would.
TEST_F(PreferenceManagerTest, UnreadablePlainCredentialsAreReportedAndKept) {
  ASSERT_TRUE(prefs_->SetString(Keys::PK_USER_CRED, "{MobNo:").ok());
  EXPECT_FALSE(PreferenceManager::GetLoginCred().ok());
  EXPECT_EQ(prefs_->GetString(Keys::PK_USER_CRED), "{MobNo:");
}

TEST_F(PreferenceManagerTest, SavedCredentialsNeverReachThePlainPreferences) {
  records::LoginReqModel login;
  login.MobNo = "9876543210";
  login.Pin = "1357";
  ASSERT_TRUE(PreferenceManager::SaveLoginCred(login).ok());
  EXPECT_FALSE(prefs_->HasKey(Keys::PK_USER_CRED));
  EXPECT_EQ(PreferenceManager::GetLoginCred().value(), login);
  // Saving nullopt clears the credentials. Reading them afterwards succeeds with no value, which
  // is different from the error given for an unreadable record.
  ASSERT_TRUE(PreferenceManager::SaveLoginCred(std::nullopt).ok());
  EXPECT_EQ(PreferenceManager::GetLoginCred().value(), std::nullopt);
}

TEST_F(PreferenceManagerTest, TheStoredProfileNeverKeepsAPin) {
  ASSERT_TRUE(PreferenceManager::SetUserProfile(R"({"UserId":"77","Pin":"2468","WinR":"55","GWon":"9"})").ok());
  EXPECT_EQ(prefs_->GetString(Keys::PK_USER_PROFILE)->find("2468"), std::string::npos);
  // A PIN that came with the profile is blanked to an empty string, whereas a profile that never
  // had one keeps nullopt, as the update test below expects.
  EXPECT_EQ(StoredProfile().Pin, "");
  auto hud = PreferenceManager::GetHudData();
  ASSERT_TRUE(hud.ok());
  EXPECT_EQ(hud->WinR, "55");
  EXPECT_EQ(hud->GWon, "9");

  // A profile an earlier version stored with its PIN is read normally and rewritten without it.
  ASSERT_TRUE(prefs_->SetString(Keys::PK_USER_PROFILE, R"({"UserId":"78","Pin":"9999"})").ok());
  // This read must come before the check of the stored text, because reading is what triggers the
  // rewrite without the PIN.
  const auto profile = StoredProfile();
  EXPECT_EQ(profile.UserId, "78");
  EXPECT_EQ(profile.Pin, "");
  EXPECT_EQ(prefs_->GetString(Keys::PK_USER_PROFILE)->find("9999"), std::string::npos);
}

TEST_F(PreferenceManagerTest, UpdateUserProfileChangesOnlyWhatIsGiven) {
  records::UserProfileModel start;
  start.UserId = "77";
  start.UName = "Asha";
  start.Coins = 10;
  start.IsKYC = true;
  start.isReferralLocked = true;
  start.MobNo = "9000000000";
  struct Case {
    const char* label;
    ProfileUpdate update;
    std::function<void(const records::UserProfileModel&)> check;
  };
  // Fields a case does not name stay unset in its ProfileUpdate, and an unset field must leave the
  // stored value alone. Coins arrive as text and are stored as a number; 125.75 has an exact
  // binary form, so it can be compared with EXPECT_EQ.
  const std::vector<Case> cases = {
      {"picture only: texts and both flags stay", {.PPic = "3"},
       [](const records::UserProfileModel& p) {
         EXPECT_EQ(p.PPic, "3");
         EXPECT_EQ(p.UName, "Asha");
         EXPECT_EQ(p.Coins, 10);
         EXPECT_TRUE(p.IsKYC) << "a coin or picture update must not revoke KYC";
         EXPECT_TRUE(p.isReferralLocked);
       }},
      {"fractional coins", {.Coins = "125.75"}, [](const records::UserProfileModel& p) { EXPECT_EQ(p.Coins, 125.75); }},
      {"explicit flags are applied", {.IsKYC = false, .isReferralLocked = false},
       [](const records::UserProfileModel& p) {
         EXPECT_FALSE(p.IsKYC);
         EXPECT_FALSE(p.isReferralLocked);
       }},
      {"mobile goes to MobNo; the PIN is not stored", {.Pin = "2468", .Mobile = "9111111111", .Referral = "R1"},
       [](const records::UserProfileModel& p) {
         EXPECT_EQ(p.MobNo, "9111111111");
         EXPECT_EQ(p.Pin, std::nullopt);
         // Referral is accepted in the update but does not end up in the profile's ReferralCode.
         EXPECT_EQ(p.ReferralCode, std::nullopt);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case starts from the same stored profile, so no case sees the changes of the one
    // before.
    ASSERT_TRUE(PreferenceManager::SetUserProfile(records::WriteMessage(start)).ok());
    auto updated = PreferenceManager::UpdateUserProfile(c.update);
    ASSERT_TRUE(updated.ok()) << updated.error().message;
    c.check(StoredProfile());
  }

  // One bad field refuses the whole update, even though WinR is valid here. Coins is still 10
  // because the last case began from start and did not touch it; the next call shows that the same
  // WinR is accepted alone.
  EXPECT_FALSE(PreferenceManager::UpdateUserProfile({.Coins = "not a number", .WinR = "61"}).ok());
  EXPECT_EQ(StoredProfile().Coins, 10) << "a refused update changes nothing";
  ASSERT_TRUE(PreferenceManager::UpdateUserProfile({.WinR = "61"}).ok());
  EXPECT_EQ(PreferenceManager::GetHudData().value().WinR, "61") << "HudData follows the profile";
}

// An update needs a profile to change: it fails and does not create one from the given fields.
TEST_F(PreferenceManagerTest, UpdateWithoutAStoredProfileStoresNothing) {
  EXPECT_FALSE(PreferenceManager::UpdateUserProfile({.Coins = "5"}).ok());
  EXPECT_EQ(PreferenceManager::GetUserProfile().value(), std::nullopt);
}

TEST_F(PreferenceManagerTest, ResetForgetsCredentialsAndProfile) {
  records::LoginReqModel login;
  login.MobNo = "9876543210";
  login.Pin = "1357";
  ASSERT_TRUE(PreferenceManager::SaveLoginCred(login).ok());
  ASSERT_TRUE(PreferenceManager::SetUserProfile(R"({"UserId":"77"})").ok());
  ASSERT_TRUE(PreferenceManager::ResetUserProfile().ok());
  EXPECT_EQ(PreferenceManager::GetLoginCred().value(), std::nullopt);
  EXPECT_EQ(PreferenceManager::GetUserProfile().value(), std::nullopt);
  // Reopening shows that the credentials were removed from disk too.
  Restart();
  EXPECT_EQ(PreferenceManager::GetLoginCred().value(), std::nullopt);
}

TEST_F(PreferenceManagerTest, UnreadableStoredRecordsAreErrorsAndStayAsTheyAre) {
  // The read and write of one stored record, each wrapped to answer true when the call fails, so
  // that records of different types can go through the same steps.
  struct Key {
    const char* key;
    std::function<bool()> read_fails;
    std::function<bool(std::string_view)> set_fails;
  };
  const std::vector<Key> keys = {
      {Keys::PK_USER_PROFILE, [] { return !PreferenceManager::GetUserProfile().ok(); },
       [](std::string_view t) { return !PreferenceManager::SetUserProfile(t).ok(); }},
      {Keys::PK_GAME_DATA, [] { return !PreferenceManager::GetTableInfo().ok(); },
       [](std::string_view t) { return !PreferenceManager::SetTableInfo(t).ok(); }},
      {Keys::PK_PLAYERS_GAME_DATA, [] { return !PreferenceManager::GetPlayersGameData().ok(); },
       [](std::string_view t) { return !PreferenceManager::SetPlayersGameData(t).ok(); }},
      {Keys::PK_GIFT_LIST, [] { return !PreferenceManager::GetGiftList().ok(); },
       [](std::string_view t) { return !PreferenceManager::SetGiftList(t).ok(); }},
      {Keys::KEY_BANNER_DATA, [] { return !PreferenceManager::GetBannerData().ok(); },
       [](std::string_view t) { return !PreferenceManager::SetBannerData(t).ok(); }},
      {Keys::KEY_ADVERTISEMENT_DATA, [] { return !PreferenceManager::GetAdData().ok(); },
       [](std::string_view t) { return !PreferenceManager::SetAdData(t).ok(); }},
      {Keys::KEY_CONTACT_US_DATA, [] { return !PreferenceManager::GetContactUsData().ok(); },
       [](std::string_view t) { return !PreferenceManager::SetContactUsData(t).ok(); }},
  };
  for (const auto& k : keys) {
    SCOPED_TRACE(k.key);
    // JSON cut off in the middle, put directly into the store because the manager's own setters
    // refuse such text.
    ASSERT_TRUE(prefs_->SetString(k.key, "{\"half\": [").ok());
    EXPECT_TRUE(k.read_fails());
    EXPECT_EQ(prefs_->GetString(k.key), "{\"half\": [");
    EXPECT_TRUE(k.set_fails("not json")) << "bad input is refused";
    EXPECT_EQ(prefs_->GetString(k.key), "{\"half\": [") << "and the stored text is left alone";
  }
}

// Absence is not an error. Records that may be missing read as nullopt, the banner list as empty,
// advertisement, contact and HUD data as default records, and single values as 0, empty text or
// NORMAL.
TEST_F(PreferenceManagerTest, AbsentKeysReadAsTheirEmptyValues) {
  EXPECT_EQ(PreferenceManager::GetTableInfo().value(), std::nullopt);
  EXPECT_EQ(PreferenceManager::GetPlayersGameData().value(), std::nullopt);
  EXPECT_EQ(PreferenceManager::GetGiftList().value(), std::nullopt);
  EXPECT_TRUE(PreferenceManager::GetBannerData().value().empty());
  EXPECT_EQ(PreferenceManager::GetAdData().value(), records::AdModel{});
  EXPECT_EQ(PreferenceManager::GetContactUsData().value(), records::ContactModel{});
  EXPECT_EQ(PreferenceManager::GetHudData().value(), records::HudDataModel{});
  EXPECT_EQ(PreferenceManager::GetScaleRatio(), 0.0f);
  EXPECT_EQ(PreferenceManager::GetFcmToken(), "");
  EXPECT_EQ(PreferenceManager::GetAppType(), records::AppType::NORMAL);
}

TEST_F(PreferenceManagerTest, StoredValuesSurviveARestart) {
  records::TableInfoModel table;
  table.gameType = records::GameType::COMPUTER;
  table.MaxPlayer = 2;
  ASSERT_TRUE(PreferenceManager::SetTableInfo(records::WriteMessage(table)).ok());
  std::vector<records::LPlayerData> players(2);
  players[1].IsBot = true;
  ASSERT_TRUE(PreferenceManager::SetPlayersGameData(records::WriteMessage(players)).ok());
  // The unknown field is there to show that the setter stores the parsed record written out again
  // and not the text it was given: NotAField must be missing from the stored text below.
  ASSERT_TRUE(PreferenceManager::SetContactUsData(R"({"BaseUrl":"https://example.org/","NotAField":1})").ok());
  ASSERT_TRUE(PreferenceManager::SetGiftList(R"([{"Id":"1","Name":"Cap","Cost":"50"}])").ok());
  PreferenceManager::SetScaleRatio(0.75f);
  PreferenceManager::SetFcmToken("token-1");
  PreferenceManager::SetAppType(records::AppType::GOLD);
  Restart();
  EXPECT_EQ(PreferenceManager::GetTableInfo().value(), table);
  EXPECT_EQ(PreferenceManager::GetPlayersGameData().value(), players);
  EXPECT_EQ(PreferenceManager::GetContactUsData().value().BaseUrl, "https://example.org/");
  EXPECT_EQ(prefs_->GetString(Keys::KEY_CONTACT_US_DATA)->find("NotAField"), std::string::npos);
  EXPECT_EQ(PreferenceManager::GetGiftList().value()->at(0).Name, "Cap");
  EXPECT_EQ(PreferenceManager::GetScaleRatio(), 0.75f);
  EXPECT_EQ(PreferenceManager::GetFcmToken(), "token-1");
  EXPECT_EQ(PreferenceManager::GetAppType(), records::AppType::GOLD);
  // A cleared list reads as nullopt, just like one that was never stored.
  PreferenceManager::ClearGiftList();
  EXPECT_EQ(PreferenceManager::GetGiftList().value(), std::nullopt);
}

}  // namespace
}  // namespace ludo::shell
