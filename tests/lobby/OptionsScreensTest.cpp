// The settings, rules, past-wins and profile screens against an in-process server, with the real
// procedure layer and the game's own preferences: what they show, store and send.
#include <gtest/gtest.h>

#include <fstream>

#include "SettingsFixture.h"
#include "art/country/CountryArt.h"
#include "art/lobby/options/OptionsArt.h"
#include "lobby/options/GameDetailsDialogController.h"
#include "lobby/options/SettingsDialogController.h"
#include "lobby/profile/ProfileDialogController.h"

namespace ludo::lobby::options {
namespace {

// Build makes a screen with the services from Options, whose callbacks write into the lists at the
// end of this class; the tests press buttons and then compare those lists, the preferences and the
// fixture's records.
class OptionsScreens : public settings::testing::SettingsFixture {
 protected:
  void TearDown() override {
    // The screens stand on the fixture's stage and use its layouts and services, so they must go
    // before the fixture takes its own parts down.
    built.clear();
    SettingsFixture::TearDown();
  }

  OptionsServices Options() {
    OptionsServices s;
    s.common = Services();
    s.layouts = &layouts;
    // Returns true as a successful share would, and keeps the text for the tests to read.
    s.share = [this](const std::string& text, const std::string&) {
      shared.push_back(text);
      return true;
    };
    s.open_screen = [this](const std::string& name) { opened.push_back(name); };
    // Title and address are joined by a space into one string, the form in which the tests expect
    // a page.
    s.open_page = [this](const std::string& url, const std::string& title) { pages.push_back(title + " " + url); };
    return s;
  }

  // Works for a controller that has a kLayout and a constructor taking the layout, its parent and
  // the services. The screen stays owned by the fixture; callers get a reference valid until
  // TearDown.
  template <class Controller>
  Controller& Build() {
    // The art is registered before the layout is loaded and the screen built from it, so each test
    // can build any of these screens without preparing more.
    art::lobby::options::RegisterOptionsArt();
    art::lobby::settings::RegisterSettingsArt();
    art::account::RegisterAccountRecipes();
    art::country::RegisterCountryArt();
    auto screen = std::make_unique<Controller>(LoadScreenLayout(&layouts, Controller::kLayout),
                                               stage.LayerRoot(engine::Layer::Modal), Options());
    // Taken before the move, which leaves the pointer empty; the screen itself stays at the same
    // address.
    Controller& ref = *screen;
    built.push_back(std::move(screen));
    return ref;
  }

  // Waits for an event of the procedure layer raised by an answer.
  bool RunUntilRaised(engine::Event<>& event) {
    // Only an event raised during this call is noticed, so call it right after the press, before
    // the loop has run. The flag is declared before the subscription and so outlives it, as the
    // handler writes to it.
    bool raised = false;
    auto subscription = event.Subscribe([&] { raised = true; });
    return loop.RunUntil([&] { return raised; });
  }

