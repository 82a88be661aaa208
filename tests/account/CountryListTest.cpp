// The country list as the game ships it: complete against the ISO 3166-1 list of the iso-codes
// package, every country with a calling code and a flag; and the search over it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "account/country/CountryModel.h"
#include "art/Art.h"
#include "art/country/CountryArt.h"
#include "base/Strings.h"

namespace ludo::account {
namespace {

constexpr const char* kIsoCodes = "/usr/share/iso-codes/json/iso_3166-1.json";

CountryList TheList() {
  auto list = ReadCountryList(LUDO_SOURCE_DIR "/assets/" + std::string(kCountryListFile));
  EXPECT_TRUE(list.ok()) << list.error().message;
  return list.ok() ? *list : CountryList{};
}

std::vector<std::string> Names(const CountryList& list) {
  std::vector<std::string> names;
  for (const auto& c : list) names.push_back(c->Name);
  return names;
}

TEST(CountryList, HoldsEveryIsoCountryWithACallingCodeAndAFlag) {
  const CountryList list = TheList();
  std::set<std::string> ids, codes;
  const std::regex calling(R"(\+[1-9][0-9]{0,3})");
  for (const auto& c : list) {
    SCOPED_TRACE(c->Name);
    EXPECT_TRUE(ids.insert(c->Id).second) << "id " << c->Id << " twice";
    EXPECT_TRUE(codes.insert(c->ShortName).second);
    EXPECT_TRUE(std::regex_match(c->CallingCode, calling)) << c->CallingCode;
    EXPECT_TRUE(art::country::HasFlag(c->ShortName)) << c->ShortName;
    EXPECT_EQ(CountryFlagPath(c->FlagName), "Flags/" + strings::ToLower(c->ShortName));
  }
  std::ifstream in(kIsoCodes);
  if (!in) GTEST_SKIP() << "iso-codes is not installed (scripts/setup installs it)";
  const auto iso = nlohmann::json::parse(in)["3166-1"];
  EXPECT_EQ(list.size(), iso.size());
  for (const auto& country : iso) {
    EXPECT_TRUE(codes.count(country["alpha_2"].get<std::string>())) << country["alpha_2"] << " is missing";
    EXPECT_TRUE(ids.count(country["numeric"].get<std::string>())) << country["numeric"] << " is missing";
  }
}

TEST(CountryList, SearchMatchesTheBeginningOfANameInAnyCase) {
  const CountryList list = TheList();
  struct Case {
    const char* text;
    std::vector<std::string> names;  // empty with `all`: every country
    bool all = false;
  } cases[] = {
      {"", {}, true},
      {"   ", {}, true},
      {"In", {"India", "Indonesia"}},
      {"iN", {"India", "Indonesia"}},
      {" india ", {"India"}},
      {"dia", {}},  // only in the middle of "India"
      {"zz", {}},
      {"aland", {"Åland Islands"}},
      {"ÅLAND", {"Åland Islands"}},
      {"cote", {"Côte d'Ivoire"}},
      {"Ne", {"Nepal", "Netherlands", "New Caledonia", "New Zealand"}},
      {"united s", {"United States", "United States Minor Outlying Islands"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const CountryList found = SearchCountries(list, c.text);
    if (c.all) {
      EXPECT_EQ(found.size(), list.size());
    } else {
      EXPECT_EQ(Names(found), c.names);
    }
  }
  // One letter: every country whose name starts with it, and nothing else.
  const CountryList b = SearchCountries(list, "b");
  EXPECT_GT(b.size(), 10u);
  for (const auto& c : b) EXPECT_EQ(c->Name[0], 'B') << c->Name;
}

TEST(CountryList, FlagAndRadioPictures) {
  struct Case {
    const char* flag_name;
    const char* path;
  } cases[] = {
      {"in.png", "Flags/in"},      {"in", "Flags/in"},
      {"", "Flags/default_country"}, {".png", "Flags/default_country"},
      {"https://pics.test/in.png", "https://pics.test/in.png"},
  };
  for (const auto& c : cases) EXPECT_EQ(CountryFlagPath(c.flag_name), c.path) << c.flag_name;
  EXPECT_EQ(RadioIconPath(true), "radio_button");
  EXPECT_EQ(RadioIconPath(false), "radio_button_bg");
}

// The picture of a flag is the country's (colours of its own), and a code without a flag is
// drawn as the default flag rather than as two boxed letters.
TEST(CountryList, FlagsAreDrawnInColourAndUnknownCodesGetTheDefault) {
  art::country::RegisterCountryArt();
  auto pixels = [](const std::string& path) {
    auto bmp = art::Render(path, 120, 90);
    EXPECT_TRUE(bmp.has_value()) << path;
    return bmp ? bmp->pixels : std::vector<unsigned char>{};
  };
  const auto india = pixels("Flags/in"), japan = pixels("Flags/jp"), fallback = pixels("Flags/default_country");
  EXPECT_NE(india, japan);
  EXPECT_NE(india, fallback);
  EXPECT_EQ(pixels("Flags/zz"), fallback);
  EXPECT_EQ(pixels("Flags/not-a-code"), fallback);
  // Saffron is in India's flag: some pixel is strongly orange.
  bool saffron = false;
  for (size_t i = 0; i + 3 < india.size(); i += 4) {
    const int b = india[i], g = india[i + 1], r = india[i + 2];
    saffron |= r > 200 && g > 90 && g < 180 && b < 90;
  }
  EXPECT_TRUE(saffron);
  EXPECT_FALSE(art::country::HasFlag("ZZ"));
  EXPECT_FALSE(art::country::HasFlag("I"));
}

}  // namespace
}  // namespace ludo::account
