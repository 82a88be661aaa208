/*
 * Runs the built ludoctl program through the shell and checks that its envelope command prints the
 * bare result, or fails with no output at all. Input travels through a file named stdin in the
 * test's temporary folder, and the key through the path of a key file. The helper uses
 * LUDO_BIN_DIR unchecked, so a test must first skip when it is unset.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "TempDir.h"

namespace ludo {
namespace {

struct CommandOutput {
  // Holds the wait status from pclose, not the bare exit code: exit code 1 usually arrives as 256.
  // Compare it with zero only.
  int status = -1;
  std::string out;
};

// Runs `ludoctl envelope MODE` with `input` on standard input; standard error is discarded.
CommandOutput Ludoctl(const std::string& mode, const std::string& key_file, const std::string& input,
            const std::filesystem::path& dir) {
  const auto in_file = dir / "stdin";
  std::ofstream(in_file, std::ios::binary) << input;
  // The key and input paths stand in single quotes so that spaces survive; they must not contain a
  // single quote themselves.
  const std::string command = std::string(std::getenv("LUDO_BIN_DIR")) + "/ludoctl envelope " + mode + " --key-file '" +
                              key_file + "' < '" + in_file.string() + "' 2>/dev/null";
  CommandOutput run;
  FILE* pipe = popen(command.c_str(), "r");
  char buffer[256];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  run.status = pclose(pipe);
  return run;
}

TEST(LudoctlEnvelope, EncryptsAndDecryptsStdinWithNothingAdded) {
  const char* bin = std::getenv("LUDO_BIN_DIR");
  if (!bin || !std::filesystem::exists(std::filesystem::path(bin) / "ludoctl")) GTEST_SKIP() << "ludoctl is not built";
  testing::TempDir dir;
  const auto key = (dir.path() / "key").string();
  std::ofstream(key) << "k3y0fth3v3mbat4bl3sh4r3dw1thsrv9\n";

  CommandOutput sealed = Ludoctl("encrypt", key, "hello", dir.path());
  EXPECT_EQ(sealed.status, 0);
  // The exact comparison also rules out a trailing newline, which lets the output be fed straight
  // back to decrypt.
  EXPECT_EQ(sealed.out, "L3fQ/KJJYfjmTTMWQ/NPNw==");
  CommandOutput opened = Ludoctl("decrypt", key, sealed.out, dir.path());
  EXPECT_EQ(opened.status, 0);
  EXPECT_EQ(opened.out, "hello");
  EXPECT_EQ(Ludoctl("encrypt", key, "", dir.path()).out.size(), 24u);

  const auto wrong_key = (dir.path() / "wrong").string();
  std::ofstream(wrong_key) << "00000000000000000000000000000000";
  // AAAA is valid Base64 but decodes to three bytes, less than one block.
  struct Case {
    std::string mode;
    std::string key;
    std::string input;
  } bad[] = {
      {"decrypt", key, "not base64"},
      {"decrypt", wrong_key, "L3fQ/KJJYfjmTTMWQ/NPNw=="},
      {"decrypt", key, "AAAA"},
      {"encrypt", (dir.path() / "missing").string(), "x"},
  };
  for (const auto& c : bad) {
    CommandOutput run = Ludoctl(c.mode, c.key, c.input, dir.path());
    EXPECT_NE(run.status, 0) << c.input;
    EXPECT_TRUE(run.out.empty()) << c.input;
  }
}

}  // namespace
}  // namespace ludo
