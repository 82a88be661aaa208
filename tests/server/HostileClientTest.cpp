// A real server against clients that do not play by the rules: a padding-oracle attacker, a
// database someone else holds locked, and uploads from callers the server does not know.
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <sys/socket.h>
#include <sys/time.h>

#include <set>

#include "ServerFixture.h"
#include "base/Strings.h"
#include "envelope/Base64.h"
#include "envelope/Envelope.h"
#include "server/store/Database.h"

namespace ludo::testing {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

class HostileClient : public ServerFixture {
 protected:
  void Configure(server::ServerOptions& options) override {
    // Long enough that a statement waiting on the I/O thread would outlast every wait below.
    options.database_busy_timeout = 60s;
  }
  std::filesystem::path DatabaseFile() const { return dir_.path() / "data" / "ludo-server.db"; }

  // Sends only the head of a request and reads what comes back (at most 10 s).
  Result<std::string> HeadOnly(const std::string& head) {
    namespace asio = boost::asio;
    namespace beast = boost::beast;
    asio::io_context io;
    beast::tcp_stream stream(io);
    beast::error_code ec;
    std::optional<beast::http::response<beast::http::string_body>> response;
    auto buffer = std::make_shared<beast::flat_buffer>();
    stream.expires_after(10s);
    stream.async_connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port_), [&](beast::error_code e) {
      if (e) return void(ec = e);
      asio::async_write(stream, asio::buffer(head), [&](beast::error_code we, std::size_t) {
        if (we) return void(ec = we);
        response.emplace();
        beast::http::async_read(stream, *buffer, *response, [&](beast::error_code re, std::size_t) { ec = re; });
      });
    });
    io.run();
    if (ec) return Fail(ec.message());
    return response->body();
  }
};

std::string RoomRequest(const std::string& lobby) {
  json options = {{"MaxPlayers", 2}, {"PlayerTtl", 120}, {"EmptyRoomTtl", 360}};
  return json({{"lobby", lobby}, {"roomName", nullptr}, {"Plugin", "LudoPlugin"}, {"IsPublicRoom", "True"},
               {"roomOptions", options.dump()}, {"Method", "1"}})
      .dump();
}

// The attack of a padding oracle on the last byte of a captured envelope: every guess changes
// the byte before it, so exactly one guess makes the padding valid. The attacker sees the same
// answer for every guess and loses its connection every third guess.
TEST_F(HostileClient, APaddingOracleAttackerLearnsNothingAndLosesItsConnections) {
  auto alice = UserClient("alice");
  const std::string captured = envelope::ToEncrypt(
      R"({"UserId":"alice","IpAddress":null,"Lat":0,"Long":0,"DeviceId":"d1"})", TestKey()).value();
  const std::string cipher = envelope::Base64Decode(captured).value();
  ASSERT_GE(cipher.size(), 32u);

  std::set<std::string> observations;
  std::unique_ptr<HubTestClient> attacker;
  int calls_on_connection = 0;
  int connections = 0;
  for (int guess = 1; guess < 256; ++guess) {
    if (!attacker) {
      attacker = Client();
      ASSERT_TRUE(attacker->Connect().ok());
      ++connections;
      calls_on_connection = 0;
    }
    std::string forged = cipher;
    forged[forged.size() - 17] = static_cast<char>(forged[forged.size() - 17] ^ guess);
    auto result = attacker->CallRaw("ConnectUser", json::array({envelope::Base64Encode(forged)}).dump());
    ASSERT_TRUE(result.ok()) << "guess " << guess << ": " << result.error().message;
    json frame = json::parse(*result);
    frame.erase("I");
    observations.insert(frame.dump() + " messages:" + std::to_string(attacker->pending_messages()));
    if (++calls_on_connection == 3) {
      EXPECT_FALSE(attacker->Receives("OnConnectUserFailed", 5s));  // the close comes, nothing else
      EXPECT_FALSE(attacker->IsOpen()) << "still open after three unreadable envelopes";
      attacker.reset();
    }
  }
  EXPECT_EQ(observations.size(), 1u) << "the answers tell guesses apart: " << *observations.rbegin();
  EXPECT_EQ(connections, 85);

  // The user whose envelope was attacked is untouched.
  json room = json::parse(alice->Call("JoinRoom", RoomRequest("after")).value());
  EXPECT_TRUE(alice->Expect("OnRoomJoined").ok());
}

