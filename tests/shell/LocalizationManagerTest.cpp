// The interface's languages: language folders read into languages, the words a key shows, and
// which texts take new words when the language changes. Layouts come from the real loader, so a
// text is marked with its key exactly as the shipped layouts mark it.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "TempDir.h"
#include "engine/LayoutLoader.h"
#include "engine/Stage.h"
#include "engine/Text.h"
#include "shell/PreferenceManager.h"
#include "shell/localization/LanguageFiles.h"
#include "shell/localization/LocalizationManager.h"

namespace ludo::shell {
namespace {

namespace fs = std::filesystem;

// Writes language files: {"English/a.xml", "<Language ...>...</Language>"}.
void WriteFiles(const fs::path& root, const std::map<std::string, std::string>& files) {
  for (const auto& [name, text] : files) {
    fs::create_directories((root / name).parent_path());
    std::ofstream(root / name) << text;
  }
}

const char* kEnglish = R"(<Language ID="0" LANG="English">
  <Text key="menu.title">Settings</Text>
  <Text key="menu.play">Play</Text>
  <Text key="menu.play">Play again</Text>
  <Text key="menu.english_only">Only here</Text>
</Language>)";
// A second file of the same language, read after a.xml: its pair for an earlier key loses.
const char* kEnglishMore = R"(<Language ID="0" LANG="English">
  <Text key="menu.title">Options</Text>
  <Text key="menu.quit">Quit</Text>
</Language>)";
const char* kHindi = R"(<Language ID="1" LANG="Hindi">
  <Text key="menu.title">सेटिंग्स</Text>
  <Text key="menu.play">खेलें</Text>
  <Text key="menu.quit">बाहर निकलें</Text>
</Language>)";

class LocalizationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PreferenceManager::Detach();  // a fresh store in memory
    WriteFiles(dir.path(),
               {{"English/a.xml", kEnglish}, {"English/b.xml", kEnglishMore}, {"Hindi/a.xml", kHindi}});
  }
  void TearDown() override { PreferenceManager::Detach(); }

  std::unique_ptr<LocalizationManager> Load(int language = LocalizationManager::kEnglish) {
    auto manager = LocalizationManager::LoadFolder(dir.path(), language);
    EXPECT_NE(manager, nullptr);
    return manager;
  }
  // A small screen: a keyed title, a keyed label in a panel that starts hidden, and a text set by
  // code that carries no key.
  engine::NodePtr Screen() {
    auto root = layouts.Parse(R"xml(<Node name="Screen">
        <Text name="Title" key="menu.title" text="Title from the layout"/>
        <Node name="Panel" active="false">
          <Text name="Play" key="menu.play" text="Play (layout)"/>
        </Node>
        <Text name="Score" text="12"/>
      </Node>)xml",
                              "test screen");
    EXPECT_TRUE(root.ok()) << (root.ok() ? "" : root.error().message);
    return root.ok() ? root.value() : engine::Node::Create();
  }
  static std::string TextOf(engine::Node& root, const char* path) {
    return root.FindAs<engine::Text>(path)->Value();
  }

  testing::TempDir dir;
  engine::LayoutLoader layouts;
};

TEST_F(LocalizationTest, GetTextTakesTheFirstPairOfTheCurrentLanguage) {
  auto manager = Load();
  ASSERT_EQ(manager->Languages().size(), 2u);
  EXPECT_EQ(manager->Languages()[0].languageString, "English");
  EXPECT_EQ(manager->Languages()[1].languageString, "Hindi");
  struct Case {
    int language;
    const char* key;
    const char* shown;
  } cases[] = {
      {0, "menu.quit", "Quit"},          // from the folder's second file
      {0, "menu.play", "Play"},          // given twice in one file: the first counts
      {0, "menu.title", "Settings"},     // given again in a later file: the first still counts
      {0, "menu.missing", "Undefined"},  // no such key
      {0, "Menu.Title", "Undefined"},    // keys match exactly
      {0, "", "Undefined"},
      {1, "menu.title", "सेटिंग्स"},
      {1, "menu.english_only", "Undefined"},  // the other language's keys do not count
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(manager->ChangeLanguage(c.language, *engine::Node::Create(), false).ok());
    EXPECT_EQ(manager->GetText(c.key), c.shown) << c.language << " " << c.key;
  }
  // The pairs are kept in file order, duplicates included.
  const Language* english = manager->FindLanguage(0);
  ASSERT_NE(english, nullptr);
  ASSERT_EQ(english->textKeyValueList.size(), 6u);
  EXPECT_EQ(english->textKeyValueList[2].value, "Play again");
  EXPECT_EQ(english->textKeyValueList[4].value, "Options");
}

