/*
 * Holds the profile screens' rules as free functions that keep no state between calls. Most work
 * purely on their arguments; the built-in picture list is read from the asset folders and the
 * share texts come from the translations. Country lookups go both ways, since the editor's field
 * holds a name while the profile stores an id, and a failed lookup gives a fallback instead of an
 * error.
 */
#include "lobby/profile/ProfileRules.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "art/Art.h"
#include "base/Log.h"
#include "base/Strings.h"
#include "base/Unicode.h"
#include "shell/app/Validators.h"
#include "shell/localization/Tr.h"

namespace ludo::lobby::profile {
namespace {

constexpr std::string_view kBannedWords[] = {"chor", "fake", "vemba", "fraud", "cheater"};
constexpr const char* kDefaultPicFile = "profile/default_pic.json";
constexpr const char* kDefaultFlag = "Flags/default_country";

// The pointer belongs to the list and is valid only while the list keeps that entry; null when no
// id matches.
const account::CountryModel* CountryById(const account::CountryList& countries, std::string_view id) {
  for (const auto& country : countries)
    if (country->Id == id) return country.get();
  return nullptr;
}

}  // namespace

// Passes repeat until one removes nothing. In "chfakeor" the first pass finds no "chor" but takes
// out "fake", and the second removes the "chor" that this formed. Each removal shortens the name,
// so the loop ends.
std::string FilterName(std::string_view text) {
  std::string name(text);
  for (bool changed = true; changed;) {
    changed = false;
    for (std::string_view word : kBannedWords) {
      for (size_t at = name.find(word); at != std::string::npos; at = name.find(word)) {
        name.erase(at, word.size());
        changed = true;
      }
    }
  }
  // trimmed is a view into name, so the distance between their data pointers is the number of
  // leading blanks. An all-blank name has no such start and becomes empty.
  const std::string_view trimmed = unicode::TrimWhiteSpace(name);
  // Only the front: a space typed between two names must stay.
  const size_t front = trimmed.empty() ? name.size() : static_cast<size_t>(trimmed.data() - name.data());
  return name.substr(front);
}

std::string CountryIdFor(const account::CountryList& countries, std::string_view name, const std::string& stored) {
  const account::CountryModel* found = nullptr;
  for (const auto& country : countries) {
    if (country->Name != name) continue;
    if (found != nullptr) return stored;
    found = country.get();
  }
  return found != nullptr ? found->Id : stored;
}

std::string CountryNameFor(const account::CountryList& countries, std::string_view id) {
  const account::CountryModel* country = CountryById(countries, id);
  return country != nullptr ? country->Name : std::string();
}

std::string FlagFor(const account::CountryList& countries, std::string_view id) {
  const account::CountryModel* country = CountryById(countries, id);
  if (country == nullptr || country->FlagName.empty()) return kDefaultFlag;
  // Everything from the first dot is cut: "in.png" gives "Flags/in". Without a dot, find returns
  // npos and the whole name is kept.
  const std::string flag = country->FlagName.substr(0, country->FlagName.find('.'));
  return "Flags/" + flag;
}

records::EditProfileReqModel EditRequest(const records::UserProfileModel& stored, std::string_view name,
                                         const std::string& country_id, const std::optional<std::string>& picture) {
  records::EditProfileReqModel request;
  request.UserId = stored.UserId;
  const std::string trimmed(unicode::TrimWhiteSpace(name));
  request.UName = trimmed.empty() ? stored.UName.value_or("") : trimmed;
  request.CountryId = country_id;
  request.PPic = picture ? *picture : stored.PPic.value_or("");
  return request;
}

// A missing field is reported before a bad number, so an empty e-mail with a five-character mobile
// gives Missing. The length is counted in characters, not bytes.
UpdateRefusal CheckUpdate(std::string_view email, std::string_view mobile) {
  if (email.empty() || mobile.empty()) return UpdateRefusal::Missing;
  if (unicode::CharacterCount(mobile) != 10) return UpdateRefusal::BadMobile;
  return UpdateRefusal::None;
}

std::string WinRateText(std::string_view win_rate) {
  std::string text(unicode::TrimWhiteSpace(win_rate));
  // The "0" also guarantees that back() has a character to read: blank input gives "0%", "45"
  // gives "45%", and "45%" stays as it is.
  if (text.empty()) text = "0";
  if (text.back() != '%') text += '%';
  return text;
}

ReferralShare ReferralShareFor(const std::string& brand, const std::string& referral_code) {
  return {shell::Tr("profile.share_subject", brand), shell::Tr("profile.share_text", brand, referral_code)};
}

std::vector<DefaultPicModel> ReadDefaultPictures(std::string_view json) {
  std::vector<DefaultPicModel> pictures;
  // With exceptions off, malformed text parses to a discarded value, which is no array and so
  // gives an empty list.
  const nlohmann::json rows = nlohmann::json::parse(json, nullptr, false);
  if (!rows.is_array()) return pictures;
  for (const auto& row : rows) {
    if (!row.is_object()) continue;
    DefaultPicModel pic;
    // An Id that is not a string stays empty and its row is dropped below; a missing Name is
    // accepted.
    if (auto id = row.find("Id"); id != row.end() && id->is_string()) pic.Id = id->get<std::string>();
    if (auto n = row.find("Name"); n != row.end() && n->is_string()) pic.Name = n->get<std::string>();
    // A built-in picture's stored value is its id and ".png", at most six characters.
    if (pic.Id.empty() || pic.Id.size() > 2) continue;
    pictures.push_back(std::move(pic));
  }
  return pictures;
}

// The first folder whose file opens decides the result, even if its list turns out empty; lists
// are not merged.
std::vector<DefaultPicModel> LoadDefaultPictures() {
  for (const auto& dir : art::AssetDirs()) {
    const std::filesystem::path file = std::filesystem::path(dir) / kDefaultPicFile;
    std::ifstream in(file, std::ios::binary);
    if (!in) continue;
    std::stringstream text;
    text << in.rdbuf();
    return ReadDefaultPictures(text.str());
  }
  log::Warn("profile: the list of built-in pictures {} is in no asset folder", kDefaultPicFile);
  return {};
}

}  // namespace ludo::lobby::profile
