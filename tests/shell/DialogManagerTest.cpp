/*
 * Drives the application's dialogs through their manager as a player would, in a game with no
 * window and a manual clock. A typical test shows a dialog, advances time until its panel has
 * finished opening, empties the click record, taps a button, and then checks the click, the
 * callback and whether the dialog is still shown. Time moves only when a test steps it, so
 * animation lengths can be checked to about a frame. Manager, scenes and recorders come fresh from
 * the fixture for each test that uses it.
 */
#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "engine/InputEvent.h"
#include "shell/dialogs/AnimationController.h"

namespace ludo::shell {
namespace {

using testing::DialogFixture;

// ---- loader ----

class LoaderTest : public DialogFixture {
 protected:
  // Refers to the dialog the manager holds, so it is good only while the manager lives.
  LoaderDialogController& loader() { return *manager->LoaderDialog; }
};

TEST_F(LoaderTest, DotsStepEveryThreeTenthsOfASecondWhileTheMessageShows) {
  manager->ShowLoader("Connecting");
  EXPECT_TRUE(loader().IsShown());
  // This flag is static, shared by all loaders, and must follow the show and the hide.
  EXPECT_TRUE(LoaderDialogController::IsStartLoadar);
  EXPECT_EQ(loader().TxtLoading->Value(), "Connecting");
  EXPECT_FALSE(loader().TxtLoadingDot->ActiveSelf());

  const char* dots[] = {".", "..", "...", ".", ".."};
  for (const char* expected : dots) {
    // Stops one 60 Hz frame short of the step, so that the single frame that follows must be the
    // one that changes the dots. A step that came early would already be in the value read before
    // that frame, and a late one would leave it unchanged. After three dots the cycle starts again
    // at one.
    run.Advance(LoaderDialogController::kDotStep - 1.0 / 60);
    const std::string before = loader().TxtLoadingDot->Value();
    run.Frame();
    EXPECT_NE(loader().TxtLoadingDot->Value(), before);
    EXPECT_EQ(loader().TxtLoadingDot->Value(), expected);
  }

  manager->HideLoader();
  EXPECT_FALSE(loader().IsShown());
  EXPECT_FALSE(LoaderDialogController::IsStartLoadar);
  // Hiding may leave any number of dots behind; what matters is that the text no longer changes.
  // One second is longer than three steps, so a timer still running would show.
  const std::string stopped = loader().TxtLoadingDot->Value();
  run.Advance(1);
  EXPECT_EQ(loader().TxtLoadingDot->Value(), stopped);
}

TEST_F(LoaderTest, ASecondShowReplacesTheMessageAndAnEmptyOneShowsNoTextAndNoDots) {
  manager->ShowLoader("Connecting");
  manager->ShowLoader("Configuring your Lobby");
  EXPECT_EQ(loader().TxtLoading->Value(), "Configuring your Lobby");

  // An empty message still brings up the loader but switches its text off. The dots must stay
  // empty even after a second, although the earlier messages had started them.
  manager->ShowLoader("");
  EXPECT_TRUE(loader().IsShown());
  EXPECT_FALSE(loader().TxtLoading->ActiveSelf());
  run.Advance(1);
  EXPECT_EQ(loader().TxtLoadingDot->Value(), "");
}

TEST_F(LoaderTest, TheLogoShowsOnTheSplashOnly) {
  struct Case {
    const char* scene;
    bool logo;
  };
  for (const Case& c : {Case{"_Splash", true}, Case{"_Login", false}, Case{"_Lobby", false}}) {
    LoadScene(c.scene);
    // The loader is shown after the scene has loaded and hidden again before the next one, so each
    // case is a fresh show in its own scene.
    manager->ShowLoader("Loading");
    EXPECT_EQ(loader().ImgAppLogo->ActiveSelf(), c.logo) << c.scene;
    manager->HideLoader();
  }
}

TEST_F(LoaderTest, DataLoaderShowsAndHidesAndHidingTwiceIsHarmless) {
  // Hiding before anything was shown must do nothing. The doubled hide further down must likewise
  // leave the stage with no modal open.
  manager->HideDataLoader();
  EXPECT_FALSE(manager->DataLoaderDialog->IsShown());
  manager->ShowDataLoader();
  EXPECT_TRUE(manager->DataLoaderDialog->IsShown());
  EXPECT_TRUE(loop.stage().ModalOpen());
  manager->HideDataLoader();
  manager->HideDataLoader();
  EXPECT_FALSE(manager->DataLoaderDialog->IsShown());
  EXPECT_FALSE(loop.stage().ModalOpen());
}

// ---- information dialog ----

class InfoDialogTest : public DialogFixture {
 protected:
  InfoDialogController& info() { return *manager->InfoDialog; }
};

TEST_F(InfoDialogTest, PopsOpenInThreeTenthsFiveAndItsButtonClicksClosesAndCallsBack) {
  int actions = 0;
  manager->ShowInfoDialog("Oops!", "Something went wrong", "Retry", [&] { ++actions; }, "oops_icon");
  EXPECT_TRUE(info().IsShown());
  EXPECT_EQ(info().TxtTitle->Value(), "Oops!");
  EXPECT_EQ(info().TxtMessage->Value(), "Something went wrong");
  EXPECT_FLOAT_EQ(info().MainPanel->Scale().x, 0.5f);
  run.Advance(AnimationController::Speed);
  // The panel grows from half size and must land on exactly 1, not merely near it, or the dialog
  // would rest slightly off its layout size.
  EXPECT_EQ(info().MainPanel->Scale().x, 1);

  // Throws away clicks recorded so far, so the next count belongs to the tap alone.
  Clicks();
  Tap(*info().BtnAction);
  EXPECT_EQ(Clicks(), 1);
  // The callback has already run while the dialog is still on screen; it does not wait for the
  // closing animation.
  EXPECT_EQ(actions, 1);
  EXPECT_TRUE(info().IsShown()) << "closing animates first";
  // Closing takes half of Speed and then Speed / 1.5, together 7/6 of Speed. The extra 0.02 s is a
  // little over one 60 Hz frame, so the last step is sure to have run.
  run.Advance(AnimationController::Speed * 0.5 + AnimationController::Speed / 1.5 + 0.02);
  EXPECT_FALSE(info().IsShown());
}

TEST_F(InfoDialogTest, IconAreaFollowsTheIcon) {
  manager->ShowInfoDialog("No Internet", "Check your connection", "OK", nullptr, "network_icon");
  EXPECT_TRUE(info().ImgIcon->ActiveSelf());
  EXPECT_EQ(info().ImgIcon->Sprite(), "network_icon");
  // Read before the second show, which lays out the same message node again without an icon.
  const float message_height = info().TxtMessage->SizeDelta().y;

  manager->ShowInfoDialog("Note", "Saved", "OK", nullptr);
  EXPECT_FALSE(info().ImgIcon->ActiveSelf());
  EXPECT_GT(info().TxtMessage->SizeDelta().y, message_height) << "the message takes the icon's room";
}

TEST_F(InfoDialogTest, ADialogOpenedFromTheCallbackStaysOpen) {
  // The callback shows the same dialog again while the tap that closes it is still being handled.
  // The first closing animation must not go on to hide or shrink the new content.
  manager->ShowInfoDialog("Server Disconnected", "Reconnect?", "OK", [&] {
    manager->ShowInfoDialog("Reconnecting", "Please wait", "OK", nullptr, "disconnect_icon");
  }, "disconnect_icon");
  run.Advance(AnimationController::Speed);
  Tap(*info().BtnAction);
  // Two seconds give a leftover closing animation ample time to do its damage before the checks.
  run.Advance(2);
  EXPECT_TRUE(info().IsShown());
  EXPECT_EQ(info().TxtTitle->Value(), "Reconnecting");
  EXPECT_EQ(info().MainPanel->Scale().x, 1);
}

TEST_F(InfoDialogTest, BlocksTheScreenBehindItWhileOpen) {
  manager->ShowInfoDialog("Title", "Message", "OK", nullptr);
  EXPECT_TRUE(loop.stage().ModalOpen());
  manager->HideInfoDialog();
  // Closing is animated, so the screen is checked for being free only after time has passed.
  run.Advance(1);
  EXPECT_FALSE(loop.stage().ModalOpen());
}

// ---- confirmation dialog ----

TEST_F(DialogFixture, ConfirmationButtonsEachClickHideAndCallTheirOwnCallback) {
  struct Case {
    const char* button;
    int confirms, cancels;
  };
  // Closing by BtnClose or by the veil is neither a yes nor a no: both hide the dialog and call
  // neither callback.
  const Case cases[] = {{"BtnConfirm", 1, 0}, {"BtnCancel", 0, 1}, {"BtnClose", 0, 0}, {"BtnOff", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Fresh counters for each button, captured by the callbacks of this round. The same dialog
    // object is used again each time, so a show must replace the callbacks of the round before.
    int confirms = 0, cancels = 0;
    manager->ShowConfirmationDialog("Leave Table", "You will lose your entry fee.", "Leave", "Stay",
                                    [&] { ++confirms; }, [&] { ++cancels; });
    ConfirmationDialogController& dialog = *manager->ConfirmationDialog;
    EXPECT_TRUE(dialog.IsShown());
    run.Advance(AnimationController::Speed);
    Clicks();
    engine::Button* button = engine::Binder(dialog.Root()).Bind<engine::Button>(c.button);
    // The panel is drawn over the middle of the veil, so a tap on the node itself would be
    // stopped.
    if (button == dialog.BtnOff) {
      // The veil around the panel: tap a corner of the screen.
      ASSERT_TRUE(loop.input().TapAt({30, 30}));
    } else {
      Tap(*button);
    }
    EXPECT_EQ(Clicks(), 1);
    // No time passes between the tap and this check: unlike the information dialog, this one is
    // gone at once.
    EXPECT_FALSE(dialog.IsShown());
    EXPECT_EQ(confirms, c.confirms);
    EXPECT_EQ(cancels, c.cancels);
  }
}

TEST_F(DialogFixture, ConfirmationShowsItsTextsCentred) {
  // Both callbacks are null here, which is fine for a dialog that is only read.
  manager->ShowConfirmationDialog("Logout", "Do you want to logout?", "Yes", "No", nullptr, nullptr);
  const ConfirmationDialogController& dialog = *manager->ConfirmationDialog;
  EXPECT_EQ(dialog.TxtTitle->Value(), "Logout");
  EXPECT_EQ(dialog.TxtMessage->Style().align, engine::TextAlign::Center);
  EXPECT_EQ(dialog.TxtMessage->Style().valign, engine::TextVAlign::Middle);
  // The label is looked up inside each button, since both buttons name theirs TxtLabel.
  EXPECT_EQ(engine::Binder(*dialog.BtnConfirm).Bind<engine::Text>("TxtLabel")->Value(), "Yes");
  EXPECT_EQ(engine::Binder(*dialog.BtnCancel).Bind<engine::Text>("TxtLabel")->Value(), "No");
}

// ---- exit dialog and the back key ----

TEST_F(DialogFixture, BackKeyOpensTheExitDialogOutsideTheGameOnly) {
  struct Case {
    const char* scene;
    bool opens;
  };
  for (const Case& c : {Case{"_Splash", true}, Case{"_Login", true}, Case{"_Lobby", true}, Case{"_Game", false}}) {
    SCOPED_TRACE(c.scene);
    LoadScene(c.scene);
    loop.HandleInput({.kind = engine::InputKind::Back});
    EXPECT_EQ(manager->ExitGameDialog->IsShown(), c.opens);
    // Runs in the game scene too, where the dialog never opened, so hiding it there must be
    // harmless. The second that follows lets a closing animation end before the next scene loads.
    manager->HideExitGameDialog();
    run.Advance(1);
    EXPECT_FALSE(manager->ExitGameDialog->IsShown());
  }
}

TEST_F(DialogFixture, ExitDialogQuitsOnConfirmAndClosesOnCancel) {
  loop.HandleInput({.kind = engine::InputKind::Back});
  ExitGameDialogController& exit = *manager->ExitGameDialog;
  run.Advance(AnimationController::Speed);
  EXPECT_EQ(exit.MainPanel->Scale().x, 1);

  Clicks();
  Tap(*exit.BtnCancel);
  EXPECT_EQ(Clicks(), 1);
  run.Advance(1);
  EXPECT_FALSE(exit.IsShown());
  EXPECT_EQ(quits, 0);

  // Opens the dialog a second time, which also shows that a cancelled one can come back. Quitting
  // only raises the fixture's counter, so the test carries on.
  loop.HandleInput({.kind = engine::InputKind::Back});
  run.Advance(AnimationController::Speed);
  Tap(*exit.BtnConfirm);
  EXPECT_EQ(Clicks(), 1);
  EXPECT_EQ(quits, 1);
}

TEST_F(DialogFixture, ExitDialogComesInFrontOfAnOpenDialog) {
  manager->ShowConfirmationDialog("Title", "Message", "Yes", "No", nullptr, nullptr);
  loop.HandleInput({.kind = engine::InputKind::Back});
  run.Advance(AnimationController::Speed);
  // The hit test returns the node that would receive a tap at that point. Getting the confirm
  // button itself proves that nothing of the dialog opened earlier lies over it.
  EXPECT_EQ(loop.input().HitTest(manager->ExitGameDialog->BtnConfirm->CanvasCenter()),
            manager->ExitGameDialog->BtnConfirm);
}

// ---- update dialog ----

UpdateOffer Offer(bool forced, std::string android = "https://downloads.example/ludo.apk") {
  // Builds an offer whose version is fixed, as the tests expect it in the shown text. Only the
  // force flag and the Android link vary.
  UpdateOffer offer;
  offer.AndroidAppLink = std::move(android);
  offer.IOSAppLink = "https://apps.example/ludo";
  offer.UpdatedAndroidAppVersion = "1.4.0";
  offer.IsForcefulUpdate = forced;
  return offer;
}

TEST_F(DialogFixture, ForcedUpdateHasNoCloseButtonAndOptionalOneCancels) {
  int cancels = 0;
  manager->ShowUpdateDialog(Offer(true), [&] { ++cancels; });
  ApplicationUpdateDialogController& update = *manager->ApplicationUpdateDialog;
  EXPECT_TRUE(update.IsShown());
  // Asks about the whole hierarchy, so the button also counts as gone when a parent of it is
  // switched off.
  EXPECT_FALSE(update.BtnClose->ActiveInHierarchy());
  EXPECT_EQ(update.TxtVersion->Value(), "Version 1.4.0 is ready");

  // Shown over the forced offer without hiding it first, so the close button has to come back.
  // Only this show's callback may run, which is why a single cancel is expected.
  manager->ShowUpdateDialog(Offer(false), [&] { ++cancels; });
  run.Advance(AnimationController::Speed);
  ASSERT_TRUE(update.BtnClose->ActiveInHierarchy());
  Clicks();
  Tap(*update.BtnClose);
  EXPECT_EQ(Clicks(), 1);
  EXPECT_FALSE(update.IsShown());
  EXPECT_EQ(cancels, 1);
}

TEST_F(DialogFixture, UpdateButtonOpensOnlyAWebAddress) {
  struct Case {
    const char* link;
    bool opened;
  };
  // The scheme is compared without regard to case, and an accepted link is passed on exactly as
  // given, capitals included. Other schemes and an empty link open nothing.
  const Case cases[] = {
      {"https://downloads.example/ludo.apk", true},
      {"HTTP://downloads.example/ludo.apk", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    opened.clear();
    manager->ShowUpdateDialog(Offer(true, c.link), nullptr);
    run.Advance(AnimationController::Speed);
    Clicks();
    Tap(*manager->ApplicationUpdateDialog->BtnUpdate);
    // The button clicks even when its link is refused, so the sound says nothing about whether a
    // page was opened.
    EXPECT_EQ(Clicks(), 1);
    EXPECT_EQ(opened, c.opened ? std::vector<std::string>{c.link} : std::vector<std::string>{});
  }
}

TEST(UpdateLink, FollowsTheDevice) {
  struct Case {
    DeviceFamily family;
    const char* link;
  };
  // Desktop shares the Android link. A family with no link of its own gets an empty string, not
  // one of the other two.
  const Case cases[] = {{DeviceFamily::Android, "https://a.example/app.apk"},
                        {DeviceFamily::Desktop, "https://a.example/app.apk"},
                        {DeviceFamily::IOS, "https://i.example/app"},
                        {DeviceFamily::Other, ""}};
  for (const Case& c : cases) {
    // Declared before the dialog so that it is destroyed after it. The dialog is built without a
    // manager, and its last argument can be null because nothing here taps the button.
    engine::Node parent;
    engine::LayoutLoader layouts{LUDO_SOURCE_DIR "/assets/layouts"};
    ApplicationUpdateDialogController dialog(layouts.Load(ApplicationDialogManager::kUpdateLayout).value(), parent,
                                             c.family, nullptr);
    UpdateOffer offer;
    offer.AndroidAppLink = "https://a.example/app.apk";
    offer.IOSAppLink = "https://i.example/app";
    dialog.InitDialog(offer, nullptr);
    EXPECT_EQ(dialog.UpdateLink(), c.link);
  }
}

// ---- construction ----

TEST(DialogLayouts, AMissingPartStopsTheDialogNamingThePart) {
  engine::LayoutLoader layouts;
  auto root = layouts.Parse(R"(<Layout><Node name="InfoDialog">
      <Image name="MainPanel"><Text name="TxtTitle"/><Text name="TxtMessage"/><Image name="ImgIcon"/></Image>
    </Node></Layout>)", "broken");
  ASSERT_TRUE(root.ok());
  engine::Node parent;
  try {
    InfoDialogController dialog(root.value(), parent);
    // Reached only if the constructor did not throw. An exception of another type would pass the
    // handler by and fail the test as well.
    FAIL() << "bound without its action button";
  } catch (const engine::BindError& error) {
    // The message has to name the missing part, so that a broken layout can be mended from the
    // error alone.
    EXPECT_NE(std::string(error.what()).find("BtnAction"), std::string::npos) << error.what();
  }
}

TEST_F(DialogFixture, IsTheInstanceAndLivesAcrossSceneLoads) {
  EXPECT_EQ(ApplicationDialogManager::Instance, manager.get());
  manager->ShowLoader("Loading");
  // Two loads in a row, ending in the scene the test began in. The loader must stay shown
  // throughout, so the dialogs cannot belong to a scene.
  LoadScene("_Login");
  LoadScene("_Lobby");
  EXPECT_TRUE(manager->LoaderDialog->IsShown());
}

}  // namespace
}  // namespace ludo::shell
