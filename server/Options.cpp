/*
 * Turns a command line, and on request a config file, into checked server options.
 * ParseCommandLine registers the options with their defaults, lets CLI11 parse them, and then
 * converts the values that need more than a range check: the listening address, the withdrawal
 * limits and fees, and the hash memory. ParseEmbeddedSettings sends a host program's KEY=VALUE
 * strings through the same parser without a config file, so both routes share defaults and checks.
 * A failed parse shows as an empty `options` beside an exit code, with the explanation on the
 * caller's stream.
 */
#include "server/Options.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <map>
#include <sstream>

#include "base/Paths.h"
#include "base/Version.h"
#include "server/ContentOptions.h"
#include "server/services/Money.h"

namespace ludo::server {
namespace {

// "127.0.0.1:8080" or "[::1]:8080" -> address and port.
bool SplitListen(const std::string& text, std::string& address, std::uint16_t& port) {
  // The last colon separates the port, so the colons inside an IPv6 address stay in the address:
  // "[::1]:8080" splits into "[::1]" and "8080", and the brackets are then dropped to leave "::1".
  // A missing colon, an empty address or an empty port is refused.
  auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
  address = text.substr(0, colon);
  if (address.front() == '[' && address.back() == ']') address = address.substr(1, address.size() - 2);
  unsigned value = 0;
  // from_chars stops at the first character that is not a digit, so the end pointer must be
  // compared as well: "80x" would otherwise pass as 80. Signs and spaces fail too. Port 0 is
  // accepted, and 65536 is refused before the cast could wrap it to 0.
  auto digits = std::string_view(text).substr(colon + 1);
  auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc{} || ptr != digits.data() + digits.size() || value > 65535) return false;
  port = static_cast<std::uint16_t>(value);
  // Catches "[]:80", whose address is empty only once its brackets are gone. On failure `address`
  // may already have been overwritten, so callers must not use it then.
  return !address.empty();
}

// "10" (fixed rupees) or "2.5%" (a percentage of the amount, up to 100 %).
std::optional<WithdrawFee> ParseFee(const std::string& text) {
  // A percentage goes through the rupee parser without its sign and so is held in hundredths:
  // "2.5%" becomes 250, and the cap of 100 * 100 stands for 100 %. The second member of the result
  // is true for a fixed fee and false for a percentage.
  const bool percent = !text.empty() && text.back() == '%';
  auto value = ParseRupees(percent ? std::string_view(text).substr(0, text.size() - 1) : std::string_view(text));
  if (!value || (percent && *value > 100 * 100)) return std::nullopt;
  return WithdrawFee{*value, !percent};
}

}  // namespace