TEST_F(LocalizationTest, ChangingRefreshesTheTextsUnderTheRootAtOnceAndOthersWhenShown) {
  auto manager = Load();
  engine::NodePtr inside = Screen();
  engine::NodePtr outside = Screen();
  engine::NodePtr loaded_later =
      layouts.Parse(R"(<Text name="Quit" key="menu.quit" text="x"/>)", "quit").value();
  EXPECT_EQ(TextOf(*inside, "Title"), "Settings");  // a loaded layout shows the current language
  EXPECT_EQ(TextOf(*inside, "Panel/Play"), "Play");
  EXPECT_EQ(TextOf(*inside, "Score"), "12");

  ASSERT_TRUE(manager->ChangeLanguage(LocalizationManager::kHindi, *inside).ok());
  EXPECT_EQ(TextOf(*inside, "Title"), "सेटिंग्स");
  EXPECT_EQ(TextOf(*inside, "Panel/Play"), "खेलें");  // hidden ones too: they show it when opened
  EXPECT_EQ(TextOf(*inside, "Score"), "12");       // no key: untouched

  // Outside the root nothing changed yet ...
  EXPECT_EQ(TextOf(*outside, "Title"), "Settings");
  EXPECT_EQ(TextOf(*outside, "Panel/Play"), "Play");
  // ... until a text is shown again: made visible, hidden and shown, copied, or loaded.
  outside->Find("Panel")->SetActive(true);
  EXPECT_EQ(TextOf(*outside, "Panel/Play"), "खेलें");
  EXPECT_EQ(TextOf(*outside, "Title"), "Settings");
  outside->Find("Title")->SetActive(false);
  outside->Find("Title")->SetActive(true);
  EXPECT_EQ(TextOf(*outside, "Title"), "सेटिंग्स");
  EXPECT_EQ(loaded_later->CloneAs<engine::Text>()->Value(), "बाहर निकलें");
  EXPECT_EQ(TextOf(*Screen(), "Title"), "सेटिंग्स");

  // InitializeLanguage refreshes without a change (a tree built while another language was on).
  ASSERT_TRUE(manager->ChangeLanguage(LocalizationManager::kEnglish, *engine::Node::Create()).ok());
  EXPECT_EQ(TextOf(*inside, "Title"), "सेटिंग्स");
  manager->InitializeLanguage(*inside);
  EXPECT_EQ(TextOf(*inside, "Title"), "Settings");
}

TEST_F(LocalizationTest, ChangingOverTheStageReachesEveryLayer) {
  auto manager = Load();
  engine::Stage stage;
  engine::Node* board = stage.LayerRoot(engine::Layer::Board).AddChild(Screen());
  engine::Node* dialog = stage.LayerRoot(engine::Layer::Modal).AddChild(Screen());
  ASSERT_TRUE(manager->ChangeLanguage(LocalizationManager::kHindi, stage).ok());
  EXPECT_EQ(TextOf(*board, "Title"), "सेटिंग्स");
  EXPECT_EQ(TextOf(*dialog, "Panel/Play"), "खेलें");
}

TEST_F(LocalizationTest, TheChoiceIsKeptForTheNextStartUnlessAskedNotTo) {
  {
    auto manager = Load();
    EXPECT_EQ(PreferenceManager::GetLanguage(), LocalizationManager::kEnglish);  // a new installation
    ASSERT_TRUE(manager->ChangeLanguage(LocalizationManager::kHindi, *engine::Node::Create()).ok());
  }
  EXPECT_EQ(PreferenceManager::GetLanguage(), LocalizationManager::kHindi);
  auto manager = Load(PreferenceManager::GetLanguage());
  EXPECT_EQ(manager->CurrentLanguageID(), LocalizationManager::kHindi);
  EXPECT_EQ(manager->GetText("menu.play"), "खेलें");
  ASSERT_TRUE(manager->ChangeLanguage(LocalizationManager::kEnglish, *engine::Node::Create(), false).ok());
  EXPECT_EQ(manager->GetText("menu.play"), "Play");
  EXPECT_EQ(PreferenceManager::GetLanguage(), LocalizationManager::kHindi);
}

