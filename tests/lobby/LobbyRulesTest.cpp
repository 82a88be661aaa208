// The lobby's decisions as tables: which online entry check refuses first, built-in pictures
// against web addresses, and the balance's text.
#include "lobby/LobbyRules.h"

#include <gtest/gtest.h>

namespace ludo::lobby {
namespace {

TEST(LobbyRules, TheFirstFailingEntryCheckWins) {
  struct Case {
    const char* what;
    EntryFacts facts;
    EntryRefusal refusal;
    std::string toast;
  };
  // Made with its default values, this set of facts passes each check, so a row needs to state
  // only what it breaks.
  const EntryFacts phone;  // internet, registered, handheld, not rooted, sandboxed
  // Changes a copy and returns it, so one row's change can't reach the next.
  auto with = [&](auto change) {
    EntryFacts f = phone;
    change(f);
    return f;
  };
  // Rows that break several checks at once fix their order: internet, guest, handheld, rooted,
  // sandbox. A guest on a rooted computer fails three of them and is refused as a guest. That
  // refusal has an empty toast, just like no refusal at all, so a caller must look at the refusal
  // and not at the text.
  const Case cases[] = {
      {"a phone of a registered player", phone, EntryRefusal::None, ""},
      {"no internet", with([](EntryFacts& f) { f.internet = false; }), EntryRefusal::NoInternet,
       "Please check internet connection!"},
      {"no internet beats a guest", with([](EntryFacts& f) { f.internet = false, f.guest = true; }),
       EntryRefusal::NoInternet, "Please check internet connection!"},
      {"a guest", with([](EntryFacts& f) { f.guest = true; }), EntryRefusal::Guest, ""},
      {"a guest on a rooted computer", with([](EntryFacts& f) { f.guest = true, f.rooted = true, f.handheld = false; }),
       EntryRefusal::Guest, ""},
      {"not handheld", with([](EntryFacts& f) { f.handheld = false; }), EntryRefusal::NotHandheld,
       "Online game can only be played on handheld device!"},
      {"not handheld beats rooted", with([](EntryFacts& f) { f.handheld = false, f.rooted = true; }),
       EntryRefusal::NotHandheld, "Online game can only be played on handheld device!"},
      {"rooted", with([](EntryFacts& f) { f.rooted = true; }), EntryRefusal::Rooted,
       "Online game can't be played on rooted device!"},
      {"rooted beats no sandbox", with([](EntryFacts& f) { f.rooted = true, f.sandboxed = false; }),
       EntryRefusal::Rooted, "Online game can't be played on rooted device!"},
      {"no sandbox", with([](EntryFacts& f) { f.sandboxed = false; }), EntryRefusal::NotSandboxed,
       "Online game can only be played on android device!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CheckOnlineEntry(c.facts), c.refusal);
    EXPECT_EQ(RefusalToast(c.refusal), c.toast);
  }
}

TEST(LobbyRules, SixCharactersNameABuiltInPictureSevenAWebAddress) {
  struct Case {
    const char* stored;
    bool built_in;
    const char* source;
  };
  // The length is taken after trimming: " 4.png " has 7 characters as stored but 5 without its
  // spaces, so it is built in. The built-in name drops the extension, while an address is passed
  // on unchanged.
  const Case cases[] = {
      {"", true, "Default/User/1"},           // no picture yet: the first avatar
      {"3", true, "Default/User/3"},
      {"12.png", true, "Default/User/12"},    // exactly 6 characters
      {" 4.png ", true, "Default/User/4"},    // spaces around do not count
      {"123.png", false, "123.png"},          // 7 characters: an address
      {"https://pics.example/a.jpg", false, "https://pics.example/a.jpg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    const ProfilePicture picture = ProfilePictureOf(c.stored);
    EXPECT_EQ(picture.built_in, c.built_in);
    EXPECT_EQ(picture.source, c.source);
  }
}

TEST(LobbyRules, CoinsReadAsPlainNumbers) {
  struct Case {
    double coins;
    const char* text;
  };
  // Values are rounded to fewer than three decimals and lose their trailing zeros, so 99.999
  // becomes 100 and 0.1 + 0.2 reads 0.3 despite its binary remainder. A small negative amount that
  // rounds to zero shows no minus sign, and a million is written out without an exponent.
  const Case cases[] = {{0, "0"}, {1250, "1250"}, {12.5, "12.5"}, {0.1 + 0.2, "0.3"}, {99.999, "100"},
                        {-0.001, "0"}, {1e6, "1000000"}, {-40, "-40"}};
  for (const auto& c : cases) EXPECT_EQ(CoinsText(c.coins), c.text) << c.coins;
}

}  // namespace
}  // namespace ludo::lobby
