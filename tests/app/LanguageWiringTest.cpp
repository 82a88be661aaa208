// The interface language in the game as a player starts it (headless platform, the preferences of
// a fresh data folder, the embedded server): `--language hi` shows Hindi for that run only, and a
// language the player chose is there again at the next start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <sstream>

#include "TempDir.h"
#include "app/AppOptions.h"
#include "app/Application.h"
#include "engine/Stage.h"
#include "platform_headless/HeadlessPlatform.h"
#include "shell/PreferenceManager.h"
#include "shell/dialogs/ApplicationDialogManager.h"
#include "shell/localization/LocalizationManager.h"

namespace ludo::app {
namespace {

using shell::LocalizationManager;

AppOptions Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "ludo");
  std::ostringstream out, err;
  ParsedOptions parsed = ParseCommandLine(static_cast<int>(args.size()), args.data(), out, err);
  EXPECT_FALSE(parsed.exit_code) << err.str();
  return parsed.options;
}

class LanguageWiringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("LUDO_DATA_DIR", (dir.path() / "data").c_str(), 1);
    setenv("LUDO_CONFIG_DIR", (dir.path() / "config").c_str(), 1);
    setenv("LUDO_PROTECTED_STORAGE", "file", 1);
  }
  void TearDown() override {
    Stop();
    Parse({});  // later tests of this program start in the stored language again
  }

  void Start(std::vector<const char*> args = {}) {
    platform = platform::headless::MakeHeadlessPlatform(script);
    AttachPlayerStorage(platform, dir.path() / "data");
    app = std::make_unique<Application>(platform, Parse(std::move(args)),
                                        std::make_unique<engine::ManualClock>());
    auto started = app->Start();
    ASSERT_TRUE(started.ok()) << started.error().message;
    app->Advance(0.5);
  }
  void Stop() {
    app.reset();
    DetachPlayerStorage();
    platform = {};
  }
  // The texts of the frame the window shows now.
  std::vector<std::string> ShownTexts() {
    engine::DrawList frame;
    app->Loop().BuildDrawList(frame);
    platform.window->Present(frame);
    std::vector<std::string> texts;
    for (const auto& command : script->LastFrame().commands) {
      if (auto* drawn = std::get_if<engine::DrawText>(&command)) texts.push_back(drawn->text);
    }
    return texts;
  }
  bool Shows(const std::string& text) {
    const auto texts = ShownTexts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  bool ShowsMatch(const std::string& pattern) {
    const std::regex form(pattern);
    for (const auto& text : ShownTexts()) {
      if (std::regex_match(text, form)) return true;
    }
    return false;
  }
  void OpenExitDialog() {
    app->Loop().HandleInput({engine::InputKind::Back, {}, {}, "", 0});
    app->Advance(1);
    ASSERT_TRUE(shell::ApplicationDialogManager::Instance->ExitGameDialog->IsShown());
  }

  testing::TempDir dir;
  std::shared_ptr<platform::headless::HeadlessScript> script =
      std::make_shared<platform::headless::HeadlessScript>();
  platform::Platform platform;
  std::unique_ptr<Application> app;
};

TEST_F(LanguageWiringTest, TheLanguageOptionShowsHindiForThisRunOnly) {
  Start({"--language", "hi"});
  ASSERT_NE(LocalizationManager::Instance, nullptr);
  EXPECT_TRUE(LocalizationManager::Instance->LoadProblems().empty());
  EXPECT_TRUE(Shows("पासा फेंको। दौड़ लगाओ। जीतो।"));
  EXPECT_FALSE(Shows("Roll. Race. Win."));
  OpenExitDialog();
  EXPECT_TRUE(Shows("इतनी जल्दी जा रहे हैं?"));
  EXPECT_TRUE(Shows("बाहर निकलें"));
  Stop();

  Start();
  EXPECT_EQ(shell::PreferenceManager::GetLanguage(), LocalizationManager::kEnglish);
  EXPECT_TRUE(Shows("Roll. Race. Win."));
  OpenExitDialog();
  EXPECT_TRUE(Shows("Leaving so soon?"));
}

TEST_F(LanguageWiringTest, ThePlayersChoiceShowsAtOnceAndAtTheNextStart) {
  Start();
  EXPECT_TRUE(Shows("Roll. Race. Win."));
  OpenExitDialog();
  // What a language button of the settings does: the open screen and dialogs change at once.
  ASSERT_TRUE(
      LocalizationManager::Instance->ChangeLanguage(LocalizationManager::kHindi, app->Loop().stage()).ok());
  EXPECT_TRUE(Shows("पासा फेंको। दौड़ लगाओ। जीतो।"));
  EXPECT_TRUE(Shows("इतनी जल्दी जा रहे हैं?"));
  Stop();

  Start();
  EXPECT_TRUE(Shows("पासा फेंको। दौड़ लगाओ। जीतो।"));
  OpenExitDialog();
  EXPECT_TRUE(Shows("रुकें"));
}

// The OTP screen as `ludo --language hi --scene _Login --dialog OtpVerification` pictures it: the
// texts its code sets (the sent message, the resend countdown) are Hindi like its layout's, so no
// Latin letter shows but the brand's; a change of language renews them on the open screen.
TEST_F(LanguageWiringTest, TheOtpScreensCodeSetTextsAreHindiAndFollowALanguageChange) {
  Start({"--language", "hi", "--scene", "_Login", "--dialog", "OtpVerification"});
  EXPECT_TRUE(Shows("ओटीपी सफलतापूर्वक भेजा गया!"));
  EXPECT_TRUE(ShowsMatch("दोबारा भेजें [0-9]+ से\\."));
  std::string all;
  for (const auto& text : ShownTexts()) {
    all += "\\n  " + text;
    if (text == "Ludo Vemba") continue;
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
  Start({"--language", "hi", "--play", "computer", "--players", "4", "--seed", "5"});
  app->Advance(6);  // past the start countdown
  EXPECT_TRUE(Shows("गेम मोड: क्लासिक"));
  EXPECT_TRUE(Shows("आप"));
  EXPECT_TRUE(Shows("कंप्यूटर 1"));
  EXPECT_TRUE(Shows("कंप्यूटर 3"));
  app->Loop().HandleInput({engine::InputKind::Back, {}, {}, "", 0});
  app->Advance(0.5);
  EXPECT_TRUE(Shows("क्या आप यह गेम छोड़ना चाहते हैं?"));
  EXPECT_TRUE(Shows("हाँ"));
  EXPECT_TRUE(Shows("नहीं"));
}

}  // namespace
}  // namespace ludo::app
