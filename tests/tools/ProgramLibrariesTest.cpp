// Which shared libraries the programs load at start: only those they call into. ICU (text
// segmentation) is for the game's names and typed text; the server never shortens a name and must
// not pay for loading it (ludoctl does: `ludoctl bot` runs the game's procedure layer, which counts
// room names as a reader sees them). No program but the game loads the window's library. The game loads SDL_mixer when it opens its sound output,
// so a screenshot run never does.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::filesystem::path Program(const char* name) {
  const char* dir = std::getenv("LUDO_BIN_DIR");
  return std::filesystem::path(dir ? dir : LUDO_BINARY_DIR "/bin") / name;
}

// The dynamic loader's list of what `program` loads (it maps them and stops before main).
std::string LoadedLibraries(const std::filesystem::path& program) {
  const std::string command = "LD_TRACE_LOADED_OBJECTS=1 '" + program.string() + "'";
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  std::array<char, 4096> buffer{};
  size_t n = 0;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
  pclose(pipe);
  return out;
}

TEST(ProgramLibraries, ProgramsLoadAtStartOnlyWhatTheyCallInto) {
  struct Case {
    const char* program;
    const char* one_it_needs;  // shows the list was read at all
    const char* not_loaded;
  } cases[] = {{"ludo-server", "libsqlite3", "libSDL2"},
               {"ludoctl", "libcurl", "libSDL2"},
               {"ludo", "libicuuc", "libSDL2_mixer"}};
  for (const Case& c : cases) {
    const std::string loaded = LoadedLibraries(Program(c.program));
    EXPECT_NE(loaded.find(c.one_it_needs), std::string::npos) << c.program << ":\n" << loaded;
    EXPECT_EQ(loaded.find(c.not_loaded), std::string::npos) << c.program << ":\n" << loaded;
  }
}

}  // namespace
