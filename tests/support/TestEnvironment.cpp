// Linked into every test program: the drivers and folders the tests expect, also when a test
// program is started by hand. Variables already set win.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct TestEnvironment {
  TestEnvironment() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
#ifdef LUDO_BINARY_DIR
    setenv("LUDO_BIN_DIR", LUDO_BINARY_DIR "/bin", 0);
#endif
    // A test that starts the program without folders of its own must never touch the user's
    // preferences or the embedded server's database in the real data folder.
    if (!std::getenv("LUDO_DATA_DIR")) {
      std::string pattern = (std::filesystem::temp_directory_path() / "ludo-test-XXXXXX").string();
      if (mkdtemp(pattern.data())) {
        folder = pattern;
        setenv("LUDO_DATA_DIR", (folder / "data").c_str(), 1);
        setenv("LUDO_CONFIG_DIR", (folder / "config").c_str(), 0);
      }
    }
    // Downloaded pictures and chat files stay out of the user's cache folder too.
    if (!std::getenv("LUDO_CACHE_DIR") && std::getenv("LUDO_DATA_DIR")) {
      setenv("LUDO_CACHE_DIR", (std::filesystem::path(std::getenv("LUDO_DATA_DIR")) / "cache").c_str(), 1);
    }
  }
  ~TestEnvironment() {
    // Only the process that made the folder removes it (a forked child may run these too).
    if (!folder.empty() && getpid() == owner) {
      std::error_code ec;
      std::filesystem::remove_all(folder, ec);
    }
  }
  std::filesystem::path folder;
  pid_t owner = getpid();
};

const TestEnvironment kTestEnvironment;

}  // namespace