TEST_F(LocalizationTest, AnUnknownLanguageChangesNothing) {
  auto manager = Load(LocalizationManager::kHindi);
  engine::NodePtr screen = Screen();
  auto changed = manager->ChangeLanguage(7, *screen);
  ASSERT_FALSE(changed.ok());
  EXPECT_NE(changed.error().message.find("no language 7"), std::string::npos) << changed.error().message;
  EXPECT_EQ(manager->CurrentLanguageID(), LocalizationManager::kHindi);
  EXPECT_EQ(TextOf(*screen, "Title"), "सेटिंग्स");
  EXPECT_EQ(PreferenceManager::GetLanguage(), LocalizationManager::kEnglish);  // nothing stored
  // A stored language that is not shipped (any more) starts in English.
  EXPECT_EQ(Load(42)->CurrentLanguageID(), LocalizationManager::kEnglish);
}

TEST_F(LocalizationTest, WithoutAManagerKeyedTextsShowTheirLayoutText) {
  engine::NodePtr before = Screen();
  EXPECT_EQ(TextOf(*before, "Title"), "Title from the layout");
  {
    auto manager = Load(LocalizationManager::kHindi);
    EXPECT_EQ(LocalizationManager::Instance, manager.get());
    manager->InitializeLanguage(*before);
    EXPECT_EQ(TextOf(*before, "Title"), "सेटिंग्स");
  }
  EXPECT_EQ(LocalizationManager::Instance, nullptr);
  EXPECT_EQ(engine::TextCatalog::Current(), nullptr);
  EXPECT_EQ(TextOf(*Screen(), "Title"), "Title from the layout");
  before->Find("Title")->SetActive(false);
  before->Find("Title")->SetActive(true);
  EXPECT_EQ(TextOf(*before, "Title"), "Title from the layout");
}

// A text that code fills (a dialog's message) is no fixed text: a refresh must not put the
// layout's words back over it.
TEST_F(LocalizationTest, TextSetByCodeSurvivesRefreshes) {
  auto manager = Load();
  engine::NodePtr screen = Screen();
  auto* title = screen->FindAs<engine::Text>("Title");
  title->SetText("Connection lost");
  ASSERT_TRUE(manager->ChangeLanguage(LocalizationManager::kHindi, *screen).ok());
  title->SetActive(false);
  title->SetActive(true);
  EXPECT_EQ(title->Value(), "Connection lost");
  EXPECT_EQ(title->LocalizationKey(), "");
  // Code may mark a text later; it shows the key's words at once.
  title->SetLocalizationKey("menu.quit");
  EXPECT_EQ(title->Value(), "बाहर निकलें");
}

TEST(LanguageFiles, MistakesNameTheFileAndTheLine) {
  struct Case {
    const char* name;
    const char* text;
    const char* message;  // part of the one problem reported
  } cases[] = {
      {"not well formed", "<Language ID=\"1\" LANG=\"Hindi\">\n  <Text key=\"a\">x</Txet>\n</Language>",
       "Bad/a.xml: line 2: "},
      {"unclosed root", "<Language ID=\"1\" LANG=\"Hindi\">\n<Text key=\"a\">x</Text>\n",
       "Bad/a.xml: line 2"},
      {"other root", "<Strings ID=\"1\" LANG=\"Hindi\"/>",
       "Bad/a.xml: line 1: the root element is <Strings>"},
      {"no ID", "<Language LANG=\"Hindi\"/>", "line 1: <Language> has no ID"},
      {"ID not a number", "<Language ID=\"one\" LANG=\"Hindi\"/>", "ID=\"one\" is not a whole number"},
      {"ID with a tail", "<Language ID=\"1x\" LANG=\"Hindi\"/>", "ID=\"1x\" is not a whole number"},
      {"no LANG", "<Language ID=\"1\"/>", "<Language> has no LANG"},
      {"no key", "<Language ID=\"1\" LANG=\"Hindi\">\n\n  <Text>x</Text>\n</Language>",
       "Bad/a.xml: line 3: <Text> has no key"},
      {"empty key", "<Language ID=\"1\" LANG=\"Hindi\">\n  <Text key=\"\">x</Text>\n</Language>",
       "line 2: <Text> has no key"},
      {"markup in a value",
       "<Language ID=\"1\" LANG=\"Hindi\">\n  <Text key=\"a\">x <b>y</b></Text>\n</Language>",
       "line 2: the value of \"a\" holds an element <b>"},
      {"stray text", "<Language ID=\"1\" LANG=\"Hindi\">\n  oops\n</Language>",
       "line 2: text outside an element"},
      {"empty file", "", "Bad/a.xml: line 1: "},
  };
  for (const auto& c : cases) {
    testing::TempDir dir;
    WriteFiles(dir.path(), {{"English/a.xml", kEnglish}, {"Bad/a.xml", c.text}});
    LoadedLanguages loaded = LoadLanguageFolder(dir.path());
    ASSERT_EQ(loaded.problems.size(), 1u) << c.name;
    EXPECT_NE(loaded.problems[0].find(c.message), std::string::npos) << c.name << ": " << loaded.problems[0];
    // The sound language still loads; the broken one is left out whole.
    ASSERT_EQ(loaded.languages.size(), 1u) << c.name;
    EXPECT_EQ(loaded.languages[0].languageString, "English");
  }
}

