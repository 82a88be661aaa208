#include <gtest/gtest.h>

#include <functional>

#include "EngineFixture.h"

namespace ludo::engine {
namespace {

using testing::EngineTest;

// A node kind with per-frame work that counts its updates and may run code there.
class Ticker : public Node {
 public:
  explicit Ticker(std::string name = "Ticker") : Node(std::move(name)) { UpdateEachFrame(); }
  void Update(double) override {
    ++updates;
    if (on_update) on_update();
  }
  int updates = 0;
  std::function<void()> on_update;

 protected:
  Ticker(const Ticker& other) : Node(other) {}
  NodePtr CloneSelf() const override { return NodePtr(new Ticker(*this)); }
};

TEST_F(EngineTest, FrameWalkReachesEveryActiveNodeWithFrameWorkWhereverItMoves) {
  Node* board = Screen().Add<Node>("Board");
  Node* cells = board->Add<Node>("Cells");
  for (int i = 0; i < 50; ++i) cells->Add<Node>("Cell");
  auto* ticker = cells->Child(7)->Add<Ticker>();
  EXPECT_TRUE(board->HasFrameWork());
  EXPECT_FALSE(cells->Child(6)->HasFrameWork()) << "plain subtrees are left out of the walk";

  run.Frame();
  EXPECT_EQ(ticker->updates, 1);

  cells->SetActive(false);
  run.Frame();
  EXPECT_EQ(ticker->updates, 1) << "inactive subtrees are skipped";
  cells->SetActive(true);

  ticker->SetParent(board);
  EXPECT_FALSE(cells->HasFrameWork()) << "moving it away leaves no count behind";
  run.Frame();
  EXPECT_EQ(ticker->updates, 2);

  NodePtr held = ticker->shared_from_this();
  ticker->SetParent(nullptr);
  EXPECT_FALSE(Screen().HasFrameWork());
  run.Frame();
  EXPECT_EQ(ticker->updates, 2) << "out of the tree, out of the walk";

  // A copy of a subtree holding one brings its own.
  auto model = Node::Create("Row");
  model->Add<Ticker>();
  Node* row = Node::Instantiate(*model, *board);
  run.Frame();
  auto* copied = dynamic_cast<Ticker*>(row->Child(0));
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->updates, 1);
  EXPECT_EQ(ticker->updates, 2);
}

TEST_F(EngineTest, FrameWorkMayRemoveItsOwnAncestorsMidWalk) {
  // The walk holds plain pointers; nodes taken out during it must stay alive until it ends.
  Node* panel = Screen().Add<Node>("Panel");
  Node* inner = panel->Add<Node>("Inner");
  auto* first = inner->Add<Ticker>("First");
  inner->Add<Ticker>("Second");
  std::weak_ptr<Node> gone = panel->weak_from_this();
  first->on_update = [&] { panel->SetParent(nullptr); };  // drops the last owner of the panel
  run.Frame();
  EXPECT_TRUE(gone.expired()) << "freed once the walk is over";
  EXPECT_EQ(Screen().ChildCount(), 0u);
  EXPECT_FALSE(Screen().HasFrameWork());

  auto* survivor = Screen().Add<Ticker>("Survivor");
  run.Frame();
  EXPECT_EQ(survivor->updates, 1);
}

}  // namespace
}  // namespace ludo::engine
