/*
 * Reads a driver script into a list of checked commands plus the extra arguments from its header
 * lines. ReadScript loads the file and ParseScript walks its lines, sending headers through
 * SplitArguments and everything else through ParseCommand. A table maps each verb to a shape, and
 * the shape decides how the remaining words are read and which Command fields are filled. The
 * first error ends the parse and carries its line number, so a caller gets either a complete
 * script or none.
 */
#include "app/drive/DriveScript.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "base/Strings.h"

namespace ludo::app::drive {
namespace {

// How the words after the verb are read.
enum class Shape {
  None,          // restart
  Seconds,       // wait SECONDS
  NameTimeout,   // wait-for NODE [TIMEOUT], wait-scene NAME [TIMEOUT]
  Name,          // tap NODE, clear NODE, expect-visible/hidden NODE, expect-scene NAME
  NameText,      // type NODE TEXT, expect-text NODE [TEXT]
  Word,          // key back|enter, pay-page pay|cancel|close
  NameSwitch,    // toggle NODE on|off
  NameAmount,    // scroll NODE DY
  Text,          // expect-toast TEXT, shot FILE
  MobileName,    // code MOBILE NODE
  Switch,        // internet on|off
  NameTimeoutNames,  // play-until NODE TIMEOUT TAP...
};

// One row of the verb table. `usage` is quoted as it stands in the error for a malformed line.
struct VerbInfo {
  Verb verb;
  Shape shape;
  const char* usage;
};

// A new verb needs a row here and a value in Verb, and a new Shape only when no existing one reads
// its words. std::less<> lets the table be searched with a string_view without building a string.
const std::map<std::string, VerbInfo, std::less<>>& Verbs() {
  static const std::map<std::string, VerbInfo, std::less<>> verbs{
      {"wait", {Verb::Wait, Shape::Seconds, "wait SECONDS"}},
      {"wait-for", {Verb::WaitFor, Shape::NameTimeout, "wait-for NODE [TIMEOUT]"}},
      {"wait-hidden", {Verb::WaitHidden, Shape::NameTimeout, "wait-hidden NODE [TIMEOUT]"}},
      {"wait-scene", {Verb::WaitScene, Shape::NameTimeout, "wait-scene NAME [TIMEOUT]"}},
      {"tap", {Verb::Tap, Shape::Name, "tap NODE"}},
      {"type", {Verb::Type, Shape::NameText, "type NODE TEXT"}},
      {"clear", {Verb::Clear, Shape::Name, "clear NODE"}},
      {"key", {Verb::Key, Shape::Word, "key back|enter"}},
      {"toggle", {Verb::Toggle, Shape::NameSwitch, "toggle NODE on|off"}},
      {"scroll", {Verb::Scroll, Shape::NameAmount, "scroll NODE DY"}},
      {"expect-text", {Verb::ExpectText, Shape::NameText, "expect-text NODE TEXT"}},
      {"expect-text-in", {Verb::ExpectTextIn, Shape::NameText, "expect-text-in NODE TEXT|TEXT..."}},
      {"expect-visible", {Verb::ExpectVisible, Shape::Name, "expect-visible NODE"}},
      {"expect-hidden", {Verb::ExpectHidden, Shape::Name, "expect-hidden NODE"}},
      {"expect-toast", {Verb::ExpectToast, Shape::Text, "expect-toast TEXT"}},
      {"expect-scene", {Verb::ExpectScene, Shape::Name, "expect-scene NAME"}},
      {"code", {Verb::Code, Shape::MobileName, "code MOBILE NODE"}},
      {"shot", {Verb::Shot, Shape::Text, "shot FILE"}},
      {"restart", {Verb::Restart, Shape::None, "restart"}},
      {"internet", {Verb::Internet, Shape::Switch, "internet on|off"}},
      {"play-until", {Verb::PlayUntil, Shape::NameTimeoutNames, "play-until NODE TIMEOUT TAP..."}},
      {"admin", {Verb::Admin, Shape::Text, "admin WORDS..."}},
      {"pick-image", {Verb::PickImage, Shape::Text, "pick-image FILE"}},
      {"pay-page", {Verb::PayPage, Shape::Word, "pay-page pay|cancel|close"}},
      {"expect-picture", {Verb::ExpectPicture, Shape::NameText, "expect-picture NODE PATH|PATH..."}},
      {"remember", {Verb::Remember, Shape::NameText, "remember NODE NAME"}},
      {"tap-chars", {Verb::TapChars, Shape::NameText, "tap-chars NAME PREFIX"}},
      {"friend-joins", {Verb::FriendJoins, Shape::Text, "friend-joins NODE [ARGS...]"}},
  };
  return verbs;
}

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// The first word of `rest` and what follows it (leading blanks removed).
std::pair<std::string_view, std::string_view> NextWord(std::string_view rest) {
  // For "type  Name  Ann Lee" this gives "type" and "Name  Ann Lee": blanks inside the remainder
  // are kept. Both views point into the caller's text, and an empty first word means nothing was
  // left.
  size_t start = 0;
  while (start < rest.size() && IsSpace(rest[start])) ++start;
  size_t end = start;
  while (end < rest.size() && !IsSpace(rest[end])) ++end;
  size_t after = end;
  while (after < rest.size() && IsSpace(rest[after])) ++after;
  return {rest.substr(start, end - start), rest.substr(after)};
}

// Accepts a word only when all of it is a number. "5s" fails because parsing stops before the end,
// and "inf" or "nan", which from_chars reads, fail the finite check. The decimal sign is a point
// whatever the locale.
std::optional<double> ParseNumber(std::string_view word) {
  double value = 0;
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, value);
  if (ec != std::errc{} || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Puts the line number into the error's code, where RunDrive looks for it.
Error LineError(int line, std::string message) { return Fail(std::move(message), line); }

// Options that belong to the driver's own command line, not to a script.
bool IsDriverOption(std::string_view arg) {
  // Matches the bare option and its "=" form: "--shots" and "--shots=out" are caught, while
  // "--shotsize" is not.
  for (std::string_view own : {"--drive", "--realtime", "--shots", "--screenshot"}) {
    if (arg == own || (arg.starts_with(own) && arg.size() > own.size() && arg[own.size()] == '=')) return true;
  }
  return false;
}

// Reads one trimmed, non-empty line. Fields that a shape does not fill keep the defaults of
// Command.
Result<Command> ParseCommand(std::string_view line, int number) {
  auto [verb_word, rest] = NextWord(line);
  auto found = Verbs().find(verb_word);
  if (found == Verbs().end()) return LineError(number, "unknown command '" + std::string(verb_word) + "'");
  const VerbInfo& info = found->second;
  Command c;
  c.verb = info.verb;
  c.line = number;
  c.source = std::string(line);
  auto usage = [&] { return LineError(number, std::string("expected '") + info.usage + "'"); };

  // Moves the next word into c.node and advances `from` past it. When no word is left it returns
  // false and changes neither.
  auto take_name = [&](std::string_view& from) -> bool {
    auto [word, after] = NextWord(from);
    if (word.empty()) return false;
    c.node = std::string(word);
    from = after;
    return true;
  };

  switch (info.shape) {
    case Shape::None:
      if (!rest.empty()) return usage();
      break;
    // A wait of 0 is allowed here, unlike the timeouts below, which must be above 0.
    case Shape::Seconds: {
      auto [word, after] = NextWord(rest);
      auto seconds = ParseNumber(word);
      if (!seconds || !after.empty()) return usage();
      if (*seconds < 0) return LineError(number, "a wait cannot be negative");
      c.seconds = *seconds;
      break;
    }
    // Without a timeout c.seconds keeps kDefaultTimeout, so "wait-for Play" waits up to 10 seconds
    // and "wait-for Play 3" up to 3.
    case Shape::NameTimeout: {
      if (!take_name(rest)) return usage();
      if (!rest.empty()) {
        auto [word, after] = NextWord(rest);
        auto seconds = ParseNumber(word);
        if (!seconds || !after.empty()) return usage();
        if (*seconds <= 0) return LineError(number, "a timeout must be more than 0 seconds");
        c.seconds = *seconds;
      }
      break;
    }
    case Shape::Name:
      if (!take_name(rest) || !rest.empty()) return usage();
      break;
    case Shape::NameText:
      if (!take_name(rest)) return usage();
      // expect-text may compare with an empty text (a cleared field); type needs something.
      if (rest.empty() && (c.verb == Verb::Type || c.verb == Verb::ExpectTextIn || c.verb == Verb::ExpectPicture))
        return usage();
      // The remainder is taken whole and needs no quotes: "type Name Ann Lee" gives node "Name"
      // and text "Ann Lee". Quotes written here become part of the text.
      c.text = std::string(rest);
      break;
    case Shape::Word: {
      auto [word, after] = NextWord(rest);
      // Two verbs share this shape, so the accepted words depend on the verb. Another verb with
      // this shape would be held to back or enter until it gets its own case.
      const bool known = c.verb == Verb::PayPage ? word == "pay" || word == "cancel" || word == "close"
                                                 : word == "back" || word == "enter";
      if (!known || !after.empty()) return usage();
      c.text = std::string(word);
      break;
    }
    case Shape::Switch:
    case Shape::NameSwitch: {
      // Only NameSwitch takes a node first; for Switch the test stops before take_name, and the
      // first word must already be on or off.
      if (info.shape == Shape::NameSwitch && !take_name(rest)) return usage();
      auto [word, after] = NextWord(rest);
      if ((word != "on" && word != "off") || !after.empty()) return usage();
      c.on = word == "on";
      break;
    }
    case Shape::NameAmount: {
      if (!take_name(rest)) return usage();
      auto [word, after] = NextWord(rest);
      auto amount = ParseNumber(word);
      if (!amount || !after.empty()) return usage();
      // The sign is kept, so a script can scroll either way; only 0 is refused.
      if (*amount == 0) return LineError(number, "a scroll needs a distance other than 0");
      c.amount = static_cast<float>(*amount);
      break;
    }
    case Shape::Text:
      if (rest.empty()) return usage();
      c.text = std::string(rest);
      break;
    // The timeout is required here, because a word left out could not be told from the first tap
    // name. "play-until Result 60 Dice Token" gives node "Result", 60 seconds and the taps "Dice"
    // and "Token", kept in written order.
    case Shape::NameTimeoutNames: {
      if (!take_name(rest)) return usage();
      auto [word, after] = NextWord(rest);
      auto seconds = ParseNumber(word);
      if (!seconds) return usage();
      if (*seconds <= 0) return LineError(number, "a timeout must be more than 0 seconds");
      c.seconds = *seconds;
      for (rest = after; !rest.empty();) {
        auto [tap, next] = NextWord(rest);
        c.taps.emplace_back(tap);
        rest = next;
      }
      if (c.taps.empty()) return usage();
      break;
    }
    // The order is the reverse of the other shapes: the mobile number comes first and goes to
    // c.text, then the node is read from what follows.
    case Shape::MobileName: {
      auto [mobile, after] = NextWord(rest);
      if (mobile.empty()) return usage();
      c.text = std::string(mobile);
      rest = after;
      if (!take_name(rest) || !rest.empty()) return usage();
      break;
    }
  }
  return c;
}

}  // namespace

// Quotes toggle anywhere in a word and are dropped, so --name="Ann Lee" becomes the single
// argument --name=Ann Lee. A pair of quotes with nothing between them still yields an empty
// argument, because a quote marks a word as begun. There is no escape for a quote character.
Result<std::vector<std::string>> SplitArguments(std::string_view text) {
  std::vector<std::string> args;
  std::string current;
  bool in_word = false, quoted = false;
  for (char ch : text) {
    if (ch == '"') {
      quoted = !quoted;
      in_word = true;
    } else if (IsSpace(ch) && !quoted) {
      if (in_word) args.push_back(std::move(current));
      // The string may just have been moved from, so it is cleared before the next word is
      // collected.
      current.clear();
      in_word = false;
    } else {
      current += ch;
      in_word = true;
    }
  }
  if (quoted) return Fail("a quote is not closed");
  if (in_word) args.push_back(std::move(current));
  return args;
}

// `path` is only used for the script's name, its folder and later messages; the file is not opened
// here. Blank lines and comments still count, so line numbers match an editor's.
Result<Script> ParseScript(std::string_view text, const std::string& path) {
  Script script;
  script.path = path;
  script.name = std::filesystem::path(path).stem().string();
  std::istringstream lines{std::string(text)};
  std::string raw;
  int number = 0;
  while (std::getline(lines, raw)) {
    ++number;
    const std::string line = strings::Trim(raw);
    if (line.empty()) continue;
    if (line.front() == '#') {
      const std::string comment = strings::Trim(std::string_view(line).substr(1));
      // An ordinary comment is skipped. The text was trimmed after the '#', so "#ludo:" and "#
      // ludo:" are headers as well.
      if (!comment.starts_with("ludo:")) continue;
      // The header options apply to every start of the game, including the first, so they cannot
      // appear once commands have begun.
      if (!script.commands.empty()) return LineError(number, "'# ludo:' lines belong before the first command");
      auto args = SplitArguments(std::string_view(comment).substr(5));
      if (!args) return LineError(number, "'# ludo:' arguments: " + args.error().message);
      // "{scenarios}" names the script's own folder, so a script can point at files beside it.
      const std::string folder = std::filesystem::absolute(std::filesystem::path(path)).parent_path().string();
      for (auto& arg : *args) {
        if (IsDriverOption(arg)) return LineError(number, "'" + arg + "' is an option of the driver, not of a script");
        // The search resumes after the inserted folder, so the loop ends even if the folder's own
        // path contains the placeholder.
        for (size_t at = arg.find("{scenarios}"); at != std::string::npos; at = arg.find("{scenarios}", at + folder.size()))
          arg.replace(at, std::string("{scenarios}").size(), folder);
        script.ludo_args.push_back(std::move(arg));
      }
      continue;
    }
    auto command = ParseCommand(line, number);
    if (!command) return command.error();
    script.commands.push_back(std::move(*command));
  }
  return script;
}

Result<Script> ReadScript(const std::string& path) {
  std::error_code ec;
  // Checked first because on Linux a folder can be opened as a stream and fails only when it is
  // read.
  if (std::filesystem::is_directory(path, ec)) return Fail("cannot read " + path + ": it is a folder");
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return Fail("cannot read " + path);
  return ParseScript(text.str(), path);
}

}  // namespace ludo::app::drive
