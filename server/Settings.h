#pragma once
// What the operator configures: how the server is reached, and what the maintenance and
// version check answers.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "envelope/Key.h"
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
  // Argon2id cost of a PIN hash (libsodium crypto_pwhash): passes and memory in bytes.
  unsigned long long pin_hash_ops = 2;
  std::size_t pin_hash_memory = 32ull * 1024 * 1024;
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
  double scale_ratio = 1.0;
  std::size_t max_picture_bytes = 4 * 1024 * 1024;  // one decoded JPEG upload
  // Base of picture addresses, e.g. "https://play.example.org". Empty: the address the server
  // listens on. Never the request's Host header, which the caller chooses.
  std::string public_base_url;
  std::size_t max_rooms_per_user = 4;  // rooms one user may have created and still open
  UploadLimits uploads;
  AccountSettings accounts;
  // Shop, withdrawals, KYC and gifts; off unless the operator switches them on.
  bool cash_features = false;
  WalletSettings wallet;
};

struct ServerOptions {
  std::string listen_address = "127.0.0.1";
  std::uint16_t port = 0;  // 0: a free port
  std::filesystem::path data_dir;
  // Read at start unless `key` is given; empty: <data_dir>/hub.key, made on the first start.
  std::filesystem::path key_file;
  std::optional<envelope::Key> key;  // for embedding: a key already loaded
  ServerSettings settings;
  HubTimings timings;
  // How long a database statement waits for a lock held elsewhere (on the database thread).
  std::chrono::milliseconds database_busy_timeout{2000};
  // Game logic of new rooms by plug-in name; empty: every room relays events to its other players.
  RoomPluginFactory room_plugins;
  // Wall-clock time in Unix seconds (code expiry, throttles, records); empty: the system clock.
  std::function<std::int64_t()> wall_clock;
};

}  // namespace ludo::server
