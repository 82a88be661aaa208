/*
 * Checks how ParseCommandLine turns arguments and a config file into AppOptions. Every test goes
 * through Parse, which builds an argv and catches the two output streams. An empty exit_code means
 * the game may go on to start; a set one ends the run, with the reason in err or the help in out.
 * The extension option writes to the global g_play instead of AppOptions, so the fixture resets
 * that string before its tests.
 */
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>

#include <fstream>
#include <sstream>

#include "TempDir.h"
#include "app/AppOptions.h"
#include "platform/AppExtensions.h"

namespace ludo::app {
namespace {

// An extension option declared the way the table library declares its own.
std::string g_play;
// A namespace-scope object, so the option registers while statics are constructed and no test has
// to add it. CLI11 keeps a reference to g_play, which therefore has to outlive the parser.
OptionRegistration g_play_option{"test-play", [](CLI::App& cli) {
                                   cli.add_option("--test-play", g_play)->check(CLI::IsMember({"computer", "local"}));
                                 }};

struct ParseRun {
  ParsedOptions parsed;
  std::string out, err;
};

// A config path goes in ahead of the other arguments: {"--width", "600"} with config "c" becomes
// ludo --config c --width 600, so argc is 5.
ParseRun Parse(std::vector<std::string> args, const std::string& config = "") {
  std::vector<std::string> all{"ludo"};
  if (!config.empty()) all.insert(all.end(), {"--config", config});
  all.insert(all.end(), args.begin(), args.end());
  // These pointers lead into the strings of `all`, so `all` must be complete before the first is
  // taken; a later insert could move them.
  std::vector<const char*> argv;
  for (const auto& a : all) argv.push_back(a.c_str());
  std::ostringstream out, err;
  ParseRun r;
  r.parsed = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

class AppOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A parse that does not name the option leaves the string alone, so a value from an earlier
    // test would still be there.
    g_play.clear();
    // No user config of this machine may leak into the tests.
    setenv("LUDO_CONFIG_DIR", dir.path().c_str(), 1);
  }
  std::string WriteConfig(const std::string& text) {
    auto path = dir.path() / "ludo.conf";
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // parse reads it.
    std::ofstream(path) << text;
    return path.string();
  }
  ludo::testing::TempDir dir;
};

TEST_F(AppOptionsTest, DefaultsOpenThePortraitSplash) {
  ParseRun r = Parse({});
  ASSERT_FALSE(r.parsed.exit_code) << r.err;
  const AppOptions& o = r.parsed.options;
  EXPECT_EQ(o.width, 540);
  EXPECT_EQ(o.height, 960);
  EXPECT_EQ(o.scene, "_Splash");
  EXPECT_TRUE(o.screenshot.empty());
  EXPECT_TRUE(o.handheld);
  EXPECT_FALSE(o.rooted);
  EXPECT_TRUE(o.sandboxed);
}

TEST_F(AppOptionsTest, ScreenshotOptions) {
  ParseRun r = Parse({"--screenshot", "splash.png", "--after", "1.5", "--scene", "_Lobby", "--dialog", "Toast"});
  ASSERT_FALSE(r.parsed.exit_code) << r.err;
  EXPECT_EQ(r.parsed.options.screenshot, "splash.png");
  EXPECT_DOUBLE_EQ(r.parsed.options.after, 1.5);
  EXPECT_EQ(r.parsed.options.scene, "_Lobby");
  EXPECT_EQ(r.parsed.options.dialog, "Toast");
}

TEST_F(AppOptionsTest, ConfigFileIsReadAndTheCommandLineWins) {
  // Keys are the long option names without dashes, the extension's included. Width stands in both
  // places and the 600 of the command line wins over 720; height stands only here, so 1280 holds.
  std::string config = WriteConfig("width = 720\nheight = 1280\nrooted = true\nlog-level = \"debug\"\ntest-play = \"local\"\n");
  ParseRun r = Parse({"--width", "600"}, config);
  ASSERT_FALSE(r.parsed.exit_code) << r.err;
  EXPECT_EQ(r.parsed.options.width, 600);
  EXPECT_EQ(r.parsed.options.height, 1280);
  EXPECT_TRUE(r.parsed.options.rooted);
  EXPECT_EQ(r.parsed.options.log_level, "debug");
  EXPECT_EQ(g_play, "local");
  EXPECT_EQ(r.parsed.options.config, config);
}

TEST_F(AppOptionsTest, DefaultConfigFileMayBeAbsent) {
  // No file was written to the fixture's folder and none is named. A named file that is missing is
  // an error, as the next test shows.
  ParseRun r = Parse({});
  EXPECT_FALSE(r.parsed.exit_code) << r.err;
}

TEST_F(AppOptionsTest, BadInputGivesAClearErrorAndNonZeroExit) {
  struct Case {
    std::vector<std::string> args;
    std::string mentions;
  } cases[] = {
      {{"--width", "wide"}, "--width"},
      {{"--width", "20"}, "--width"},
      {{"--after", "-1"}, "--after"},
      {{"--renderer", "magic"}, "--renderer"},
      {{"--log-level", "loud"}, "--log-level"},
      {{"--no-such-option"}, "--no-such-option"},
      {{"--config", "/nonexistent/ludo.conf"}, "ludo.conf"},
      {{"--test-play", "online"}, "--test-play"},
      {{"--realtime"}, "--drive"},
      {{"--shots", "pictures"}, "--drive"},
  };
  for (const auto& c : cases) {
    ParseRun r = Parse(c.args);
    // Stops here when no code is set, because the next line dereferences the optional.
    ASSERT_TRUE(r.parsed.exit_code.has_value()) << c.args[0];
    EXPECT_NE(*r.parsed.exit_code, 0) << c.args[0];
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
  }
}

TEST_F(AppOptionsTest, HelpListsExtensionOptionsAndExitsCleanly) {
  ParseRun r = Parse({"--help"});
  ASSERT_TRUE(r.parsed.exit_code.has_value());
  // A set exit_code is not always a failure: help ends the run too, but with 0 and its text on
  // out.
  EXPECT_EQ(*r.parsed.exit_code, 0);
  EXPECT_NE(r.out.find("--screenshot"), std::string::npos);
  EXPECT_NE(r.out.find("--test-play"), std::string::npos);
}

}  // namespace
}  // namespace ludo::app

namespace ludo::app {
namespace {

TEST(ServerOptions, EachOccurrenceIsOneSettingOfTheEmbeddedServerAndBadOnesStopTheStart) {
  auto good = Parse({"--server-option", "maintenance", "--server-option", "maintenance-message=Back at six"});
  // Repeats are kept in the order given, and a value with its own '=' and spaces arrives whole.
  ASSERT_FALSE(good.parsed.exit_code) << good.err;
  EXPECT_EQ(good.parsed.options.server_options,
            (std::vector<std::string>{"maintenance", "maintenance-message=Back at six"}));
  struct Case {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--server-option", "no-such-setting=1"}, "no-such-setting"},
      {{"--server-option", "listen=0.0.0.0:80"}, "decided by the game"},
      {{"--server", "http://127.0.0.1:9", "--server-key-file", "k", "--server-option", "maintenance"}, "--server"},
  };
  for (const Case& c : cases) {
    auto bad = Parse(c.args);
    // value_or(0) turns a missing exit code into a failed check, so a wrongly accepted setting
    // shows up here.
    EXPECT_NE(bad.parsed.exit_code.value_or(0), 0) << c.args.back();
    EXPECT_NE(bad.err.find(c.says), std::string::npos) << bad.err;
  }
}

}  // namespace
}  // namespace ludo::app
