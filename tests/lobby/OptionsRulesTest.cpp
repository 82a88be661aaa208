// The settings' and profile's decisions as tables: the name filter, what a save sends, the checks
// of the contact update, the rules of an answer, the pages of the product site.
#include <gtest/gtest.h>

#include "lobby/options/GameRuleDialogController.h"
#include "lobby/options/SettingsDialogController.h"
#include "lobby/profile/ProfileRules.h"

namespace ludo::lobby {
namespace {

TEST(ProfileRules, TheNameFilterTakesOutForbiddenWordsAndLeadingSpaces) {
  struct Case {
    const char* typed;
    const char* shown;
  };
  // One pass over the text is not enough: taking "chor" out of the middle of "chchoror" joins "ch"
  // and "or" into "chor" again. Only leading spaces go, so "Asha cheater" keeps the space before
  // the removed word.
  const Case cases[] = {
      {"Asha", "Asha"},
      {"  Asha", "Asha"},
      {"Asha ", "Asha "},  // a space typed before the surname stays
      {"Asha Rao", "Asha Rao"},
      {"fakeAsha", "Asha"},
      {"Asha cheater", "Asha "},
      {"chorvembafraud", ""},
      {"chchoror", ""},          // a word rebuilt around a removed one goes too
      {"FAKE Asha", "FAKE Asha"},  // case counts
      {"Vemba", "Vemba"},
      {"   ", ""},
      {"अनीता fake", "अनीता "},
  };
  for (const auto& c : cases) EXPECT_EQ(profile::FilterName(c.typed), c.shown) << c.typed;
}

TEST(ProfileRules, ASaveSendsTheTrimmedNameTheFieldsCountryAndTheBareChosenPicture) {
  // Supplies what a save falls back on when the name is blank or no picture was chosen.
  records::UserProfileModel stored;
  stored.UserId = "42";
  stored.UName = "Asha";
  stored.PPic = "3.png";
  struct Case {
    const char* what;
    const char* name;
    std::optional<std::string> picture;
    const char* sent_name;
    const char* sent_picture;
  };
  // A chosen picture goes out as its bare id "5", whereas a stored "3.png" is sent back unchanged,
  // extension included.
  const Case cases[] = {
      {"a new name and a built-in picture", " Asha Rao ", std::string("5"), "Asha Rao", "5"},
      {"an empty name keeps the stored one", "   ", std::nullopt, "Asha", "3.png"},
      {"no picture chosen keeps the stored one", "Ravi", std::nullopt, "Ravi", "3.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The country is passed in by itself because it comes from the field; the stored profile here
    // has none.
    const auto request = profile::EditRequest(stored, c.name, "356", c.picture);
    EXPECT_EQ(request.UserId, "42");
    EXPECT_EQ(request.UName, c.sent_name);
    EXPECT_EQ(request.CountryId, "356");
    EXPECT_EQ(request.PPic, c.sent_picture);
  }
}

TEST(ProfileRules, TheCountryOfTheFieldIsTheOneCountryOfThatName) {
  auto country = [](const char* id, const char* name, const char* flag) {
    auto c = std::make_shared<account::CountryModel>();
    c->Id = id;
    c->Name = name;
    c->FlagName = flag;
    return c;
  };
  // Holds the awkward entries on purpose: one flag name with an extension, and two countries
  // sharing a name.
  const account::CountryList list = {country("356", "India", "IN"), country("524", "Nepal", "NP.png"),
                                     country("900", "Twin", "T1"), country("901", "Twin", "T2")};
  // The last argument is the stored id, returned whenever the name does not lead to exactly one
  // country.
  EXPECT_EQ(profile::CountryIdFor(list, "Nepal", "356"), "524");
  EXPECT_EQ(profile::CountryIdFor(list, "Atlantis", "356"), "356");  // none: the stored id
  EXPECT_EQ(profile::CountryIdFor(list, "Twin", "356"), "356");      // two: the stored id
  EXPECT_EQ(profile::CountryIdFor(list, "", "0"), "0");
  EXPECT_EQ(profile::CountryNameFor(list, "524"), "Nepal");
  EXPECT_EQ(profile::CountryNameFor(list, "0"), "");
  // The extension is dropped, so "NP.png" becomes "Flags/NP"; an id not in the list gets the
  // default flag.
  EXPECT_EQ(profile::FlagFor(list, "524"), "Flags/NP");
  EXPECT_EQ(profile::FlagFor(list, "0"), "Flags/default_country");
}

TEST(ProfileRules, AnUpdateNeedsBothContactsAndATenDigitMobile) {
  using profile::UpdateRefusal;
  struct Case {
    const char* email;
    const char* mobile;
    UpdateRefusal refusal;
  };
  // Missing comes before the length check: an empty mobile number is not ten digits long either,
  // yet it is reported as Missing. Nine and eleven digits fail on either side of the limit.
  const Case cases[] = {
      {"", "9876543210", UpdateRefusal::Missing},
      {"a@b.in", "", UpdateRefusal::Missing},
      {"", "", UpdateRefusal::Missing},
      {"a@b.in", "987654321", UpdateRefusal::BadMobile},
      {"a@b.in", "98765432100", UpdateRefusal::BadMobile},
      {"a@b.in", "9876543210", UpdateRefusal::None},
  };
  for (const auto& c : cases) EXPECT_EQ(profile::CheckUpdate(c.email, c.mobile), c.refusal) << c.email << c.mobile;
}

TEST(ProfileRules, NumbersAndTheReferralShareAsShown) {
  // The percent sign is added only where it is lacking, and an empty rate reads as zero.
  EXPECT_EQ(profile::WinRateText("58"), "58%");
  EXPECT_EQ(profile::WinRateText("0%"), "0%");  // a rate that carries its sign already
  EXPECT_EQ(profile::WinRateText(""), "0%");
  const auto share = profile::ReferralShareFor("Ludo Vemba", "ASHA42");
  EXPECT_EQ(share.subject, "Let's Play Ludo Vemba");
  EXPECT_EQ(share.text, "Let's Play Ludo Vemba\n Use my referral code and get bonus\n Referral Code: ASHA42");
}

TEST(ProfileRules, TheBuiltInPicturesAreReadFromTheirListAndTheShippedOneHasEight) {
  // Of the five entries, those with an empty id, a three-character id or no object at all are
  // skipped without spoiling the rest. The last one has no name and is still kept.
  const auto read = profile::ReadDefaultPictures(
      R"([{"Id":"1","Name":"One"},{"Id":"","Name":"no id"},{"Id":"123","Name":"too long"},7,{"Id":"2"}])");
  // Stops the test here if the size is wrong, since the next lines index both entries.
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].Id, "1");
  EXPECT_EQ(read[1].Id, "2");
  EXPECT_TRUE(profile::ReadDefaultPictures("not json").empty());
  EXPECT_EQ(profile::LoadDefaultPictures().size(), 8u);
}

TEST(OptionsRules, RulesTakeTheFirstEntryOfEachModeAndKeepAModeTheAnswerLacks) {
  auto rule = [](const char* mode, const char* text) {
    records::GameRulesModel r;
    r.GameMode = mode;
    r.GameRules = text;
    return r;
  };
  // The text for "QUICK" ends up in one_goti. Of the two CLASSIC entries "c1" wins because it
  // comes first, not because of its place after QUICK.
  auto both = options::ReadRules({rule("QUICK", "q1"), rule("CLASSIC", "c1"), rule("CLASSIC", "c2")});
  EXPECT_EQ(both.classic, "c1");
  EXPECT_EQ(both.one_goti, "q1");
  // The earlier result is passed as the starting point: "c3" replaces the classic text, "TWOGOTI"
  // fills neither field, and "q1" therefore stays.
  auto only_classic = options::ReadRules({rule("CLASSIC", "c3"), rule("TWOGOTI", "t")}, both);
  EXPECT_EQ(only_classic.classic, "c3");
  EXPECT_EQ(only_classic.one_goti, "q1");
  EXPECT_EQ(options::ReadRules({}).classic, "");
}

TEST(OptionsRules, TheSitesPagesLieUnderItsAddress) {
  // One slash joins address and page, whether or not the address already ends with one.
  EXPECT_EQ(options::SitePage("https://example.org", "contact-us.html"), "https://example.org/contact-us.html");
  EXPECT_EQ(options::SitePage("https://example.org/", "about-us.html"), "https://example.org/about-us.html");
  // A blank address gives an empty result and not a bare page name.
  EXPECT_EQ(options::SitePage("  ", "about-us.html"), "");
}

}  // namespace
}  // namespace ludo::lobby
