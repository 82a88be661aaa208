#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

#include "base/Strings.h"
#include "TempDir.h"
#include "envelope/Base64.h"
#include "server/api/HttpApi.h"

namespace ludo::server {
namespace {

using nlohmann::json;

const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(200, 'j') + "\xFF\xD9";
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(200, 'p');

class HttpApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto db = Database::Open(dir_.path() / "db");
    ASSERT_TRUE(db.ok());
    db_ = std::move(*db);
    ASSERT_TRUE(db_->RecordUser("u1", "", "").ok());
    settings_.max_picture_bytes = 1024;
    api_ = std::make_unique<HttpApi>(settings_, *db_, dir_.path() / "uploads");
  }
  json Post(const std::string& path, const std::string& form) {
    HttpRequest request;
    request.method = "POST";
    request.path = path;
    request.body = form;
    request.host = "127.0.0.1:9";
    HttpResponse response = api_->Handle(request);
    EXPECT_EQ(response.status, 200);
    return json::parse(response.body);
  }
  std::size_t FilesIn(const std::string& folder) {
    std::error_code ec;
    std::size_t count = 0;
    for (auto it = std::filesystem::directory_iterator(dir_.path() / "uploads" / folder, ec);
         !ec && it != std::filesystem::directory_iterator(); ++it)
      ++count;
    return count;
  }

  testing::TempDir dir_;
  ServerSettings settings_;
  std::unique_ptr<Database> db_;
  std::unique_ptr<HttpApi> api_;
};

TEST_F(HttpApiTest, MaintenanceAndVersionComeFromTheSettings) {
  json answer = Post("/api/authorize", "Width=1080&Height=1920");
  EXPECT_TRUE(answer["Data"]["MaintenanceModel"].is_null());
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

TEST_F(HttpApiTest, DeviceInformationIsStored) {
  EXPECT_EQ(Post("/api/update-device-info", "UserId=u1&DeviceModel=Pixel+7&Width=1080&Height=oops")["Status"], true);
  EXPECT_EQ(db_->Count("devices"), 1);
  EXPECT_EQ(Post("/api/update-device-info", "DeviceModel=x")["Status"], false);
}

TEST_F(HttpApiTest, ProfilePicturesAreCheckedStoredUnderOurNamesAndServed) {
  const std::string picture = ludo::strings::PercentEncode(envelope::Base64Encode(kJpeg));
  struct Case {
    std::string form;
    bool ok;
  } cases[] = {
      {"UserId=u1&ProfilePic=" + picture, true},
      {"UserId=stranger&ProfilePic=" + picture, false},
      {"UserId=u1&ProfilePic=" + ludo::strings::PercentEncode(envelope::Base64Encode(kPng)), false},
      {"UserId=u1&ProfilePic=" + ludo::strings::PercentEncode(envelope::Base64Encode(kJpeg + std::string(2000, 'x'))), false},
      {"UserId=u1&ProfilePic=not-base64!", false},
      {"UserId=u1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Post("/api/UploadProfilePic", c.form)["Status"], c.ok) << c.form.substr(0, 40);
  EXPECT_EQ(FilesIn("profile"), 1u);

  json answer = Post("/api/UploadProfilePic", "UserId=u1&ProfilePic=" + picture);
  const std::string address = answer["Data"]["ProfilePic"];
  ASSERT_EQ(address.rfind("http://127.0.0.1:9/uploads/profile/", 0), 0u);
  HttpRequest get;
  get.method = "GET";
  get.path = address.substr(std::string("http://127.0.0.1:9").size());
  HttpResponse served = api_->Handle(get);
  EXPECT_EQ(served.status, 200);
  EXPECT_EQ(served.body, kJpeg);

  for (const char* path : {"/uploads/profile/../../db", "/uploads/profile/x.jpg", "/uploads/other/0123456789abcdef0123456789abcdef.jpg"}) {
    get.path = path;
    EXPECT_EQ(api_->Handle(get).status, 404) << path;
  }
}

TEST_F(HttpApiTest, DocumentsNeedAllThreePicturesAndANameAndAddress) {
  const std::string picture = ludo::strings::PercentEncode(envelope::Base64Encode(kJpeg));
  const std::string all = "&PanCard=" + picture + "&AdhaarCardFront=" + picture + "&AdhaarCardBack=" + picture;
  EXPECT_EQ(Post("/api/Kyc", "UserId=u1&Name=A&Address=B&PanCard=" + picture)["Status"], false);
  EXPECT_EQ(Post("/api/Kyc", "UserId=u1&Name=&Address=B" + all)["Status"], false);
  EXPECT_EQ(FilesIn("kyc"), 0u);  // nothing is written unless every picture passes
  json answer = Post("/api/Kyc", "UserId=u1&Name=Asha&Address=Pune" + all);
  EXPECT_EQ(answer["Status"], true);
  EXPECT_EQ(answer["Data"]["KycStatus"], "PENDING");
  EXPECT_EQ(FilesIn("kyc"), 3u);
  EXPECT_EQ(db_->Count("uploads"), 3);
  EXPECT_EQ(db_->Count("kyc"), 1);
}

TEST_F(HttpApiTest, TheAddressEchoAndUnknownPaths) {
  HttpRequest get;
  get.method = "GET";
  get.path = "/ip";
  get.remote_ip = "10.1.2.3";
  EXPECT_EQ(api_->Handle(get).body, "10.1.2.3");
  get.path = "/api/nothing";
  EXPECT_EQ(api_->Handle(get).status, 404);
  EXPECT_TRUE(HttpApi::IsUpload("/api/Kyc"));
  EXPECT_FALSE(HttpApi::IsUpload("/api/authorize"));
}

}  // namespace
}  // namespace ludo::server
