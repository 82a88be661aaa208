#pragma once
// The game's country list: every country of ISO 3166-1 with its flag and calling code, read from
// the data file "country" (assets/country/country.json) of the app.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"
#include "engine/Event.h"

namespace ludo::account {

class CountryModel {
 public:
  std::string Id;         // stored as the profile's CountryId
  std::string Name;       // shown and searched
  std::string ShortName;  // the two-letter code
  std::string FlagName;   // "in.png": the part before the first dot names the flag picture
  std::string CallingCode;  // "+91"

  bool Selected() const { return selected_; }
  // Marks or unmarks the country; a change notifies the row that shows it.
  void SetSelected(bool selected);
  engine::Event<bool> OnSelectedChanged;

 private:
  bool selected_ = false;
};

using CountryList = std::vector<std::shared_ptr<CountryModel>>;

// The data file's path below an asset folder.
inline constexpr const char* kCountryListFile = "country/country.json";

// Reads the list from the first asset folder that has it. A missing or unreadable file, or an
// entry without an id or a name, is an error naming the file.
Result<CountryList> LoadCountryList();
Result<CountryList> ReadCountryList(const std::string& path);

// The countries whose name begins with `text`, in list order: case and the accents of letters do
// not matter, space around the text is ignored; an empty text matches every country.
CountryList SearchCountries(const CountryList& countries, std::string_view text);

// The flag's resource path: "Flags/" and the flag name up to its first dot; the default flag for
// an empty name; a web address unchanged.
std::string CountryFlagPath(std::string_view flag_name);
// The radio mark of a row.
std::string RadioIconPath(bool on);

}  // namespace ludo::account
