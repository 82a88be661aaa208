#include "server/store/Migrations.h"

#include <array>

namespace ludo::server {
namespace {

// Migration N brings the schema from version N-1 to N. Never edit a shipped entry: add one at
// the end. Times are Unix seconds written by the server; money is integer paise.
constexpr std::array<const char*, 6> kMigrations = {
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
    // 4: the wallet. Three pots per user and the ledger of every change to them; payout details,
    // withdrawal and gift requests, coin plans, gifts and payment orders. (Withdrawal codes are
    // one-time codes of their own kind in the codes table.)
    R"sql(
CREATE TABLE wallets (
  user_id    TEXT PRIMARY KEY,
  deposit    INTEGER NOT NULL DEFAULT 0 CHECK (deposit >= 0),
  winnings   INTEGER NOT NULL DEFAULT 0 CHECK (winnings >= 0),
  bonus      INTEGER NOT NULL DEFAULT 0 CHECK (bonus >= 0),
  updated_at INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE ledger (
  id            INTEGER PRIMARY KEY,
  user_id       TEXT NOT NULL,
  pot           TEXT NOT NULL,
  amount        INTEGER NOT NULL,
  balance_after INTEGER NOT NULL,
  title         TEXT NOT NULL,
  remark        TEXT NOT NULL DEFAULT '',
  created_at    INTEGER NOT NULL
);
CREATE INDEX ledger_by_user ON ledger (user_id, id);
CREATE TABLE payout_accounts (
  user_id        TEXT PRIMARY KEY,
  paytm_no       TEXT NOT NULL DEFAULT '',
  upi            TEXT NOT NULL DEFAULT '',
  holder_name    TEXT NOT NULL DEFAULT '',
  account_number TEXT NOT NULL DEFAULT '',
  ifsc_code      TEXT NOT NULL DEFAULT '',
  updated_at     INTEGER NOT NULL
);
CREATE TABLE withdrawals (
  id           INTEGER PRIMARY KEY,
  user_id      TEXT NOT NULL,
  method       TEXT NOT NULL,
  amount       INTEGER NOT NULL,
  fee          INTEGER NOT NULL DEFAULT 0,
  name         TEXT NOT NULL,
  pic          TEXT NOT NULL DEFAULT '',
  destination  TEXT NOT NULL DEFAULT '',
  shipping     TEXT NOT NULL DEFAULT '',
  status       TEXT NOT NULL,
  remark       TEXT NOT NULL DEFAULT '',
  requested_at INTEGER NOT NULL,
  decided_at   INTEGER
);
CREATE INDEX withdrawals_by_user ON withdrawals (user_id, id);
CREATE INDEX withdrawals_by_status ON withdrawals (status, id);
CREATE TABLE plans (
  id          INTEGER PRIMARY KEY,
  name        TEXT NOT NULL,
  price       INTEGER NOT NULL,
  coins       INTEGER NOT NULL,
  description TEXT NOT NULL DEFAULT '',
  active      INTEGER NOT NULL DEFAULT 1,
  created_at  INTEGER NOT NULL
);
CREATE TABLE gifts (
  id         INTEGER PRIMARY KEY,
  name       TEXT NOT NULL,
  cost       INTEGER NOT NULL,
  pic        TEXT NOT NULL DEFAULT '',
  active     INTEGER NOT NULL DEFAULT 1,
  created_at INTEGER NOT NULL
);
CREATE TABLE payment_orders (
  id         TEXT PRIMARY KEY,
  user_id    TEXT NOT NULL,
  plan_id    INTEGER NOT NULL,
  price      INTEGER NOT NULL,
  coins      INTEGER NOT NULL,
  status     TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  settled_at INTEGER
);
CREATE INDEX payment_orders_by_user ON payment_orders (user_id, plan_id, status);
)sql",
    // 5: refereed matches. One row per hand (status 'running', 'finished' or 'refunded'), with
    // what its room needs to come back after a restart, the latest saved state, the result and
    // the log of every roll and move; one row per seat with the parts of the fee each pot paid,
    // so a refund returns them where they came from.
    R"sql(
CREATE TABLE matches (
  hand_id        TEXT PRIMARY KEY,
  lobby_id       TEXT NOT NULL,
  room_id        TEXT NOT NULL,
  lobby_name     TEXT NOT NULL,
  room_name      TEXT NOT NULL,
  game_type      TEXT NOT NULL,
  game_mode      TEXT NOT NULL,
  max_player     INTEGER NOT NULL,
  fee_paise      INTEGER NOT NULL,
  prize_paise    INTEGER NOT NULL,
  dice_seed      TEXT NOT NULL,
  plugin_name    TEXT NOT NULL,
  is_public      INTEGER NOT NULL,
  player_ttl     INTEGER NOT NULL,
  empty_room_ttl INTEGER NOT NULL,
  creator        TEXT NOT NULL DEFAULT '',
  status         TEXT NOT NULL,
  state          TEXT,
  ranks          TEXT,
  log            TEXT,
  started_at     INTEGER NOT NULL,
  saved_at       INTEGER,
  ended_at       INTEGER
);
CREATE INDEX matches_by_status ON matches (status, started_at);
CREATE INDEX matches_by_room ON matches (lobby_id, room_id, status);
CREATE TABLE match_seats (
  hand_id      TEXT NOT NULL,
  pos          INTEGER NOT NULL,
  user_id      TEXT NOT NULL,
  name         TEXT NOT NULL,
  pic_url      TEXT NOT NULL,
  is_bot       INTEGER NOT NULL,
  fee_deposit  INTEGER NOT NULL DEFAULT 0,
  fee_bonus    INTEGER NOT NULL DEFAULT 0,
  fee_winnings INTEGER NOT NULL DEFAULT 0,
  win_rank     INTEGER,
  prize_paise  INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (hand_id, pos)
);
CREATE INDEX match_seats_by_user ON match_seats (user_id, hand_id);
)sql",
    // 6: a running match's log in the pieces its saves added, each at its place in the log (the
    // state row holds the rest), so a save writes only what is new. A finished match keeps its
    // whole log in `matches.log`.
    R"sql(
CREATE TABLE match_log (
  hand_id  TEXT NOT NULL,
  log_from INTEGER NOT NULL,
  entries  TEXT NOT NULL,
  PRIMARY KEY (hand_id, log_from)
) WITHOUT ROWID;
)sql",
};

}  // namespace

std::span<const char* const> Migrations() { return kMigrations; }

}  // namespace ludo::server
