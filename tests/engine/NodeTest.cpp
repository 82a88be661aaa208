/*
 * Checks the node tree: activity, layout on the canvas, sibling order, cloning, deferred
 * destruction and exclusive toggles. Apart from the destruction case, the tests build a detached
 * tree with Node::Create and inspect it without a loop, holding the root as owner and the children
 * as raw pointers into it. The destruction case uses the EngineTest fixture because it needs a
 * real frame to end. Notifications are collected by handlers that write into locals, so their
 * order can be compared as well as their content.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "EngineFixture.h"
#include "engine/Button.h"
#include "engine/Text.h"
#include "engine/Toggle.h"

namespace ludo::engine {
namespace {

using testing::EngineTest;

// Records enable/disable notifications of a few nodes in order.
struct ActivityLog {
  std::vector<std::string> events;
  // The handlers keep the addresses of this log and of the node, so the log must stay where it is
  // once it watches something. The name is read when the event fires, not here.
  void Watch(Node& node) {
    node.OnEnable.Add([this, &node] { events.push_back("+" + node.Name()); });
    node.OnDisable.Add([this, &node] { events.push_back("-" + node.Name()); });
  }
};

TEST(NodeActivityTest, EnableAndDisableNotificationsFollowTheParent) {
  auto root = Node::Create("Root");
  Node* screen = root->Add<Node>("Screen");
  Node* panel = screen->Add<Node>("Panel");
  Node* hidden = screen->Add<Node>("Hidden");
  hidden->SetActive(false);
  ActivityLog log;
  log.Watch(*screen);
  log.Watch(*panel);
  log.Watch(*hidden);

  // The parent is notified first, then the child that was visible through it. Panel keeps its own
  // flag, so ActiveSelf stays true while ActiveInHierarchy turns false.
  screen->SetActive(false);
  EXPECT_EQ(log.events, (std::vector<std::string>{"-Screen", "-Panel"})) << "a hidden child was not enabled";
  EXPECT_FALSE(panel->ActiveInHierarchy());
  EXPECT_TRUE(panel->ActiveSelf());

  log.events.clear();
  hidden->SetActive(true);  // its parent is off: nothing becomes visible
  EXPECT_TRUE(log.events.empty());

  // Hidden's own flag was set while the parent was off, so its enable arrives only now, after
  // those of Screen and Panel.
  screen->SetActive(true);
  EXPECT_EQ(log.events, (std::vector<std::string>{"+Screen", "+Panel", "+Hidden"}));

  log.events.clear();
  screen->SetActive(true);  // no change, no notification
  EXPECT_TRUE(log.events.empty());
}

TEST(NodeActivityTest, MovingUnderAnInactiveParentDisables) {
  auto root = Node::Create("Root");
  Node* off = root->Add<Node>("Off");
  off->SetActive(false);
  Node* item = root->Add<Node>("Item");
  ActivityLog log;
  log.Watch(*item);
  // Item's own flag is not touched; losing visibility through the new ancestor must by itself
  // raise the disable, once.
  item->SetParent(off);
  EXPECT_EQ(log.events, (std::vector<std::string>{"-Item"}));
  EXPECT_EQ(item->Path(), "Root/Off/Item");
}

TEST(NodeTransformTest, AnchorsPivotAndSizePlaceTheRectangle) {
  struct Case {
    const char* what;
    Vec2 anchor_min, anchor_max, pivot, position, size_delta;
    Vec2 center, size;  // expected on the 1080x1920 canvas
  };
  // The pivot lands on the anchor point plus the position, and the centre follows from the size.
  // For the top edge the pivot is at y = 0 + 60, and half of 90 below it gives 105. For the
  // corner, x is 1080 - 20 = 1060, less half of 100 gives 1010. With the anchors apart, size_delta
  // is added to the stretch between them: 1080 - 100 = 980.
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {540, 960}, {200, 100}},
      {"top edge", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 60}, {800, 90}, {540, 105}, {800, 90}},
      {"bottom-right corner", {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {100, 100}, {1010, 1850}, {100, 100}},
      {"full screen", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {540, 960}, {1080, 1920}},
      {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -200}, {540, 960}, {980, 1720}},
      {"stretched along the top", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 150}, {540, 75}, {1080, 150}},
  };
  for (const Case& c : cases) {
    // A node without a parent is laid out against the canvas itself, so no root is needed here.
    auto node = Node::Create(c.what);
    node->SetAnchors(c.anchor_min, c.anchor_max);
    node->SetPivot(c.pivot);
    node->SetSizeDelta(c.size_delta);
    node->SetAnchoredPosition(c.position);
    Quad q = node->CanvasQuad();
    EXPECT_NEAR(q.center.x, c.center.x, 1e-3) << c.what;
    EXPECT_NEAR(q.center.y, c.center.y, 1e-3) << c.what;
    EXPECT_NEAR(q.size.x, c.size.x, 1e-3) << c.what;
    EXPECT_NEAR(q.size.y, c.size.y, 1e-3) << c.what;
  }
}

TEST(NodeTransformTest, ChildrenFollowTheirParentsRotationAndScale) {
  auto root = Node::Create("Root");
  root->SetSizeDelta({400, 400});
  root->SetRotation(90);
  root->SetScale(0.5f);
  Node* child = root->Add<Node>("Child");
  child->SetSizeDelta({100, 50});
  child->SetAnchoredPosition({100, 0});  // 100 to the right of the parent's centre
  Quad q = child->CanvasQuad();
  // Turned a quarter clockwise (y down): right becomes down; halved.
  EXPECT_NEAR(q.center.x, 540, 1e-3);
  EXPECT_NEAR(q.center.y, 960 + 50, 1e-3);
  EXPECT_NEAR(q.size.x, 50, 1e-3);
  EXPECT_NEAR(q.size.y, 25, 1e-3);
  EXPECT_NEAR(q.rotation_deg, 90, 1e-3);
  // Turned back into the child's own axes, the offset (10, 20) is 20 along the width and 10 along
  // the height, within the half sizes 25 and 12.5. The next point, (20, 5), has 20 along the
  // height and falls outside.
  EXPECT_TRUE(child->ContainsCanvasPoint({540 + 10, 1010 + 20}));  // rotated: tall and narrow
  EXPECT_FALSE(child->ContainsCanvasPoint({540 + 20, 1010 + 5}));
}

TEST(NodeTreeTest, SiblingOrderFindAndInsets) {
  auto root = Node::Create("Root");
  Node* a = root->Add<Node>("A");
  Node* b = root->Add<Node>("B");
  Node* c = root->Add<Node>("C");
  // The order goes from A B C to B C A here, and to C B A after SetAsFirstSibling below.
  a->SetAsLastSibling();
  EXPECT_EQ(root->Child(0), b);
  EXPECT_EQ(root->Child(2), a);
  c->SetAsFirstSibling();
  EXPECT_EQ(c->SiblingIndex(), 0);
  b->Add<Node>("Deep")->Add<Text>("TxtName");
  EXPECT_NE(root->Find("B/Deep/TxtName"), nullptr);
  // Find follows the path level by level, so leaving out Deep gives null, whereas FindDeep needs
  // only the name.
  EXPECT_EQ(root->Find("B/TxtName"), nullptr);
  EXPECT_EQ(root->FindDeep("TxtName"), root->Find("B/Deep/TxtName"));
  EXPECT_EQ(root->FindAs<Button>("B/Deep/TxtName"), nullptr);
  EXPECT_EQ(root->AddChild(root), nullptr) << "a node cannot contain itself";
}

TEST(NodeTreeTest, SiblingIndexFollowsEveryChangeOfOrder) {
  auto root = Node::Create("Root");
  auto other = Node::Create("Other");
  std::vector<Node*> made;
  for (int i = 0; i < 6; ++i) made.push_back(root->Add<Node>("N" + std::to_string(i)));
  // Compares the index each child reports with its real position, so an operation that fails to
  // renumber the neighbours shows up here.
  auto placed_right = [](const Node& parent) {
    for (size_t i = 0; i < parent.ChildCount(); ++i) {
      if (parent.Child(i)->SiblingIndex() != static_cast<int>(i)) return false;
    }
    return true;
  };
  // The steps run in sequence on the same two trees, so each starts from the order the previous
  // one left; reordering them changes what is covered. made[4] and made[0] must not be used after
  // the steps that detach and destroy them.
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"insert first", [&] { root->AddChild(Node::Create("Front"), 0); }},
      {"insert inside", [&] { root->AddChild(Node::Create("Middle"), 3); }},
      {"move later", [&] { made[0]->SetSiblingIndex(5); }},
      {"move earlier", [&] { made[5]->SetSiblingIndex(1); }},
      {"to the front", [&] { made[3]->SetAsFirstSibling(); }},
      {"to the back", [&] { made[2]->SetAsLastSibling(); }},
      {"detach", [&] { made[4]->Detach(); }},
      {"move to another parent", [&] { made[1]->SetParent(other.get(), 0); }},
      {"destroy",
       [&] {
         // No loop runs here, so FlushDestroyed has to carry out the deferred removal before the
         // order is checked.
         made[0]->Destroy();
         Node::FlushDestroyed();
       }},
  };
  for (const auto& [what, step] : steps) {
    step();
    EXPECT_TRUE(placed_right(*root)) << what;
    EXPECT_TRUE(placed_right(*other)) << what;
  }
  EXPECT_EQ(made[1]->SiblingIndex(), 0);
  EXPECT_EQ(root->Child(static_cast<size_t>(made[2]->SiblingIndex())), made[2]);
}

TEST(NodeTreeTest, CloneCopiesTheSubtreeAndItsPropertiesButNotHandlers) {
  auto model = Node::Create<Button>("BtnBet", "ui/bet");
  model->SetTint(Color::FromHex("#FF0000"));
  model->SetSizeDelta({300, 120});
  model->Add<Text>("TxtAmount", "100")->SetFontSize(44);
  int clicks = 0;
  model->OnClick.Add([&] { ++clicks; });
  // Set on the model only: the copy must not inherit the flag, which the ActiveInHierarchy check
  // below depends on.
  model->SetTemplate(true);

  auto parent = Node::Create("List");
  Node* copy = Node::Instantiate(*model, *parent);
  auto* button = dynamic_cast<Button*>(copy);
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->ActiveInHierarchy()) << "a copy of a template is a normal node";
  EXPECT_EQ(button->Path(), "List/BtnBet");
  EXPECT_EQ(button->Tint(), Color::FromHex("#FF0000"));
  EXPECT_EQ(button->SizeDelta(), (Vec2{300, 120}));
  auto* amount = button->FindAs<Text>("TxtAmount");
  ASSERT_NE(amount, nullptr);
  EXPECT_EQ(amount->Value(), "100");
  EXPECT_EQ(amount->Style().size, 44);
  button->Press();
  EXPECT_EQ(clicks, 0) << "the copy has its own, empty click event";
  amount->SetText("200");
  EXPECT_EQ(model->FindAs<Text>("TxtAmount")->Value(), "100") << "deep copy";
}

TEST_F(EngineTest, DestroyIsDeferredToTheEndOfTheFrameAndSafeInsideCallbacks) {
  auto* button = Screen().Add<Button>("BtnClose", "ui/close");
  // The weak pointer shows when the node is really freed; the raw pointer dangles after the frame.
  std::weak_ptr<Node> weak = button->weak_from_this();
  int disabled = 0;
  button->OnDisable.Add([&] { ++disabled; });
  button->OnClick.Add([&] {
    button->Destroy();
    EXPECT_EQ(button->Name(), "BtnClose") << "still alive inside its own handler";
  });
  // The handler marks the node as destroyed during this call. Hit testing skips it from then on,
  // but the object lives until the frame ends.
  button->Press();
  EXPECT_FALSE(weak.expired());
  EXPECT_TRUE(button->IsDestroyed());
  EXPECT_EQ(loop.input().HitTest(button->CanvasCenter()), nullptr) << "no longer hit";
  run.Frame();
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(disabled, 1);
  EXPECT_EQ(Screen().ChildCount(), 0u);
}

TEST(ToggleTest, ExclusiveGroupKeepsOneOn) {
  auto root = Node::Create("Root");
  auto group = std::make_shared<ToggleGroup>();
  Toggle* two = root->Add<Toggle>("Two");
  Toggle* four = root->Add<Toggle>("Four");
  Node* check = four->Add<Node>("Checkmark");
  two->SetGroup(group);
  four->SetGroup(group);
  std::vector<std::string> changes;
  for (Toggle* t : {two, four}) {
    t->OnValueChanged.Add([&changes, t](bool on) { changes.push_back(t->Name() + (on ? "+" : "-")); });
  }
  two->SetIsOn(true);
  // Switching Four on makes the group switch Two off first, so listeners hear Two- before Four+.
  four->Click();
  EXPECT_EQ(changes, (std::vector<std::string>{"Two+", "Two-", "Four+"}));
  EXPECT_TRUE(check->ActiveSelf()) << "the graphic shows the state";
  four->Click();
  EXPECT_TRUE(four->IsOn()) << "a tap cannot switch off the last one on";
  group->SetAllowSwitchOff(true);
  four->Click();
  EXPECT_FALSE(four->IsOn());
  EXPECT_FALSE(check->ActiveSelf());
  four->SetInteractable(false);
  four->Click();
  EXPECT_FALSE(four->IsOn()) << "not interactable";
}

}  // namespace
}  // namespace ludo::engine
