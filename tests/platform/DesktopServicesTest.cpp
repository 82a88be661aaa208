/*
 * Runs the desktop versions of the platform services against real files and short commands.
 * Programs such as true, false, echo and sh stand in for the browser opener, the file chooser, the
 * installer and the sign-in helper, so success and failure can both be provoked without a desktop
 * session. Each outcome is read from the returned result, the callback or the files left in a
 * temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TempDir.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/desktop/Spawn.h"

namespace ludo::platform::desktop {
namespace {

namespace fs = std::filesystem;

// A scheme in any letter case passes, but a host must follow it, and blanks or line breaks refuse
// the whole address. A leading dash matters because the address becomes an argument of the opener,
// which could read it as an option.
TEST(IsWebAddress, OnlyCompleteHttpAddresses) {
  struct Case {
    const char* url;
    bool ok;
  } cases[] = {
      {"https://pay.example.com/order?id=5", true},
      {"HTTP://Example.com", true},
      {"http://192.168.1.20:8080/rules", true},
      {"https://", false},
      {"https:///etc/passwd", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"--help", false},
      {"-https://x.example", false},
      {"https://x.example/a b", false},
      {"https://x.example/\nrm", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsWebAddress(c.url), c.ok) << c.url;
}

TEST(Spawn, ArgumentsReachTheProgramUninterpreted) {
  // No shell sees these arguments. printf repeats its format for each one, so "$(touch x)" and ";
  // ls" come back as plain text, each followed by a bar.
  auto out = RunForOutput({"printf", "%s|", "a b", "$(touch x)", "; ls", "'q'"});
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(*out, "a b|$(touch x)|; ls|'q'|");
  // A program that exits with an error and one that cannot be started give the same empty result.
  EXPECT_FALSE(RunForOutput({"false"}).has_value());
  EXPECT_FALSE(RunForOutput({"no-such-program-here"}).has_value());
  EXPECT_FALSE(SpawnDetached({}).ok());
  EXPECT_TRUE(InPath("sh"));
  EXPECT_FALSE(InPath("no-such-program-here"));
}

TEST(DesktopBrowser, RefusesWhatIsNotAWebAddress) {
  // The command true ignores its arguments and succeeds, so only the address check can make this
  // browser refuse.
  DesktopBrowser browser({"true"});
  EXPECT_TRUE(browser.OpenUrl("https://rules.example/ludo").ok());
  auto refused = browser.OpenUrl("file:///etc/shadow");
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().message.find("not a web address"), std::string::npos);
  // A good address still fails when the opener cannot be found, so the caller learns that no page
  // was shown.
  DesktopBrowser missing({"no-such-opener-here"});
  EXPECT_FALSE(missing.OpenUrl("https://rules.example").ok());
}

TEST(DesktopWebView, ReportsClosedOnceAndNotWhenOpeningFailed) {
  DesktopBrowser browser({"true"});
  DesktopWebView view(browser);
  int closed = 0;
  // A failed Open must not keep its callback, or the Close after it would report the end of a page
  // that was never shown.
  EXPECT_FALSE(view.Open("ftp://x.example", "Bad", [&] { ++closed; }).ok());
  view.Close();
  EXPECT_EQ(closed, 0);
  ASSERT_TRUE(view.Open("https://pay.example", "Payment", [&] { ++closed; }).ok());
  EXPECT_TRUE(view.IsOpen());
  view.Close();
  // The view is already closed here, so this call reports nothing and the count stays at 1.
  view.Close();
  EXPECT_EQ(closed, 1);
}

class MemoryClipboard : public Clipboard {
 public:
  void SetText(const std::string& t) override { text = t; }
  std::string GetText() override { return text; }
  std::string text;
};

TEST(DesktopShareSheet, WritesTextAndPictureWithoutOverwriting) {
  ludo::testing::TempDir dir;
  fs::path picture = dir.path() / "result.png";
  std::ofstream(picture) << "png bytes";
  MemoryClipboard clipboard;
  DesktopShareSheet share(dir.path() / "shared", &clipboard);

  auto first = share.Share("I won 500 coins!", picture.string());
  // Sharing the same picture twice must give two paths, or the second share would replace the
  // first.
  auto second = share.Share("Again", picture.string());
  ASSERT_TRUE(first.ok()) << first.error().message;
  ASSERT_TRUE(second.ok());
  EXPECT_NE(*first, *second);
  EXPECT_EQ(fs::path(*first).extension(), ".png");
  // The text lies beside the picture under the same stem, so changing the extension finds it.
  EXPECT_TRUE(fs::exists(fs::path(*first).replace_extension(".txt")));
  std::ifstream text(fs::path(*second).replace_extension(".txt"));
  std::string content((std::istreambuf_iterator<char>(text)), {});
  EXPECT_EQ(content, "Again");
  EXPECT_EQ(clipboard.text, "Again");

  // Without a picture the returned path is that of the text file itself.
  auto text_only = share.Share("Code 1234", "");
  ASSERT_TRUE(text_only.ok());
  EXPECT_EQ(fs::path(*text_only).extension(), ".txt");
  EXPECT_FALSE(share.Share("x", (dir.path() / "missing.png").string()).ok());
}

TEST(DesktopImagePicker, AnswersAnExistingFileOrCancels) {
  ludo::testing::TempDir dir;
  fs::path pan = dir.path() / "pan.png";
  std::ofstream(pan) << "x";
  struct Case {
    // The chooser's answer is what it prints. echo ends its line with a newline, which the
    // expected path lacks, so the picker has to strip it.
    std::vector<std::string> chooser;
    std::optional<std::string> expected;
  } cases[] = {
      {{"echo", pan.string()}, pan.string()},
      {{"echo", (dir.path() / "gone.png").string()}, std::nullopt},
      {{"false"}, std::nullopt},  // the player pressed cancel
      {{"no-such-chooser-here"}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const auto& c : cases) {
    DesktopImagePicker picker(c.chooser, {});
    // Starts with a value no case expects, so a callback that is never called fails even where the
    // expected answer is empty.
    std::optional<std::string> got = "not called";
    picker.Pick([&](std::optional<std::string> p) { got = std::move(p); });
    EXPECT_EQ(got, c.expected) << (c.chooser.empty() ? "" : c.chooser[0]);
  }
}

TEST(DesktopInstaller, OnlyPackagesInsideTheDownloadFolder) {
  ludo::testing::TempDir dir;
  fs::create_directories(dir.path() / "downloads");
  std::ofstream(dir.path() / "downloads" / "update.apk") << "pkg";
  std::ofstream(dir.path() / "elsewhere.apk") << "pkg";
  // The link lies inside the folder but leads out of it, so the check must follow links to the
  // real file.
  fs::create_symlink(dir.path() / "elsewhere.apk", dir.path() / "downloads" / "link.apk");
  // This path begins with the same characters as the download folder, so comparing plain string
  // prefixes would let it through.
  fs::create_directories(dir.path() / "downloads-evil");
  std::ofstream(dir.path() / "downloads-evil" / "x.apk") << "pkg";
  DesktopInstaller installer(dir.path() / "downloads", {"true"});
  struct Case {
    fs::path package;
    bool ok;
  } cases[] = {
      {dir.path() / "downloads" / "update.apk", true},
      {dir.path() / "downloads" / ".." / "elsewhere.apk", false},
      {dir.path() / "downloads" / "link.apk", false},
      {dir.path() / "downloads-evil" / "x.apk", false},
      {dir.path() / "downloads" / "missing.apk", false},
      {dir.path() / "downloads", false},
  };
  for (const auto& c : cases) EXPECT_EQ(installer.Install(c.package.string()).ok(), c.ok) << c.package;
}

TEST(DesktopDevice, SettingsDecideTheChecksAndTheIdIsAnonymous) {
  DesktopSettings settings;
  settings.screen_size = [](int& w, int& h) { w = 540, h = 960; };
  DesktopDevice device(settings);
  DeviceInfo info = device.Info();
  EXPECT_TRUE(info.handheld);
  EXPECT_FALSE(device.IsRooted());
  EXPECT_EQ(info.screen_width, 540);
  EXPECT_EQ(info.device_id.size(), 32u);
  // The id has to stay the same from one call to the next.
  EXPECT_EQ(info.device_id, device.Info().device_id);
  // Where this file is missing or empty there is nothing to compare, and the check is skipped.
  std::ifstream machine("/etc/machine-id");
  std::string raw;
  if (machine && std::getline(machine, raw) && !raw.empty()) {
    EXPECT_EQ(info.device_id.find(raw), std::string::npos);
  }

  // The device was built before these changes and still has to show them, so it reads the caller's
  // settings instead of a copy, and they must outlive it.
  settings.internet = false;
  settings.rooted = true;
  settings.handheld = false;
  EXPECT_FALSE(device.InternetReachable());
  EXPECT_TRUE(device.IsRooted());
  EXPECT_FALSE(device.Info().handheld);
}

TEST(DesktopGoogleSignIn, IsOffUntilConfigured) {
  DesktopGoogleSignIn google;
  EXPECT_FALSE(google.Available());
  std::string answer;
  // Without a helper the answer still comes through the callback, before Login returns, as JSON
  // with a false status.
  google.Login([&](const std::string& json) { answer = json; });
  EXPECT_NE(answer.find(R"("status":false)"), std::string::npos) << answer;
  EXPECT_NE(answer.find("not set up on this computer"), std::string::npos) << answer;
  QuietPush push;
  EXPECT_EQ(push.Token(), std::nullopt);
}

// A configured helper answers for the plug-in: its standard output is the answer; one that fails
// or cannot start becomes a failure answer of the same form.
TEST(DesktopGoogleSignIn, AnswersWithTheHelpersOutput) {
  // The name of the request is added after the configured arguments. With sh -c the first extra
  // argument becomes $0, so printf places "login" in the event field.
  struct Case {
    std::vector<std::string> helper;
    std::string expected;
  } cases[] = {
      {{"sh", "-c", R"(printf '{"id":"7","event":"%s"}' "$0")"}, R"({"id":"7","event":"login"})"},
      {{"sh", "-c", "exit 3"}, "the sign-in helper did not finish"},
      {{"/nonexistent/helper"}, "the sign-in helper did not finish"},
  };
  for (const auto& c : cases) {
    DesktopGoogleSignIn google(c.helper, nullptr);
    // Only the configuration counts here: this is true even for the helper that does not exist,
    // whose failure shows first at Login.
    EXPECT_TRUE(google.Available());
    std::string answer;
    google.Login([&](const std::string& json) { answer = json; });
    EXPECT_NE(answer.find(c.expected), std::string::npos) << c.helper.back() << ": " << answer;
  }
}

}  // namespace
}  // namespace ludo::platform::desktop
