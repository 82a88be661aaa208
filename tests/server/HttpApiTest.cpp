/*
 * Drives the server's HTTP API through its request handler and upload admission, backed by a real
 * database in a temporary folder. Work for the database runs on a worker, and what it posts back
 * is queued under a mutex until the test thread runs it in Settle, so the tests need no event
 * loop. Uploads pass through two stages, as in the socket layer: Admit decides by the request
 * head, then Upload writes the body to the admitted file and hands over the request. Most tests
 * change the shared settings_ and now_ and look at the JSON answer, the files on disk and the
 * database rows together.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "FakeTransport.h"
#include "TempDir.h"
#include "base/Strings.h"
#include "envelope/Base64.h"
#include "server/api/HttpApi.h"
#include "server/services/AccountStore.h"
#include "server/services/WalletService.h"
#include "server/services/WalletStore.h"

namespace ludo::server {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// 206 bytes: a JPEG start marker, filler and the end marker. The explicit length 4 fixes how many
// bytes are taken from the literal. It stays well below the 1024 bytes that SetUp allows, so a
// refusal of this picture is never about its size.
const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(200, 'j') + "\xFF\xD9";
// 208 bytes, also below the size limit, so a refused PNG is refused for its format.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(200, 'p');

// Base64 comes first, then percent-encoding, because Base64 text may hold "+", "/" and "=", and a
// bare "+" in a form body would be read as a space.
std::string Picture(const std::string& bytes) { return ludo::strings::PercentEncode(envelope::Base64Encode(bytes)); }

// The API with a real database worker; what the worker posts back runs when the test settles.
class HttpApiTest : public ::testing::Test {
 protected:
  // The order matters: the worker takes over the opened database, the user row is written through
  // that worker, and the API is built last because it takes a reference to the worker and the
  // settings in force.
  void SetUp() override {
    auto db = Database::Open(dir_.path() / "db");
    ASSERT_TRUE(db.ok());
    // Called by the worker to hand an answer back. It only queues the task, so callbacks that
    // write to a test's local variables run on the test's own thread, inside Settle.
    worker_ = std::make_unique<DatabaseWorker>(std::move(*db), [this](DatabaseWorker::Task task) {
      std::lock_guard lock(mutex_);
      posted_.push_back(std::move(task));
      posted_cv_.notify_one();
    });
    ASSERT_TRUE(OnDatabase<bool>([](Database& opened) { return opened.RecordUser("u1", "", "").ok(); }));
    settings_.max_picture_bytes = 1024;
    settings_.cash_features = true;
    MakeApi();
  }
  // Replaces any earlier API object with one built from the present settings_. The clock function
  // reads now_ at each call, so moving now_ forward needs no rebuild.
  void MakeApi() {
    api_ = std::make_unique<HttpApi>(settings_, *worker_, dir_.path() / "uploads", kMaxUpload, [this] { return now_; });
    api_->SetListenBase("http://127.0.0.1:9");
    // The accounts' session check, in small: u1's current session id is "g1".
    api_->SetSessionCheck([](const std::string& user, const std::string& guid, std::function<void(bool)> done) {
      done(user == "u1" && guid == "g1");
    });
  }

  // Runs posted answers until `done` holds (bounded by a generous time-out, never a sleep).
  void Settle(const std::function<bool()>& done) {
    // One deadline covers the whole loop, so a stream of unrelated tasks can't extend the wait
    // beyond ten seconds.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
      std::function<void()> task;
      {
        // The lock covers only the removal of one task. The task runs after the lock is released,
        // so the worker can post meanwhile and the task itself may ask the database again.
        std::unique_lock lock(mutex_);
        // The predicate makes a spurious wake-up harmless; false means that the queue is still
        // empty at the deadline. The failure recorded then doesn't throw, so callers must cope
        // with a result that never came.
        if (!posted_cv_.wait_until(lock, deadline, [this] { return !posted_.empty(); })) {
          ADD_FAILURE() << "nothing came back from the database worker";
          return;
        }
        task = std::move(posted_.front());
        posted_.pop_front();
      }
      task();
    }
  }
  template <class T>
  T OnDatabase(std::function<T(Database&)> work) {
    // Stays empty until the posted callback fills it, which tells "no answer yet" apart from an
    // answer that happens to equal T{}, such as false or 0.
    std::optional<T> result;
    worker_->Ask<T>(std::move(work), [&result](T value) { result = std::move(value); }, T{});
    Settle([&] { return result.has_value(); });
    return result.value_or(T{});
  }
  int Count(const std::string& table) {
    return OnDatabase<int>([table](Database& db) { return db.Count(table); });
  }

  // The JSON answer of a reply, given now or held until the worker is done.
  json Answer(EndpointReply reply) {
    // No stream means that the response is complete already. Otherwise the reply waits for a
    // transport, and the answer is the first frame sent to it. Parsing without exceptions turns a
    // malformed body into a discarded JSON value, which then fails the caller's comparison.
    if (!reply.stream) {
      EXPECT_EQ(reply.response.status, 200);
      return json::parse(reply.response.body, nullptr, false);
    }
    EXPECT_EQ(reply.stream, TransportKind::LongPolling);
    auto held = std::make_shared<testing::FakeTransport>(TransportKind::LongPolling);
    reply.attach(held);
    Settle([&] { return !held->sent.empty(); });
    // Nothing was sent if Settle timed out; a null JSON value avoids reading a missing frame.
    return held->sent.empty() ? json() : json::parse(held->sent[0], nullptr, false);
  }
  json Post(const std::string& path, const std::string& form) {
    HttpRequest request;
    request.method = "POST";
    request.path = path;
    request.body = form;
    request.host = "127.0.0.1:9";
    return Answer(api_->Handle(request));
  }

  // What the socket layer gets for an upload's head (after the database has had its say).
  UploadAdmission Admit(const std::string& path, const std::string& caller, const std::string& host = "127.0.0.1:9",
                        const std::string& guid = "g1") {
    HttpRequest head;
    head.method = "POST";
    head.path = path;
    head.host = host;
    // An empty caller or guid leaves its key out of the query altogether, so these cases test a
    // missing parameter and not an empty one.
    if (!caller.empty()) head.query["UserId"] = caller;
    if (!guid.empty()) head.query["Guid"] = guid;
    // The decision may arrive during AdmitUpload or later from a posted task. Settle handles both,
    // since it checks its condition before it waits.
    std::optional<UploadAdmission> decided;
    api_->AdmitUpload(head, [&decided](UploadAdmission admission) { decided = std::move(admission); });
    Settle([&] { return decided.has_value(); });
    return decided ? std::move(*decided) : UploadAdmission{};
  }
  // A whole upload as the socket layer runs it: admitted by its head, body streamed to the file.
  // The form carries the session id `form_guid` (none when empty).
  json Upload(const std::string& path, const std::string& form, const std::string& caller = "u1",
              const std::string& host = "127.0.0.1:9", const std::string& form_guid = "g1") {
    // The head carries the default session "g1" whatever form_guid says. A wrong or missing id in
    // the form therefore gets past admission and tests the check made on the body.
    UploadAdmission admission = Admit(path, caller, host);
    if (admission.refusal) return json::parse(admission.refusal->body);
    // The id goes in front and adds to the body's length: "Guid=g1&" is 8 bytes, which the quota
    // test has to count too.
    const std::string body = form_guid.empty() ? form : "Guid=" + form_guid + "&" + form;
    EXPECT_LE(body.size(), admission.max_body);
    // The temporary stream is closed at the end of this statement, so the whole body is on disk
    // before on_body runs. The request built below carries no body of its own.
    std::ofstream(admission.body_file, std::ios::binary | std::ios::trunc) << body;
    HttpRequest request;
    request.method = "POST";
    request.path = path;
    request.host = host;
    EndpointReply reply = admission.on_body(request);
    admission = {};  // the socket layer lets go of it once the body is handed over
    return Answer(std::move(reply));
  }
  // A folder that doesn't exist sets the error code and counts as 0, so tests can ask about "kyc"
  // before anything has been stored there.
  std::size_t FilesIn(const std::string& folder) {
    std::error_code ec;
    std::size_t count = 0;
    for (auto it = std::filesystem::directory_iterator(dir_.path() / "uploads" / folder, ec);
         !ec && it != std::filesystem::directory_iterator(); ++it)
      ++count;
    return count;
  }

  // Passed to the API as its upload limit. An admission reports this value as max_body as long as
  // the daily quota leaves at least as much.
  static constexpr std::size_t kMaxUpload = 64 * 1024;
  testing::TempDir dir_;
  ServerSettings settings_;
  // Members are destroyed in reverse order: the API goes before the worker it refers to, and the
  // worker before the queue, condition variable and mutex its post function uses. Moving worker_
  // above them would let a late answer touch destroyed objects.
  std::mutex mutex_;
  std::condition_variable posted_cv_;
  std::deque<std::function<void()>> posted_;
  std::unique_ptr<DatabaseWorker> worker_;
  std::unique_ptr<HttpApi> api_;
  // Upload quota time, moved by hand; it never advances by itself.
  UploadQuota::Clock::time_point now_{};
};

TEST_F(HttpApiTest, MaintenanceAndVersionComeFromTheSettings) {
  json answer = Post("/api/authorize", "Width=1080&Height=1920");
  EXPECT_TRUE(answer["Data"]["MaintenanceModel"].is_null());
  // The API isn't rebuilt after these changes, so the second request shows that it reads settings_
  // afresh for each answer.
  settings_.maintenance.enabled = true;
  settings_.maintenance.message = "Back at six";
  settings_.version.updated_android_version = "1.2.0";
  settings_.scale_ratio = 0.75;
  answer = Post("/api/authorize", "Width=1080&Height=1920");
  EXPECT_EQ(answer["Status"], true);
  EXPECT_EQ(answer["Data"]["MaintenanceModel"]["Msg"], "Back at six");
  EXPECT_EQ(answer["Data"]["ActiveAppVersion"]["UpdatedAndroidAppVersion"], "1.2.0");
  EXPECT_EQ(answer["Data"]["ScaleRatio"], 0.75);
}

// The configured package is served by its own name only, and the version check names it when the
// operator gave no other address.
TEST_F(HttpApiTest, TheUpdatePackageIsServedByItsNameAndNamedByTheVersionCheck) {
  const std::string bytes(3000, 'p');
  std::ofstream(dir_.path() / "Pelmora 2.apk", std::ios::binary) << bytes;
  // Lies in the same folder as the package, so a handler that served the folder rather than the
  // one configured file would be caught by the cases below.
  std::ofstream(dir_.path() / "secret.txt") << "not for download";
  settings_.version.update_package = dir_.path() / "Pelmora 2.apk";
  json answer = Post("/api/authorize", "Width=1080&Height=1920");
  // With no link configured, the address is the listen base plus the file name, and the space in
  // the name becomes %20. The operator's own link, set next, takes precedence.
  EXPECT_EQ(answer["Data"]["ActiveAppVersion"]["AndroidAppLink"], "http://127.0.0.1:9/download/Pelmora%202.apk");
  settings_.version.android_app_link = "https://downloads.example/ludo.apk";
  answer = Post("/api/authorize", "Width=1080&Height=1920");
  EXPECT_EQ(answer["Data"]["ActiveAppVersion"]["AndroidAppLink"], "https://downloads.example/ludo.apk");

  // Paths are given as a handler sees them, already decoded. The second differs from the real name
  // only in the case of one letter, so the comparison has to be exact.
  struct Case {
    const char* path;
    int status;
  } cases[] = {
      {"/download/Pelmora 2.apk", 200},
      {"/download/pelmora 2.apk", 404},
      {"/download/secret.txt", 404},
      {"/download/../secret.txt", 404},
      {"/download/", 404},
  };
  for (const Case& c : cases) {
    HttpRequest get;
    get.method = "GET";
    get.path = c.path;
    const HttpResponse served = api_->Handle(get).response;
    EXPECT_EQ(served.status, c.status) << c.path;
    if (c.status == 200) {
      EXPECT_EQ(served.body, bytes);
      EXPECT_EQ(served.content_type, "application/vnd.android.package-archive");
    }
  }
}

TEST_F(HttpApiTest, DeviceInformationIsStoredByTheDatabaseWorker) {
  // "Pixel+7" must be stored as "Pixel 7", because "+" is a space in a form. The height "oops"
  // isn't a number, yet the report as a whole is still accepted.
  EXPECT_EQ(Post("/api/update-device-info", "UserId=u1&Guid=g1&DeviceModel=Pixel+7&Width=1080&Height=oops")["Status"], true);
  EXPECT_EQ(Count("devices"), 1);
  // Without the caller's current session nobody overwrites a user's device data.
  for (const char* form : {"DeviceModel=x", "UserId=u1&DeviceModel=x", "UserId=u1&Guid=g2&DeviceModel=x",
                           "UserId=u2&Guid=g1&DeviceModel=x"})
    EXPECT_EQ(Post("/api/update-device-info", form)["Status"], false) << form;
  // The refused forms all carried the model "x", so finding the first value shows that none of
  // them reached the row. The query gives an empty string if it fails or finds no row, which can't
  // pass for the expected text.
  EXPECT_EQ(OnDatabase<std::string>([](Database& db) {
              auto rows = db.Query("SELECT device_model FROM devices WHERE user_id = ?", {std::string("u1")});
              return rows && !rows->empty() ? rows->front().Text(0) : std::string();
            }),
            "Pixel 7");
}

TEST_F(HttpApiTest, ProfilePicturesAreCheckedStoredUnderOurNamesAndServed) {
  const std::string picture = Picture(kJpeg);
  // SetUp records only a user. An account is created as well, with picture "3", so that the test
  // can see the upload replace that value.
  ASSERT_TRUE(OnDatabase<bool>([](Database& db) {
    Account a;
    a.user_id = "u1";
    a.name = "Asha";
    a.picture = "3";
    a.pin_hash = "never logs in";
    a.referral_code = "REFU1";
    return AccountStore(db).Create(a, 1).ok();
  }));
  // One accepted form, then variations that each break a rule: caller, named user, format, decoded
  // size (206 + 2000 bytes against 1024), Base64, a repeated field, a bad percent escape and a
  // missing picture.
  struct Case {
    std::string caller;
    std::string form;
    bool ok;
  } cases[] = {
      {"u1", "UserId=u1&ProfilePic=" + picture, true},
      {"stranger", "UserId=stranger&ProfilePic=" + picture, false},
      {"u1", "UserId=stranger&ProfilePic=" + picture, false},  // the form names someone else
      {"u1", "ProfilePic=" + picture, false},
      {"u1", "UserId=u1&ProfilePic=" + Picture(kPng), false},
      {"u1", "UserId=u1&ProfilePic=" + Picture(kJpeg + std::string(2000, 'x')), false},
      {"u1", "UserId=u1&ProfilePic=not-base64!", false},
      {"u1", "UserId=u1&ProfilePic=" + picture + "&ProfilePic=" + picture, false},
      {"u1", "UserId=u1&ProfilePic=%zz", false},
      {"u1", "UserId=u1", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Upload("/api/UploadProfilePic", c.form, c.caller)["Status"], c.ok) << c.caller << " " << c.form.substr(0, 40);
  // The form must carry the session id that admitted it.
  EXPECT_EQ(Upload("/api/UploadProfilePic", "UserId=u1&ProfilePic=" + picture, "u1", "127.0.0.1:9", "")["Status"], false);
  EXPECT_EQ(Upload("/api/UploadProfilePic", "UserId=u1&ProfilePic=" + picture, "u1", "127.0.0.1:9", "g2")["Status"], false);
  // Twelve uploads have been tried so far, ten from the table and two with a wrong session id, and
  // just the first was accepted.
  EXPECT_EQ(FilesIn("profile"), 1u);
  EXPECT_EQ(FilesIn("incoming"), 0u);  // nothing of a refused upload stays behind

  json answer = Upload("/api/UploadProfilePic", "UserId=u1&ProfilePic=" + picture);
  const std::string address = answer["Data"]["ProfilePic"];
  // rfind with position 0 can match only at the start, so this is a prefix test. It is an ASSERT
  // because the path is cut out of the address further down by the length of the base.
  ASSERT_EQ(address.rfind("http://127.0.0.1:9/uploads/profile/", 0), 0u) << address;
  // The photo is the account's picture now, for every other player's app too.
  EXPECT_EQ(OnDatabase<std::string>([](Database& db) {
              auto account = AccountStore(db).ById("u1");
              return account && *account ? (*account)->picture : std::string("?");
            }),
            address);
  HttpRequest get;
  get.method = "GET";
  get.path = address.substr(std::string("http://127.0.0.1:9").size());
  EndpointReply served = api_->Handle(get);
  EXPECT_EQ(served.response.status, 200);
  EXPECT_EQ(served.response.body, kJpeg);

  // The first path would lead from the profile folder to the database beside "uploads", the second
  // names no stored picture, and the third has a plausible file name in a folder that isn't
  // served.
  for (const char* path : {"/uploads/profile/../../db", "/uploads/profile/x.jpg", "/uploads/other/0123456789abcdef0123456789abcdef.jpg"}) {
    get.path = path;
    EXPECT_EQ(api_->Handle(get).response.status, 404) << path;
  }
}

TEST_F(HttpApiTest, PictureAddressesNeverComeFromTheHostHeader) {
  const std::string form = "UserId=u1&ProfilePic=" + Picture(kJpeg);
  // Both the head and the finished request carry the foreign host name, yet the address has to
  // start with the listen base.
  const std::string listening = Upload("/api/UploadProfilePic", form, "u1", "evil.test")["Data"]["ProfilePic"];
  EXPECT_EQ(listening.rfind("http://127.0.0.1:9/uploads/profile/", 0), 0u) << listening;
  // The configured base ends in a slash and the expected address has a single one before
  // "uploads", so joining the two must not double it.
  settings_.public_base_url = "https://play.example.org/";
  const std::string configured = Upload("/api/UploadProfilePic", form, "u1", "evil.test")["Data"]["ProfilePic"];
  EXPECT_EQ(configured.rfind("https://play.example.org/uploads/profile/", 0), 0u) << configured;
}

TEST_F(HttpApiTest, DocumentsNeedAllThreePicturesAndANameAndAddress) {
  const std::string picture = Picture(kJpeg);
  // Starts with "&" so that it can be appended to the text fields of a form.
  const std::string all = "&PanCard=" + picture + "&AdhaarCardFront=" + picture + "&AdhaarCardBack=" + picture;
  EXPECT_EQ(Upload("/api/Kyc", "UserId=u1&Name=A&Address=B&PanCard=" + picture)["Status"], false);
  EXPECT_EQ(Upload("/api/Kyc", "UserId=u1&Name=&Address=B" + all)["Status"], false);
  EXPECT_EQ(FilesIn("kyc"), 0u);  // nothing is written unless every picture passes
  EXPECT_EQ(FilesIn("incoming"), 0u);
  json answer = Upload("/api/Kyc", "UserId=u1&Name=Asha&Address=Pune" + all);
  EXPECT_EQ(answer["Status"], true);
  EXPECT_EQ(answer["Data"]["KycStatus"], "PENDING");
  // One accepted request leaves three files and three rows in "uploads", one per picture, but a
  // single row in "kyc".
  EXPECT_EQ(FilesIn("kyc"), 3u);
  EXPECT_EQ(Count("uploads"), 3);
  EXPECT_EQ(Count("kyc"), 1);
}

TEST_F(HttpApiTest, DocumentsUnderReviewOrApprovedAreNotReplaced) {
  const std::string picture = Picture(kJpeg);
  const std::string form =
      "UserId=u1&Name=Asha&Address=Pune&PanCard=" + picture + "&AdhaarCardFront=" + picture + "&AdhaarCardBack=" + picture;
  ASSERT_EQ(Upload("/api/Kyc", form)["Status"], true);
  // Writes the status straight to the database, without going through the API. A failed ASSERT
  // leaves only this lambda, but it still marks the test as failed.
  auto decide = [this](const char* status) {
    ASSERT_TRUE(OnDatabase<bool>([status](Database& db) { return WalletStore(db).SetKycStatus("u1", status, 5).ok(); }));
  };
  // Pending, then approved: a second upload changes nothing and says why.
  for (const char* status : {"PENDING", "APPROVED"}) {
    decide(status);
    json again = Upload("/api/Kyc", form);
    EXPECT_EQ(again["Status"], false) << status;
    // The second upload brought three pictures of its own; a count that stays at 3 shows that they
    // were not kept.
    EXPECT_EQ(FilesIn("kyc"), 3u) << status;
    EXPECT_EQ(OnDatabase<std::string>([](Database& db) { return *WalletStore(db).KycStatus("u1"); }), status);
  }
  // Rejected documents may be sent again, and are under review once more.
  decide("REJECTED");
  json resent = Upload("/api/Kyc", form);
  EXPECT_EQ(resent["Status"], true);
  EXPECT_EQ(OnDatabase<std::string>([](Database& db) { return *WalletStore(db).KycStatus("u1"); }), "PENDING");
}

TEST_F(HttpApiTest, DocumentsAreRefusedWhileCashFeaturesAreOff) {
  settings_.cash_features = false;
  UploadAdmission documents = Admit("/api/Kyc", "u1");
  // The refusal comes with the admission, so a client learns of it without sending its documents.
  ASSERT_TRUE(documents.refusal);
  EXPECT_EQ(json::parse(documents.refusal->body)["Message"], kCashFeaturesOff);
  EXPECT_FALSE(Admit("/api/UploadProfilePic", "u1").refusal);  // a profile picture is no cash feature
  EXPECT_EQ(FilesIn("kyc"), 0u);
}

TEST_F(HttpApiTest, UploadsAreDecidedByTheirHeadBeforeAnyBodyIsRead) {
  // Anonymous callers, strangers and callers without their current session are refused with an
  // answer of their own; no body file is made.
  for (auto [caller, guid] : {std::pair{"", "g1"}, {"stranger", "g1"}, {"u1", ""}, {"u1", "g2"}}) {
    UploadAdmission admission = Admit("/api/Kyc", caller, "127.0.0.1:9", guid);
    ASSERT_TRUE(admission.refusal) << caller << " " << guid;
    EXPECT_EQ(json::parse(admission.refusal->body)["Message"], "Please log in first.");
    // An empty on_body leaves the socket layer no handler to pass a body to.
    EXPECT_FALSE(admission.on_body);
  }
  EXPECT_EQ(FilesIn("incoming"), 0u);

  // An admitted upload streams into a private file of its own, within the upload limit.
  UploadAdmission first = Admit("/api/Kyc", "u1");
  ASSERT_FALSE(first.refusal);
  EXPECT_EQ(first.max_body, kMaxUpload);
  // The mask keeps the nine permission bits and drops special ones such as the sticky bit; what
  // remains must be read and write for the owner alone.
  EXPECT_EQ(std::filesystem::status(first.body_file).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // Two may run at once; the third waits for one of them to end (cut off here: its file goes).
  UploadAdmission second = Admit("/api/UploadProfilePic", "u1");
  ASSERT_FALSE(second.refusal);
  UploadAdmission third = Admit("/api/UploadProfilePic", "u1");
  ASSERT_TRUE(third.refusal);
  EXPECT_NE(json::parse(third.refusal->body)["Message"].get<std::string>().find("still running"), std::string::npos);
  // Copied before the admission is cleared, since the path goes with it.
  const auto cut_file = second.body_file;
  second = {};
  EXPECT_FALSE(std::filesystem::exists(cut_file));
  EXPECT_FALSE(Admit("/api/UploadProfilePic", "u1").refusal);
}

TEST_F(HttpApiTest, EveryByteThatReachesTheDiskCountsAgainstTheDailyQuota) {
  settings_.uploads.bytes_per_day = 10000;
  // Builds the API again so that its quota starts out with the new daily limit.
  MakeApi();
  const std::string refused = "UserId=u1&ProfilePic=" + std::string(6000, 'A');  // not a JPEG: refused, still counted
  EXPECT_EQ(Upload("/api/UploadProfilePic", refused)["Status"], false);
  UploadAdmission next = Admit("/api/UploadProfilePic", "u1");
  ASSERT_FALSE(next.refusal);
  // The form is 21 + 6000 = 6021 bytes and the session id adds 8, so 6029 are used and 10000 -
  // 6029 = 3971 remain.
  const std::size_t sent = refused.size() + std::string("Guid=g1&").size();
  EXPECT_EQ(next.max_body, 10000u - sent);  // the body limit is what is left today
  // Fills the file with exactly the remaining 3971 bytes and then drops the admission without
  // calling on_body. An upload that breaks off must still be charged for what was written, which
  // leaves nothing for the next one.
  std::ofstream(next.body_file) << std::string(next.max_body, 'x');
  next = {};
  UploadAdmission over = Admit("/api/UploadProfilePic", "u1");
  ASSERT_TRUE(over.refusal);
  EXPECT_NE(json::parse(over.refusal->body)["Message"].get<std::string>().find("one day"), std::string::npos);
  now_ += 24h;
  EXPECT_FALSE(Admit("/api/UploadProfilePic", "u1").refusal);
}

TEST_F(HttpApiTest, TheAddressEchoAndUnknownPaths) {
  HttpRequest get;
  get.method = "GET";
  get.path = "/ip";
  get.remote_ip = "10.1.2.3";
  EXPECT_EQ(api_->Handle(get).response.body, "10.1.2.3");
  get.path = "/api/nothing";
  EXPECT_EQ(api_->Handle(get).response.status, 404);
  // Told by the path alone, without an API object, so a caller can choose between AdmitUpload and
  // Handle before it reads a body.
  EXPECT_TRUE(HttpApi::IsUpload("/api/Kyc"));
  EXPECT_FALSE(HttpApi::IsUpload("/api/authorize"));
}

}  // namespace
}  // namespace ludo::server
