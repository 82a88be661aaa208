#pragma once
// The preference keys. Names follow the system's `Constant` class, so callers may alias them.
namespace ludo::shell {

struct PreferenceKeys {
  static constexpr const char* PK_USER_PROFILE = "pk_user_profile";
  static constexpr const char* KEY_USER_HUD_DATA = "HudData";
  static constexpr const char* PK_USER_CRED = "pk_user_cred";
  static constexpr const char* PK_GIFT_LIST = "pk_gift_list";
  static constexpr const char* PK_GAME_DATA = "pk_game_data";
  static constexpr const char* PK_PLAYERS_GAME_DATA = "pk_players_game_data";
  static constexpr const char* PK_SCALE_RATIO = "pk_scale_ratio";
  static constexpr const char* PK_ENABLE_AUDIO = "pk_enable_audio";
  static constexpr const char* PK_ENABLE_VIBRATION = "pk_enable_vibration";
  static constexpr const char* PK_ENABLE_CHAT = "pk_enable_chat";
  static constexpr const char* PK_ENABLE_EMOJI = "pk_enable_emoji";
  static constexpr const char* PK_INIT_DEFAULT_SETTING = "pk_init_default_setting";
  static constexpr const char* PK_FCM_TOKEN = "pk_fcm_token";
  static constexpr const char* KEY_IS_GOLD_VERSION = "isgoldversion";
  static constexpr const char* KEY_CONTACT_US_DATA = "contact_us_data";
  static constexpr const char* KEY_BANNER_DATA = "Banner_Data";
  static constexpr const char* KEY_ADVERTISEMENT_DATA = "Ad_Data";
  static constexpr const char* C_NOTICE_DATE = "C_NOTICE_DATE";
  static constexpr const char* C_LEADERBOARD_DATE = "C_LEADERBOARD_DATE";
  // The interface language the player chose (a language ID; absent: English, 0).
  static constexpr const char* PK_LANGUAGE = "pk_language";
  // Declared for the room join; nothing is stored under them.
  static constexpr const char* PK_PLAYER_PROPERTIES = "pk_players_properties";
  static constexpr const char* PROFILE = "profile";
  static constexpr const char* KEY_PLAYER_PROPERTIES = "player_properties";
};

}  // namespace ludo::shell
