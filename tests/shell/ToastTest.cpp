/*
 * Shows toasts through the dialog manager and steps time by hand to check what stays on screen. A
 * toast grows in, stays readable, fades and is then removed, unless it was shown without
 * auto-hide; a new one drives out the old one along with its running tweens. The tests reach the
 * controller through the manager and read its list, message and nodes.
 */
#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "shell/dialogs/AnimationController.h"

namespace ludo::shell {
namespace {

class ToastTest : public testing::DialogFixture {
 protected:
  ToastController& toast() { return *manager->Toast; }
};

TEST_F(ToastTest, ANewToastReplacesTheOldOneAtOnce) {
  manager->ShowToast("Insufficient balance");
  run.Advance(0.5);
  engine::Node* first = toast().ToastObjectList().front();

  manager->ShowToast("Server is busy");
  EXPECT_TRUE(first->IsDestroyed());
  EXPECT_FALSE(AnimationController::Tweens()->IsTweening(first)) << "its fade and removal must not run later";
  ASSERT_EQ(toast().ToastObjectList().size(), 1u);
  EXPECT_EQ(toast().CurrentMessage(), "Server is busy");

  run.Frame();
  size_t on_screen = 0;
  // Templates under the same parent are not toasts on screen, so they are left out of the count.
  for (const auto& child : toast().goToast.Parent()->Children()) on_screen += !child->IsTemplate();
  EXPECT_EQ(on_screen, 1u);
}

TEST_F(ToastTest, BouncesInThenFadesAwayAfterThreeSeconds) {
  manager->ShowToast("No internet connection");
  engine::Node* shown = toast().ToastObjectList().front();
  EXPECT_FLOAT_EQ(shown->Scale().x, ToastController::kStartScale);
  EXPECT_FLOAT_EQ(shown->Opacity(), 1);

  run.Advance(ToastController::kGrow);
  EXPECT_FLOAT_EQ(shown->Scale().x, 1);
  run.Advance(ToastController::kShown - 0.05);
  EXPECT_FLOAT_EQ(shown->Opacity(), 1) << "still fully readable just before the 3 s are up";
  EXPECT_FALSE(shown->IsDestroyed());

  run.Advance(0.05 + ToastController::kFade / 2);
  EXPECT_GT(shown->Opacity(), 0);
  EXPECT_LT(shown->Opacity(), 1);

  // The 0.02 s carry the run past the end of the fade, so that the removal has happened too.
  run.Advance(ToastController::kFade / 2 + 0.02);
  EXPECT_TRUE(toast().ToastObjectList().empty());
  EXPECT_EQ(toast().CurrentMessage(), "");
}

TEST_F(ToastTest, WithoutAutoHideStaysUntilTheNextToast) {
  manager->ShowToast("Reconnecting", false);
  run.Advance(30);
  EXPECT_EQ(toast().CurrentMessage(), "Reconnecting");

  manager->ShowToast("Connected");
  EXPECT_EQ(toast().CurrentMessage(), "Connected");
  run.Advance(4);
  EXPECT_EQ(toast().CurrentMessage(), "");
}

}  // namespace
}  // namespace ludo::shell
