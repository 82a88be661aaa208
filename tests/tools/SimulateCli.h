#pragma once
// Runs the built ludoctl with arguments and collects what it printed and how it exited.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "TempDir.h"

namespace ludo::testing {

struct CliRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

inline std::filesystem::path LudoctlPath() {
  const char* dir = std::getenv("LUDO_BIN_DIR");
  return std::filesystem::path(dir ? dir : LUDO_BINARY_DIR "/bin") / "ludoctl";
}

// `args` is passed through the shell as written: keep it to plain words.
inline CliRun RunLudoctl(const std::string& args) {
  TempDir dir;
  const auto errFile = dir.path() / "stderr.txt";
  const std::string command = LudoctlPath().string() + " " + args + " 2>" + errFile.string();
  CliRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buffer{};
  std::size_t n = 0;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.out.append(buffer.data(), n);
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream err(errFile);
  std::stringstream text;
  text << err.rdbuf();
  run.err = text.str();
  return run;
}

}  // namespace ludo::testing
