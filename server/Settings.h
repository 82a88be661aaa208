#pragma once
// What the operator configures: how the server is reached, and what the maintenance and
// version check answers.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "envelope/Key.h"
#include "server/net/HttpLimits.h"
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

struct ServerSettings {
  MaintenanceSettings maintenance;
  VersionSettings version;
  double scale_ratio = 1.0;
  std::size_t max_picture_bytes = 4 * 1024 * 1024;  // one decoded JPEG upload
  std::string public_base_url;  // base of picture addresses; empty: taken from the request's Host
};

struct ServerOptions {
  std::string listen_address = "127.0.0.1";
  std::uint16_t port = 0;  // 0: a free port
  std::filesystem::path data_dir;
  std::filesystem::path key_file;    // read at start unless `key` is given
  std::optional<envelope::Key> key;  // for embedding: a key already loaded
  // TLS on the listener when both are given (PEM files: the certificate chain and its key).
  std::filesystem::path tls_certificate_file;
  std::filesystem::path tls_key_file;
  ServerSettings settings;
  HubTimings timings;
  HubLimits hub_limits;
  HttpLimits http_limits;
  // Game logic of new rooms by plug-in name; empty: every room relays events to its other players.
  RoomPluginFactory room_plugins;
};

}  // namespace ludo::server
