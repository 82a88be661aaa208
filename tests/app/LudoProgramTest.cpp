// The `ludo` program itself: screenshots through the real renderer, and clear failures.
#include <cairo.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string_view>
#include <vector>

#include "PlayerFolders.h"
#include "platform/desktop/Spawn.h"

namespace {

namespace fs = std::filesystem;

std::string Ludo() { return std::string(std::getenv("LUDO_BIN_DIR")) + "/ludo"; }

// The program's own folders stay inside the test's folder.
class LudoProgramTest : public ludo::app::testing_support::PlayerFoldersTest {};

TEST_F(LudoProgramTest, ScreenshotOfTheSplashIsAPortraitPicture) {
  fs::path png = dir.path() / "splash.png";
  auto out = ludo::platform::desktop::RunForOutput({Ludo(), "--screenshot", png.string(), "--after", "1"});
  ASSERT_TRUE(out.has_value()) << "ludo --screenshot failed";
  cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
  ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(s), 540);
  EXPECT_EQ(cairo_image_surface_get_height(s), 960);
  // Plenty of different colours: a drawn scene, not a cleared window.
  std::set<uint32_t> colours;
  auto* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < 960; y += 7)
    for (int x = 0; x < 540; x += 7) colours.insert(*reinterpret_cast<uint32_t*>(data + y * stride + x * 4) & 0xFFFFFF);
  EXPECT_GT(colours.size(), 500u);
  cairo_surface_destroy(s);
  EXPECT_TRUE(fs::exists(dir.path() / "data" / "ludo.log"));
}

// A screenshot makes no sound, so it opens no audio device: with a sound driver that does not
// exist the picture is still taken and nothing complains about the sound.
TEST_F(LudoProgramTest, ScreenshotOpensNoAudioDevice) {
  const std::string kept = std::getenv("SDL_AUDIODRIVER") != nullptr ? std::getenv("SDL_AUDIODRIVER") : "";
  setenv("SDL_AUDIODRIVER", "no-such-sound-driver", 1);
  fs::path png = dir.path() / "silent.png";
  auto out = ludo::platform::desktop::RunForOutput({Ludo(), "--screenshot", png.string(), "--after", "0"});
  if (kept.empty()) {
    unsetenv("SDL_AUDIODRIVER");
  } else {
    setenv("SDL_AUDIODRIVER", kept.c_str(), 1);
  }
  ASSERT_TRUE(out.has_value()) << "ludo --screenshot failed";
  EXPECT_TRUE(fs::exists(png));
  std::ifstream log(dir.path() / "data" / "ludo.log");
  const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.find("audio"), std::string::npos) << text;
}

// A pass-and-play game played to its end through the real program: the result names the winner
// (the table tells the dialog that nobody at the phone is the one local player).
TEST_F(LudoProgramTest, PassAndPlayResultNamesTheWinner) {
  fs::path png = dir.path() / "result.png";
  auto out = ludo::platform::desktop::RunForOutput({Ludo(), "--screenshot", png.string(), "--play", "local", "--players",
                                                    "2", "--names", "Asha,Ravi", "--seed", "3", "--autoplay",
                                                    "--dialog", "GameResult"});
  ASSERT_TRUE(out.has_value()) << "ludo --screenshot failed";
  EXPECT_TRUE(fs::exists(png));
  std::ifstream log(dir.path() / "data" / "ludo.log");
  const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(std::regex_search(text, std::regex(R"(the result says "(Asha|Ravi) wins!")"))) << text;
}