TEST_F(HostileClient, ALockedDatabaseDelaysNoOtherConnection) {
  auto alice = UserClient("alice");
  auto bob = UserClient("bob");
  UserClient("carol").reset();  // registered now, connected again below
  ASSERT_TRUE(alice->Call("JoinRoom", RoomRequest("l")).ok());
  json room = json::parse(alice->Expect("OnRoomJoined").value().plain);
  json join = json::parse(RoomRequest("l"));
  join["Method"] = "2";
  ASSERT_TRUE(bob->Call("JoinRoom", join.dump()).ok());
  ASSERT_TRUE(bob->Expect("OnRoomJoined").ok());

  // Another program takes the database's write lock and keeps it.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(DatabaseFile().c_str(), &other), SQLITE_OK);
  sqlite3_busy_timeout(other, 10000);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

  // Carol connects again: her record has to wait for the lock, but nobody else waits with it.
  auto carol = UserClient("carol");
  json chat = {{"RoomId", room["RoomId"]}, {"LobbyId", room["LobbyId"]}, {"Method", "ChatMessage"}, {"Data", "still here"}};
  ASSERT_TRUE(alice->Call("PublicBroadcast", chat.dump()).ok());
  auto heard = bob->Expect("OnPublicBroadcast");
  EXPECT_TRUE(heard.ok()) << heard.error().message;

  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  alice.reset(), bob.reset(), carol.reset();
  server_.Stop();  // finishes the queued database work
  auto database = server::Database::Open(DatabaseFile());
  ASSERT_TRUE(database.ok());
  EXPECT_TRUE((*database)->HasUser(User("carol").user_id));
}

TEST_F(HostileClient, AnUploadIsAnsweredByItsHeadBeforeItsBodyIsSent) {
  // Most of a megabyte announced, none sent: a caller without a session is refused at once.
  auto alice = UserClient("alice");
  const TestUser& a = User("alice");
  for (const std::string& caller : std::vector<std::string>{"", "?UserId=stranger", "?UserId=" + a.user_id, "?UserId=stranger&Guid=" + a.guid}) {
    auto answer = HeadOnly("POST /api/UploadProfilePic" + caller +
                           " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                           "Content-Length: 900000\r\n\r\n");
    ASSERT_TRUE(answer.ok()) << "no answer before the body: " << answer.error().message;
    EXPECT_EQ(json::parse(*answer)["Message"], "Please log in first.");
  }
  // A logged-in caller's upload is stored; the same form from an unnamed caller is not.
  const std::string jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(3000, 'j');
  const std::string form =
      "UserId=" + a.user_id + "&Guid=" + a.guid + "&ProfilePic=" + strings::PercentEncode(envelope::Base64Encode(jpeg));
  json stored = json::parse(
      HubTestClient::HttpPost(port_, "/api/UploadProfilePic?UserId=" + a.user_id + "&Guid=" + a.guid, form).value());
  EXPECT_EQ(stored["Status"], true) << stored.dump();
  EXPECT_EQ(stored["Data"]["ProfilePic"].get<std::string>().rfind("http://127.0.0.1:" + std::to_string(port_) + "/uploads/profile/", 0), 0u);
  EXPECT_EQ(json::parse(HubTestClient::HttpPost(port_, "/api/UploadProfilePic", form).value())["Status"], false);
}

// A client that asks before sending a large body is told to go on only once the upload is admitted.
TEST_F(HostileClient, AnAdmittedUploadIsToldToSendItsBody) {
  namespace asio = boost::asio;
  auto alice = UserClient("alice");
  const TestUser& a = User("alice");
  const std::string jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(3000, 'j');
  const std::string form =
      "UserId=" + a.user_id + "&Guid=" + a.guid + "&ProfilePic=" + strings::PercentEncode(envelope::Base64Encode(jpeg));
  asio::io_context io;
  asio::ip::tcp::socket socket(io);
  socket.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port_));
  const timeval bound{10, 0};  // reads give up after 10 s instead of waiting forever
  ASSERT_EQ(setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound), 0);
  asio::write(socket, asio::buffer("POST /api/UploadProfilePic?UserId=" + a.user_id + "&Guid=" + a.guid +
                                   " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                   "Content-Type: application/x-www-form-urlencoded\r\nExpect: 100-continue\r\n"
                                   "Content-Length: " + std::to_string(form.size()) + "\r\n\r\n"));
  std::string received;
  boost::system::error_code ec;
  asio::read_until(socket, asio::dynamic_buffer(received), "\r\n\r\n", ec);
  ASSERT_FALSE(ec) << "no interim answer: " << ec.message();
  EXPECT_EQ(received.rfind("HTTP/1.1 100 Continue\r\n", 0), 0u) << received;
  received.erase(0, received.find("\r\n\r\n") + 4);
  asio::write(socket, asio::buffer(form));
  while (received.find("}") == std::string::npos && !ec) asio::read(socket, asio::dynamic_buffer(received), asio::transfer_at_least(1), ec);
  EXPECT_NE(received.find("\"Status\":true"), std::string::npos) << received;
}

}  // namespace
}  // namespace ludo::testing
