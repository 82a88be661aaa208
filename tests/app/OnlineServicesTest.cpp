// The game's own server: a key made once and kept private, a server that answers on loopback,
// and clear refusals for a badly configured external server.
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "TempDir.h"
#include "app/OnlineServices.h"
#include "envelope/Envelope.h"

namespace ludo::app {
namespace {

// Sends a HEAD request, so no body is fetched, and returns the answer's HTTP code. A transfer that
// fails or passes ten seconds leaves the status at 0, which no comparison with 200 can mistake for
// an answer.
long HttpStatus(const std::string& url) {
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
  long status = 0;
  if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  return status;
}

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(EmbeddedServerKey, IsMadeOnceWithOwnerOnlyAccessAndReusedAfterwards) {
  testing::TempDir dir;
  const auto file = dir.path() / "data" / "envelope.key";
  auto first = LoadOrCreateKey(file);
  ASSERT_TRUE(first) << first.error().message;

  struct stat info{};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  // The mask drops the file-type bits and keeps the nine permission bits; 0600 is read and write
  // for the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  const std::string text = ReadAll(file);
  ASSERT_EQ(text.size(), 32u);
  EXPECT_EQ(text.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789"), std::string::npos);

  auto second = LoadOrCreateKey(file);
  ASSERT_TRUE(second);
  EXPECT_EQ(ReadAll(file), text);
  // Sealing with the first key and opening with the second proves that both calls returned the
  // same key, which the unchanged file alone would not show.
  auto sealed = envelope::ToEncrypt("hello", *first);
  ASSERT_TRUE(sealed);
  auto opened = envelope::ToDecrypt(*sealed, *second);
  ASSERT_TRUE(opened);
  EXPECT_EQ(*opened, "hello");
}

TEST(EmbeddedServer, ServesOnLoopbackWithItsOwnDataFolder) {
  testing::TempDir dir;
  EmbeddedServer server;
  auto endpoint = server.Start(dir.path() / "server");
  ASSERT_TRUE(endpoint) << endpoint.error().message;
  EXPECT_TRUE(endpoint->embedded);
  // Searching back from position 0 can match only at the start, so this checks the prefix and
  // accepts whatever port follows.
  EXPECT_EQ(endpoint->hub_address.rfind("http://127.0.0.1:", 0), 0u) << endpoint->hub_address;
  EXPECT_EQ(HttpStatus(endpoint->hub_address + "/health"), 200);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "server" / "envelope.key"));
  server.Stop();
}

TEST(ConfiguredServer, NeedsAnHttpAddressAndItsKeyFile) {
  testing::TempDir dir;
  const auto good_key = dir.path() / "shared.key";
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // read. It holds 32 key characters and a newline, which must not spoil the key.
  std::ofstream(good_key) << "0123456789abcdefghijklmnopqrstuv\n";
  const auto short_key = dir.path() / "short.key";
  std::ofstream(short_key) << "tooshort";

  struct Case {
    std::string url, key_file;
    bool ok;
  };
  // Rows three and four keep the good key and break the address; the last three keep a good
  // address and give no key file, a missing one and one of eight characters.
  const Case cases[] = {
      {"http://games.example:5000/", good_key.string(), true},
      {"https://games.example", good_key.string(), true},
      {"ftp://games.example", good_key.string(), false},
      {"games.example", good_key.string(), false},
      {"http://games.example", "", false},
      {"http://games.example", (dir.path() / "missing.key").string(), false},
      {"http://games.example", short_key.string(), false},
  };
  for (const auto& c : cases) {
    auto endpoint = ConfiguredEndpoint(c.url, c.key_file);
    EXPECT_EQ(endpoint.ok(), c.ok) << c.url << " / " << c.key_file;
    if (endpoint) {
      EXPECT_FALSE(endpoint->embedded);
      // The first row ends in a slash and must come back without it, because paths such as /health
      // are appended directly.
      EXPECT_NE(endpoint->hub_address.back(), '/');
    }
  }
}

}  // namespace
}  // namespace ludo::app
