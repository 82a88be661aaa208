/*
 * Drives the platform that has no real screen, sound or device behind it. Each test holds both
 * ends: the services in Platform, which the app calls, and the shared HeadlessScript, which sets
 * their answers and records what they were asked. A change to the script shows at the next call,
 * and events from outside, such as a closed page or a push message, are started from the script.
 * The fixture makes a new pair for each test, so no record carries over.
 */
#include <gtest/gtest.h>

#include "platform_headless/HeadlessPlatform.h"

namespace ludo::platform::headless {
namespace {

class HeadlessPlatformTest : public ::testing::Test {
 protected:
  // Must stay above p: members are initialised in the order they are declared, and p is built from
  // this script.
  std::shared_ptr<HeadlessScript> script = std::make_shared<HeadlessScript>();
  Platform p = MakeHeadlessPlatform(script);
};

TEST_F(HeadlessPlatformTest, DeviceAnswersFollowTheScript) {
  // These are the answers before anything is scripted: online, not rooted, handheld.
  EXPECT_TRUE(p.device->InternetReachable());
  EXPECT_FALSE(p.device->IsRooted());
  EXPECT_TRUE(p.device->Info().handheld);

  // The platform already exists at this point, so its device has to look at the script on each
  // call.
  script->SetInternet(false);
  script->SetRooted(true);
  DeviceInfo info;
  info.model = "Pixel Test";
  info.device_id = "abc";
  script->SetDeviceInfo(info);

  EXPECT_FALSE(p.device->InternetReachable());
  EXPECT_TRUE(p.device->IsRooted());
  EXPECT_EQ(p.device->Info().model, "Pixel Test");
  EXPECT_EQ(p.device->Info().device_id, "abc");
}

TEST_F(HeadlessPlatformTest, AudioRecordsCuesAndOnlyLoopsKeepPlaying) {
  p.audio->Load("DICE_ROLL", {});
  p.audio->Load("TIMER", {});
  p.audio->Play("DICE_ROLL", false);
  p.audio->Play("TIMER", true);
  p.audio->Play("NEVER_LOADED", true);
  // A one-shot counts as finished at once, and a loop that was never loaded does not start.
  EXPECT_FALSE(p.audio->IsPlaying("DICE_ROLL"));
  EXPECT_TRUE(p.audio->IsPlaying("TIMER"));
  EXPECT_FALSE(p.audio->IsPlaying("NEVER_LOADED"));
  p.audio->Stop("TIMER");
  EXPECT_FALSE(p.audio->IsPlaying("TIMER"));
  p.audio->Play("TIMER", true);
  p.audio->StopAll();
  EXPECT_FALSE(p.audio->IsPlaying("TIMER"));

  using K = AudioCall::Kind;
  // The log holds requests, not effects: the play of the sound that was never loaded is in it,
  // while the IsPlaying questions are not.
  std::vector<AudioCall> expected = {
      {K::Load, "DICE_ROLL", false}, {K::Load, "TIMER", false},       {K::Play, "DICE_ROLL", false},
      {K::Play, "TIMER", true},      {K::Play, "NEVER_LOADED", true}, {K::Stop, "TIMER", false},
      {K::Play, "TIMER", true},      {K::StopAll, "", false},
  };
  EXPECT_EQ(script->AudioCalls(), expected);
}

// A sound has one playing state, not a count of its starts, so the latest Play decides whether it
// loops.
TEST_F(HeadlessPlatformTest, AudioPlaysEachSoundAsOneSource) {
  p.audio->Load("SEARCHING", {});
  p.audio->Play("SEARCHING", true);
  p.audio->Play("SEARCHING", true);
  p.audio->Stop("SEARCHING");
  EXPECT_FALSE(p.audio->IsPlaying("SEARCHING")) << "a loop started twice ends with one Stop";
  p.audio->Play("SEARCHING", true);
  p.audio->Play("SEARCHING", false);
  EXPECT_FALSE(p.audio->IsPlaying("SEARCHING")) << "a loop restarted as a one-shot ends with it";
}

TEST_F(HeadlessPlatformTest, ImagePickerAnswersPickedPathOrCancel) {
  std::vector<std::optional<std::string>> answers;
  auto record = [&](std::optional<std::string> path) { answers.push_back(std::move(path)); };
  // Nothing is picked yet, so the answer is empty, the same as when the player cancels.
  p.image_picker->Pick(record);
  script->SetPickedImage("/pictures/pan.png");
  p.image_picker->Pick(record);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0], std::nullopt);
  EXPECT_EQ(answers[1], "/pictures/pan.png");
  EXPECT_EQ(script->PickRequests(), 2);
}

