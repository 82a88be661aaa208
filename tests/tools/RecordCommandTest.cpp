// `ludoctl record`: the binary itself, fed through standard input.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "TempDir.h"

namespace {

// The exit code stays -1 when the command could not be started or did not exit normally, so it
// matches neither 0 nor 2.
struct Outcome {
  int exit_code = -1;
  std::string out;
};

// Feeds `input` to the command from a file, so the JSON needs no shell quoting; `arguments` does
// go through the shell as written. Errors are sent to a separate file, which keeps `out` to
// standard output alone.
Outcome RunRecord(const std::string& arguments, const std::string& input) {
  const char* bin = std::getenv("LUDO_BIN_DIR");
  const std::filesystem::path ludoctl = std::filesystem::path(bin ? bin : LUDO_BINARY_DIR "/bin") / "ludoctl";
  EXPECT_TRUE(std::filesystem::exists(ludoctl)) << "build ludoctl first: " << ludoctl;
  ludo::testing::TempDir dir;
  const auto input_file = dir.path() / "in.json";
  std::ofstream(input_file) << input;
  const std::string command =
      ludoctl.string() + " record " + arguments + " < " + input_file.string() + " 2>" + (dir.path() / "err").string();
  Outcome outcome;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return outcome;
  char buffer[4096];
  while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) outcome.out.append(buffer, n);
  const int status = pclose(pipe);
  outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

TEST(RecordCommand, ReencodesTheNamedRecord) {
  struct Case {
    std::string arguments;
    std::string input;
    std::string output_part;
  };
  // The first two cases turn the same game type both ways, PRIVATE to 3 and 3 to PRIVATE; the
  // second also shows that an unknown field does not make the command fail. In the list case, a
  // missing Position comes out as -1 and a missing Index as 0.
  const std::vector<Case> cases = {
      {"TableInfoModel --to property", R"({"gameType":"PRIVATE"})", R"("RoomName":"","MaxPlayer":4,"gameType":3)"},
      {"TableInfoModel --to message", R"({"gameType":3,"Unknown":1})", R"("gameType":"PRIVATE")"},
      {"UserProfileModel", R"({"userType":1})", R"("userType":"Registered")"},
      {"LPawnDataModel --list --to message", R"([{"Index":2},{"Position":5}])",
       R"([{"Index":2,"Position":-1},{"Index":0,"Position":5}])"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const auto outcome = RunRecord(c.arguments, c.input);
    EXPECT_EQ(outcome.exit_code, 0);
    // Looks for a part of the output only, so a record may print other fields around it.
    EXPECT_NE(outcome.out.find(c.output_part), std::string::npos) << outcome.out;
  }
}

TEST(RecordCommand, UnknownNamesAndUnreadableInputExitWithTwo) {
  // Each case fails for its own reason: the record name, the JSON syntax, a game type that is no
  // known name, and the target format. All must leave standard output empty.
  for (const auto& [arguments, input] : std::vector<std::pair<std::string, std::string>>{
           {"NoSuchModel", "{}"},
           {"TableInfoModel", "{not json"},
           {"TableInfoModel", R"({"gameType":"SOMETIMES"})"},
           {"TableInfoModel --to yaml", "{}"},
       }) {
    SCOPED_TRACE(arguments + " <<< " + input);
    const auto outcome = RunRecord(arguments, input);
    EXPECT_EQ(outcome.exit_code, 2);
    EXPECT_TRUE(outcome.out.empty()) << outcome.out;
  }
}

}  // namespace
