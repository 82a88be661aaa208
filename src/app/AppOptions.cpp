/*
 * Describes the options to a CLI11 parser that writes straight into the returned AppOptions, lets
 * the extensions add theirs, then parses and checks the rules that span several options. A failed
 * check is thrown as a parser error, so it is reported in the same way as a mistyped option. The
 * caller must look at exit_code first: when it is set, parsing stopped early and the options may
 * be incomplete.
 */
#include "app/AppOptions.h"

#include <CLI/CLI.hpp>

#include <ostream>

#include "base/Paths.h"
#include "base/Version.h"
#include "platform/AppExtensions.h"
#include "server/Options.h"

namespace ludo::app {

ParsedOptions ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  ParsedOptions parsed;
  // The parser keeps references to these fields, so each field's initial value serves as its
  // default and stays in place when neither the command line nor the config file sets it.
  AppOptions& o = parsed.options;
  CLI::App cli{std::string(kBrandName) + " " + kVersion + ": a Ludo game", "ludo"};
  cli.set_version_flag("--version", std::string(kBrandName) + " " + kVersion);
  o.config = ludo::paths::DefaultConfigFile("ludo").string();
  // The file is not marked as required, so a missing default config file is no error.
  cli.set_config("--config", o.config, "Config file (INI or TOML: key = value)");

  cli.add_option("--log-level", o.log_level, "Log level")
      ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error", "off"}))
      ->capture_default_str();
  // Both ends of the range are allowed: a width of 90 is accepted and 89 is an error.
  cli.add_option("--width", o.width, "Window width in pixels")->check(CLI::Range(90, 8192))->capture_default_str();
  cli.add_option("--height", o.height, "Window height in pixels")->check(CLI::Range(160, 8192))->capture_default_str();
  cli.add_option("--renderer", o.renderer, "Renderer")
      ->check(CLI::IsMember({"auto", "accelerated", "software"}))
      ->capture_default_str();
  cli.add_option("--scene", o.scene, "Scene to start in")->capture_default_str();
  cli.add_option("--screenshot", o.screenshot, "Render to this PNG file and exit");
  cli.add_option("--after", o.after, "Seconds of game time before the screenshot")
      ->check(CLI::Range(0.0, 3600.0))
      ->capture_default_str();
  cli.add_option("--dialog", o.dialog, "Open this dialog at start (for screenshots)");
  cli.add_option("--server", o.server, "Game server address (http:// or https://); none: start one inside the game");
  cli.add_option("--server-key-file", o.server_key_file, "Key file shared with the --server game server");
  // Repeats are collected in order, and each use takes exactly one value: "--server-option
  // maintenance --server-option android-version=2.4" gives two entries, and a word following a
  // value is not drawn into the list.
  cli.add_option("--server-option", o.server_options,
                 "A setting of the embedded game server: KEY=VALUE (or KEY for a switch) as ludo-server's "
                 "--KEY VALUE, e.g. maintenance, maintenance-message=TEXT, android-version=2.4, block-version=3.0, "
                 "forceful-update, update-package=FILE (see ludo-server --help); repeatable")
      ->take_all()
      ->allow_extra_args(false);
  cli.add_option("--handheld", o.handheld, "Report the computer as a handheld device")->capture_default_str();
  cli.add_option("--rooted", o.rooted, "Report the device as rooted")->capture_default_str();
  cli.add_option("--sandboxed", o.sandboxed, "Report the device as sandboxed")->capture_default_str();
  cli.add_option("--internet", o.internet, "Internet reachability")
      ->check(CLI::IsMember({"auto", "on", "off"}))
      ->capture_default_str();

  CLI::Option* drive =
      cli.add_option("--drive", o.drive, "Run this driver script against the game and exit with its result");
  // Because of needs, --realtime without --drive is an error instead of being ignored; --shots
  // follows the same rule.
  cli.add_flag("--realtime", o.realtime, "With --drive: a visible window and real time, for watching")->needs(drive);
  cli.add_option("--shots", o.shots, "With --drive: folder for the script's screenshots")->needs(drive);

  // Extensions must declare before the parse, or the parser would reject their options as unknown.
  for (const auto& extension : OptionExtensions()) {
    if (extension.declare) extension.declare(cli);
  }

  try {
    cli.parse(argc, argv);
    // The config option is not bound to o.config, so the path in effect is read back here, whether
    // given or the default.
    if (auto* config = cli.get_config_ptr(); config != nullptr) o.config = config->as<std::string>();
    if (!o.server_options.empty()) {
      if (!o.server.empty()) throw CLI::ValidationError("--server-option", "it sets the embedded server, not --server");
      // The settings are parsed here just to report a bad one before the game starts; the result
      // is dropped and the texts stay in server_options.
      if (auto settings = server::ParseEmbeddedSettings(o.server_options); !settings) {
        throw CLI::ValidationError("--server-option", settings.error().message);
      }
    }
  } catch (const CLI::CallForHelp& e) {
    // Help and version requests derive from ParseError, so their handlers must come before the
    // general one, which would print them as errors.
    parsed.exit_code = cli.exit(e, out, err);
  } catch (const CLI::CallForVersion& e) {
    parsed.exit_code = cli.exit(e, out, err);
  } catch (const CLI::ParseError& e) {
    err << "ludo: " << e.what() << "\n";
    err << "Run 'ludo --help' for the options.\n";
    // An error that carries code 0 is turned into 2, so a stop because of a bad option does not
    // look like success to the shell.
    parsed.exit_code = e.get_exit_code() == 0 ? 2 : e.get_exit_code();
  }
  return parsed;
}

}  // namespace ludo::app
