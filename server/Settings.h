#pragma once
// What the operator configures: how the server is reached, and what the maintenance and
// version check answers.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "envelope/Key.h"
#include "server/net/HttpLimits.h"
#include "server/referee/MatchJournal.h"
#include "server/rooms/RoomPlugin.h"
#include "server/signalr/HubEndpoint.h"

namespace ludo::server {

struct MaintenanceSettings {
  bool enabled = false;
  bool forceful = false;  // also blocks app versions up to the current one
  std::string message;
  double android_version = 0;
  double ios_version = 0;
  std::string start_date;  // ISO 8601 texts, passed through
  std::string end_date;
};

struct VersionSettings {
  std::string android_app_link;
  std::string ios_app_link;
  std::string updated_android_version;
  std::string updated_ios_version;
  bool forceful_update = false;
  std::string block_version;
  std::string android_store_link;
  std::string ios_store_link;
  // The new app package, served as GET /download/<its file name>; with no Android link set, the
  // version check names that address.
  std::filesystem::path update_package;
};

// What one user may upload (document and picture uploads).
struct UploadLimits {
  std::size_t concurrent = 2;                          // uploads running at once
  std::uint64_t bytes_per_day = 200ull * 1024 * 1024;  // bytes received in 24 hours
};

// Accounts and their PINs.
struct AccountSettings {
  // "registeruser" with an e-mail address only proves nothing; refused unless switched on.
  bool google_registration = false;
  // Coins a new account starts with, credited to its bonus pot with the account (0: none).
  std::int64_t welcome_coins = 0;
  // Argon2id cost of a PIN hash (libsodium crypto_pwhash): passes and memory in bytes.
  unsigned long long pin_hash_ops = 2;
  std::size_t pin_hash_memory = 32ull * 1024 * 1024;
};

// What "getcontactusdata" tells the app: support contacts, links and feature switches.
struct ContactSettings {
  std::string contact_us;
  std::string about_us;
  std::string email;
  std::string facebook;
  std::string twitter;
  std::string instagram;
  std::string support_contact;
  std::string terms_url;
  std::string privacy_policy_url;
  std::string game_rule_url;
  std::string website;
  std::string share_link;
  std::string brand_name = "Ludo Vemba";
  int bonus = 0;
  bool leaderboard_visible = true;
};

// Texts the server shows every player, and the pictures of the leaderboard.
struct ContentSettings {
  ContactSettings contact;
  std::string classic_rules =
      "Roll a six to bring a pawn out. Move every pawn around the board into the home column; a pawn "
      "landing on an opponent's pawn outside a safe star sends it home. The first player home with all "
      "four pawns wins.";
  std::string quick_rules =
      "The same board with one pawn each: the first player to bring a single pawn home wins.";
  std::string leaderboard_rules =
      "Every finished online game earns points: a win earns the most. The player with the most points "
      "at the end of the month wins the month.";
  std::string leaderboard_image;        // banner picture of the current month
  std::string leaderboard_prize_image;  // prize picture of the last month
  std::string ad_url;                   // "getadv"; empty: no advertisement
};

// The stakes the tables offer, in whole coins. A table's prize is the stakes of all seats less
// the house's share.
struct TableSettings {
  std::vector<std::int64_t> bet_amounts{10, 25, 50, 100, 250, 500};
  std::vector<std::int64_t> gold_bet_amounts{100, 250, 500, 1000, 2500, 5000};  // the GOLD edition
  int house_percent = 10;
  // How long a private table's code stays reserved for its room.
  std::int64_t private_code_seconds = 3600;
  std::size_t private_codes_per_user = 10;  // codes one user may hold at once
};

// The referee of online matches: its timers, in seconds (fractions allowed, so tests and the load
// benchmark can run matches quickly; the phones are told whole seconds, rounded up).
struct RefereeSettings {
  double turn_seconds = 15;        // to roll
  double pawn_seconds = 15;        // to choose a pawn
  int max_turn_skip = 3;           // missed turns that remove a player
  int player_ttl_seconds = 120;    // a dropped player's seat is kept this long
  double start_delay = 3;          // the bet collection between the start and the first turn
  double auto_roll_delay = 1;      // before the server rolls or chooses for a bot (auto-roll: at once)
  double bot_wait_seconds = 30;    // an unstarted public table is filled with bots; 0: never
  double step_seconds = 0.35;      // one step of a pawn's walk on the phones
  double walk_margin = 0.5;        // added to every walk (and to a roll that moves nothing)
  double capture_seconds = 0.75;   // a captured pawn's walk home
  double private_wait_seconds = 600;  // an unstarted private table stays open

