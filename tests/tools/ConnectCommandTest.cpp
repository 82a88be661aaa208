// `ludoctl connect` against a server that answers negotiate without end: the binary gives up on
// the answer at its limit and says so, instead of holding what the server sends.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "HostilePeer.h"
#include "TempDir.h"

namespace {

using ludo::testing::HostilePeer;
using ludo::testing::PeerConnection;

TEST(ConnectCommand, AnEndlessNegotiateAnswerEndsWithTheLimitNamed) {
  HostilePeer peer([](PeerConnection& c) {
    // The headers give no length, so the body lasts until the connection closes. The Url string is
    // never ended, and 64 MiB of spaces follow, 64 times the 1 MiB named in the expected message.
    c.Send("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n{\"Url\":\"") &&
        c.SendRepeated(' ', std::uint64_t{64} << 20);
  });
  const char* bin = std::getenv("LUDO_BIN_DIR");
  const std::filesystem::path ludoctl = std::filesystem::path(bin ? bin : LUDO_BINARY_DIR "/bin") / "ludoctl";
  ludo::testing::TempDir dir;
  // The temporary stream closes at the end of this statement, so the key is on disk before the
  // command starts.
  std::ofstream(dir.path() / "key") << "abcdefghijklmnopqrstuvwxyz012345";
  const std::string command = ludoctl.string() + " connect --server " + peer.Address() + " --key-file " +
                              (dir.path() / "key").string() + " --timeout 1 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buffer[4096];
  while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  const int status = pclose(pipe);
  // A process ended by a signal counts as -1, so a crash cannot pass for the expected exit code 1.
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
  // Only the text from the last "connect: " onwards is judged; without one, the whole output is.
  const auto at = out.rfind("connect: ");
  const std::string last_line = at == std::string::npos ? out : out.substr(at);
  EXPECT_NE(last_line.find("not connected"), std::string::npos) << out;
  EXPECT_NE(last_line.find("the server's answer is larger than 1 MiB"), std::string::npos) << out;
}

}  // namespace