// Callers must test `options` before using the result, because it is filled only after every check
// has passed. With `read_config` false, --config is not registered at all, so no file on the
// machine can influence the result.
CommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                             bool read_config) {
  CLI::App app{"ludo-server: the reference game server of Ludo Vemba"};
  app.set_version_flag("--version", std::string(kVersion));
  if (read_config) {
    app.set_config("--config", paths::DefaultConfigFile("ludo-server").string(), "Config file (INI or TOML)");
    // A key in the config file that matches no option is an error, so a misspelt setting stops the
    // start instead of being ignored.
    app.allow_config_extras(false);
  }

  CommandLine result;
  ServerOptions options;
  // These strings, like the fee and limit texts below, only hold raw input while CLI11 parses.
  // They are checked or copied into `options` after the parse, so a new one needs its own step
  // there.
  std::string listen = "127.0.0.1:0";
  std::string data_dir = (paths::DataDir() / "server").string();
  std::string key_file;
  auto& m = options.settings.maintenance;
  auto& v = options.settings.version;

  app.add_option("--listen", listen, "Address and port to listen on (port 0 picks a free one)")->capture_default_str();
  app.add_option("--data-dir", data_dir, "Folder of the database and the uploads")->capture_default_str();
  app.add_option("--key-file", key_file,
                 "File holding the 32-character envelope key (default: <data-dir>/hub.key, made on the first start)")
      ->check(CLI::ExistingFile);
  auto& accounts = options.settings.accounts;
  app.add_flag("--google-registration", accounts.google_registration,
               "Accept registration by e-mail address alone (the address is not proven)");
  app.add_option("--welcome-coins", accounts.welcome_coins, "Coins every new account starts with (bonus pot)")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str();
  app.add_flag("--cash-features", options.settings.cash_features,
               "Switch on the shop, withdrawals, KYC documents and gifts (off by default)");
  // The limits are formatted to text and parsed back later, so defaults and typed values pass
  // through the same checks. The fee defaults are the literals on the lines below, and they
  // replace whatever WalletSettings started with.
  std::string min_withdraw = FormatRupees(options.settings.wallet.min_withdraw);
  std::string max_withdraw = FormatRupees(options.settings.wallet.max_withdraw);
  std::string fee_paytm = "2%", fee_upi = "0", fee_bank = "10";
  app.add_option("--withdraw-min", min_withdraw, "Smallest withdrawal in rupees")->capture_default_str();
  app.add_option("--withdraw-max", max_withdraw, "Largest withdrawal in rupees")->capture_default_str();
  app.add_option("--withdraw-fee-paytm", fee_paytm, "Paytm withdrawal fee: rupees (\"10\") or a percentage (\"2.5%\")")
      ->capture_default_str();
  app.add_option("--withdraw-fee-upi", fee_upi, "UPI withdrawal fee, as --withdraw-fee-paytm")->capture_default_str();
  app.add_option("--withdraw-fee-bank", fee_bank, "Bank withdrawal fee, as --withdraw-fee-paytm")->capture_default_str();
  app.add_option("--pin-hash-passes", accounts.pin_hash_ops, "Argon2id passes of a PIN hash")
      ->check(CLI::Range(1, 10))
      ->capture_default_str();
  // The option counts KiB while the setting counts bytes, hence the division here and the
  // multiplication after the parse: 65536 on the command line becomes 67108864 bytes. The upper
  // bound of 1024 * 1024 KiB is 1 GiB.
  std::size_t pin_hash_kib = accounts.pin_hash_memory / 1024;
  app.add_option("--pin-hash-memory", pin_hash_kib, "Argon2id memory of a PIN hash, in KiB")
      ->check(CLI::Range(8, 1024 * 1024))
      ->capture_default_str();
  AddContentOptions(app, options.settings);
  app.add_option("--log-level", result.log_level, "trace, debug, info, warn, error or off")->capture_default_str();
  app.add_option("--public-base-url", options.settings.public_base_url,
                 "Base of picture addresses, e.g. https://play.example.org (default: the listening address)");
  app.add_option("--io-threads", options.io_threads, "Threads that run the sockets (0: one per core the server may use)")
      ->check(CLI::Range(0, 256))
      ->capture_default_str();
  app.add_option("--max-rooms-per-user", options.settings.max_rooms_per_user, "Rooms one user may have created and still open")
      ->check(CLI::Range(1, 1000))
      ->capture_default_str();
  app.add_option("--uploads-per-user", options.settings.uploads.concurrent, "Uploads one user may run at once")
      ->check(CLI::Range(1, 100))
      ->capture_default_str();
  // The bounds are 64-bit because the upper one, 2^40 bytes or 1 TiB, does not fit in an int.
  app.add_option("--upload-bytes-per-day", options.settings.uploads.bytes_per_day, "Bytes one user may upload in 24 hours")
      ->check(CLI::Range(std::uint64_t{1024}, std::uint64_t{1} << 40))
      ->capture_default_str();
  std::string tls_cert;
  std::string tls_key;
  auto* cert_option = app.add_option("--tls-cert", tls_cert, "Serve TLS with this certificate chain (PEM)")->check(CLI::ExistingFile);
  auto* key_option = app.add_option("--tls-key", tls_key, "Private key of --tls-cert (PEM)")->check(CLI::ExistingFile);
  // Each option needs the other, so a certificate without its key, or a key without its
  // certificate, fails in the parse.
  cert_option->needs(key_option);
  key_option->needs(cert_option);
  app.add_option("--max-picture-bytes", options.settings.max_picture_bytes, "Largest accepted picture upload")
      ->check(CLI::Range(1024, 64 * 1024 * 1024));
  app.add_option("--scale-ratio", options.settings.scale_ratio, "Interface factor sent with the version check (0: each device keeps its default)");

  auto& referee = options.settings.referee;
  // Shared by the delays that may be zero, up to one day. The turn and pawn limits use their own
  // range starting at 0.01, so a player's time to act cannot be set to zero.
  const auto seconds = CLI::Range(0.0, 24 * 3600.0);
  app.add_option("--turn-seconds", referee.turn_seconds, "Seconds a player has to roll")->check(CLI::Range(0.01, 3600.0))->capture_default_str();
  app.add_option("--pawn-seconds", referee.pawn_seconds, "Seconds a player has to choose a pawn")->check(CLI::Range(0.01, 3600.0))->capture_default_str();
  app.add_option("--max-turn-skip", referee.max_turn_skip, "Missed turns that remove a player from a match")->check(CLI::Range(1, 100))->capture_default_str();
  app.add_option("--player-ttl", referee.player_ttl_seconds, "Seconds a dropped player keeps the seat at a table")->check(CLI::Range(0, 24 * 3600))->capture_default_str();
  app.add_option("--start-delay", referee.start_delay, "Seconds between a match's start and its first turn")->check(seconds)->capture_default_str();
  app.add_option("--auto-roll-delay", referee.auto_roll_delay, "Seconds before the server rolls or chooses for a bot (an auto-rolling player is rolled for at once)")->check(seconds)->capture_default_str();
  app.add_option("--bot-wait-seconds", referee.bot_wait_seconds, "Seconds before bots fill an unstarted public table (0: never)")->check(seconds)->capture_default_str();
  app.add_option("--step-seconds", referee.step_seconds, "Seconds one step of a pawn's walk takes on the phones")->check(CLI::Range(0.0, 10.0))->capture_default_str();
  app.add_option("--walk-margin", referee.walk_margin, "Seconds added to every walk before the next turn")->check(CLI::Range(0.0, 60.0))->capture_default_str();
  app.add_option("--capture-seconds", referee.capture_seconds, "Seconds a captured pawn's walk home takes on the phones")->check(CLI::Range(0.0, 60.0))->capture_default_str();
  app.add_option("--private-wait-seconds", referee.private_wait_seconds, "Seconds an unstarted private table stays open")->check(CLI::Range(1.0, 24 * 3600.0))->capture_default_str();
  // The transformer rewrites the word to a bool before it is stored, ignoring case, so "ON" and
  // "true" both switch it on. default_str changes only the help text and must be kept in step with
  // the field's real default by hand.
  app.add_option("--even-odd", referee.even_odd, "Offer the even-odd power-up at the tables (on|off)")
      ->transform(CLI::CheckedTransformer(std::map<std::string, bool>{{"on", true}, {"off", false}, {"true", true}, {"false", false}}, CLI::ignore_case))
      ->default_str("off");
  app.add_option("--even-odd-cost", referee.even_odd_cost, "Coins one purchase of the even-odd power-up costs")->check(CLI::Range(std::int64_t{1}, std::int64_t{1000000}))->capture_default_str();
  app.add_option("--even-odd-uses", referee.even_odd_uses, "Uses one purchase of the even-odd power-up gives")->check(CLI::Range(1, 1000))->capture_default_str();

  app.add_flag("--maintenance", m.enabled, "Report maintenance to the version check");
  app.add_flag("--maintenance-forceful", m.forceful, "Maintenance also blocks the current app version");
  app.add_option("--maintenance-message", m.message, "Text shown during maintenance");
  app.add_option("--maintenance-android-version", m.android_version, "Android version under maintenance");
  app.add_option("--maintenance-ios-version", m.ios_version, "iOS version under maintenance");
  app.add_option("--maintenance-start", m.start_date, "Start of the maintenance (ISO 8601)");
  app.add_option("--maintenance-end", m.end_date, "End of the maintenance (ISO 8601)");

  app.add_option("--android-app-link", v.android_app_link, "Download address of the newest Android app");
  app.add_option("--ios-app-link", v.ios_app_link, "Download address of the newest iOS app");
  app.add_option("--android-version", v.updated_android_version, "Newest Android app version");
  app.add_option("--ios-version", v.updated_ios_version, "Newest iOS app version");
  app.add_flag("--forceful-update", v.forceful_update, "The update is mandatory");
  app.add_option("--block-version", v.block_version, "Versions above this one are not served");
  app.add_option("--android-store-link", v.android_store_link, "Store page of the Android app");
  app.add_option("--ios-store-link", v.ios_store_link, "Store page of the iOS app");
  app.add_option("--update-package", v.update_package,
                 "App package served at /download/<file name> (the Android link when none is given)")
      ->check(CLI::ExistingFile);

  try {
    // --help and --version also leave parse() as exceptions. app.exit prints them to `out` and
    // returns 0, while real errors go to `err` with a nonzero code, so an empty `options` does not
    // by itself mean a mistake.
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    result.exit_code = app.exit(e, out, err);
    return result;
  }
  if (!SplitListen(listen, options.listen_address, options.port)) {
    err << "ludo-server: --listen wants ADDRESS:PORT, e.g. 127.0.0.1:8080 (got \"" << listen << "\")\n";
    result.exit_code = 2;
    return result;
  }
  auto& wallet = options.settings.wallet;
  auto min = ParseRupees(min_withdraw), max = ParseRupees(max_withdraw);
  auto paytm = ParseFee(fee_paytm), upi = ParseFee(fee_upi), bank = ParseFee(fee_bank);
  // The order matters: the null checks come before the values are dereferenced. Equal limits are
  // allowed, but a minimum of 0 or a maximum below the minimum is refused.
  if (!min || !max || *min <= 0 || *max < *min || !paytm || !upi || !bank) {
    err << "ludo-server: withdrawal limits are rupees with at most two places (minimum above 0, maximum not below it); "
           "fees are rupees or a percentage up to 100%\n";
    result.exit_code = 2;
    return result;
  }
  // The values are matched by position, so this line must follow any change in the member order of
  // WalletSettings. Swapped fees would still compile.
  wallet = WalletSettings{*min, *max, *paytm, *upi, *bank};
  accounts.pin_hash_memory = pin_hash_kib * 1024;
  options.data_dir = data_dir;
  options.key_file = key_file;
  options.tls_certificate_file = tls_cert;
  options.tls_key_file = tls_key;
  result.options = std::move(options);
  return result;
}