TEST(LanguageFiles, FilesOfAFolderAgreeAndNoTwoFoldersShareAnId) {
  testing::TempDir dir;
  WriteFiles(dir.path(), {{"English/a.xml", kEnglish},
                          {"English/b.xml", "<Language ID=\"1\" LANG=\"Hindi\">\n</Language>"},
                          {"Hindi/a.xml", kHindi},
                          {"Hinglish/a.xml", "<Language ID=\"1\" LANG=\"Hinglish\"/>"},
                          {"Empty/readme.txt", "not a language"}});
  LoadedLanguages loaded = LoadLanguageFolder(dir.path());
  ASSERT_EQ(loaded.problems.size(), 2u);
  EXPECT_NE(loaded.problems[0].find("English/b.xml: line 1: the folder's other files are ID=\"0\""),
            std::string::npos)
      << loaded.problems[0];
  EXPECT_NE(loaded.problems[1].find("Hinglish: ID 1 is taken by Hindi"), std::string::npos)
      << loaded.problems[1];
  ASSERT_EQ(loaded.languages.size(), 1u);
  EXPECT_EQ(loaded.languages[0].languageString, "Hindi");
}

TEST(LanguageFiles, ValuesAreKeptExactlyAndDuplicatesAreNamed) {
  testing::TempDir dir;
  WriteFiles(dir.path(), {{"English/a.xml",
                           "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- texts -->\n"
                           "<Language ID=\"0\" LANG=\"English\">\n"
                           "  <Text key=\"a\">Two&#10;lines &amp; a tab\t</Text>\n"
                           "  <Text key=\"b\"></Text>\n"
                           "  <Text key=\"b\">later</Text>\n"
                           "  <Item key=\"c\"><![CDATA[<any> name]]></Item>\n"
                           "</Language>"}});
  LoadedLanguages loaded = LoadLanguageFolder(dir.path());
  ASSERT_TRUE(loaded.problems.empty()) << loaded.problems[0];
  ASSERT_EQ(loaded.languages.size(), 1u);
  const auto& pairs = loaded.languages[0].textKeyValueList;
  ASSERT_EQ(pairs.size(), 4u);
  EXPECT_EQ(pairs[0].value, "Two\nlines & a tab\t");
  EXPECT_EQ(pairs[1].value, "");
  EXPECT_EQ(pairs[3].value, "<any> name");
  ASSERT_EQ(loaded.duplicates.size(), 1u);
  EXPECT_EQ(loaded.duplicates[0], "English: b");
}

TEST(LanguageFiles, AFolderWithNoLanguageGivesNoManager) {
  testing::TempDir dir;
  EXPECT_EQ(LocalizationManager::LoadFolder(dir.path() / "missing", 0), nullptr);
  WriteFiles(dir.path(), {{"English/a.xml", "<Language ID=\"0\">"}});
  EXPECT_EQ(LocalizationManager::LoadFolder(dir.path(), 0), nullptr);
  EXPECT_EQ(engine::TextCatalog::Current(), nullptr);
}

}  // namespace
}  // namespace ludo::shell
