#pragma once
// The `ludo` program's options, from the command line and the config file (command line wins).
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace ludo::app {

struct AppOptions {
  std::string config;  // the config file read (may not exist)
  std::string log_level = "info";
  int width = 540;
  int height = 960;
  std::string renderer = "auto";  // auto | accelerated | software
  std::string scene = "_Splash";
  // Screenshot run: render `after` seconds of virtual time, write `screenshot` and exit.
  std::string screenshot;
  double after = 0;
  std::string dialog;  // a registered screenshot hook to run first
  // Device checks of the desktop shell.
  bool handheld = true;
  bool rooted = false;
  bool sandboxed = true;
  std::string internet = "auto";  // auto | on | off
  // Game server: empty starts the embedded one; else its address and the key file shared with it.
  std::string server;
  std::string server_key_file;
  // Scripted run (`--drive FILE`): virtual time on a hidden window unless `realtime`; pictures
  // of `shot` lines and of failures go to `shots` (else the working folder).
  std::string drive;
  bool realtime = false;
  std::string shots;
  // Settings of the embedded server, "KEY=VALUE" as ludo-server's --KEY VALUE (tests, demos).
  std::vector<std::string> server_options;
};

struct ParsedOptions {
  AppOptions options;
  std::optional<int> exit_code;  // set when the program should stop now (help, version, bad option)
};

// Declares the built-in options and every registered extension's, reads the config file, then
// the command line. Help and errors are written to `out` / `err`.
ParsedOptions ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace ludo::app
