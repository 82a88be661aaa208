#include "server/store/Migrations.h"

#include <array>

namespace ludo::server {
namespace {

// Migration N brings the schema from version N-1 to N. Never edit a shipped entry: add one at
// the end. Times are Unix seconds written by the server; money is integer paise.
constexpr std::array<const char*, 3> kMigrations = {
    // 1: who connected, devices, uploads, documents.
    R"sql(
CREATE TABLE users (
  user_id    TEXT PRIMARY KEY,
  ip_address TEXT,
  device_id  TEXT,
  first_seen INTEGER NOT NULL DEFAULT (strftime('%s','now')),
  last_seen  INTEGER NOT NULL DEFAULT (strftime('%s','now'))
);
CREATE TABLE devices (
  user_id      TEXT PRIMARY KEY,
  installer    TEXT,
  device_model TEXT,
  device_name  TEXT,
  os           TEXT,
  width        INTEGER,
  height       INTEGER,
  app_version  TEXT,
  updated_at   INTEGER NOT NULL DEFAULT (strftime('%s','now'))
);
CREATE TABLE uploads (
  id         INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id    TEXT NOT NULL,
  kind       TEXT NOT NULL,
  file_name  TEXT NOT NULL,
  bytes      INTEGER NOT NULL,
  created_at INTEGER NOT NULL DEFAULT (strftime('%s','now'))
);
CREATE TABLE kyc (
  user_id    TEXT PRIMARY KEY,
  name       TEXT,
  address    TEXT,
  status     TEXT NOT NULL DEFAULT 'PENDING',
  updated_at INTEGER NOT NULL DEFAULT (strftime('%s','now'))
);
)sql",
    // 2: accounts, one-time codes and the wrong-PIN throttle.
    R"sql(
CREATE TABLE accounts (
  user_id         TEXT PRIMARY KEY,
  mobile          TEXT UNIQUE,
  email           TEXT UNIQUE,
  name            TEXT NOT NULL,
  pin_hash        TEXT NOT NULL,
  country_id      TEXT NOT NULL DEFAULT '0',
  picture         TEXT NOT NULL DEFAULT '',
  referral_code   TEXT NOT NULL UNIQUE,
  referred_by     TEXT,
  referral_locked INTEGER NOT NULL DEFAULT 0,
  active          INTEGER NOT NULL DEFAULT 1,
  kyc_approved    INTEGER NOT NULL DEFAULT 0,
  session_hash    TEXT,
  device_id       TEXT,
  device_token    TEXT,
  created_at      INTEGER NOT NULL
);
CREATE TABLE codes (
  id               INTEGER PRIMARY KEY,
  mobile           TEXT NOT NULL,
  kind             TEXT NOT NULL,
  code             TEXT NOT NULL,
  created_at       INTEGER NOT NULL,
  expires_at       INTEGER NOT NULL,
  wrong_tries      INTEGER NOT NULL DEFAULT 0,
  spent            INTEGER NOT NULL DEFAULT 0,
  pending_name     TEXT,
  pending_pin_hash TEXT
);
CREATE INDEX codes_by_mobile ON codes (mobile, kind, created_at);
CREATE TABLE login_throttle (
  mobile       TEXT PRIMARY KEY,
  failures     INTEGER NOT NULL,
  window_start INTEGER NOT NULL,
  locked_until INTEGER NOT NULL
);
)sql",
    // 3: tables, content for every player, results of finished games and the operators' requests.
    R"sql(
CREATE TABLE private_tables (
  code       TEXT PRIMARY KEY,
  user_id    TEXT NOT NULL,
  players    INTEGER NOT NULL,
  bet_paise  INTEGER NOT NULL,
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL
);
CREATE INDEX private_tables_by_user ON private_tables (user_id, expires_at);
CREATE TABLE game_results (
  id          INTEGER PRIMARY KEY,
  room_id     TEXT NOT NULL,
  user_id     TEXT NOT NULL,
  win_type    TEXT NOT NULL,
  bet_paise   INTEGER NOT NULL,
  win_rank    INTEGER NOT NULL,
  win_paise   INTEGER NOT NULL,
  points      INTEGER NOT NULL,
  started_at  INTEGER NOT NULL,
  finished_at INTEGER NOT NULL
);
CREATE INDEX game_results_by_time ON game_results (finished_at);
CREATE INDEX game_results_by_user ON game_results (user_id, win_type, finished_at);
CREATE TABLE notices (
  id         INTEGER PRIMARY KEY,
  text       TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE TABLE headlines (
  id         INTEGER PRIMARY KEY,
  text       TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE TABLE banners (
  id         INTEGER PRIMARY KEY,
  url        TEXT NOT NULL,
  image      TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE TABLE push_tokens (
  user_id    TEXT NOT NULL,
  device_id  TEXT NOT NULL,
  token      TEXT NOT NULL,
  updated_at INTEGER NOT NULL,
  PRIMARY KEY (user_id, device_id)
);
CREATE TABLE pending_actions (
  id         INTEGER PRIMARY KEY,
  action     TEXT NOT NULL,
  user_id    TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
)sql",
};

}  // namespace

std::span<const char* const> Migrations() { return kMigrations; }

}  // namespace ludo::server
