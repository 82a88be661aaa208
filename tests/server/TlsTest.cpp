// ludo-server serving TLS itself, and the client stack (HTTP through curl, the hub over wss)
// connecting only to a server whose certificate it trusts. Certificates are made here.
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <signal.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "ServerFixture.h"
#include "base/Strings.h"
#include "envelope/Base64.h"
#include "server/Options.h"

namespace ludo::testing {
namespace {

// A self-signed certificate for 127.0.0.1 and localhost that can stand as its own authority.
struct TestCertificate {
  std::string certificate_pem;
  std::string key_pem;
};

// BIO_get_mem_data only lends a pointer into the BIO's own buffer, with no terminating zero
// promised, so the bytes are copied by length while the BIO is still alive.
std::string ReadBio(BIO* bio) {
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio, &data);
  return std::string(data, static_cast<std::size_t>(size));
}

// Each call generates a fresh P-256 key, so two certificates made here never vouch for each other,
// whatever names they carry. That is what lets one act as the server's identity and another as an
// authority that must fail to verify it.
TestCertificate MakeCertificate(const std::string& common_name, long serial) {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
  std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
  // The version field counts from zero: 2 means X.509 version 3, the first version that may carry
  // the extensions added below.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
  // Validity starts a minute in the past, so a certificate used in the same second it was made is
  // not rejected as not yet valid. It lasts one day from now.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -60);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
  X509_set_pubkey(cert.get(), key.get());
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(common_name.c_str()), -1, -1, 0);
  // Using the subject as issuer is what makes the certificate self-signed. The name is copied
  // here, so the CN entry has to be added before this call.
  X509_set_issuer_name(cert.get(), name);
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  // The certificate is passed as both issuer and subject. The "hash" key identifier below is
  // computed from the subject's public key, so X509_set_pubkey must already have run.
  X509V3_set_ctx(&context, cert.get(), cert.get(), nullptr, nullptr, 0);
  const std::array<std::pair<int, const char*>, 4> extensions = {{{NID_basic_constraints, "critical,CA:TRUE"},
                                                                  {NID_key_usage, "critical,digitalSignature,keyCertSign"},
                                                                  {NID_subject_key_identifier, "hash"},
                                                                  {NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"}}};
  for (const auto& [nid, value] : extensions) {
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    // X509_add_ext stores a copy, appended at the end because of the -1, so the local extension
    // still has to be freed.
    X509_add_ext(cert.get(), extension, -1);
    X509_EXTENSION_free(extension);
  }
  // The signature covers all the fields and extensions, so signing comes last; a change after this
  // point would invalidate it.
  X509_sign(cert.get(), key.get(), EVP_sha256());

  TestCertificate out;
  std::unique_ptr<BIO, decltype(&BIO_free)> cert_bio(BIO_new(BIO_s_mem()), BIO_free);
  PEM_write_bio_X509(cert_bio.get(), cert.get());
  out.certificate_pem = ReadBio(cert_bio.get());
  std::unique_ptr<BIO, decltype(&BIO_free)> key_bio(BIO_new(BIO_s_mem()), BIO_free);
  // With no cipher given, the key is written unencrypted, so it can be loaded without a
  // passphrase.
  PEM_write_bio_PrivateKey(key_bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr);
  out.key_pem = ReadBio(key_bio.get());
  return out;
}

struct ShellRun {
  // Stays -1 when the shell cannot be started, and is also -1 when it ends by a signal, so a test
  // for 0 fails in both cases.
  int exit_code = -1;
  std::string output;
};

ShellRun Shell(const std::string& command) {
  ShellRun run;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return run;
  // A line longer than 511 characters arrives in several pieces, which appending joins again.
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
  // pclose waits for the command and returns a wait status rather than the exit code: an exit with
  // 3 typically reads as 768 until WEXITSTATUS extracts the 3.
  const int status = pclose(pipe);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Sends `request` over TLS to 127.0.0.1:`port`, trusting only `authority`, and reads until the
// server closes. Empty when the handshake fails.
std::string TlsExchange(std::uint16_t port, const std::filesystem::path& authority, const std::string& request) {
  std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context(SSL_CTX_new(TLS_client_method()), SSL_CTX_free);
  // Without SSL_VERIFY_PEER a client completes the handshake even when the chain does not lead to
  // the loaded authority.
  SSL_CTX_set_verify(context.get(), SSL_VERIFY_PEER, nullptr);
  if (SSL_CTX_load_verify_locations(context.get(), authority.c_str(), nullptr) != 1) return {};
  // This builds a chain, a TLS BIO on top of a socket BIO, so the deleter is BIO_free_all;
  // BIO_free would release only the top one.
  std::unique_ptr<BIO, decltype(&BIO_free_all)> bio(BIO_new_ssl_connect(context.get()), BIO_free_all);
  BIO_set_conn_hostname(bio.get(), ("127.0.0.1:" + std::to_string(port)).c_str());
  if (BIO_do_connect(bio.get()) != 1 || BIO_do_handshake(bio.get()) != 1) return {};
  for (std::size_t sent = 0; sent < request.size();) {
    // BIO_write takes an int and may accept less than offered, so each call offers at most 1 MiB
    // and the loop advances by what was really taken.
    const int n = BIO_write(bio.get(), request.data() + sent, static_cast<int>(std::min<std::size_t>(request.size() - sent, 1 << 20)));
    if (n <= 0) return {};
    sent += static_cast<std::size_t>(n);
  }
  std::string answer;
  char buffer[4096];
  // Only a read result of zero or less ends the loop, so requests should carry "Connection:
  // close"; on a kept-alive connection this would wait until the server gave up on it.
  for (int n; (n = BIO_read(bio.get(), buffer, sizeof buffer)) > 0;) answer.append(buffer, static_cast<std::size_t>(n));
  return answer;
}

class TlsServer : public ServerFixture {
 protected:
  // Writes the files the tests share in dir_ and points the server at its own pair. stranger.pem
  // is never given to the server; it only serves as the wrong authority for a client. Each stream
  // is a temporary, so its file is flushed and closed by the end of its statement.
  void Configure(server::ServerOptions& options) override {
    const TestCertificate own = MakeCertificate("ludo test server", 1);
    const TestCertificate stranger = MakeCertificate("someone else", 2);
    std::ofstream(dir_.path() / "server.pem") << own.certificate_pem;
    std::ofstream(dir_.path() / "server.key") << own.key_pem;
    std::ofstream(dir_.path() / "stranger.pem") << stranger.certificate_pem;
    std::ofstream(dir_.path() / "key") << kTestKey;
    options.tls_certificate_file = dir_.path() / "server.pem";
    options.tls_key_file = dir_.path() / "server.key";
  }
  // A `ludoctl` subcommand against the server over https and wss, trusting only the authority in
  // `trusted`.
  ShellRun Ludoctl(const std::string& trusted, const std::string& arguments) {
    // Building a string from a null pointer is undefined, so a test must check LUDO_BIN_DIR and
    // skip before it calls this or any helper built on it.
    const char* bin = std::getenv("LUDO_BIN_DIR");
    // OpenSSL takes its default authorities from SSL_CERT_FILE, so the setting applies to this one
    // command only. The paths are quoted to survive spaces, while `arguments` is left for the
    // shell to split.
    return Shell("SSL_CERT_FILE='" + (dir_.path() / trusted).string() + "' '" + std::string(bin) + "/ludoctl' " + arguments);
  }
  std::string ServerArguments() const {
    return "--server https://127.0.0.1:" + std::to_string(port_) + " --key-file '" + (dir_.path() / "key").string() + "'";
  }
  // `ludoctl connect`, logging in as `user` on the connection first. An untrusted server is
  // retried until the time-out, so that one is short.
  ShellRun Connect(const std::string& trusted, const std::string& transport, int timeout, const TestUser& user) {
    return Ludoctl(trusted, "connect " + ServerArguments() + " --login " + user.mobile + ":" + user.pin +
                                " --timeout " + std::to_string(timeout) + " --transport " + transport);
  }
  // Registers a user the way the game does, over TLS through `ludoctl rpc` ("getotp", the code
  // from the outbox, "registeruser").
  TestUser RegisterOverTls(const std::string& name, const std::string& mobile, const std::string& pin = "246810") {
    // user_id and guid start empty and are filled only from a good reply, so a caller can detect a
    // failed registration by testing either one.
    TestUser user{name, mobile, pin, "", ""};
    // The JSON travels inside single quotes on a shell command line, so name, mobile and pin must
    // not contain a single quote.
    const std::string otp_request = nlohmann::json({{"MobNo", mobile}, {"UName", name}, {"PIN", pin}}).dump();
    const ShellRun otp = Ludoctl("server.pem", "rpc " + ServerArguments() + " getotp '" + otp_request + "'");
    EXPECT_EQ(otp.exit_code, 0) << otp.output;
    // LastCode has to be read after the getotp call has finished, since that call is what produces
    // the code.
    const std::string registration =
        nlohmann::json({{"MobNo", mobile}, {"Otp", LastCode(mobile)}, {"RegisterType", "MOBILE"}}).dump();
    const ShellRun registered = Ludoctl("server.pem", "rpc " + ServerArguments() + " registeruser '" + registration + "'");
    // With exceptions turned off, output that is not JSON gives a discarded value. is_object() is
    // then false, and the expectation below fails with the raw output shown instead of the parser
    // throwing.
    const auto answer = nlohmann::json::parse(registered.output, nullptr, false);
    EXPECT_TRUE(answer.is_object() && answer["Status"] == true && answer["Data"].is_object()) << registered.output;
    // EXPECT_TRUE does not stop the function, so the shape is tested again before the fields are
    // read.
    if (answer.is_object() && answer["Data"].is_object()) {
      user.user_id = answer["Data"].value("UserId", "");
      user.guid = answer["Data"].value("Guid", "");
    }
    return user;
  }
};

TEST_F(TlsServer, TheClientConnectsWhenItTrustsTheCertificateAndRefusesOtherwise) {
  if (!std::getenv("LUDO_BIN_DIR")) GTEST_SKIP() << "LUDO_BIN_DIR is not set";
  const TestUser alice = RegisterOverTls("alice", "9000000001");
  ASSERT_FALSE(alice.user_id.empty());
  for (const char* transport : {"webSockets", "longPolling"}) {
    SCOPED_TRACE(transport);
    const ShellRun trusted = Connect("server.pem", transport, 10, alice);
    EXPECT_EQ(trusted.exit_code, 0) << trusted.output;
    EXPECT_NE(trusted.output.find("connected to https://127.0.0.1:" + std::to_string(port_)), std::string::npos) << trusted.output;
    EXPECT_NE(trusted.output.find("user connected: " + alice.user_id), std::string::npos) << trusted.output;

    // The same user and transport with only the authority changed, so a different outcome can come
    // only from certificate trust. The checks want a failing exit code, no login, and an explicit
    // "not connected".
    const ShellRun untrusted = Connect("stranger.pem", transport, 2, alice);
    EXPECT_NE(untrusted.exit_code, 0) << untrusted.output;
    EXPECT_EQ(untrusted.output.find("user connected"), std::string::npos) << untrusted.output;
    EXPECT_NE(untrusted.output.find("not connected"), std::string::npos) << untrusted.output;
  }
  // Plain HTTP on the TLS port gets no answer.
  EXPECT_FALSE(HubTestClient::HttpGet(port_, "/health").ok());
}

// An upload over TLS passes the upload gate, streams into its file and is answered once the
// database has stored it; the answer to HEAD is a header alone there too.
TEST_F(TlsServer, AnUploadIsAdmittedStreamedAndAnsweredFromTheDatabase) {
  if (!std::getenv("LUDO_BIN_DIR")) GTEST_SKIP() << "LUDO_BIN_DIR is not set";
  const TestUser alice = RegisterOverTls("alice", "9000000001");
  ASSERT_FALSE(alice.guid.empty());
  // The session is sent twice, in the query string and at the head of the form body. The guid is
  // percent-encoded so that reserved characters in it cannot split the fields.
  const std::string session = "UserId=" + alice.user_id + "&Guid=" + strings::PercentEncode(alice.guid);
  // The picture is 4 + 300,000 + 2 = 300,006 bytes between JPEG start and end markers. Base64
  // turns that into 400,008 characters, before percent-encoding, so the body is far larger than
  // one TLS record of 16 KiB.
  const std::string picture = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(300'000, 'p') + "\xFF\xD9";
  const std::string form = session + "&ProfilePic=" + strings::PercentEncode(envelope::Base64Encode(picture));
  // The second pass announces "Expect: 100-continue", but TlsExchange sends the body without
  // waiting, so an interim reply may precede the final one in the answer.
  for (const char* expect : {"", "Expect: 100-continue\r\n"}) {
    SCOPED_TRACE(expect);
    const std::string answer = TlsExchange(port_, dir_.path() / "server.pem",
                                           "POST /api/UploadProfilePic?" + session + " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                           "Content-Type: application/x-www-form-urlencoded\r\nConnection: close\r\n"
                                           "Content-Length: " + std::to_string(form.size()) + "\r\n" + expect + "\r\n" + form);
    // Searching from the end finds the blank line that closes the last header block, even when a
    // "100 Continue" block comes first. For the same reason the 200 status is looked for anywhere,
    // not just at the start.
    const auto body_at = answer.rfind("\r\n\r\n");
    ASSERT_NE(body_at, std::string::npos) << answer;
    EXPECT_NE(answer.find("HTTP/1.1 200"), std::string::npos) << answer.substr(0, 300);
    EXPECT_NE(answer.find(R"("Status":true)", body_at), std::string::npos) << answer.substr(0, 300);
  }
  const std::string head = TlsExchange(port_, dir_.path() / "server.pem", "HEAD /health HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
  // rfind with position 0 can match only at the very start, so this is a prefix test.
  EXPECT_EQ(head.rfind("HTTP/1.1 200", 0), 0u) << head;
  // Ending on the blank line shows that no body follows the headers.
  EXPECT_EQ(head.substr(head.size() - 4), "\r\n\r\n") << head;
}

TEST_F(TlsServer, TheProgramServesTlsAndSaysSo) {
  const char* bin = std::getenv("LUDO_BIN_DIR");
  if (!bin) GTEST_SKIP() << "LUDO_BIN_DIR is not set";
  std::ofstream(dir_.path() / "none.conf") << "";
  // Port 0 lets the system pick a free port. The program runs in the background and `echo $!`
  // prints its process id, so the output is read as the id first and the listening line second.
  const std::string command = std::string(bin) + "/ludo-server --listen 127.0.0.1:0 --data-dir '" +
                              (dir_.path() / "program").string() + "' --key-file '" + (dir_.path() / "key").string() +
                              "' --config '" + (dir_.path() / "none.conf").string() + "' --tls-cert '" +
                              (dir_.path() / "server.pem").string() + "' --tls-key '" + (dir_.path() / "server.key").string() +
                              "' --log-level warn & echo $!";
  // The parentheses make the redirection cover the whole command list, leaving only standard
  // output in the pipe.
  FILE* out = popen(("(" + command + ") 2>/dev/null").c_str(), "r");
  ASSERT_NE(out, nullptr);
  char line[256];
  ASSERT_TRUE(std::fgets(line, sizeof line, out));
  const int pid = std::atoi(line);
  // This blocks until the program prints its line, so the signal is not sent before the program
  // has reported that it is listening.
  ASSERT_TRUE(std::fgets(line, sizeof line, out));
  const std::string first(line);
  EXPECT_EQ(first.rfind("listening on https://127.0.0.1:", 0), 0u) << first;
  ::kill(pid, SIGTERM);
  // The background program holds the write end of the pipe, so end of file comes only once it has
  // let go of it. pclose alone would wait just for the shell, not for the program.
  while (std::fgets(line, sizeof line, out)) {
  }
  pclose(out);
}

TEST(TlsOptions, CertificateAndKeyGoTogether) {
  struct Case {
    std::vector<std::string> args;
    bool accepted;
  };
  testing::TempDir dir;
  const std::string key = (dir.path() / "key").string();
  const std::string pem = (dir.path() / "x.pem").string();
  std::ofstream(key) << kTestKey;
  // The file holds no real certificate, yet the first case expects acceptance: parsing checks that
  // both options are present, not what the files contain.
  std::ofstream(pem) << "x";
  const std::string config = (dir.path() / "none.conf").string();
  std::ofstream(config) << "";
  for (const Case& c : {Case{{"--tls-cert", pem, "--tls-key", pem}, true}, Case{{"--tls-cert", pem}, false},
                        Case{{"--tls-key", pem}, false}}) {
    std::vector<std::string> args = {"ludo-server", "--config", config, "--key-file", key};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // argv borrows pointers from the strings in args, so args must be complete before this loop
    // and outlive the parse.
    std::vector<const char*> argv;
    for (const auto& arg : args) argv.push_back(arg.c_str());
    std::ostringstream out, err;
    auto parsed = server::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
    EXPECT_EQ(parsed.options.has_value(), c.accepted) << c.args.size() << err.str();
    if (parsed.options) {
      EXPECT_EQ(parsed.options->tls_certificate_file, pem);
    }
  }
  // The same settings come from the config file.
  std::ofstream(config) << "tls-cert = \"" << pem << "\"\ntls-key = \"" << pem << "\"\n";
  // No TLS flags are passed this time, so the paths can come only from the rewritten config file.
  std::vector<const char*> argv = {"ludo-server", "--config", config.c_str(), "--key-file", key.c_str()};
  std::ostringstream out, err;
  auto parsed = server::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
  ASSERT_TRUE(parsed.options.has_value()) << err.str();
  EXPECT_EQ(parsed.options->tls_key_file, pem);
}

}  // namespace
}  // namespace ludo::testing
