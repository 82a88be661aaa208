#pragma once
// The profile screens' decisions that need nothing but their inputs: the name filter, what a save
// sends, the checks of the contact update, the texts of the numbers and of the referral share.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "account/country/CountryModel.h"
#include "records/AccountRecords.h"
#include "records/UserRecords.h"

namespace ludo::lobby::profile {

// Takes out the words a name may not carry ("chor", "fake", "vemba", "fraud", "cheater", as
// typed, case-sensitively) and the spaces in front. Removal is repeated until none is left, so
// a word cannot be rebuilt around one taken out. Spaces inside and at the end stay while the
// player types; a save trims them.
std::string FilterName(std::string_view text);

// The country id for the text of the country field: the one country of that name; the stored
// id when no country, or more than one, has that name.
std::string CountryIdFor(const account::CountryList& countries, std::string_view name, const std::string& stored);
// The name of the country with that id; empty when the list has none.
std::string CountryNameFor(const account::CountryList& countries, std::string_view id);
// The flag picture of the country with that id ("Flags/<FlagName>"), else the default flag.
std::string FlagFor(const account::CountryList& countries, std::string_view id);

// "editprofile" for a save: the trimmed name (the stored one when empty), the country of the
// field, the chosen built-in picture's bare id (the stored picture when none was chosen).
records::EditProfileReqModel EditRequest(const records::UserProfileModel& stored, std::string_view name,
                                         const std::string& country_id, const std::optional<std::string>& picture);

// What stops a contact update.
enum class UpdateRefusal { None, Missing, BadMobile };
UpdateRefusal CheckUpdate(std::string_view email, std::string_view mobile);

// The win rate as shown: the server's number with one "%".
std::string WinRateText(std::string_view win_rate);

// The referral invitation: subject and text.
struct ReferralShare {
  std::string subject, text;
};
ReferralShare ReferralShareFor(const std::string& brand, const std::string& referral_code);

// The built-in pictures offered in the editor (the "default_pic" list).
struct DefaultPicModel {
  std::string Id;
  std::string Name;
  bool IsSelected = false;
};
// Reads "profile/default_pic.json" from the asset folders; empty with a log line when missing.
std::vector<DefaultPicModel> LoadDefaultPictures();
std::vector<DefaultPicModel> ReadDefaultPictures(std::string_view json);

}  // namespace ludo::lobby::profile
