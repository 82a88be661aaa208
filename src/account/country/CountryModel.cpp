/*
 * Reads the country list from a JSON file and answers the questions the picker has about it.
 * LoadCountryList finds the file and ReadCountryList turns it into shared CountryModel objects.
 * SearchCountries returns lists that point to those same objects, so a selection made through one
 * list is seen in the other.
 */
#include "account/country/CountryModel.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "art/Art.h"
#include "base/Unicode.h"

namespace ludo::account {

// Reports real changes only, so a caller can set the mark across a whole list: moving it from one
// country to another raises two events, however long the list is.
void CountryModel::SetSelected(bool selected) {
  if (selected == selected_) return;
  selected_ = selected;
  OnSelectedChanged.Invoke(selected);
}

// All or nothing: one bad entry fails the whole read, and no partial list is returned.
Result<CountryList> ReadCountryList(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail("cannot read the country list " + path);
  // With exceptions turned off, broken JSON gives a discarded value, which is not an array and so
  // fails the next check.
  nlohmann::json rows = nlohmann::json::parse(in, nullptr, false);
  if (!rows.is_array()) return Fail("the country list " + path + " is not a JSON array");
  CountryList list;
  list.reserve(rows.size());
  // A missing key and a value that is not a string both read as empty. An Id written as the number
  // 7 is therefore rejected below, while an absent FlagName is accepted.
  auto text = [](const nlohmann::json& row, const char* key) {
    auto it = row.find(key);
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  for (const auto& row : rows) {
    if (!row.is_object()) return Fail("the country list " + path + " holds an entry that is not an object");
    auto country = std::make_shared<CountryModel>();
    country->Id = text(row, "Id");
    country->Name = text(row, "Name");
    country->ShortName = text(row, "ShortName");
    country->FlagName = text(row, "FlagName");
    country->CallingCode = text(row, "CallingCode");
    if (country->Id.empty() || country->Name.empty())
      return Fail("the country list " + path + " holds an entry without Id or Name");
    list.push_back(std::move(country));
  }
  return list;
}

// The first folder that holds the file decides: if that file is bad, its error is returned and
// later folders are not tried. The error_code keeps an unreadable path from throwing.
Result<CountryList> LoadCountryList() {
  for (const auto& dir : art::AssetDirs()) {
    const std::filesystem::path file = std::filesystem::path(dir) / kCountryListFile;
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) return ReadCountryList(file.string());
  }
  return Fail(std::string("the country list ") + kCountryListFile + " is in no asset folder");
}

// Text and names go through the same SearchKey, so they are compared in one form, and matches keep
// the list's order. Blank text returns the full list.
CountryList SearchCountries(const CountryList& countries, std::string_view text) {
  const std::string key = unicode::SearchKey(unicode::TrimWhiteSpace(text));
  if (key.empty()) return countries;
  CountryList found;
  for (const auto& country : countries) {
    if (unicode::SearchKey(country->Name).starts_with(key)) found.push_back(country);
  }
  return found;
}

// Cuts at the first dot: "in.png" gives "Flags/in", and "in" without a dot gives the same. A name
// such as ".png" leaves nothing and falls back to the default flag; a name starting with "http" is
// returned unchanged, dots included.
std::string CountryFlagPath(std::string_view flag_name) {
  if (flag_name.empty()) return "Flags/default_country";
  if (flag_name.starts_with("http")) return std::string(flag_name);
  const std::string_view name = flag_name.substr(0, flag_name.find('.'));
  return name.empty() ? "Flags/default_country" : "Flags/" + std::string(name);
}

std::string RadioIconPath(bool on) { return on ? "radio_button" : "radio_button_bg"; }

}  // namespace ludo::account