TEST_F(HeadlessPlatformTest, WebViewReportsClosedOnceWhenThePlayerClosesIt) {
  int closed = 0;
  ASSERT_TRUE(p.web_view->Open("https://pay.example/1", "Payment", [&] { ++closed; }).ok());
  EXPECT_TRUE(script->WebViewOpen());
  EXPECT_EQ(script->WebViewTitle(), "Payment");
  script->CloseWebView();
  // The page is already closed, so this must not call the callback again.
  script->CloseWebView();
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(script->WebViewOpen());
  EXPECT_EQ(script->OpenedUrls(), std::vector<std::string>{"https://pay.example/1"});
}

TEST_F(HeadlessPlatformTest, WebViewCloseCallbackMayOpenTheNextPage) {
  int closed = 0;
  // The callback opens B while the Close of A is still running. Close therefore has to finish with
  // A's state before it calls back, or it would wipe out the page just opened.
  ASSERT_TRUE(p.web_view->Open("https://a.example", "A", [&] {
    ++closed;
    (void)p.web_view->Open("https://b.example", "B", [&] { ++closed; });
  }).ok());
  p.web_view->Close();
  EXPECT_TRUE(script->WebViewOpen());
  EXPECT_EQ(script->WebViewTitle(), "B");
  // This closes B, whose own callback brings the count to 2.
  p.web_view->Close();
  EXPECT_EQ(closed, 2);
}

TEST_F(HeadlessPlatformTest, ScriptedFailuresReachTheCaller) {
  script->SetBrowserError("no browser");
  script->SetShareError("disk full");
  script->SetInstallError("not verified");
  EXPECT_EQ(p.browser->OpenUrl("https://x.example").error().message, "no browser");
  // The web view has no error of its own set here; the browser's error makes it fail as well.
  EXPECT_FALSE(p.web_view->Open("https://x.example", "X", {}).ok());
  EXPECT_EQ(p.share->Share("hi", "a.png").error().message, "disk full");
  EXPECT_EQ(p.installer->Install("update.apk").error().message, "not verified");
  // A call that fails leaves no record, so the lists hold only what succeeded.
  EXPECT_TRUE(script->OpenedUrls().empty());
  EXPECT_TRUE(script->Installed().empty());
}

TEST_F(HeadlessPlatformTest, ShareRecordsAndCopiesTheText) {
  auto where = p.share->Share("Join my table: 4711", "shot.png");
  ASSERT_TRUE(where.ok());
  EXPECT_FALSE(where->empty());
  // Sharing also puts the text on the clipboard.
  EXPECT_EQ(p.clipboard->GetText(), "Join my table: 4711");
  ASSERT_EQ(script->Shared().size(), 1u);
  EXPECT_EQ(script->Shared()[0].png_path, "shot.png");
}

