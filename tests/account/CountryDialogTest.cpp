// The country picker as the player uses it: the list loads after the slide-in starts, the stored
// country is marked, a search narrows the list, a tap marks a country everywhere, Confirm sends
// "editprofile" with the last tapped country, and that country is kept across openings.
#include "CountryPickerFixture.h"

namespace ludo::account {
namespace {

using CountryPicker = testing::CountryPickerFixture;

TEST_F(CountryPicker, OpeningMarksTheStoredCountryAndShowsTheWholeListFromTheTop) {
  picker.Open();
  EXPECT_TRUE(Dialog().IsShown());
  EXPECT_TRUE(Shown().empty()) << "the list is read after a moment, not while the slide-in starts";
  run.Advance(0.5);
  ASSERT_TRUE(Dialog().IsLoaded());
  EXPECT_EQ(Shown().size(), Dialog().FullList().size());
  EXPECT_GT(Shown().size(), 240u);
  EXPECT_EQ(Marked(Dialog().FullList()), std::vector<std::string>{"India"});
  EXPECT_EQ(Dialog().ContentCountry->ScrollOffset(), 0);
  EXPECT_EQ(Dialog().ContentCountry->VisibleIndices().front(), 0);
  EXPECT_FALSE(Dialog().BtnCancelSearch->ActiveInHierarchy());
  // The first row shows its country's flag, name and an empty radio mark.
  ItemCountry* first = Dialog().RowAt(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->TxtCountryName->Value(), "Afghanistan");
  EXPECT_EQ(first->ImgCountryFlag->Sprite(), "Flags/af");
  EXPECT_EQ(first->ToggleCheck->Sprite(), "radio_button_bg");
}

TEST_F(CountryPicker, SearchTapAndClearKeepTheTappedCountryMarked) {
  Open();
  Search("in");
  EXPECT_EQ(Shown(), (std::vector<std::string>{"India", "Indonesia"}));
  EXPECT_TRUE(Dialog().BtnCancelSearch->ActiveInHierarchy());
  EXPECT_EQ(Dialog().RowAt(0)->ToggleCheck->Sprite(), "radio_button");

  TapCountry("Indonesia");
  EXPECT_EQ(Marked(Dialog().DisplayedList()), std::vector<std::string>{"Indonesia"});
  EXPECT_EQ(Dialog().RowAt(1)->ToggleCheck->Sprite(), "radio_button");
  EXPECT_EQ(Dialog().RowAt(0)->ToggleCheck->Sprite(), "radio_button_bg");
  EXPECT_EQ(Marked(Dialog().FullList()), std::vector<std::string>{"Indonesia"});

  // Clearing the search shows the whole list again with the tap's mark, not the stored one.
  Tap(*Dialog().BtnCancelSearch);
  EXPECT_EQ(Shown().size(), Dialog().FullList().size());
  EXPECT_EQ(Dialog().InputFieldSearch->Value(), "");
  EXPECT_FALSE(Dialog().BtnCancelSearch->ActiveInHierarchy());
  EXPECT_EQ(Marked(Dialog().FullList()), std::vector<std::string>{"Indonesia"});

  // A new search marks the stored country on screen again; the tap is still what Confirm sends.
  Search("In");
  EXPECT_EQ(Marked(Dialog().DisplayedList()), std::vector<std::string>{"India"});
  Search("zz");
  EXPECT_TRUE(Shown().empty());
  ASSERT_NE(Dialog().TxtNoMatch, nullptr);
  EXPECT_TRUE(Dialog().TxtNoMatch->ActiveInHierarchy());
  Tap(*Dialog().BtnConfirm);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].CountryId, "360");  // Indonesia, hidden by the last search
  EXPECT_EQ(sent[0].UserId, "u-1");
  EXPECT_EQ(sent[0].UName, "Asha");
  EXPECT_EQ(sent[0].PPic, "3");
  EXPECT_FALSE(Dialog().IsShown());
  EXPECT_EQ(outcomes, std::vector<std::string>{"360"});
}

TEST_F(CountryPicker, ConfirmWithoutATapSendsNoCountry) {
  Open();
  Tap(*Dialog().BtnConfirm);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].CountryId.value_or(""), "");
  EXPECT_EQ(outcomes, std::vector<std::string>{"(none)"});
}

TEST_F(CountryPicker, TheTappedCountryIsKeptAcrossOpenings) {
  Open();
  Search("Nep");
  TapCountry("Nepal");
  Tap(*Dialog().BtnClose);
  EXPECT_FALSE(Dialog().IsShown());
  EXPECT_TRUE(sent.empty()) << "closing saves nothing";

  // Reopened: the stored country is marked again (nothing was saved), the search is empty...
  Open();
  EXPECT_EQ(Dialog().InputFieldSearch->Value(), "");
  EXPECT_EQ(Shown().size(), Dialog().FullList().size());
  EXPECT_EQ(Marked(Dialog().FullList()), std::vector<std::string>{"India"});
  // ...and Confirm still sends the country tapped in the earlier opening.
  Tap(*Dialog().BtnConfirm);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].CountryId, "524");
  EXPECT_EQ(outcomes, (std::vector<std::string>{"(none)", "524"}));
}

TEST_F(CountryPicker, TheVeilTheBackKeyAndASavedProfileCloseIt) {
  struct Case {
    const char* how;
    std::function<void()> close;
  } cases[] = {
      {"veil", [&] { EXPECT_TRUE(loop.input().TapAt({30, 30})); }},
      {"back key", [&] { loop.input().Handle({engine::InputKind::Back}); }},
      {"profile saved elsewhere", [] { network::RpcController::EventDelegateEditProfile.Invoke(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    Open();
    Dialog().ContentCountry->SetScrollOffset(900);
    c.close();
    run.Frame();
    EXPECT_FALSE(Dialog().IsShown());
    EXPECT_EQ(Dialog().ContentCountry->ScrollOffset(), 0) << "the list goes back to its top";
  }
  EXPECT_TRUE(sent.empty());
  // Once closed, the back key is the screen's again.
  EXPECT_FALSE(loop.input().Handle({engine::InputKind::Back}));
}

TEST_F(CountryPicker, ANewPlayerWithoutACountrySeesNothingMarked) {
  profile.reset();
  Open();
  EXPECT_TRUE(Marked(Dialog().FullList()).empty());
  TapCountry("Albania");
  Tap(*Dialog().BtnConfirm);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].CountryId, "008");
}

}  // namespace
}  // namespace ludo::account

namespace ludo::account {
namespace {

TEST_F(CountryPicker, AListThatCannotBeReadLeavesThePickerEmptyButUsable) {
  picker_list = [] { return Result<CountryList>(Fail("the country list is damaged")); };
  Open();
  EXPECT_FALSE(Dialog().IsLoaded());
  EXPECT_TRUE(Shown().empty());
  Search("in");
  EXPECT_TRUE(Shown().empty());
  Tap(*Dialog().BtnClose);
  EXPECT_FALSE(Dialog().IsShown());
  EXPECT_TRUE(sent.empty());
}

}  // namespace
}  // namespace ludo::account