  // The even-odd power-up: bought with coins for a number of uses; each use, in one's own turn
  // before the roll, draws the turn's value again until it is even or odd as asked. Off unless
  // the operator offers it.
  bool even_odd = false;
  std::int64_t even_odd_cost = 10;  // coins per purchase
  int even_odd_uses = 5;            // uses per purchase
};

// A withdrawal fee: fixed paise, or a percentage in hundredths of a percent (250 = 2.5 %).
struct WithdrawFee {
  std::int64_t value = 0;
  bool fixed = true;
};

// Limits and fees of cash withdrawals, all money in paise.
struct WalletSettings {
  std::int64_t min_withdraw = 100 * 100;
  std::int64_t max_withdraw = 10000 * 100;
  WithdrawFee paytm_fee{200, false};
  WithdrawFee upi_fee{0, true};
  WithdrawFee bank_fee{10 * 100, true};
};

struct ServerSettings {
  MaintenanceSettings maintenance;
  VersionSettings version;
  // The interface factor sent with the version check; 0 leaves each device its own default
  // (a factor is tuned for one screen size, so one value for every device fits none).
  double scale_ratio = 0;
  std::size_t max_picture_bytes = 4 * 1024 * 1024;  // one decoded JPEG upload
  // Base of picture addresses, e.g. "https://play.example.org". Empty: the address the server
  // listens on. Never the request's Host header, which the caller chooses.
  std::string public_base_url;
  std::size_t max_rooms_per_user = 4;  // rooms one user may have created and still open
  UploadLimits uploads;
  AccountSettings accounts;
  // Shop, withdrawal, documents and gifts: off unless the operator runs a real cash service.
  bool cash_features = false;
  ContentSettings content;
  WalletSettings wallet;
  TableSettings tables;
  RefereeSettings referee;
};

struct ServerOptions {
  std::string listen_address = "127.0.0.1";
  std::uint16_t port = 0;  // 0: a free port
  std::filesystem::path data_dir;
  // Read at start unless `key` is given; empty: <data_dir>/hub.key, made on the first start.
  std::filesystem::path key_file;
  std::optional<envelope::Key> key;  // for embedding: a key already loaded
  // TLS on the listener when both are given (PEM files: the certificate chain and its key).
  std::filesystem::path tls_certificate_file;
  std::filesystem::path tls_key_file;
  ServerSettings settings;
  HubTimings timings;
  // How long a database statement waits for a lock held elsewhere (on the database thread).
  std::chrono::milliseconds database_busy_timeout{2000};
  HubLimits hub_limits;
  HttpLimits http_limits;
  // Threads that run the sockets beside the hub's thread; 0: one per core the process may use.
  std::size_t io_threads = 0;
  // Game logic of new rooms by plug-in name; empty: "LudoPlugin" rooms are refereed, others relay
  // events to their other players.
  RoomPluginFactory room_plugins;
  // The game logic of a room whose match was unfinished when the server stopped, resumed from what
  // was stored (null: it cannot go on, and its fees are given back). Empty: unfinished matches are
  // left stored untouched.
  std::function<std::unique_ptr<RoomPlugin>(const StoredMatch&)> resume_match;
  // Where the referee keeps its matches (fees, states, results); empty: the server's database.
  std::shared_ptr<MatchJournal> match_journal;
  // Wall-clock time in Unix seconds (code expiry, throttles, records); empty: the system clock.
  std::function<std::int64_t()> wall_clock;
};

}  // namespace ludo::server
