// Texts that code sets, by key: the words of the current language with their placeholders filled,
// English where the current language lacks a key or no language is loaded, and texts made with
// SetTr that take the new words when the language changes.
#include <gtest/gtest.h>

#include "engine/Node.h"
#include "engine/Text.h"
#include "shell/PreferenceManager.h"
#include "shell/localization/LocalizationManager.h"
#include "shell/localization/Tr.h"

namespace ludo::shell {
namespace {

std::vector<Language> TwoLanguages() {
  return {
      {"English",
       LocalizationManager::kEnglish,
       {{"test.resend_in", "Resend {0}s"},
        {"test.score", "{0} of {1}"},
        {"test.swapped", "{1} before {0}"},
        {"test.english_only", "Only in English"},
        {"test.broken", "Resend {1}s"},
        {"test.braces", "Use {{0}} literally"}}},
      {"Hindi",
       LocalizationManager::kHindi,
       {{"test.resend_in", "दोबारा भेजें {0} से."},
        {"test.score", "{1} में से {0}"},
        {"test.swapped", "{0} के बाद {1}"}}},
  };
}

class TrTest : public ::testing::Test {
 protected:
  void SetUp() override { PreferenceManager::Detach(); }
  void TearDown() override { PreferenceManager::Detach(); }
};

TEST_F(TrTest, FillsPlaceholdersInTheCurrentLanguageAndFallsBackToEnglish) {
  LocalizationManager manager(TwoLanguages(), LocalizationManager::kHindi);
  struct Case {
    const char* what;
    std::string got;
    std::string expected;
  } cases[] = {
      {"one placeholder", Tr("test.resend_in", 42), "दोबारा भेजें 42 से."},
      {"two placeholders, reordered by the language", Tr("test.score", 3, 4), "4 में से 3"},
      {"strings as arguments", Tr("test.swapped", std::string("a"), "b"), "a के बाद b"},
      {"a key Hindi lacks shows English", Tr("test.english_only"), "Only in English"},
      {"a key no language has", Tr("test.no_such_key"), "Undefined"},
      {"a placeholder without its argument shows the pattern", Tr("test.broken", 7), "Resend {1}s"},
      {"doubled braces stay braces", Tr("test.braces", 1), "Use {0} literally"},
      {"no arguments leave a pattern as it stands", Tr("test.resend_in"), "दोबारा भेजें {0} से."},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

// Without a manager (tests, tools) the English of the shipped language files answers.
TEST_F(TrTest, WithoutAManagerTheShippedEnglishAnswers) {
  ASSERT_EQ(LocalizationManager::Instance, nullptr);
  EXPECT_EQ(Tr("account.resend_in", 60), "Resend 60s");
  EXPECT_EQ(Tr("account.otp_sent"), "OTP sent successfully!");
  EXPECT_EQ(Tr("test.no_such_key"), "Undefined");
}

TEST_F(TrTest, ATextMadeWithSetTrFollowsAChangeOfLanguageAndSetTextEndsThat) {
  LocalizationManager manager(TwoLanguages(), LocalizationManager::kEnglish);
  engine::Node root("Root");
  auto* countdown = root.Add<engine::Text>("Countdown");
  auto* fixed = root.Add<engine::Text>("Fixed");
  SetTr(*countdown, "test.resend_in", 59);
  SetTr(*fixed, "test.score", 1, 2);
  fixed->SetText("typed by code");
  EXPECT_EQ(countdown->Value(), "Resend 59s");

  ASSERT_TRUE(manager.ChangeLanguage(LocalizationManager::kHindi, root, false).ok());
  EXPECT_EQ(countdown->Value(), "दोबारा भेजें 59 से.");
  EXPECT_EQ(fixed->Value(), "typed by code");

  // A copy (a row made from a template) keeps making its words.
  engine::NodePtr copy = countdown->Clone();
  ASSERT_TRUE(manager.ChangeLanguage(LocalizationManager::kEnglish, root, false).ok());
  EXPECT_EQ(static_cast<engine::Text&>(*copy).Value(), "दोबारा भेजें 59 से.");
  EXPECT_EQ(countdown->Value(), "Resend 59s");
  manager.InitializeLanguage(*copy);
  EXPECT_EQ(static_cast<engine::Text&>(*copy).Value(), "Resend 59s");

  // A language key given later replaces the words: the text is a layout's fixed text again.
  countdown->SetLocalizationKey("test.score");
  ASSERT_TRUE(manager.ChangeLanguage(LocalizationManager::kHindi, root, false).ok());
  EXPECT_EQ(countdown->Value(), "{1} में से {0}");
}

}  // namespace
}  // namespace ludo::shell
