/*
 * Checks that a scene change waits for the end of the frame, swaps the old scene's nodes and
 * objects for the new ones, and leaves persistent nodes alone. SetUp registers two scene builders
 * that report into the fixture's counters. A test then asks for a load, runs a frame and reads the
 * counters, the stage paths and the Instance pointer.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Instance.h"
#include "engine/Text.h"

namespace ludo::engine {
namespace {

using testing::EngineTest;

// A per-scene controller with a class-level Instance, like a table controller.
class TableController : public SingleInstance<TableController> {
 public:
  explicit TableController(int* alive) : alive_(alive) {
    SetInstance();
    ++*alive_;
  }
  ~TableController() { --*alive_; }

 private:
  int* alive_;
};

class SceneTest : public EngineTest {
 protected:
  void SetUp() override {
    loop.scenes().Register(
        "_Lobby", [this](Scene& scene) { scene.Root(Layer::Screen).Add<Text>("TxtLobby", "Lobby"); });
    loop.scenes().Register("_Game", [this](Scene& scene) {
      Node* hud = scene.Root(Layer::Screen).Add<Node>("Hud");
      hud->OnDisable.Add([this] { ++hud_disabled; });
      scene.Make<TableController>(&controllers);
    });
    loop.scenes().OnSceneChanged.Add(
        [this](const std::string& from, const std::string& to) { changes.push_back(from + ">" + to); });
  }
  int controllers = 0;
  int hud_disabled = 0;
  std::vector<std::string> changes;
};

TEST_F(SceneTest, LoadHappensAtTheEndOfTheFrameAndReplacesTheOldScene) {
  Node& dialogs = loop.scenes().Persistent(Layer::Modal);
  dialogs.Add<Node>("ApplicationDialogManager");

  ASSERT_TRUE(loop.scenes().LoadScene("_Game").ok());
  EXPECT_EQ(loop.scenes().CurrentName(), "") << "not before the frame ends";
  run.Frame();
  EXPECT_EQ(loop.scenes().CurrentName(), "_Game");
  EXPECT_EQ(controllers, 1);
  EXPECT_NE(TableController::Instance, nullptr);
  // A scene's nodes sit in their layer under a root named '#' plus the scene name.
  EXPECT_NE(loop.stage().Find("Screen/#_Game/Hud"), nullptr);

  // Leaving _Game destroys its controller, whose destructor counts `controllers` down to 0, so the
  // counter has to outlive the scene.
  ASSERT_TRUE(loop.scenes().LoadScene("_Lobby").ok());
  run.Frame();
  EXPECT_EQ(hud_disabled, 1) << "screens see the disable before they go";
  EXPECT_EQ(controllers, 0);
  EXPECT_EQ(TableController::Instance, nullptr);
  EXPECT_EQ(loop.stage().Find("Screen/#_Game"), nullptr);
  EXPECT_NE(loop.stage().Find("Screen/#_Lobby/TxtLobby"), nullptr);
  EXPECT_NE(loop.stage().Find("Modal/#Persistent/ApplicationDialogManager"), nullptr)
      << "long-lived nodes stay";
  EXPECT_EQ(changes, (std::vector<std::string>{">_Game", "_Game>_Lobby"}));
}

TEST_F(SceneTest, UnknownSceneIsAnErrorAndChangesNothing) {
  // The name is checked when the load is requested, so nothing is left to happen when the frame
  // ends.
  auto result = loop.scenes().LoadScene("_Nowhere");
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().message, "unknown scene '_Nowhere'");
  run.Frame();
  EXPECT_TRUE(changes.empty());
}

TEST(SingleInstanceTest, ClearingLeavesANewerInstanceAlone) {
  int alive = 0;
  auto first = std::make_unique<TableController>(&alive);
  auto second = std::make_unique<TableController>(&alive);
  EXPECT_EQ(TableController::Instance, second.get());
  // The pointer has already moved to the newer object, so destroying the older one must not clear
  // it; only the current holder resets it to null.
  first.reset();
  EXPECT_EQ(TableController::Instance, second.get());
  second.reset();
  EXPECT_EQ(TableController::Instance, nullptr);
}

}  // namespace
}  // namespace ludo::engine
