#pragma once
// A driver script: one command a line, `#` comments, header lines `# ludo: ARGS...` before the
// first command that add options to every start of the game ("{scenarios}" in them is the
// script's folder). Parsing checks every line before
// anything runs, so a typo on the last line is reported before the first tap.
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"

namespace ludo::app::drive {

enum class Verb {
  Wait,           // wait SECONDS
  WaitFor,        // wait-for NODE [TIMEOUT]
  WaitScene,      // wait-scene NAME [TIMEOUT]
  WaitHidden,     // wait-hidden NODE [TIMEOUT]
  Tap,            // tap NODE
  Type,           // type NODE TEXT
  Clear,          // clear NODE
  Key,            // key back|enter
  Toggle,         // toggle NODE on|off
  Scroll,         // scroll NODE DY
  ExpectText,     // expect-text NODE TEXT
  ExpectTextIn,   // expect-text-in NODE TEXT|TEXT...: one of the texts (an outcome left to chance)
  ExpectVisible,  // expect-visible NODE
  ExpectHidden,   // expect-hidden NODE
  ExpectToast,    // expect-toast TEXT
  ExpectScene,    // expect-scene NAME
  Code,           // code MOBILE NODE
  Shot,           // shot FILE
  Restart,        // restart: end the game and start it again on the same data folder
  Internet,       // internet on|off: the device's network goes away or comes back
  PlayUntil,      // play-until NODE TIMEOUT TAP...: plays by tapping TAPs until NODE shows
  Admin,          // admin WORDS...: an operator's command on the embedded server ({user}: the player)
  PickImage,      // pick-image FILE: the file the player chooses at the next image pick
  PayPage,        // pay-page pay|cancel|close: the player's press on the sandbox payment page, then closing it
  ExpectPicture,  // expect-picture NODE PATH|PATH...: the picture an image shows is one of these
  Remember,       // remember NODE NAME: keeps the text NODE shows under NAME
  TapChars,       // tap-chars NAME PREFIX: taps PREFIX<c> for each character c of the text kept as NAME
  FriendJoins,    // friend-joins NODE [ARGS...]: a fresh player's bot joins the private table whose code NODE shows
};

inline constexpr double kDefaultTimeout = 10;

struct Command {
  Verb verb = Verb::Wait;
  int line = 0;
  std::string source;  // the line as written, trimmed (for messages)
  std::string node;    // NODE (the field of `code`), NAME of a scene
  std::string text;    // TEXT, FILE, `back`/`enter`, the MOBILE of `code`
  std::vector<std::string> taps;  // play-until: the nodes it may tap, first choice first
  double seconds = kDefaultTimeout;  // wait, timeouts
  float amount = 0;    // scroll
  bool on = false;     // toggle
};

struct Script {
  std::string path;
  std::string name;  // the file's name without its extension, for failure screenshots
  std::vector<std::string> ludo_args;
  std::vector<Command> commands;
};

// Splits a header's arguments at white space; double quotes keep spaces inside one argument.
Result<std::vector<std::string>> SplitArguments(std::string_view text);

// Errors carry the line number in Error::code (0: the file itself).
Result<Script> ParseScript(std::string_view text, const std::string& path);
Result<Script> ReadScript(const std::string& path);

}  // namespace ludo::app::drive