  std::vector<std::unique_ptr<SlideDialog>> built;
  std::vector<std::string> shared, opened, pages;
};

using Status = records::EnableStatus;

TEST_F(OptionsScreens, SettingsShowTheStoredSwitchesWithoutWritingAndStoreAChangeAtOnce) {
  // Two switches off and two on, so a screen that ignored the preferences and showed all alike
  // would fail.
  shell::PreferenceManager::SetAudioStatus(Status::DISABLE);
  shell::PreferenceManager::SetVibrationStatus(Status::ENABLE);
  shell::PreferenceManager::SetChatStatus(Status::DISABLE);
  shell::PreferenceManager::SetEmojiStatus(Status::ENABLE);
  auto& settings = Build<SettingsDialogController>();
  settings.InitDialog();
  ASSERT_TRUE(settings.IsShown());
  EXPECT_FALSE(settings.ToggleSound->IsOn());
  EXPECT_TRUE(settings.ToggleVibration->IsOn());
  EXPECT_FALSE(settings.ToggleGameChat->IsOn());
  EXPECT_TRUE(settings.ToggleGameEmoji->IsOn());
  // Setting a toggle while filling the screen could run its change handler; these two, stored as
  // off, must still be off after the opening.
  EXPECT_FALSE(shell::PreferenceManager::GetAudioStatus());
  EXPECT_FALSE(shell::PreferenceManager::GetChatStatus());

  // There is no save step: the preference is read back right after the toggle changes.
  settings.ToggleSound->SetIsOn(true);
  EXPECT_TRUE(shell::PreferenceManager::GetAudioStatus());
  settings.ToggleGameEmoji->SetIsOn(false);
  EXPECT_FALSE(shell::PreferenceManager::GetEmojiStatus());
  // A registered player may change the PIN.
  EXPECT_TRUE(settings.BtnChangePassword->ActiveSelf());
}

TEST_F(OptionsScreens, TheRulesOpenOnTheClassicTextWhicheverTabWasChosenLast) {
  auto& settings = Build<SettingsDialogController>();
  settings.InitDialog();
  // The texts come from the server after the opening. Both are expected from the same answer, so
  // the second is asserted without another wait.
  ASSERT_TRUE(loop.RunUntil([&] { return !settings.classicRules.empty(); }));
  ASSERT_FALSE(settings.onegotiRules.empty());
  settings.BtnGameRules->Press();
  GameRuleDialogController& rules = settings.GameRule();
  ASSERT_TRUE(rules.IsShown());
  EXPECT_EQ(rules.TxtContent->Value(), settings.classicRules);
  rules.ToggleOneGoti->SetIsOn(true);
  EXPECT_EQ(rules.TxtContent->Value(), settings.onegotiRules);
  rules.BtnClose->Press();
  EXPECT_FALSE(rules.IsShown());
  // One Goti was the tab left on, so this second opening shows that the choice is reset along with
  // the text.
  settings.BtnGameRules->Press();
  EXPECT_TRUE(rules.ToggleClassic->IsOn());
  EXPECT_EQ(rules.TxtContent->Value(), settings.classicRules);
}

TEST_F(OptionsScreens, PagesWithoutAnAddressSaySoInsteadOfOpeningBlank) {
  auto& settings = Build<SettingsDialogController>();
  settings.InitDialog();
  records::ContactModel contact;
  contact.PrivacyPolicyUrl = "https://example.org/privacy";
  // Stored after the settings were opened, so the address has to be read when the button is
  // pressed.
  ASSERT_TRUE(shell::PreferenceManager::SetContactUsData(records::WriteMessage(contact)).ok());
  settings.BtnPrivacyPolicy->Press();
  settings.BtnContactUs->Press();  // no web site known
  // Comparing the whole list also proves that the contact button, which has no address, opened
  // nothing.
  EXPECT_EQ(pages, std::vector<std::string>{"Privacy Policy https://example.org/privacy"});
  EXPECT_TRUE(Toasted("This page is not available right now."));
}

TEST_F(OptionsScreens, LogoutForgetsTheLoginAndAsksForTheLoginScene) {
  auto& settings = Build<SettingsDialogController>();
  settings.InitDialog();
  settings.BtnLogout->Press();
  // The loop is not run after the press, so logging out must take effect without waiting for an
  // answer from the server.
  EXPECT_FALSE(settings.IsShown());
  EXPECT_EQ(ui->scenes, std::vector<std::string>{"_Login"});
  EXPECT_FALSE(*shell::PreferenceManager::GetUserProfile());
  EXPECT_FALSE(*shell::PreferenceManager::GetLoginCred());
}

TEST_F(OptionsScreens, PastWinsListWhatTheServerSentAndAnEmptyAnswerShowsNoRows) {
  auto& details = Build<GameDetailsDialogController>();
  details.InitDialog(records::GameWinType::PRIVATE);
  EXPECT_EQ(details.TxtTitle->Value(), "Private Game Win");
  // The answer goes through the server's database thread: waited for itself.
  ASSERT_TRUE(loop.RunUntil([&] { return details.TxtEmpty->ActiveSelf(); }));
  EXPECT_EQ(Answers("getgamewindetails"), 1u);
  EXPECT_TRUE(details.gameDetailList.empty());
  EXPECT_EQ(details.ItemList->RowCount(), 0);

  records::GameDetails win;
  win.Date = "24/12/2026";
  win.Bet = "50";
  win.WinRank = "1";
  win.WinAmt = "90";
  // This player has no wins on the server, so the handler is called directly. The same record
  // twice must give two rows.
  details.OnResponseGetGameWinDetails({win, win});
  EXPECT_FALSE(details.TxtEmpty->ActiveSelf());
  EXPECT_EQ(details.ItemList->RowCount(), 2);
  // Another kind starts from an empty list.
  details.InitDialog(records::GameWinType::FOUR_PLAYER);
  EXPECT_EQ(details.TxtTitle->Value(), "4 Player Win");
  // Read before the answer for the new kind can come, so the earlier two wins must have been
  // dropped by the opening itself.
  EXPECT_TRUE(details.gameDetailList.empty());
}

TEST_F(OptionsScreens, TheProfileStaysOpenUntilEmailAndMobileAreStoredThenLocksTheReferral) {
  auto& profile = Build<profile::ProfileDialogController>();
  profile.InitDialog();
  ASSERT_TRUE(profile.IsShown());
  // Registered by mobile number: the e-mail address is still missing.
  EXPECT_FALSE(profile.Closable());
  EXPECT_TRUE(profile.BtnUpdate->ActiveSelf());
  EXPECT_FALSE(profile.InputFieldMobile->Interactable());
  EXPECT_EQ(profile.InputFieldMobile->Value(), kMobile);
  // Back is ignored while a contact is missing; the same input closes the screen at the end of the
  // test.
  input.Handle({engine::InputKind::Back, {}, {}, "", 0});
  EXPECT_TRUE(profile.IsShown());

  profile.BtnUpdate->Press();
  EXPECT_TRUE(Toasted("Email Id and Mobile No. is mandatory!"));
  profile.InputFieldEmail->SetText("not-an-address");
  // SetText alone does not end the editing, so the event is raised by hand. The malformed address
  // is then refused and the field emptied.
  profile.InputFieldEmail->OnEndEdit.Invoke(profile.InputFieldEmail->Value());
  EXPECT_TRUE(Toasted("Invalid Email Id!"));
  EXPECT_EQ(profile.InputFieldEmail->Value(), "");

  profile.InputFieldEmail->SetText("asha@example.com");
  profile.BtnUpdate->Press();
  // The press only sends the update; the fields are locked and the screen made closable once the
  // answer has come.
  ASSERT_TRUE(RunUntilRaised(network::RpcController::EventDelegateUpdateProfile));
  EXPECT_TRUE(profile.Closable());
  EXPECT_FALSE(profile.BtnUpdate->ActiveSelf());
  EXPECT_FALSE(profile.InputFieldEmail->Interactable());
  // The referral code is locked by the same update, although this test never typed one.
  EXPECT_FALSE(profile.InputFieldReferralCode->Interactable());
  EXPECT_EQ(Profile().Email, "asha@example.com");
  input.Handle({engine::InputKind::Back, {}, {}, "", 0});
  EXPECT_FALSE(profile.IsShown());
}

TEST_F(OptionsScreens, TheProfilesButtonsOpenTheirScreensAndShareTheReferralCode) {
  auto& profile = Build<profile::ProfileDialogController>();
  profile.InitDialog();
  EXPECT_FALSE(profile.BtnWithdrawAmount->ActiveSelf());  // the wallet is off on this server
  records::ContactModel contact;
  contact.IsWithdrawVisible = true;
  ASSERT_TRUE(shell::PreferenceManager::SetContactUsData(records::WriteMessage(contact)).ok());
  // The withdraw button follows the stored contact data, which changed after the opening; filling
  // the profile again brings it up to date.
  profile.FillProfile();
  profile.BtnTwoPlayersWin->Press();
  EXPECT_TRUE(profile.GameDetails().IsShown());
  profile.BtnWithdrawHistory->Press();
  profile.BtnWithdrawAmount->Press();
  // Listed in the order of the presses; the past wins are not among them because the profile opens
  // that dialog itself.
  EXPECT_EQ(opened, (std::vector<std::string>{"TransactionHistory", "WithdrawAmount"}));
  profile.BtnShare->Press();
  ASSERT_EQ(shared.size(), 1u);
  EXPECT_NE(shared[0].find("Referral Code: " + Profile().ReferralCode.value_or("?")), std::string::npos)
      << shared[0];
}

TEST_F(OptionsScreens, TheEditorSendsTheChosenBuiltInPictureBareAndAnEmptyNameKeepsTheStoredOne) {
  auto& profile = Build<profile::ProfileDialogController>();
  profile.InitDialog();
  auto& editor = profile.Editor();
  editor.InitDialog();
  ASSERT_EQ(editor.PictureRows().size(), 8u);
  for (auto* row : editor.PictureRows()) EXPECT_FALSE(row->IsOn());  // no built-in picture stored yet
  // Switching on a second row must switch the first one off. Rows count from 0 and the ids of the
  // pictures from 1, so row 4 is picture "5".
  editor.PictureRows()[2]->SetIsOn(true);
  editor.PictureRows()[4]->SetIsOn(true);
  EXPECT_FALSE(editor.PictureRows()[2]->IsOn());  // one picture at a time
  EXPECT_EQ(editor.ChosenPicture(), "5");

  editor.InputFieldUsername->SetText("  fake");  // filtered to nothing: the stored name is sent
  // The field filters as the text is set: the spaces and the forbidden word are gone before
  // anything is saved.
  EXPECT_EQ(editor.InputFieldUsername->Value(), "");
  editor.BtnSave->Press();
  // The stored profile changes only with the answer, so it has to be waited for before the
  // preferences are compared.
  ASSERT_TRUE(RunUntilRaised(network::RpcController::EventDelegateEditProfile));
  EXPECT_EQ(Profile().PPic, "5");
  EXPECT_EQ(Profile().UName, "Asha");
  EXPECT_FALSE(editor.IsShown());
  EXPECT_EQ(profile.TxtUsername->Value(), "Asha");

  // Opened again, the stored picture is the one switched on.
  editor.InitDialog();
  // The stored "5" has to lead back to row 4, the reverse of the choice made above.
  EXPECT_TRUE(editor.PictureRows()[4]->IsOn());
}

TEST_F(OptionsScreens, APickedFileThatIsNoPictureUploadsNothing) {
  auto& profile = Build<profile::ProfileDialogController>();
  profile.InitDialog();
  auto& editor = profile.Editor();
  editor.InitDialog();
  // The file exists and can be opened, so the refusal must come from its content; the missing file
  // below covers the other case.
  const auto not_a_picture = dir.path() / "notes.txt";
  std::ofstream(not_a_picture) << "hello";
  EXPECT_FALSE(editor.UploadPicture(not_a_picture.string()));
  EXPECT_TRUE(Toasted("This picture cannot be read."));
  EXPECT_FALSE(editor.UploadPicture((dir.path() / "missing.png").string()));
}

}  // namespace
}  // namespace ludo::lobby::options