TEST_F(HeadlessPlatformTest, GoogleSignInIsOffUntilScriptedAvailable) {
  std::vector<std::string> answers;
  auto record = [&](const std::string& json) { answers.push_back(json); };
  EXPECT_FALSE(p.google->Available());
  // Sign-in is still off, yet the callback gets an answer, so a caller is not left waiting.
  p.google->Login(record);
  script->SetGoogleAvailable(true);
  script->SetGoogleLoginAnswer(R"({"id":"g-1","email":"a@b.example"})");
  p.google->Login(record);
  // A held answer comes when the script gives it.
  script->SetGoogleLoginAnswer(std::nullopt);
  // With no answer set, this login is held until AnswerGoogle names it by its index, here 0.
  p.google->Login(record);
  EXPECT_EQ(script->HeldGoogleAnswers(), 1u);
  EXPECT_TRUE(script->AnswerGoogle(0, R"({"status":false,"error":"cancelled"})"));
  // A held login can be answered once; the second try returns false and calls nothing.
  EXPECT_FALSE(script->AnswerGoogle(0, "{}"));
  p.google->Logout(record);
  ASSERT_EQ(answers.size(), 4u);
  EXPECT_NE(answers[0].find("not available"), std::string::npos);
  EXPECT_EQ(answers[1], R"({"id":"g-1","email":"a@b.example"})");
  EXPECT_EQ(answers[2], R"({"status":false,"error":"cancelled"})");
  EXPECT_NE(answers[3].find("logout"), std::string::npos);
  // All three logins count, including the one refused while sign-in was off.
  EXPECT_EQ(script->SignIns(), 3);
  EXPECT_EQ(script->SignOuts(), 1);
}

TEST_F(HeadlessPlatformTest, PushDeliversToTheInstalledHandler) {
  EXPECT_EQ(p.push->Token(), std::nullopt);
  script->SetPushToken("tok");
  EXPECT_EQ(p.push->Token(), "tok");
  std::string got;
  // No handler is installed yet, so this message reaches nobody.
  script->DeliverPush("ignored before a handler", "");
  p.push->OnMessage([&](const std::string& title, const std::string& body) { got = title + "|" + body; });
  script->DeliverPush("Bonus", "100 coins");
  EXPECT_EQ(got, "Bonus|100 coins");
}

TEST_F(HeadlessPlatformTest, WindowHandsOverQueuedInputAndKeepsTheLastFrame) {
  engine::InputEvent tap;
  tap.kind = engine::InputKind::PointerDown;
  tap.position = {540, 960};
  script->QueueInput(tap);
  script->QueueInput({engine::InputKind::Back, {}, {}, "", 0});
  std::vector<engine::InputEvent> events;
  // Polling hands over the queue in order and empties it. The result tells whether the window is
  // still open, not whether there was input, so the empty poll below returns true as well.
  EXPECT_TRUE(p.window->PollEvents(events));
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].position, (engine::Vec2{540, 960}));
  EXPECT_EQ(events[1].kind, engine::InputKind::Back);
  events.clear();
  EXPECT_TRUE(p.window->PollEvents(events));
  EXPECT_TRUE(events.empty());

  engine::DrawList list;
  list.commands.push_back(engine::DrawImage{"Brand/logo"});
  p.window->Present(list);
  EXPECT_EQ(script->FramesPresented(), 1);
  EXPECT_EQ(script->LastFrame().commands.size(), 1u);
  // Presented frames are only recorded; asking for a picture file reports a failure.
  EXPECT_FALSE(p.window->Screenshot(list, "x.png").ok());

  script->CloseWindow();
  // Once the script closes the window, polling returns false.
  EXPECT_FALSE(p.window->PollEvents(events));
}

TEST(HeadlessPlatform, WithoutWindowForCommandLineRuns) {
  auto script = std::make_shared<HeadlessScript>();
  Platform p = MakeHeadlessPlatform(script, {.with_window = false});
  // A run without a window has a null pointer here, so code shared with such runs must check it
  // before use.
  EXPECT_EQ(p.window, nullptr);
  EXPECT_NE(p.audio, nullptr);
  EXPECT_NE(p.device, nullptr);
}

}  // namespace
}  // namespace ludo::platform::headless
