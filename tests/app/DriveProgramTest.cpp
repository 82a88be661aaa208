// `ludo --drive` as scripts and scenario tests start it: scripts that cannot be read stop before
// anything runs (exit 2); a line that does not hold stops the run with what was expected and what
// was found, and leaves a screenshot (exit 1).
#include <cairo.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PlayerFolders.h"

namespace {

namespace fs = std::filesystem;

struct Finished {
  int exit_code = -1;
  std::string err;
};

// Runs `ludo` with `args` to its end, standard error kept in a file of the test's folder.
Finished RunLudo(const fs::path& folder, const std::vector<std::string>& args) {
  const std::string program = std::string(std::getenv("LUDO_BIN_DIR")) + "/ludo";
  const fs::path err_file = folder / "stderr.txt";
  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  Finished finished;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) finished.exit_code = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  std::ifstream in(err_file);
  finished.err.assign(std::istreambuf_iterator<char>(in), {});
  return finished;
}

class DriveProgramTest : public ludo::app::testing_support::PlayerFoldersTest {
 protected:
  fs::path Script(const std::string& name, const std::string& text) {
    const fs::path file = dir.path() / (name + ".drive");
    std::ofstream(file) << text;
    return file;
  }
  Finished Drive(const fs::path& script) {
    return RunLudo(dir.path(), {"--drive", script.string(), "--shots", (dir.path() / "shots").string()});
  }
};

TEST_F(DriveProgramTest, UnreadableScriptsStopBeforeTheGameStarts) {
  // A version the server blocks keeps the game on its splash, where these cases look.
  struct Case {
    std::string text;
    std::string message;  // after "<file>"
  } cases[] = {
      {"tap\n", ":1: expected 'tap NODE'"},
      {"tap BtnLogin BtnOther\n", ":1: expected 'tap NODE'"},
      {"wait soon\n", ":1: expected 'wait SECONDS'"},
      {"wait -1\n", ":1: a wait cannot be negative"},
      {"wait-for BtnLogin 0\n", ":1: a timeout must be more than 0 seconds"},
      {"wait-scene _Lobby later\n", ":1: expected 'wait-scene NAME [TIMEOUT]'"},
      {"# a comment\n\nwiggle BtnLogin\n", ":3: unknown command 'wiggle'"},
      {"key home\n", ":1: expected 'key back|enter'"},
      {"toggle ToggleSound maybe\n", ":1: expected 'toggle NODE on|off'"},
      {"scroll ListRows far\n", ":1: expected 'scroll NODE DY'"},
      {"scroll ListRows 0\n", ":1: a scroll needs a distance other than 0"},
      {"type InputFieldMobileNo\n", ":1: expected 'type NODE TEXT'"},
      {"expect-toast\n", ":1: expected 'expect-toast TEXT'"},
      {"code 9876543210\n", ":1: expected 'code MOBILE NODE'"},
      {"restart now\n", ":1: expected 'restart'"},
      {"wait 1\n# ludo: --play local\n", ":2: '# ludo:' lines belong before the first command"},
      {"# ludo: --shots elsewhere\n", ":1: '--shots' is an option of the driver, not of a script"},
      {"# ludo: --names \"Asha\n", ":1: '# ludo:' arguments: a quote is not closed"},
      {"# ludo: --no-such-option\nwait 1\n", ": the options of '# ludo:' do not read"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const fs::path script = Script("bad" + std::to_string(n++), c.text);
    const Finished run = Drive(script);
    EXPECT_EQ(run.exit_code, 2) << c.text;
    EXPECT_NE(run.err.find(script.string() + c.message), std::string::npos) << c.text << "\n" << run.err;
  }
  const Finished missing = Drive(dir.path() / "missing.drive");
  EXPECT_EQ(missing.exit_code, 2);
  EXPECT_NE(missing.err.find("cannot read"), std::string::npos) << missing.err;
  // Nothing was started: no embedded server made its folder, no screenshot was taken.
  EXPECT_FALSE(fs::exists(dir.path() / "data" / "server"));
  EXPECT_FALSE(fs::exists(dir.path() / "shots"));
}

TEST_F(DriveProgramTest, AFailingLineStopsTheRunWithItsMessageAndAScreenshot) {
  const fs::path script = Script("version", R"(# The splash shows the build's version.
expect-scene _Splash
wait-for TxtVersion
expect-text TxtVersion Version 9
shot never.png
)");
  const Finished run = Drive(script);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find(script.string() +
                         ":4: expect-text TxtVersion Version 9: expected \"Version 9\", found \"Version 0.1.0\""),
            std::string::npos)
      << run.err;
  const fs::path png = dir.path() / "shots" / "version-line4.png";
  ASSERT_TRUE(fs::exists(png)) << run.err;
  cairo_surface_t* picture = cairo_image_surface_create_from_png(png.c_str());
  EXPECT_EQ(cairo_surface_status(picture), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(picture), 540);
  EXPECT_EQ(cairo_image_surface_get_height(picture), 960);
  cairo_surface_destroy(picture);
  EXPECT_FALSE(fs::exists(dir.path() / "shots" / "never.png"));
}

