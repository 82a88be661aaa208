// Operators' content verbs: the notice, headlines and banners every player sees. The running
// server reads them from the store at each request, so a change shows at the next one.
#include <nlohmann/json.hpp>

#include "base/Strings.h"
#include "server/admin/AdminCommand.h"
#include "server/services/ContentStore.h"

namespace ludo::server::admin {
namespace {

using nlohmann::json;

constexpr std::size_t kMaxNotice = 4000;   // bytes
constexpr std::size_t kMaxHeadline = 300;  // bytes
constexpr std::size_t kMaxAddress = 2048;  // bytes

// Well-formed UTF-8 without control characters (line breaks allowed where `lines`).
bool PlainText(const std::string& text, bool lines) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if ((c < 0x20 && !(lines && c == '\n')) || c == 0x7F) return false;
      ++i;
      continue;
    }
    const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (length == 0 || c > 0xF4 || i + length > text.size()) return false;
    std::uint32_t code = c & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || (code >= 0x80 && code < 0xA0)) return false;
    i += length;
  }
  return true;
}

// A text word: present, not blank, plain, within `limit` bytes; else the reason.
std::string CheckText(const std::vector<std::string>& words, const char* usage, std::size_t limit, bool lines) {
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
  const std::size_t scheme = strings::StartsWith(lower, "https://") ? 8 : strings::StartsWith(lower, "http://") ? 7 : 0;
  if (scheme == 0 || text.size() <= scheme || text.size() > kMaxAddress) return false;
  for (unsigned char c : text)
    if (c <= 0x20 || c >= 0x7F) return false;
  return text[scheme] != '/';
}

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
  if (auto bad = CheckText(words, "notice set TEXT", kMaxNotice, true); !bad.empty()) return BadInput(context, bad);
  if (auto done = ContentStore(context.sql).AddNotice(words[0], context.now()); !done) return Failed(context, done.error());
  if (context.json)
    context.out << json{{"notice", words[0]}}.dump() << '\n';
  else
    context.out << "notice set\n";
  return kDone;
}

int HeadlineAdd(AdminContext& context, const std::vector<std::string>& words) {
  if (auto bad = CheckText(words, "headline add TEXT", kMaxHeadline, false); !bad.empty()) return BadInput(context, bad);
  auto id = ContentStore(context.sql).AddHeadline(words[0], context.now());
  if (!id) return Failed(context, id.error());
  return Added(context, "headline", *id);
}

int BannerAdd(AdminContext& context, const std::vector<std::string>& words) {
  if (words.size() != 2) return BadInput(context, "usage: banner add URL IMG");
  if (!WebAddress(words[0])) return BadInput(context, "URL must be an http:// or https:// address without spaces");
  if (!WebAddress(words[1])) return BadInput(context, "IMG must be the http:// or https:// address of a picture");
  auto id = ContentStore(context.sql).AddBanner(words[0], words[1], context.now());
  if (!id) return Failed(context, id.error());
  return Added(context, "banner", *id);
}

}  // namespace

std::vector<Verb> ContentVerbs() {
  return {
      {"notice set", "notice set TEXT", NoticeSet},
      {"headline add", "headline add TEXT", HeadlineAdd},
      {"banner add", "banner add URL IMG", BannerAdd},
  };
}

}  // namespace ludo::server::admin
