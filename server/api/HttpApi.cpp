#include "server/api/HttpApi.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <regex>

#include "base/Log.h"
#include "base/Strings.h"
#include "envelope/Base64.h"
#include "server/signalr/Wire.h"
#include "server/util/Random.h"

namespace ludo::server {
namespace {

using nlohmann::json;

json NullableString(const std::string& text) { return text.empty() ? json() : json(text); }

HttpResponse Answer(const std::string& method, bool status, const std::string& message, json data) {
  json body = json::object();
  body["Method"] = method;
  body["Status"] = status;
  body["ActionCode"] = 0;
  body["Message"] = NullableString(message);
  body["Data"] = std::move(data);
  return HttpResponse::Json(body.dump(-1, ' ', false, json::error_handler_t::replace));
}

int ToInt(const std::string& text) {
  try {
    std::size_t used = 0;
    long value = std::stol(text, &used);
    return used == text.size() && value >= 0 && value < 100000 ? static_cast<int>(value) : 0;
  } catch (...) {
    return 0;
  }
}

// A picture upload is Base64 text of a JPEG; anything else is refused before it touches disk.
Result<std::string> DecodeJpeg(const std::string& text, std::size_t max_bytes) {
  if (text.empty()) return Fail("picture missing");
  if (text.size() / 4 * 3 > max_bytes + 3) return Fail("picture too large");
  auto bytes = envelope::Base64Decode(text);
  if (!bytes) return Fail("picture is not Base64");
  if (bytes->size() > max_bytes) return Fail("picture too large");
  if (bytes->size() < 4 || static_cast<unsigned char>((*bytes)[0]) != 0xFF ||
      static_cast<unsigned char>((*bytes)[1]) != 0xD8 || static_cast<unsigned char>((*bytes)[2]) != 0xFF)
    return Fail("picture is not a JPEG image");
  return bytes;
}

}  // namespace

HttpApi::HttpApi(const ServerSettings& settings, Database& database, std::filesystem::path uploads_dir)
    : settings_(settings), database_(database), uploads_dir_(std::move(uploads_dir)) {}

bool HttpApi::IsUpload(const std::string& path) {
  return strings::EqualsIgnoreCase(path, "/api/Kyc") || strings::EqualsIgnoreCase(path, "/api/UploadProfilePic");
}

HttpResponse HttpApi::Handle(const HttpRequest& request) {
  const std::string path = strings::ToLower(request.path);
  if (request.method == "GET" || request.method == "HEAD") {
    if (path == "/health") return HttpResponse::Text("ok");
    if (path == "/ip" || path == "/api/ip") return HttpResponse::Text(request.remote_ip);
    if (strings::StartsWith(path, "/uploads/")) return StoredPicture(request.path);
  }
  if (request.method == "POST") {
    if (path == "/api/authorize") return Authorize();
    if (path == "/api/update-device-info") return UpdateDeviceInfo(request);
    if (path == "/api/kyc") return Kyc(request);
    if (path == "/api/uploadprofilepic") return UploadProfilePic(request);
  }
  return HttpResponse::Text("Not found.", 404);
}

HttpResponse HttpApi::Authorize() {
  const auto& m = settings_.maintenance;
  const auto& v = settings_.version;
  json data = json::object();
  if (m.enabled) {
    data["MaintenanceModel"] = {{"IsForefull", m.forceful},        {"Msg", NullableString(m.message)},
                                {"AndroidVersion", m.android_version}, {"IosVersion", m.ios_version},
                                {"StartDate", NullableString(m.start_date)}, {"EndDate", NullableString(m.end_date)}};
  } else {
    data["MaintenanceModel"] = nullptr;
  }
  data["ActiveAppVersion"] = {{"IOSAppLink", NullableString(v.ios_app_link)},
                              {"AndroidAppLink", NullableString(v.android_app_link)},
                              {"UpdatedAndroidAppVersion", NullableString(v.updated_android_version)},
                              {"UpdatedIOSAppVersion", NullableString(v.updated_ios_version)},
                              {"IsForcefulUpdate", v.forceful_update},
                              {"BlockVersion", NullableString(v.block_version)},
                              {"IOSAppStoreLink", NullableString(v.ios_store_link)},
                              {"AndroidAppStoreLink", NullableString(v.android_store_link)}};
  data["ScaleRatio"] = settings_.scale_ratio;
  return Answer("authorize", true, "", std::move(data));
}

HttpResponse HttpApi::UpdateDeviceInfo(const HttpRequest& request) {
  auto form = wire::ParseForm(request.body, true);
  DeviceInfo device{form["UserId"], form["Installer"], form["DeviceModel"], form["DeviceName"], form["Os"],
                    ToInt(form["Width"]), ToInt(form["Height"]), form["AppVersion"]};
  if (device.user_id.empty()) return Answer("update-device-info", false, "UserId is required.", nullptr);
  if (auto stored = database_.RecordDevice(device); !stored) {
    log::Error("api: {}", stored.error().message);
    return Answer("update-device-info", false, "Could not store the device information.", nullptr);
  }
  return Answer("update-device-info", true, "Device information updated.", nullptr);
}

HttpResponse HttpApi::Kyc(const HttpRequest& request) {
  auto form = wire::ParseForm(request.body, true);
  const std::string user = form["UserId"];
  if (user.empty() || !database_.HasUser(user)) return Answer("kyc", false, "Unknown user.", nullptr);
  if (strings::Trim(form["Name"]).empty() || strings::Trim(form["Address"]).empty())
    return Answer("kyc", false, "Name and address are required.", nullptr);

  struct Document {
    const char* field;
    const char* kind;
    std::string bytes;
    std::string address;
  } documents[] = {{"PanCard", "kyc-pan", {}, {}}, {"AdhaarCardFront", "kyc-front", {}, {}}, {"AdhaarCardBack", "kyc-back", {}, {}}};
  for (auto& document : documents) {
    auto bytes = DecodeJpeg(form[document.field], settings_.max_picture_bytes);
    if (!bytes) return Answer("kyc", false, std::string(document.field) + ": " + bytes.error().message, nullptr);
    document.bytes = std::move(*bytes);
  }
  std::error_code ec;
  std::filesystem::create_directories(uploads_dir_ / "kyc", ec);
  for (auto& document : documents) {
    const std::string name = RandomHex(16) + ".jpg";
    std::ofstream out(uploads_dir_ / "kyc" / name, std::ios::binary);
    out.write(document.bytes.data(), static_cast<std::streamsize>(document.bytes.size()));
    if (!out) return Answer("kyc", false, "Could not store the documents.", nullptr);
    std::filesystem::permissions(uploads_dir_ / "kyc" / name, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ec);
    (void)database_.RecordUpload({user, document.kind, "kyc/" + name, document.bytes.size()});
    document.address = "/uploads/kyc/" + name;
  }
  (void)database_.RecordKyc(user, form["Name"], form["Address"]);
  const std::string base = settings_.public_base_url.empty() ? "http://" + request.host : settings_.public_base_url;
  json data = {{"UserId", user},
               {"Name", form["Name"]},
               {"Address", form["Address"]},
               {"PanCard", base + documents[0].address},
               {"AdhaarCardFront", base + documents[1].address},
               {"AdhaarCardBack", base + documents[2].address},
               {"KycStatus", "PENDING"}};
  return Answer("kyc", true, "Documents submitted.", std::move(data));
}

HttpResponse HttpApi::UploadProfilePic(const HttpRequest& request) {
  auto form = wire::ParseForm(request.body, true);
  const std::string user = form["UserId"];
  if (user.empty() || !database_.HasUser(user)) return Answer("uploadprofilepic", false, "Unknown user.", nullptr);
  auto bytes = DecodeJpeg(form["ProfilePic"], settings_.max_picture_bytes);
  if (!bytes) return Answer("uploadprofilepic", false, "ProfilePic: " + bytes.error().message, nullptr);
  std::error_code ec;
  std::filesystem::create_directories(uploads_dir_ / "profile", ec);
  const std::string name = RandomHex(16) + ".jpg";
  std::ofstream out(uploads_dir_ / "profile" / name, std::ios::binary);
  out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
  if (!out) return Answer("uploadprofilepic", false, "Could not store the picture.", nullptr);
  (void)database_.RecordUpload({user, "profile", "profile/" + name, bytes->size()});
  const std::string base = settings_.public_base_url.empty() ? "http://" + request.host : settings_.public_base_url;
  const std::string address = base + "/uploads/profile/" + name;
  json data = {{"ProfilePic", address}, {"ProfilePicUrl", address}, {"UserId", user}};
  return Answer("uploadprofilepic", true, "Profile picture updated.", std::move(data));
}

HttpResponse HttpApi::StoredPicture(const std::string& path) {
  // Only names this server made: a folder of ours and 32 hex digits. Nothing else reaches the disk.
  static const std::regex kName("^/uploads/(profile|kyc)/([0-9a-f]{32})\\.jpg$");
  std::smatch match;
  if (!std::regex_match(path, match, kName)) return HttpResponse::Text("Not found.", 404);
  std::ifstream in(uploads_dir_ / match[1].str() / (match[2].str() + ".jpg"), std::ios::binary);
  if (!in) return HttpResponse::Text("Not found.", 404);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return HttpResponse{200, "image/jpeg", std::move(bytes), {}};
}

}  // namespace ludo::server