TEST_F(DriveProgramTest, FailuresSayWhatWasFoundInstead) {
  // A version the server blocks keeps the game on its splash, where these cases look.
  struct Case {
    std::string text;
    std::string message;  // after "<file>"
  } cases[] = {
      {"# ludo: --server-option block-version=0.05\n"
       "wait-for Nowhere 0.5\n", ":2: wait-for Nowhere 0.5: expected Nowhere shown within 0.5 s, found no node named "
                                 "Nowhere (scene _Splash)"},
      {"# ludo: --server-option block-version=0.05\n"
       "wait-for txtversoin 0.5\n", ":2: wait-for txtversoin 0.5: expected txtversoin shown within 0.5 s, found no "
                                    "node named txtversoin; shown are TxtVersion (scene _Splash)"},
      {"# ludo: --server-option block-version=0.05\n"
       "wait-scene _Lobby 1\n", ":2: wait-scene _Lobby 1: expected scene _Lobby within 1 s, found _Splash"},
      {"# ludo: --server-option block-version=0.05\n"
       "wait-for TxtVersion\ntype TxtVersion 123\n", ":3: type TxtVersion 123: expected an input field TxtVersion, "
                                                     "found a Text"},
      // A dialog over the splash takes the tap; without one nothing there takes it.
      {"# ludo: --server-option block-version=0.05 --dialog Info\n"
       "tap TxtVersion\n", ":2: tap TxtVersion: expected TxtVersion to take a tap, found it covered by Modal/"},
      {"# ludo: --server-option block-version=0.05\n"
       "wait 3\ntap TxtVersion\n", ":3: tap TxtVersion: expected TxtVersion to take a tap, found nothing at its "
                                    "centre that takes one"},
      // A dialog over the table takes the tap meant for the die.
      {"# ludo: --play local --players 2 --dialog Info\nwait-for Player0/HandIcon\ntap Player0/BtnDice\n",
       ":3: tap Player0/BtnDice: expected Player0/BtnDice to take a tap, found it covered by Modal/"},
      {"# ludo: --dialog Toast\nexpect-toast Welcome\n",
       ":2: expect-toast Welcome: expected the toast \"Welcome\", found the toast \"Insufficient balance. Please add "
       "coins to play.\""},
      // A toast that came and went during the previous command still counts.
      {"# ludo: --dialog Toast\nwait 5\nexpect-hidden goToast\nexpect-toast Insufficient balance. Please add coins to "
       "play.\n",
       ""},
      {"code 9876543210 InputFieldOtp\n",
       ":1: code 9876543210 InputFieldOtp: expected a code for 9876543210 within 10 s, found none in the outbox"},
      // The exit dialog's confirm ends the game: later lines fail, a restart starts it again.
      {"# ludo: --dialog ExitGame\nwait-for BtnConfirm\ntap BtnConfirm\nexpect-scene _Splash\n",
       ":4: expect-scene _Splash: expected a running game, found that the game has quit"},
      {"# ludo: --dialog ExitGame\nwait-for BtnConfirm\ntap BtnConfirm\nrestart\nwait-for BtnConfirm\n"
       "expect-scene _Splash\n",
       ""},
  };
  int n = 0;
  for (const auto& c : cases) {
    const fs::path script = Script("fails" + std::to_string(n++), c.text);
    const Finished run = Drive(script);
    if (c.message.empty()) {
      EXPECT_EQ(run.exit_code, 0) << c.text << "\n" << run.err;
      continue;
    }
    EXPECT_EQ(run.exit_code, 1) << c.text;
    EXPECT_NE(run.err.find(script.string() + c.message), std::string::npos) << c.text << "\n" << run.err;
  }
}

}  // namespace
