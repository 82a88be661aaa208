// Operators' content verbs: the notice, headlines and banners every player sees, set and taken back,
// and leaderboard points awarded by hand (a prize of a tournament played elsewhere, a correction).
// The running server reads them from the store at each request, so a change shows at the next one.
#include <nlohmann/json.hpp>
#include <optional>

#include "base/Strings.h"
#include "server/admin/AdminCommand.h"
#include "server/services/AccountStore.h"
#include "server/services/ContentStore.h"

namespace ludo::server::admin {
namespace {

using nlohmann::json;

constexpr std::size_t kMaxNotice = 4000;   // bytes
constexpr std::size_t kMaxHeadline = 300;  // bytes
constexpr std::size_t kMaxAddress = 2048;  // bytes

// Well-formed UTF-8 without control characters (line breaks allowed where `lines`).
bool PlainText(const std::string& text, bool lines) {
  // Takes one character per round: ASCII is settled by itself, and a longer sequence is decoded to
  // its code point so that the last checks work on the character and not on its bytes.
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      // A tab is refused too, even with `lines`, so a headline added here cannot break the
      // tab-separated list.
      if ((c < 0x20 && !(lines && c == '\n')) || c == 0x7F) return false;
      ++i;
      continue;
    }
    // The lead byte gives the length. 0x80 to 0xC1 gives 0: these are continuation bytes, or leads
    // that could only begin an overlong form.
    const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    // The size is tested before the continuation bytes are read, so a sequence cut off at the end
    // is not read past it.
    if (length == 0 || c > 0xF4 || i + length > text.size()) return false;
    // The mask drops the length bits: 0x1F for two bytes, 0x0F for three, 0x07 for four. For C3 A9
    // the lead leaves 3, and 3 * 64 + 0x29 = 233, which is é.
    std::uint32_t code = c & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // Two-byte overlong forms were already refused by their lead byte. The test below also turns
    // away surrogates and the control characters 0x80 to 0x9F, which the ASCII branch does not
    // see.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || (code >= 0x80 && code < 0xA0))
      return false;
    i += length;
  }
  return true;
}

// A text word: present, not blank, plain, within `limit` bytes; else the reason.
std::string CheckText(const std::vector<std::string>& words, const char* usage, std::size_t limit,
                      bool lines) {
  // An unquoted text arrives as several words, hence the hint about quotes. An empty return means
  // the text is good, so callers test empty().
  if (words.size() != 1) return std::string("usage: ") + usage + " (put the text in quotes)";
  const std::string& text = words[0];
  if (strings::Trim(text).empty()) return "the text is empty";
  if (text.size() > limit) return "the text is longer than " + std::to_string(limit) + " bytes";
  if (!PlainText(text, lines)) return "the text holds control characters or is not UTF-8";
  return {};
}

// An absolute http(s) address without spaces.
bool WebAddress(const std::string& text) {
  const std::string lower = strings::ToLower(text);
  // Holds the length of the prefix, which is also the index of the host's first character; 0 means
  // that neither scheme matched. The lower-case copy serves this comparison alone, and the address
  // is passed on as typed.
  const std::size_t scheme = strings::StartsWith(lower, "https://")  ? 8
                             : strings::StartsWith(lower, "http://") ? 7
                                                                     : 0;
  if (scheme == 0 || text.size() <= scheme || text.size() > kMaxAddress) return false;
  for (unsigned char c : text)
    if (c <= 0x20 || c >= 0x7F) return false;
  return text[scheme] != '/';
}

// For errors that come from the store. Wrong words go through BadInput and its own exit code, so a
// script can tell the two apart.
int Failed(AdminContext& context, const Error& error) {
  context.err << "ludo-server admin: " << error.message << '\n';
  return kFailed;
}

int Added(AdminContext& context, const char* what, std::int64_t id) {
  if (context.json)
    context.out << json{{"id", id}}.dump() << '\n';
  else
    context.out << what << ' ' << id << " added\n";
  return kDone;
}

int NoticeSet(AdminContext& context, const std::vector<std::string>& words) {
  if (auto bad = CheckText(words, "notice set TEXT", kMaxNotice, true); !bad.empty())
    return BadInput(context, bad);
  if (auto done = ContentStore(context.sql).AddNotice(words[0], context.now()); !done)
    return Failed(context, done.error());
  if (context.json)
    context.out << json{{"notice", words[0]}}.dump() << '\n';
  else
    context.out << "notice set\n";
  return kDone;
}

int HeadlineAdd(AdminContext& context, const std::vector<std::string>& words) {
  if (auto bad = CheckText(words, "headline add TEXT", kMaxHeadline, false); !bad.empty())
    return BadInput(context, bad);
  auto id = ContentStore(context.sql).AddHeadline(words[0], context.now());
  if (!id) return Failed(context, id.error());
  return Added(context, "headline", *id);
}

int BannerAdd(AdminContext& context, const std::vector<std::string>& words) {
  if (words.size() != 2) return BadInput(context, "usage: banner add URL IMG");
  if (!WebAddress(words[0]))
    return BadInput(context, "URL must be an http:// or https:// address without spaces");
  if (!WebAddress(words[1]))
    return BadInput(context, "IMG must be the http:// or https:// address of a picture");
  auto id = ContentStore(context.sql).AddBanner(words[0], words[1], context.now());
  if (!id) return Failed(context, id.error());
  return Added(context, "banner", *id);
}

int NoticeClear(AdminContext& context, const std::vector<std::string>& words) {
  if (!words.empty()) return BadInput(context, "notice clear takes no words");
  if (auto done = ContentStore(context.sql).ClearNotice(); !done) return Failed(context, done.error());
  context.out << (context.json ? "{\"notice\":null}" : "notice cleared") << '\n';
  return kDone;
}