// Each entry gains two dashes and is parsed like a typed argument, so "turn-seconds=20" becomes
// "--turn-seconds=20". Only the settings are handed back; the address, folder and key files stay
// with the host, which is why their names are refused.
Result<ServerSettings> ParseEmbeddedSettings(const std::vector<std::string>& options) {
  static const char* const kHostsKeys[] = {"listen", "data-dir", "key-file", "tls-cert", "tls-key",
                                           "config", "help",     "version",  "log-level"};
  std::vector<std::string> args{"ludo-server"};
  for (const std::string& option : options) {
    // Without an '=' the whole entry is the key, which lets plain flags such as "cash-features"
    // through. Leading dashes are refused so that the comparison below sees the bare name.
    const std::string key = option.substr(0, option.find('='));
    if (key.empty() || key.front() == '-') return Fail("'" + option + "' is not KEY=VALUE");
    for (const char* taken : kHostsKeys) {
      if (key == taken) return Fail("'" + key + "' is decided by the game, not by a server option");
    }
    args.push_back("--" + option);
  }
  // The pointers refer to the strings inside `args`, so this must wait until the list is complete:
  // a later push_back could move the strings and leave them dangling.
  std::vector<const char*> argv;
  for (const auto& arg : args) argv.push_back(arg.c_str());
  std::ostringstream out, err;
  CommandLine parsed = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), out, err, false);
  if (!parsed.options) {
    // CLI11 adds a hint about --help after its message, which is no use to a host program, so only
    // the first line is kept. The fixed text serves when nothing was printed.
    std::string why = err.str();
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
    if (const auto line = why.find('\n'); line != std::string::npos) why.resize(line);
    return Fail(why.empty() ? "unreadable server options" : why);
  }
  return parsed.options->settings;
}

}  // namespace ludo::server
