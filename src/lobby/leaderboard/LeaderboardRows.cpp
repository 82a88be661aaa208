/*
 * Turns the raw texts of a leaderboard entry into what a row shows, without touching nodes or
 * services. Texts are trimmed first, and whatever fits no rule gets a default: the fourth
 * background, the first built-in picture, or a fully masked number. RowPictureOf relies on
 * IsWebAddress both for a full address and for the server's base.
 */
#include "lobby/leaderboard/LeaderboardRows.h"

#include <algorithm>
#include <cctype>

#include "base/Strings.h"
#include "base/Unicode.h"

namespace ludo::lobby::leaderboard {
namespace {

constexpr const char* kFirstPicture = "Default/User/1";

// Only `text` is lowered, so `prefix` has to be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// Slashes are refused, and so are "." and "..", so the name cannot lead out of the upload folder.
bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '.' || c == '_' || c == '-';
  });
}

}  // namespace

RankLook RankLookOf(std::string_view rank) {
  const std::string text = strings::Trim(rank);
  // The text itself is compared: " 2 " gets a medal, "02" does not.
  if (text == "1" || text == "2" || text == "3")
    return {true, "Leaderboard/rank_" + text, "Leaderboard/Leaderboard_Slide_" + text};
  return {false, "", "Leaderboard/Leaderboard_Slide_4"};
}

RowPicture RowPictureOf(std::string_view pic, std::string_view base_url) {
  const std::string value = strings::Trim(pic);
  if (value.empty()) return {true, kFirstPicture};
  // Counts characters, not bytes. Empty values were handled above, since they would pass this test
  // as well.
  if (unicode::CharacterCount(value) < 3) return {true, "Default/User/" + value};
  if (IsWebAddress(value)) return {false, value};
  if (!IsPlainFileName(value) || !IsWebAddress(base_url)) return {true, kFirstPicture};
  std::string base(base_url);
  // back() is valid because an address that passed IsWebAddress is never empty.
  if (base.back() != '/') base += '/';
  return {false, base + "uploads/profile/" + value};
}

std::string MaskedMobile(std::string_view mobile) {
  const std::string text = strings::Trim(mobile);
  // "9876543210" becomes "98765432**", while "12345" becomes five stars.
  if (text.size() < 8) return std::string(text.size(), '*');
  return text.substr(0, 8) + "**";
}

bool IsWebAddress(std::string_view url) {
  std::string_view rest;
  if (StartsWithNoCase(url, "https://")) {
    rest = url.substr(8);
  } else if (StartsWithNoCase(url, "http://")) {
    rest = url.substr(7);
  } else {
    return false;
  }
  // Something must follow the scheme, and it may not start with a path or a port.
  if (rest.empty() || rest.front() == '/' || rest.front() == ':') return false;
  // No white space or control characters anywhere: the browser would read them its own way.
  return std::none_of(url.begin(), url.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7F;
  });
}

}  // namespace ludo::lobby::leaderboard
