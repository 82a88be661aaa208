// Linked into every test program: the drivers and folders the tests expect, also when a test
// program is started by hand. Variables already set win.
#include <cstdlib>

namespace {

struct TestEnvironment {
  TestEnvironment() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
#ifdef LUDO_BINARY_DIR
    setenv("LUDO_BIN_DIR", LUDO_BINARY_DIR "/bin", 0);
#endif
  }
};

const TestEnvironment kTestEnvironment;

}  // namespace
