// The interface language in the game as a player starts it (headless platform, the preferences of
// a fresh data folder, the embedded server): `--language hi` shows Hindi for that run only, and a
// language the player chose is there again at the next start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <regex>

#include "RunningGame.h"
#include "engine/Stage.h"
#include "shell/PreferenceManager.h"
#include "shell/dialogs/ApplicationDialogManager.h"
#include "shell/localization/LocalizationManager.h"

namespace ludo::app {
namespace {

using shell::LocalizationManager;

class LanguageWiringTest : public testing_support::RunningGameTest {
 protected:
  void TearDown() override {
    RunningGameTest::TearDown();
    ForgetCommandLine();  // later tests of this program start in the stored language again
  }

  // Starts the game and lets its first screen settle before anything is read off it.
  void StartAndSettle(std::vector<std::string> args = {}) {
    Start(std::move(args));
    app->Advance(0.5);
  }
  bool ShowsMatch(const std::string& pattern) {
    const std::regex form(pattern);
    for (const auto& text : ShownTexts()) {
      if (std::regex_match(text, form)) return true;
    }
    return false;
  }
  void OpenExitDialog() {
    PressBack();
    app->Advance(1);
    ASSERT_TRUE(shell::ApplicationDialogManager::Instance->ExitGameDialog->IsShown());
  }
};

TEST_F(LanguageWiringTest, TheLanguageOptionShowsHindiForThisRunOnly) {
  StartAndSettle({"--language", "hi"});
  ASSERT_NE(LocalizationManager::Instance, nullptr);
  EXPECT_TRUE(LocalizationManager::Instance->LoadProblems().empty());
  EXPECT_TRUE(Shows("पासा फेंको। दौड़ लगाओ। जीतो।"));
  EXPECT_FALSE(Shows("Roll. Race. Win."));
  OpenExitDialog();
  EXPECT_TRUE(Shows("इतनी जल्दी जा रहे हैं?"));
  EXPECT_TRUE(Shows("बाहर निकलें"));
  Stop();

  StartAndSettle();
  EXPECT_EQ(shell::PreferenceManager::GetLanguage(), LocalizationManager::kEnglish);
  EXPECT_TRUE(Shows("Roll. Race. Win."));
  OpenExitDialog();
  EXPECT_TRUE(Shows("Leaving so soon?"));
}

TEST_F(LanguageWiringTest, ThePlayersChoiceShowsAtOnceAndAtTheNextStart) {
  StartAndSettle();
  EXPECT_TRUE(Shows("Roll. Race. Win."));
  OpenExitDialog();
  // What a language button of the settings does: the open screen and dialogs change at once.
  ASSERT_TRUE(
      LocalizationManager::Instance->ChangeLanguage(LocalizationManager::kHindi, app->Loop().stage()).ok());
  EXPECT_TRUE(Shows("पासा फेंको। दौड़ लगाओ। जीतो।"));
  EXPECT_TRUE(Shows("इतनी जल्दी जा रहे हैं?"));
  Stop();

  StartAndSettle();
  EXPECT_TRUE(Shows("पासा फेंको। दौड़ लगाओ। जीतो।"));
  OpenExitDialog();
  EXPECT_TRUE(Shows("रुकें"));
}

// The OTP screen as `ludo --language hi --scene _Login --dialog OtpVerification` pictures it: the
// texts its code sets (the sent message, the resend countdown) are Hindi like its layout's, so no
// Latin letter shows but the brand's; a change of language renews them on the open screen.
TEST_F(LanguageWiringTest, TheOtpScreensCodeSetTextsAreHindiAndFollowALanguageChange) {
  StartAndSettle({"--language", "hi", "--scene", "_Login", "--dialog", "OtpVerification"});
  EXPECT_TRUE(Shows("ओटीपी सफलतापूर्वक भेजा गया!"));
  EXPECT_TRUE(ShowsMatch("दोबारा भेजें [0-9]+ से\\."));
  std::string all;
  for (const auto& text : ShownTexts()) {
    all += "\\n  " + text;
    // The brand, and the login screen's language button, which names English in English.
    if (text == "Ludo Vemba" || text == "English (अंग्रेज़ी)") continue;
    EXPECT_FALSE(std::any_of(text.begin(), text.end(), [](unsigned char c) { return std::isalpha(c) != 0; }))
        << "a Latin letter in \"" << text << "\"";
  }
  EXPECT_NE(all.find("ओटीपी सत्यापित करें"), std::string::npos) << all;  // the layout's title: the right screen

  ASSERT_TRUE(
      LocalizationManager::Instance->ChangeLanguage(LocalizationManager::kEnglish, app->Loop().stage(), false)
          .ok());
  EXPECT_TRUE(Shows("OTP sent successfully!"));
  EXPECT_TRUE(ShowsMatch("Resend [0-9]+s"));
  app->Advance(60);  // the countdown ends in the new language
  EXPECT_TRUE(Shows("Did not receive an OTP?"));
  EXPECT_TRUE(Shows("Resend OTP"));
}

// A game against the computer in Hindi: the seats' names and the mode line that the table sets,
// and the question the back key asks, are Hindi.
TEST_F(LanguageWiringTest, TheTablesCodeSetTextsAreHindi) {
  StartAndSettle({"--language", "hi", "--play", "computer", "--players", "4", "--seed", "5"});
  app->Advance(6);  // past the start countdown
  EXPECT_TRUE(Shows("गेम मोड: क्लासिक"));
  EXPECT_TRUE(Shows("आप"));
  EXPECT_TRUE(Shows("कंप्यूटर 1"));
  EXPECT_TRUE(Shows("कंप्यूटर 3"));
  PressBack();
  app->Advance(0.5);
  EXPECT_TRUE(Shows("क्या आप यह गेम छोड़ना चाहते हैं?"));
  EXPECT_TRUE(Shows("हाँ"));
  EXPECT_TRUE(Shows("नहीं"));
}

}  // namespace
}  // namespace ludo::app
