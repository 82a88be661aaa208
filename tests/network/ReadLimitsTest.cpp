// The client against servers that send too much: every answer it reads has a bound, whatever the
// server announces, compresses or streams, and a download never leaves a partial file under its
// final name. The peers stream what they send, so the bounds show through the errors.
#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <optional>

#include "Fakes.h"
#include "HostilePeer.h"
#include "TempDir.h"
#include "TestLoop.h"
#include "WebSocketPeer.h"
#include "network/NetworkStack.h"

namespace ludo::network {
namespace {

namespace fs = std::filesystem;
using ludo::testing::HostilePeer;
using ludo::testing::PeerConnection;

// 64 MiB, far above the 1 MiB bounds, so a client that failed to stop would be noticed.
constexpr std::uint64_t kHuge = std::uint64_t{64} << 20;

// Every answer says that the connection closes after it, so a body without a length ends where the
// peer hangs up.
std::string Head(const std::string& status, const std::vector<std::string>& headers) {
  std::string head = "HTTP/1.1 " + status + "\r\n";
  for (const auto& header : headers) head += header + "\r\n";
  return head + "Connection: close\r\n\r\n";
}

// Only the announcement: the scripts choose separately how much they send, so the two can
// disagree.
std::string Length(std::uint64_t bytes) { return "Content-Length: " + std::to_string(bytes); }

// `count` spaces, gzip-compressed: a few KiB on the wire for every MiB unpacked.
std::string GzipOfSpaces(std::uint64_t count) {
  z_stream z{};
  // For zlib, window bits of 15 mean the largest window, and adding 16 asks for a gzip wrapper in
  // place of the zlib one.
  deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
  std::string input(64u << 10, ' '), output, chunk(64u << 10, '\0');
  while (true) {
    // Input goes in by pieces of 64 KiB, the last one shorter if need be: 100,000 spaces are
    // 65,536 and then 34,464.
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(count, input.size()));
    count -= n;
    z.next_in = reinterpret_cast<Bytef*>(input.data());
    z.avail_in = static_cast<uInt>(n);
    // Only the last piece finishes the stream; finishing earlier would end the archive before all
    // of `count` was in it.
    const int flush = count == 0 ? Z_FINISH : Z_NO_FLUSH;
    int status = Z_OK;
    // A completely filled chunk may mean that more output is waiting, so deflate is called again
    // until it leaves room.
    do {
      z.next_out = reinterpret_cast<Bytef*>(chunk.data());
      z.avail_out = static_cast<uInt>(chunk.size());
      status = deflate(&z, flush);
      output.append(chunk.data(), chunk.size() - z.avail_out);
    } while (z.avail_out == 0);
    if (flush == Z_FINISH && status == Z_STREAM_END) break;
  }
  deflateEnd(&z);
  return output;
}

// Compressed once, on first use, and kept, as packing 64 MiB for each call would be slow.
const std::string& GzipBomb() {
  static const std::string bomb = GzipOfSpaces(kHuge);
  return bomb;
}

// ---- answers read into memory ----------------------------------------------------------------

Result<http::Response> Fetch(const HostilePeer& peer, const std::string& path) {
  // Turns the asynchronous Send into a plain return value by running the loop until the callback
  // has stored an answer. If none comes, the caller gets an error instead of an empty optional.
  testing::TestLoop loop;
  http::CurlHttpClient client(loop.Post());
  std::optional<Result<http::Response>> answer;
  http::Request request;
  request.url = peer.Address() + path;
  client.Send(request, [&](Result<http::Response> result) { answer = std::move(result); });
  if (!loop.RunUntil([&] { return answer.has_value(); })) return Fail("no answer arrived");
  return std::move(*answer);
}

struct AnswerCase {
  const char* name;
  std::function<void(PeerConnection&)> script;
  std::string error;        // a part of the error; empty when the answer is taken
  std::size_t body_size{};  // when taken
};

TEST(ReadLimits, AnswersAreBoundedAfterDecompression) {
  const std::vector<AnswerCase> cases = {
      {"a huge body with its length",
       [](PeerConnection& c) {
         // The && chain stops when a send fails, which is expected here once the client has hung
         // up.
         c.Send(Head("200 OK", {"Content-Type: application/json", Length(kHuge)})) &&
             c.SendRepeated(' ', kHuge);
       },
       "the server's answer is larger than 1 MiB"},
      {"an endless chunked body",
       [](PeerConnection& c) {
         // No length is announced, so the client can notice the excess only by counting what
         // arrives.
         if (!c.Send(Head("200 OK", {"Transfer-Encoding: chunked"}))) return;
         for (std::uint64_t sent = 0; sent < kHuge; sent += 0x10000) {
           // Chunk sizes are written in hexadecimal: "10000" announces the 0x10000 bytes (64 KiB)
           // that follow, and each chunk ends with its own line break.
           if (!c.Send("10000\r\n") || !c.SendRepeated(' ', 0x10000) || !c.Send("\r\n")) return;
         }
       },
       "the server's answer is larger than 1 MiB"},
      {"a gzip bomb",
       [](PeerConnection& c) {
         // The announced length is that of the packed data, which is below 1 MiB, so the bound has
         // to apply to the unpacked bytes.
         c.Send(Head("200 OK", {"Content-Encoding: gzip", Length(GzipBomb().size())})) && c.Send(GzipBomb());
       },
       "the server's answer is larger than 1 MiB"},
      {"a small gzip answer is unpacked",
       [](PeerConnection& c) {
         // The counterpart to the bomb: the body must arrive unpacked, with 100,000 bytes rather
         // than the packed size.
         const std::string packed = GzipOfSpaces(100'000);
         c.Send(Head("200 OK", {"Content-Encoding: gzip", Length(packed.size())})) && c.Send(packed);
       },
       "", 100'000},
      {"an answer of exactly the limit",
       [](PeerConnection& c) { c.Send(Head("200 OK", {Length(1u << 20)})) && c.SendRepeated('x', 1u << 20); },
       "", 1u << 20},
      {"headers without end",
       [](PeerConnection& c) {
         if (!c.Send("HTTP/1.1 200 OK\r\n")) return;
         // Each line is 1,013 bytes long (11 for the name, 1,000 of padding, 2 for the line
         // break), so the 65th passes 64 KiB. The loop ends there or soon after, when sending
         // fails.
         const std::string line = "X-Padding: " + std::string(1000, 'p') + "\r\n";
         for (int i = 0; i < 4000 && c.Send(line); ++i) {
         }
       },
       "the server's answer headers are larger than 64 KiB"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    HostilePeer peer(test.script);
    auto answer = Fetch(peer, "/signalr/negotiate");
    if (test.error.empty()) {
      ASSERT_TRUE(answer) << answer.error().message;
      EXPECT_EQ(answer->status, 200);
      EXPECT_EQ(answer->body.size(), test.body_size);
    } else {
      ASSERT_FALSE(answer);
      // Only a part of the message is compared, so the client may add details around it.
      EXPECT_NE(answer.error().message.find(test.error), std::string::npos) << answer.error().message;
    }
  }
}

TEST(ReadLimits, AnEndlessEventStreamLineEndsTheLongPoll) {
  // The data line gets no line break, so no event is ever complete and the transport has to give
  // up on the unfinished line.
  HostilePeer peer([](PeerConnection& c) {
    c.Send(Head("200 OK", {"Content-Type: text/event-stream"})) && c.Send("data: ") &&
        c.SendRepeated(' ', kHuge);
  });
  testing::TestLoop loop;
  testing::ManualTimers timers;
  http::CurlHttpClient client(loop.Post());
  hub::LongPollingTransport transport(client, timers);
  std::optional<Result<void>> opened;
  int messages = 0;
  hub::TransportHandlers handlers;
  handlers.on_message = [&](std::string) { ++messages; };
  transport.Start({peer.Address() + "/signalr", "clientProtocol=1.5"}, std::move(handlers),
                  [&](Result<void> result) { opened = std::move(result); });
  ASSERT_TRUE(loop.RunUntil([&] { return opened.has_value(); }));
  // The stream breaks off before the transport has opened, so the error arrives through the start
  // callback and not as a lost connection.
  ASSERT_FALSE(*opened);
  EXPECT_NE(opened->error().message.find("larger than 1 MiB"), std::string::npos) << opened->error().message;
  EXPECT_EQ(messages, 0);
}

// ---- WebSocket messages ------------------------------------------------------------------------

using testing::AcceptWebSocket;
using testing::FrameHeader;

// The first byte of a WebSocket frame: 0x80 marks the final frame of a message and the low bits
// give the kind, 1 for text and 0 for a continuation.
constexpr unsigned char kTextFinal = 0x81, kTextFirst = 0x01, kContinuation = 0x00;

TEST(ReadLimits, WebSocketMessagesAreBounded) {
  struct Case {
    const char* name;
    std::function<void(PeerConnection&)> script;
    bool refused;
  };
  const std::vector<Case> cases = {
      {"one frame announcing 64 MiB",
       [](PeerConnection& c) { c.Send(FrameHeader(kTextFinal, kHuge)) && c.SendRepeated(' ', kHuge); }, true},
      {"a message in frames that never ends",
       [](PeerConnection& c) {
         // Each frame holds just 64 KiB and none is marked final, so the limit has to count across
         // the frames of a message: the 17th passes 1 MiB.
         if (!c.Send(FrameHeader(kTextFirst, 0x10000)) || !c.SendRepeated(' ', 0x10000)) return;
         for (std::uint64_t sent = 0x10000; sent < kHuge; sent += 0x10000) {
           if (!c.Send(FrameHeader(kContinuation, 0x10000)) || !c.SendRepeated(' ', 0x10000)) return;
         }
       },
       true},
      {"a message of half the limit",
       [](PeerConnection& c) {
         // 512 KiB in one frame, half the limit. Holding the connection open afterwards keeps a
         // hang-up from being mixed into this case.
         c.Send(FrameHeader(kTextFinal, 512u << 10)) && c.SendRepeated(' ', 512u << 10);
         c.HoldOpen();
       },
       false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    HostilePeer peer([&test](PeerConnection& c) {
      // The script sends raw frames, so it may run only after the upgrade handshake has succeeded.
      if (AcceptWebSocket(c)) test.script(c);
    });
    testing::TestLoop loop;
    hub::IoWorker io;
    hub::WebSocketTransport transport(io, loop.Post());
    std::optional<Result<void>> opened;
    std::vector<std::size_t> messages;
    std::optional<std::string> lost;
    hub::TransportHandlers handlers;
    handlers.on_message = [&](std::string text) { messages.push_back(text.size()); };
    handlers.on_lost = [&](std::string why) { lost = std::move(why); };
    transport.Start({peer.Address() + "/signalr", "clientProtocol=1.5"}, std::move(handlers),
                    [&](Result<void> result) { opened = std::move(result); });
    // Either outcome ends the wait, so a case that goes the wrong way fails in the checks below
    // instead of using up the waiting time.
    ASSERT_TRUE(loop.RunUntil([&] { return lost.has_value() || !messages.empty(); }));
    // The opening must have succeeded in every case; only then can a loss be put down to the
    // message size.
    ASSERT_TRUE(opened && *opened);
    if (test.refused) {
      ASSERT_TRUE(lost);
      EXPECT_NE(lost->find("the server sent a message larger than 1 MiB"), std::string::npos) << *lost;
      EXPECT_TRUE(messages.empty());
    } else {
      EXPECT_EQ(messages, std::vector<std::size_t>{512u << 10});
    }
    // The locals that the handlers refer to are declared after the transport and destroyed before
    // it, so it is stopped while they still exist.
    transport.Stop();
  }
}

// ---- downloads to disk ---------------------------------------------------------------------------

struct DownloadCase {
  const char* name;
  std::function<void(PeerConnection&)> script;
  std::string error;          // a part of the error; empty when the file is taken
  std::uint64_t file_size{};  // when taken
};

// A directory is iterated in no particular order, so the names are sorted to make the comparison
// stable.
std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string Contents(const fs::path& file) {
  // Binary mode keeps line ends from being translated, which would change the bytes compared.
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ReadLimits, DownloadsTakeExactlyTheAnnouncedLengthAndLeaveNoPartialFile) {
  // The short body stops at 100,000 of 300,000 bytes and the long one runs past its 1,000; both
  // are failures, although each stays below the size limit.
  const std::vector<DownloadCase> cases = {
      {"the announced length",
       [](PeerConnection& c) { c.Send(Head("200 OK", {Length(300'000)})) && c.SendRepeated('d', 300'000); },
       "", 300'000},
      {"after a redirect",
       [](PeerConnection& c) {
         // The same script answers both requests: /pkg.bin is sent on to /files/pkg.bin, and only
         // the second one gets the data.
         if (c.Target() != "/files/pkg.bin") {
           c.Send(Head("302 Found", {"Location: /files/pkg.bin", Length(0)}));
           return;
         }
         c.Send(Head("200 OK", {Length(2'000)})) && c.SendRepeated('d', 2'000);
       },
       "", 2'000},
      {"a shorter body",
       [](PeerConnection& c) { c.Send(Head("200 OK", {Length(300'000)})) && c.SendRepeated('d', 100'000); },
       "the download stopped after 100000 of the 300000 bytes announced"},
      {"a longer body",
       [](PeerConnection& c) { c.Send(Head("200 OK", {Length(1'000)})) && c.SendRepeated('d', 300'000); },
       "the server sent more than the 1000 bytes it announced"},
      {"an error page",
       [](PeerConnection& c) { c.Send(Head("404 Not Found", {Length(9)})) && c.Send("not here!"); },
       "HTTP 404"},
      {"a length over the limit",
       [](PeerConnection& c) {
         // 8 GiB is refused because of the announcement alone, as the expected error shows by
         // naming the announced size and not a received one.
         c.Send(Head("200 OK", {Length(std::uint64_t{8} << 30)})) && c.SendRepeated('d', kHuge);
       },
       "the server announced 8589934592 bytes, more than the limit of 1 MiB"},
      {"no length and no end",
       [](PeerConnection& c) { c.Send(Head("200 OK", {})) && c.SendRepeated('d', kHuge); },
       "the download is larger than 1 MiB"},
  };
  ReadLimits limits;
  // Lowered to 1 MiB so that 64 MiB is enough to exceed it; the good cases, with at most 300,000
  // bytes, stay below.
  limits.download_bytes = 1u << 20;
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    HostilePeer peer(test.script);
    ludo::testing::TempDir dir;
    const fs::path file = dir.path() / "pkg.bin";
    // A file already under the final name tells the outcomes apart: success must replace it,
    // failure must leave it as it was.
    std::ofstream(file) << "old";
    testing::TestLoop loop;
    http::CurlHttpClient client(loop.Post(), limits);
    std::optional<Result<http::Downloaded>> outcome;
    std::pair<std::uint64_t, std::uint64_t> progress{};
    http::DownloadRequest request{peer.Address() + "/pkg.bin", file};
    request.progress = [&](std::uint64_t received, std::uint64_t announced) {
      progress = {received, announced};
    };
    client.Download(std::move(request), [&](Result<http::Downloaded> r) { outcome = std::move(r); });
    ASSERT_TRUE(loop.RunUntil([&] { return outcome.has_value(); }));
    // Checked for success and failure alike: a temporary file left behind would appear as a second
    // name.
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"pkg.bin"});
    if (test.error.empty()) {
      ASSERT_TRUE(*outcome) << outcome->error().message;
      EXPECT_EQ((*outcome)->bytes, test.file_size);
      EXPECT_EQ(progress, std::make_pair(test.file_size, test.file_size));  // the last report: all of it
      EXPECT_EQ(Contents(file), std::string(test.file_size, 'd'));
    } else {
      ASSERT_FALSE(*outcome);
      EXPECT_NE(outcome->error().message.find(test.error), std::string::npos) << outcome->error().message;
      EXPECT_EQ(Contents(file), "old");  // what was there before stays
    }
  }
}

TEST(ReadLimits, ACancelledDownloadLeavesNothingBehind) {
  // The download gets a third of its announced bytes and then stalls on an open connection, so it
  // can neither complete nor fail by itself before the cancel.
  HostilePeer peer([](PeerConnection& c) {
    if (c.Target() == "/ping") {
      c.Send(Head("200 OK", {Length(2)})) && c.Send("ok");
      return;
    }
    c.Send(Head("200 OK", {Length(300'000)})) && c.SendRepeated('d', 100'000);
    c.HoldOpen();
  });
  ludo::testing::TempDir dir;
  testing::TestLoop loop;
  http::CurlHttpClient client(loop.Post());
  http::DownloadRequest request{peer.Address() + "/pkg.bin", dir.path() / "pkg.bin"};
  bool started = false, finished = false;
  request.progress = [&](std::uint64_t received, std::uint64_t announced) {
    // Waiting for received bytes makes sure that the cancel hits a download in progress and not
    // one still connecting.
    started = received > 0 && announced == 300'000;
  };
  const auto id = client.Download(std::move(request), [&](Result<http::Downloaded>) { finished = true; });
  ASSERT_TRUE(loop.RunUntil([&] { return started; }));
  EXPECT_FALSE(Listing(dir.path()).empty());  // the temporary file
  client.Cancel(id);
  // The worker takes the cancel before it sends the next request, so by its answer it is done.
  std::optional<Result<http::Response>> ping;
  client.Send({"GET", peer.Address() + "/ping"}, [&](Result<http::Response> r) { ping = std::move(r); });
  ASSERT_TRUE(loop.RunUntil([&] { return ping.has_value(); }));
  EXPECT_TRUE(Listing(dir.path()).empty());
  // A cancelled download does not call its completion callback, not even with an error.
  EXPECT_FALSE(finished);
}

}  // namespace
}  // namespace ludo::network