// "12" -> 12; nothing else is an id.
std::optional<std::int64_t> RowId(const std::vector<std::string>& words) {
  // Eighteen digits at most, so the number built below stays under 10^18 and cannot overflow. A
  // sign or a space fails the digit test, and leading zeros are accepted: "007" is 7.
  if (words.size() != 1 || words[0].empty() || words[0].size() > 18) return std::nullopt;
  std::int64_t id = 0;
  for (char c : words[0]) {
    if (c < '0' || c > '9') return std::nullopt;
    id = id * 10 + (c - '0');
  }
  return id;
}

// Shared by both remove verbs, which differ in the noun and in the store method passed as a
// pointer to member. The result has two layers: an error means the store failed, while false is
// reported as an unknown id and counts as bad input.
int Removed(AdminContext& context, const char* what, const std::vector<std::string>& words,
            Result<bool> (ContentStore::*remove)(std::int64_t)) {
  const auto id = RowId(words);
  if (!id)
    return BadInput(context, std::string("usage: ") + what + " remove ID (a number from " + what + " list)");
  ContentStore store(context.sql);
  auto removed = (store.*remove)(*id);
  if (!removed) return Failed(context, removed.error());
  if (!*removed) return BadInput(context, std::string("no ") + what + " " + words[0]);
  if (context.json)
    context.out << json{{"removed", *id}}.dump() << '\n';
  else
    context.out << what << ' ' << *id << " removed\n";
  return kDone;
}

int HeadlineList(AdminContext& context, const std::vector<std::string>& words) {
  if (!words.empty()) return BadInput(context, "headline list takes no words");
  auto rows = ContentStore(context.sql).HeadlineRows(1000);
  if (!rows) return Failed(context, rows.error());
  // Filled only with --json; plain rows are written as they come. With no rows --json still prints
  // [], so a script has a value to parse, whereas the plain output is empty.
  json list = json::array();
  for (const auto& [id, text] : *rows) {
    if (context.json)
      list.push_back({{"id", id}, {"text", text}});
    else
      context.out << id << '\t' << text << '\n';
  }
  if (context.json) context.out << list.dump() << '\n';
  return kDone;
}

int BannerList(AdminContext& context, const std::vector<std::string>& words) {
  if (!words.empty()) return BadInput(context, "banner list takes no words");
  auto rows = ContentStore(context.sql).Banners(1000);
  if (!rows) return Failed(context, rows.error());
  json list = json::array();
  for (const auto& b : *rows) {
    if (context.json)
      list.push_back({{"id", b.id}, {"url", b.url}, {"image", b.image}});
    else
      context.out << b.id << '\t' << b.url << '\t' << b.image << '\n';
  }
  if (context.json) context.out << list.dump() << '\n';
  return kDone;
}

// Points go into this month's leaderboard as a result of their own, which no list of won games
// shows (no rank, no prize).
int LeaderboardAward(AdminContext& context, const std::vector<std::string>& words) {
  constexpr const char* kUsage = "usage: leaderboard award USER POINTS";
  if (words.size() != 2) return BadInput(context, kUsage);
  std::int64_t points = 0;
  const std::string& amount = words[1];
  // The length and digit tests come first, so std::stoll never sees text that would make it throw.
  // The value is assigned inside the condition, and "0" or "000" then fails the last test.
  if (amount.empty() || amount.size() > 6 || amount.find_first_not_of("0123456789") != std::string::npos ||
      (points = std::stoll(amount)) <= 0)
    return BadInput(context, "POINTS must be a whole number from 1 to 999999");
  // Looked up before anything is written, so a misspelt user gets no points. An error means the
  // lookup failed, an empty value that there is no such account.
  auto account = AccountStore(context.sql).ById(words[0]);
  if (!account) return Failed(context, account.error());
  if (!*account) return BadInput(context, "no user \"" + words[0] + "\"");
  const std::int64_t now = context.now();
  GameResult award;
  // The award has no real room, so one is made up from the time: "award:1700000000" when now is
  // 1700000000.
  award.room_id = "award:" + std::to_string(now);
  award.user_id = words[0];
  award.win_type = "AWARD";
  award.points = points;
  award.started_at = now;
  award.finished_at = now;
  if (auto done = ContentStore(context.sql).AddGameResult(award); !done) return Failed(context, done.error());
  if (context.json)
    context.out << json{{"user", words[0]}, {"points", points}}.dump() << '\n';
  else
    context.out << points << " points awarded to " << words[0] << '\n';
  return kDone;
}

}  // namespace

// The order of entries does not decide which verb runs, since FindVerb takes the longest matching
// name; it is the order shown in the usage text.
std::vector<Verb> ContentVerbs() {
  return {
      {"notice set", "notice set TEXT", NoticeSet},
      {"headline add", "headline add TEXT", HeadlineAdd},
      {"banner add", "banner add URL IMG", BannerAdd},
      {"notice clear", "notice clear", NoticeClear},
      {"headline list", "headline list", HeadlineList},
      {"headline remove", "headline remove ID",
       [](AdminContext& c, const std::vector<std::string>& w) {
         return Removed(c, "headline", w, &ContentStore::RemoveHeadline);
       }},
      {"banner list", "banner list", BannerList},
      {"leaderboard award", "leaderboard award USER POINTS", LeaderboardAward},
      {"banner remove", "banner remove ID",
       [](AdminContext& c, const std::vector<std::string>& w) {
         return Removed(c, "banner", w, &ContentStore::RemoveBanner);
       }},
  };
}

}  // namespace ludo::server::admin