TEST_F(LudoProgramTest, BadOptionsFailWithoutAPicture) {
  fs::path png = dir.path() / "never.png";
  struct Case {
    std::vector<std::string> args;
  } cases[] = {
      {{"--no-such-option"}},
      {{"--screenshot", png.string(), "--scene", "_Nowhere"}},
      {{"--screenshot", png.string(), "--dialog", "NoSuchDialog"}},
      {{"--screenshot", (dir.path() / "missing-folder" / "x.png").string()}},
      {{"--screenshot", png.string(), "--language", "fr"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv{Ludo()};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    EXPECT_FALSE(ludo::platform::desktop::RunForOutput(argv).has_value()) << c.args[0];
  }
  EXPECT_FALSE(fs::exists(png));
}

// A picture of a dialog in Hindi, as the language option is used for pictures of the screens: the
// shipped language files load whole and the run shows Hindi.
TEST_F(LudoProgramTest, HindiScreenshotLoadsTheShippedLanguages) {
  fs::path png = dir.path() / "exit-hi.png";
  auto out = ludo::platform::desktop::RunForOutput(
      {Ludo(), "--language", "hi", "--dialog", "ExitGame", "--after", "1", "--screenshot", png.string()});
  ASSERT_TRUE(out.has_value()) << "ludo --language hi failed";
  EXPECT_TRUE(fs::exists(png));
  std::ifstream log(dir.path() / "data" / "ludo.log");
  const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("language: Hindi"), std::string::npos) << text;
  EXPECT_EQ(text.find("language file"), std::string::npos) << text;
}

// A broken language file costs that language only: the game starts in English and the log names
// the file and the line; asking for the broken language by option is an error that names them too.
TEST_F(LudoProgramTest, ABrokenLanguageFileIsNamedAndTheGameStillStarts) {
  const fs::path assets = dir.path() / "assets";
  fs::copy(fs::path(LUDO_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
  {
    std::ofstream broken(assets / "localization" / "Hindi" / "game.xml");
    broken << "<Language ID=\"1\" LANG=\"Hindi\">\n  <Text key=\"game.share\">शेयर करें</Txt>\n</Language>\n";
  }
  setenv("LUDO_ASSETS_DIR", assets.c_str(), 1);
  fs::path png = dir.path() / "english.png";
  auto english = ludo::platform::desktop::RunForOutput({Ludo(), "--after", "1", "--screenshot", png.string()});
  auto hindi = ludo::platform::desktop::RunForOutput(
      {Ludo(), "--language", "hi", "--after", "1", "--screenshot", (dir.path() / "hindi.png").string()});
  unsetenv("LUDO_ASSETS_DIR");
  EXPECT_TRUE(english.has_value());
  EXPECT_TRUE(fs::exists(png));
  EXPECT_FALSE(hindi.has_value());
  EXPECT_FALSE(fs::exists(dir.path() / "hindi.png"));
  std::ifstream log(dir.path() / "data" / "ludo.log");
  const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("language file left out: Hindi/game.xml: line 2: "), std::string::npos) << text;
  EXPECT_NE(text.find("stopped: --language hi: no language 1"), std::string::npos) << text;
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Starts `ludo` as a player does (no options; its window on SDL's offscreen driver) with standard
// error on a pseudo-terminal or a pipe, reads it until the embedded server is announced, then
// ends the program as a desktop does (SIGTERM) and returns everything it wrote there.
struct StartedLudo {
  std::string stderr_text;
  int exit_status = -1;
};

StartedLudo RunUntilTheServerIsAnnounced(bool terminal, const char* no_color) {
  int reader = -1, writer = -1;
  if (terminal) {
    if (openpty(&reader, &writer, nullptr, nullptr, nullptr) != 0) return {};
  } else {
    int fds[2];
    if (pipe(fds) != 0) return {};
    reader = fds[0];
    writer = fds[1];
  }
  const std::string program = Ludo();
  // The child's environment is made before fork: after it, only exec is safe.
  std::vector<std::string> environment;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string_view text(*variable);
    if (!text.starts_with("NO_COLOR=") && !text.starts_with("TERM=")) environment.emplace_back(text);
  }
  environment.emplace_back("TERM=xterm");  // whatever terminal the tests themselves run in
  if (no_color) environment.push_back(std::string("NO_COLOR=") + no_color);
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(writer, STDERR_FILENO);
    close(reader);
    close(writer);
    execve(program.c_str(), argv, envp.data());
    _exit(127);
  }
  close(writer);
  StartedLudo run;
  bool asked_to_end = false;
  // A bound so a broken build fails instead of hanging; nothing here is timed.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < give_up) {
    pollfd p{reader, POLLIN, 0};
    if (poll(&p, 1, 200) < 0) break;
    if (p.revents != 0) {
      char buffer[4096];
      const ssize_t n = read(reader, buffer, sizeof buffer);
      if (n <= 0) break;  // the program ended (a pseudo-terminal says so with EIO)
      run.stderr_text.append(buffer, static_cast<size_t>(n));
    }
    if (!asked_to_end && run.stderr_text.find("embedded game server at") != std::string::npos) {
      kill(pid, SIGTERM);
      asked_to_end = true;
    }
  }
  if (!asked_to_end) kill(pid, SIGKILL);
  close(reader);
  int status = 0;
  waitpid(pid, &status, 0);
  run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The log of a real run carries no colour tags: the file drops them, a terminal shows them as
// colours (unless NO_COLOR is set), a pipe as plain text.
TEST_F(LudoProgramTest, TheLogOfARealRunShowsColoursOnlyOnATerminal) {
  struct Case {
    const char* what;
    bool terminal;
    const char* no_color;
    bool colours;
  } cases[] = {
      {"standard error on a terminal", true, nullptr, true},
      {"on a terminal with NO_COLOR set", true, "1", false},
      {"standard error on a pipe", false, nullptr, false},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir.path() / "data");
    const StartedLudo run = RunUntilTheServerIsAnnounced(c.terminal, c.no_color);
    EXPECT_EQ(run.exit_status, 0) << c.what << "\n" << run.stderr_text;
    const std::string file = ReadAll(dir.path() / "data" / "ludo.log");
    EXPECT_NE(file.find("NET embedded game server at http://127.0.0.1:"), std::string::npos) << c.what << "\n"
                                                                                             << file;
    EXPECT_EQ(file.find("<color="), std::string::npos) << c.what << "\n" << file;
    EXPECT_EQ(file.find('\x1b'), std::string::npos) << c.what << "\n" << file;
    EXPECT_EQ(run.stderr_text.find("<color="), std::string::npos) << c.what << "\n" << run.stderr_text;
    if (c.colours) {
      EXPECT_NE(run.stderr_text.find("\x1b[96mNET\x1b[39m embedded game server at"), std::string::npos)
          << c.what << "\n"
          << run.stderr_text;
    } else {
      EXPECT_NE(run.stderr_text.find("NET embedded game server at"), std::string::npos) << c.what << "\n"
                                                                                        << run.stderr_text;
      EXPECT_EQ(run.stderr_text.find('\x1b'), std::string::npos) << c.what << "\n" << run.stderr_text;
    }
  }
}

}  // namespace
