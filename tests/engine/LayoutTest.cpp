/*
 * Checks that layout XML turns into the right node tree, that bad XML is refused with a precise
 * message, and that repeated loads are independent. A LayoutLoader reads a named file from its
 * folder, or parses a string directly, and returns either a tree or an error. Tests then look up
 * nodes by name through a Binder, or flatten whole trees to text with Describe to compare them.
 * The cache tests write their own files to a temporary folder, so they can delete one and prove
 * that a later load does not need it. Nodes reached through a Binder belong to the loaded tree,
 * which must outlive their use.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TempDir.h"
#include "engine/Binder.h"
#include "engine/Button.h"
#include "engine/InputField.h"
#include "engine/LayoutLoader.h"
#include "engine/ListView.h"
#include "engine/PagedView.h"
#include "engine/Text.h"
#include "engine/Toggle.h"

namespace ludo::engine {
namespace {

// Gives a fresh loader on each call. Loaded layouts are remembered per loader, so no test here
// sees what another has loaded.
LayoutLoader TestLayouts() { return LayoutLoader(std::string(LUDO_SOURCE_DIR) + "/assets/layouts"); }

TEST(LayoutTest, LoadsEveryKindWithItsAttributes) {
  auto loaded = TestLayouts().Load("test/InfoDialog");
  ASSERT_TRUE(loaded.ok()) << loaded.error().message;
  // The first star takes the owning node pointer out of the result, the second the node itself.
  Node& root = **loaded;
  EXPECT_EQ(root.Source(), "test/InfoDialog");
  EXPECT_EQ(root.Name(), "InfoDialog");
  EXPECT_EQ(root.RectSize(), (Vec2{1080, 1920})) << "stretched without a size spans the canvas";

  Binder bind(root);
  auto* title = bind.Bind<Text>("TxtTitle");
  EXPECT_EQ(title->Value(), "Information");
  EXPECT_TRUE(title->Style().bold);
  EXPECT_EQ(title->Style().color, Color::FromHex("#FFD54F"));
  // anchor="top" y="60": the top edge 60 below the panel's top (panel: 1100 high, centred).
  Quad q = title->CanvasQuad();
  // Canvas y grows downwards: the panel's centre is at 960, half of 1920, and its top at 960 - 550
  // = 410, so the title's top edge is expected at 470.
  EXPECT_NEAR(q.center.y - q.size.y / 2, 960 - 550 + 60, 1e-3);

  // A path with a slash narrows the lookup to a node below the named parent.
  auto* message = bind.Bind<Text>("MainPanel/TxtMessage");
  EXPECT_TRUE(message->AutoSize());
  EXPECT_EQ(message->RectSize(), (Vec2{800, 620})) << "insets inside the 900x1100 panel";

  auto* pin = bind.Bind<InputField>("InputPin");
  EXPECT_EQ(pin->Content(), ContentType::Pin);
  EXPECT_EQ(pin->CharacterLimit(), 4u);
  EXPECT_EQ(pin->Placeholder(), "PIN");

  auto* sound = bind.Bind<Toggle>("TglSound");
  auto* music = bind.Bind<Toggle>("TglMusic");
  EXPECT_TRUE(sound->IsOn());
  EXPECT_EQ(sound->Group(), music->Group()) << "same group name, same group";
  EXPECT_FALSE(music->Find("Checkmark")->ActiveSelf());
  // Toggles in one group exclude each other, so switching music on must switch sound off. The
  // checkmark test above shows that an unselected toggle also hides its mark.
  music->Click();
  EXPECT_FALSE(sound->IsOn());

  EXPECT_FLOAT_EQ(bind.Bind<Button>("BtnAction")->PressScale(), 0.9f);
  EXPECT_TRUE(bind.Bind<Node>("RowTemplate")->IsTemplate());
  EXPECT_FLOAT_EQ(bind.Bind<ListView>("LstRows")->RowHeight(), 100);
  // An inactive node can still be bound, and its pages are counted although it is not shown.
  EXPECT_FALSE(bind.Bind<PagedView>("Pages")->ActiveSelf());
  EXPECT_EQ(bind.Bind<PagedView>("Pages")->PageCount(), 2);
  EXPECT_EQ(bind.Bind<Image>("ImgIcon")->Sprite(), "oops_icon");
}

TEST(LayoutTest, BindingAMissingOrMistypedPartFailsNamingItAndTheLayout) {
  auto loaded = TestLayouts().Load("test/InfoDialog");
  ASSERT_TRUE(loaded.ok()) << loaded.error().message;
  Binder bind(**loaded);
  try {
    // Bind throws for a missing part, so the FAIL after it runs only if a node was wrongly found.
    // The whole text is compared because it must name the layout, the part and the expected kind.
    bind.Bind<Button>("BtnClose");
    FAIL() << "bound a node that does not exist";
  } catch (const BindError& e) {
    EXPECT_STREQ(e.what(), "test/InfoDialog: no node 'BtnClose' (Button expected)");
  }
  try {
    bind.Bind<Button>("TxtTitle");
    FAIL() << "bound a text as a button";
  } catch (const BindError& e) {
    EXPECT_STREQ(e.what(), "test/InfoDialog: node 'TxtTitle' is a Text, Button expected");
  }
  // TryBind is the form for optional parts: where Bind throws for the same missing name, it
  // returns null.
  EXPECT_EQ(bind.TryBind<Button>("BtnClose"), nullptr);
}

TEST(LayoutTest, BadLayoutsAreRefusedWithTheFileAndNodeNamed) {
  struct Case {
    const char* xml;
    const char* message;
  };
  // Each message starts with the name given to Parse, then the element and its name attribute. Two
  // faults have no single node to point at: a wrong number of roots names the Layout element, and
  // broken XML gives a line, which is 2 in the last case because of the newline before the closing
  // tag.
  const Case cases[] = {
      {"<Layout><Node name='A'><Imgae name='B'/></Node></Layout>",
       "bad: <Imgae name=\"B\">: unknown element"},
      {"<Layout><Image name='B' srcc='x'/></Layout>", "bad: <Image name=\"B\">: unknown attribute 'srcc'"},
      {"<Layout><Node name='A' w='wide'/></Layout>",
       "bad: <Node name=\"A\">: attribute 'w' is not a number: \"wide\""},
      {"<Layout><Image name='A' tint='red'/></Layout>",
       "bad: <Image name=\"A\">: attribute 'tint' must be #RRGGBB or #RRGGBBAA: \"red\""},
      {"<Layout><Node name='A' anchor='middle'/></Layout>",
       "bad: <Node name=\"A\">: attribute 'anchor' must be "
       "center|top|bottom|left|right|top-left|top-right|bottom-left|bottom-right: \"middle\""},
      {"<Layout><Node name='A' active='yes'/></Layout>",
       "bad: <Node name=\"A\">: attribute 'active' must be true or false: \"yes\""},
      {"<Layout><Node/><Node/></Layout>", "bad: <Layout> must hold exactly one root node, found 2"},
      {"<Layout><Node name='A'>\n</Layout>", "bad: line 2: Start-end tags mismatch"},
  };
  // No folder is needed here, since Parse takes the XML text itself.
  LayoutLoader loader;
  for (const Case& c : cases) {
    auto result = loader.Parse(c.xml, "bad");
    ASSERT_FALSE(result.ok()) << c.xml;
    EXPECT_EQ(result.error().message, c.message);
  }
  EXPECT_FALSE(TestLayouts().Load("../secrets").ok()) << "layout names stay inside the folder";
  EXPECT_FALSE(TestLayouts().Load("test/NoSuchDialog").ok());
}

TEST(LayoutTest, EveryShippedLayoutLoads) {
  // A layout that no test opens would otherwise break only when its screen is first shown.
  const std::filesystem::path root = std::string(LUDO_SOURCE_DIR) + "/assets/layouts";
  // No kinds are registered on this loader, so a shipped layout that uses one would be refused as
  // an unknown element.
  const LayoutLoader loader = TestLayouts();
  int loaded = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.path().extension() != ".xml") continue;
    // Turns a path below the root into the name Load expects: test/InfoDialog.xml becomes
    // test/InfoDialog. generic_string gives forward slashes on every platform.
    std::string name = std::filesystem::relative(entry.path(), root).replace_extension().generic_string();
    auto tree = loader.Load(name);
    // The error is read only when the load failed, as a loaded result has none.
    EXPECT_TRUE(tree.ok()) << name << ": " << (tree.ok() ? "" : tree.error().message);
    ++loaded;
  }
  // Without this the test would pass having found no files at all.
  EXPECT_GT(loaded, 10);
}

TEST(LayoutTest, RegisteredKindsAreBuiltByTheirFactory) {
  LayoutLoader loader;
  // The factory supplies just the node and its sprite. The loader then applies the common
  // attributes, so the name Pawn1 and the 80 by 80 size come from the XML.
  loader.RegisterKind(
      "Pawn", [](const pugi::xml_node&) { return std::make_shared<Button>("", "GamePlay/pawn_red"); });
  auto result =
      loader.Parse("<Layout><Node name='Board'><Pawn name='Pawn1' w='80' h='80'/></Node></Layout>", "board");
  ASSERT_TRUE(result.ok()) << result.error().message;
  auto* pawn = Binder(**result).Bind<Button>("Pawn1");
  EXPECT_EQ(pawn->Sprite(), "GamePlay/pawn_red");
  EXPECT_EQ(pawn->SizeDelta(), (Vec2{80, 80}));
}

// A line per node with what a layout sets, to compare two trees.
void Describe(const Node& node, std::ostream& out, int depth = 0) {
  out << std::string(static_cast<size_t>(depth) * 2, ' ') << node.KindName() << " " << node.Name()
      << (node.ActiveSelf() ? "" : " inactive") << (node.IsTemplate() ? " template" : "") << " at "
      << node.AnchoredPosition().x << "," << node.AnchoredPosition().y << " size " << node.SizeDelta().x
      << "," << node.SizeDelta().y << " anchors " << node.AnchorMin().x << "," << node.AnchorMin().y << "-"
      << node.AnchorMax().x << "," << node.AnchorMax().y;
  // These checks are independent, not alternatives, so a node whose class derives from another
  // tested kind prints the details of both. Toggle groups and the source name are not printed, so
  // tests must check those separately.
  if (const auto* image = dynamic_cast<const Image*>(&node)) {
    const Color tint = image->Tint();
    out << " src " << image->Sprite() << " tint " << tint.r << "," << tint.g << "," << tint.b << ","
        << tint.a;
  }
  if (const auto* text = dynamic_cast<const Text*>(&node)) {
    out << " text '" << text->Value() << "' size " << text->Style().size << (text->AutoSize() ? " auto" : "");
  }
  if (const auto* button = dynamic_cast<const Button*>(&node)) out << " press " << button->PressScale();
  if (const auto* toggle = dynamic_cast<const Toggle*>(&node)) out << (toggle->IsOn() ? " on" : " off");
  if (const auto* list = dynamic_cast<const ListView*>(&node)) out << " rows of " << list->RowHeight();
  out << "\n";
  for (const auto& child : node.Children()) Describe(*child, out, depth + 1);
}

// Starts the recursive form at depth 0 and returns its text, so whole trees can be compared as
// strings.
std::string Describe(const Node& node) {
  std::ostringstream out;
  Describe(node, out);
  return out.str();
}

TEST(LayoutCache, LaterLoadsGiveEqualIndependentTreesWithoutReadingTheFileAgain) {
  struct Case {
    const char* name;
    const char* xml;
    bool registered_kind;
  };
  const Case cases[] = {
      {"plain kinds",
       "<Layout><Node name='Panel' anchors='stretch'>"
       "<Image name='ImgIcon' x='10' y='-20' w='80' h='60' src='ui/icon' tint='#FF000080'/>"
       "<Text name='TxtTitle' anchor='top' text='Hello' size='50' auto-size='true' active='false'/>"
       "<Button name='BtnOk' press-scale='0.9'><Text name='TxtLabel' text='OK'/></Button>"
       "<ListView name='LstRows' row-height='90'><Node name='RowTemplate' template='true'/></ListView>"
       "</Node></Layout>",
       false},
      {"toggles in a group",
       "<Layout><Node name='Settings'>"
       "<Toggle name='TglSound' group='audio' on='true'><Image name='Checkmark'/></Toggle>"
       "<Toggle name='TglMusic' group='audio'><Image name='Checkmark'/></Toggle>"
       "</Node></Layout>",
       false},
      {"a registered kind", "<Layout><Node name='Board'><Pawn name='Pawn1' w='80' h='80'/></Node></Layout>",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ludo::testing::TempDir dir;
    std::filesystem::create_directories(dir.path() / "cached");
    const std::filesystem::path file = dir.path() / "cached" / "Panel.xml";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the loader reads it.
    std::ofstream(file) << c.xml;
    LayoutLoader loader(dir.path().string());
    int made = 0;
    if (c.registered_kind) {
      loader.RegisterKind("Pawn", [&made](const pugi::xml_node&) {
        ++made;
        return std::make_shared<Button>("", "GamePlay/pawn_red");
      });
    }

    auto first = loader.Load("cached/Panel");
    ASSERT_TRUE(first.ok()) << first.error().message;
    // Taken as text before any tree is changed, since the first tree itself is altered further
    // down.
    const std::string original = Describe(**first);
    // With the file gone, the second load can succeed only from what the loader remembers. A new
    // loader on the same folder fails for the same reason.
    std::filesystem::remove(file);
    auto second = loader.Load("cached/Panel");
    ASSERT_TRUE(second.ok()) << "read the file again: " << second.error().message;
    EXPECT_EQ(Describe(**second), original);
    EXPECT_EQ((*second)->Source(), "cached/Panel");
    EXPECT_FALSE(LayoutLoader(dir.path().string()).Load("cached/Panel").ok())
        << "another loader reads afresh";

    // What a caller does to its tree reaches neither the other trees nor later loads.
    auto disturb = [](Node& root) {
      root.Child(0)->SetName("Renamed");
      root.Child(0)->SetAnchoredPosition({500, 500});
      root.AddChild(std::make_shared<Image>("Added"));
    };
    disturb(**first);
    EXPECT_EQ(Describe(**second), original);
    // The third load comes after both earlier trees were changed, which shows that neither is the
    // copy the loader keeps.
    disturb(**second);
    auto third = loader.Load("cached/Panel");
    ASSERT_TRUE(third.ok());
    EXPECT_EQ(Describe(**third), original);
    if (c.registered_kind) {
      // One call for each of the three loads: the cache does not replace the factory by copying
      // the node it made first.
      EXPECT_EQ(made, 3) << "the factory makes the node of every load";
    }
  }
}

TEST(LayoutCache, ToggleGroupsBelongToOneLoad) {
  ludo::testing::TempDir dir;
  std::ofstream(dir.path() / "Settings.xml")
      << "<Layout><Node name='Settings'><Toggle name='TglSound' group='audio' on='true'/>"
         "<Toggle name='TglMusic' group='audio'/></Node></Layout>";
  LayoutLoader loader(dir.path().string());
  auto first = loader.Load("Settings");
  auto second = loader.Load("Settings");
  ASSERT_TRUE(first.ok() && second.ok());
  Binder a(**first), b(**second);
  // The group is shared within one load but differs between loads, even when the second comes from
  // the cache. Sharing it would let a click in one dialog switch off a toggle in another.
  EXPECT_EQ(b.Bind<Toggle>("TglSound")->Group(), b.Bind<Toggle>("TglMusic")->Group());
  EXPECT_NE(a.Bind<Toggle>("TglSound")->Group(), b.Bind<Toggle>("TglSound")->Group());
  EXPECT_TRUE(b.Bind<Toggle>("TglSound")->IsOn()) << "each load keeps the toggle the file switches on";
  b.Bind<Toggle>("TglMusic")->Click();
  EXPECT_FALSE(b.Bind<Toggle>("TglSound")->IsOn());
  EXPECT_TRUE(a.Bind<Toggle>("TglSound")->IsOn()) << "a click in one dialog leaves the other alone";
}

}  // namespace
}  // namespace ludo::engine
