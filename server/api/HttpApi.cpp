#include "server/api/HttpApi.h"

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <regex>
#include <ctime>
#include <span>

#include "base/Log.h"
#include "base/Strings.h"
#include "server/api/PaymentPage.h"
#include "server/api/PictureFile.h"
#include "server/services/AccountStore.h"
#include "server/services/WalletService.h"
#include "server/services/WalletStore.h"
#include "server/signalr/Wire.h"
#include "server/util/Random.h"

namespace ludo::server {
namespace {

using nlohmann::json;

constexpr std::size_t kMaxUserId = 128;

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

HttpResponse Busy(const std::string& method) { return Answer(method, false, "The server is busy. Try again in a moment.", nullptr); }

EndpointReply Now(HttpResponse response) { return EndpointReply{std::move(response), std::nullopt, {}}; }

// An answer that comes from the database worker: the socket layer holds the request open (as it
// holds a long poll) and the JSON answer completes it.
EndpointReply Later(std::function<void(std::function<void(HttpResponse)>)> start) {
  EndpointReply reply;
  reply.stream = TransportKind::LongPolling;
  reply.attach = [start = std::move(start)](std::shared_ptr<Transport> held) {
    start([held](HttpResponse answer) { held->Send(std::move(answer.body)); });
  };
  return reply;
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

bool ValidUserId(const std::string& id) {
  if (id.empty() || id.size() > kMaxUserId) return false;
  for (unsigned char c : id)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

std::string Param(const HttpRequest& request, const std::string& key) {
  auto it = request.query.find(key);
  return it == request.query.end() ? std::string() : it->second;
}

}  // namespace

// One admitted upload: its slot in the quota and its body file, both given back when the last
// holder lets go (answered, refused, cut off or too large).
struct HttpApi::Upload {
  std::shared_ptr<UploadQuota> quota;
  std::string user;
  std::string guid;
  bool documents = false;  // the KYC documents, else a profile picture
  std::filesystem::path body_file;
  std::filesystem::path incoming_dir;
  std::filesystem::path final_dir;
  std::size_t max_picture_bytes = 0;
  std::string base;

  Upload() = default;
  Upload(const Upload&) = delete;
  Upload& operator=(const Upload&) = delete;
  ~Upload() {
    std::error_code ec;
    const auto size = body_file.empty() ? 0 : std::filesystem::file_size(body_file, ec);
    if (!body_file.empty()) std::filesystem::remove(body_file, ec);
    quota->End(user, ec ? 0 : size);
  }
  const char* method() const { return documents ? "kyc" : "uploadprofilepic"; }
};

HttpApi::HttpApi(const ServerSettings& settings, DatabaseWorker& database, std::filesystem::path uploads_dir,
                 std::size_t max_upload_body, std::function<UploadQuota::Clock::time_point()> now)
    : settings_(settings),
      database_(database),
      uploads_dir_(std::move(uploads_dir)),
      max_upload_body_(max_upload_body),
      quota_(std::make_shared<UploadQuota>(settings.uploads, std::move(now))) {
  // Bodies and pictures left half-written by a server that stopped during an upload.
  std::error_code ec;
  std::filesystem::remove_all(uploads_dir_ / "incoming", ec);
  // Documents and pictures are the server's user's alone.
  for (const auto& dir : {uploads_dir_, uploads_dir_ / "incoming", uploads_dir_ / "kyc", uploads_dir_ / "profile"}) {
    std::filesystem::create_directories(dir, ec);
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
  }
}

bool HttpApi::IsUpload(const std::string& path) {
  return strings::EqualsIgnoreCase(path, "/api/Kyc") || strings::EqualsIgnoreCase(path, "/api/UploadProfilePic");
}

std::string HttpApi::PublicBase() const {
  std::string base = settings_.public_base_url.empty() ? listen_base_ : settings_.public_base_url;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

EndpointReply HttpApi::Handle(const HttpRequest& request) {
  const std::string path = strings::ToLower(request.path);
  if (request.method == "GET" || request.method == "HEAD") {
    if (path == "/health") return Now(HttpResponse::Text("ok"));
    if (path == "/ip" || path == "/api/ip") return Now(HttpResponse::Text(request.remote_ip));
    if (strings::StartsWith(path, "/uploads/")) return Now(StoredPicture(request.path));
    if (strings::StartsWith(path, "/download/")) return Now(UpdatePackage(request.path.substr(10)));
  }
  if (request.method == "POST") {
    if (path == "/api/authorize") return Now(Authorize());
    if (path == "/api/update-device-info") return UpdateDeviceInfo(request);
    // Uploads reach the API only through the upload gate, never with a body held in memory.
    if (IsUpload(path)) return Now(HttpResponse::Text("Uploads go through the upload gate.", 500));
  }
  if (strings::StartsWith(path, "/pay/")) return PaymentPage(request);
  return Now(HttpResponse::Text("Not found.", 404));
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
                              {"AndroidAppLink", NullableString(AndroidAppLink())},
                              {"UpdatedAndroidAppVersion", NullableString(v.updated_android_version)},
                              {"UpdatedIOSAppVersion", NullableString(v.updated_ios_version)},
                              {"IsForcefulUpdate", v.forceful_update},
                              {"BlockVersion", NullableString(v.block_version)},
                              {"IOSAppStoreLink", NullableString(v.ios_store_link)},
                              {"AndroidAppStoreLink", NullableString(v.android_store_link)}};
  data["ScaleRatio"] = settings_.scale_ratio;
  return Answer("authorize", true, "", std::move(data));
}

EndpointReply HttpApi::UpdateDeviceInfo(const HttpRequest& request) {
  auto form = wire::ParseForm(request.body, true);
  DeviceInfo device{form["UserId"], form["Installer"], form["DeviceModel"], form["DeviceName"], form["Os"],
                    ToInt(form["Width"]), ToInt(form["Height"]), form["AppVersion"]};
  const std::string guid = form["Guid"];
  if (!ValidUserId(device.user_id) || guid.empty() || !check_session_)
    return Now(Answer("update-device-info", false, "Please log in first.", nullptr));
  return Later([this, device = std::move(device), guid](std::function<void(HttpResponse)> answer) {
    check_session_(device.user_id, guid, [this, device, answer = std::move(answer)](bool valid) mutable {
      if (!valid) return answer(Answer("update-device-info", false, "Please log in first.", nullptr));
      database_.Ask<HttpResponse>(
          [device](Database& db) {
            if (auto stored = db.RecordDevice(device); !stored) {
              log::Error("api: {}", stored.error().message);
              return Answer("update-device-info", false, "Could not store the device information.", nullptr);
            }
            return Answer("update-device-info", true, "Device information updated.", nullptr);
          },
          std::move(answer), Busy("update-device-info"));
    });
  });
}

void HttpApi::AdmitUpload(const HttpRequest& head, std::function<void(UploadAdmission)> decide) {
  auto upload = std::make_shared<Upload>();
  upload->quota = quota_;
  upload->documents = strings::EqualsIgnoreCase(head.path, "/api/Kyc");
  const std::string method = upload->method();
  auto refuse = [&decide, &method](const std::string& message) {
    decide(UploadAdmission{Answer(method, false, message, nullptr), {}, 0, {}});
  };
  const std::string user = Param(head, "UserId");
  const std::string guid = Param(head, "Guid");
  if (head.method != "POST") return refuse("Uploads are sent with POST.");
  // Documents are the wallet's: refused whole, like its procedures, while cash features are off.
  if (upload->documents && !settings_.cash_features) return refuse(kCashFeaturesOff);
  if (!ValidUserId(user) || guid.empty() || !check_session_) return refuse("Please log in first.");
  auto left_today = quota_->Begin(user);
  if (!left_today) return refuse(left_today.error().message);
  upload->user = user;  // from here on the slot is given back when `upload` goes
  upload->guid = guid;

  upload->incoming_dir = uploads_dir_ / "incoming";
  upload->final_dir = uploads_dir_ / (upload->documents ? "kyc" : "profile");
  const auto body_file = upload->incoming_dir / (RandomHex(16) + ".form");
  const int fd = ::open(body_file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return refuse("The upload cannot be stored now.");
  ::close(fd);
  upload->body_file = body_file;
  upload->max_picture_bytes = settings_.max_picture_bytes;
  upload->base = PublicBase();
  const std::size_t limit = static_cast<std::size_t>(std::min<std::uint64_t>(max_upload_body_, *left_today));

  check_session_(user, guid, [this, upload, limit, decide = std::move(decide)](bool valid) mutable {
        if (!valid) {
          decide(UploadAdmission{Answer(upload->method(), false, "Please log in first.", nullptr), {}, 0, {}});
          return;
        }
        UploadAdmission admission;
        admission.body_file = upload->body_file;
        admission.max_body = limit;
        admission.on_body = [this, upload](const HttpRequest&) { return StoreUpload(upload); };
        decide(std::move(admission));
      });
}

namespace {

// Reads the stored form of an upload and keeps its pictures; runs on the database worker.
HttpResponse StoreForm(Database& db, const std::string& user, const std::string& guid, bool documents, const std::filesystem::path& body_file,
                       const std::filesystem::path& incoming_dir, const std::filesystem::path& final_dir,
                       std::size_t max_picture_bytes, const std::string& base) {
  const std::string method = documents ? "kyc" : "uploadprofilepic";
  const char* const folder = documents ? "kyc" : "profile";
  struct Picture {
    const char* field;
    const char* kind;
    std::unique_ptr<PictureFile> file;
    std::string address;
  };
  using Fields = std::span<const std::pair<const char*, const char*>>;  // form field, stored kind
  static const std::pair<const char*, const char*> kDocuments[] = {
      {"PanCard", "kyc-pan"}, {"AdhaarCardFront", "kyc-front"}, {"AdhaarCardBack", "kyc-back"}};
  static const std::pair<const char*, const char*> kProfile[] = {{"ProfilePic", "profile"}};
  std::vector<Picture> pictures;
  for (const auto& [field, kind] : documents ? Fields(kDocuments) : Fields(kProfile)) {
    Picture picture{field, kind, std::make_unique<PictureFile>(incoming_dir / (RandomHex(16) + ".part"), max_picture_bytes), {}};
    pictures.push_back(std::move(picture));
  }
  TextField user_field, guid_field, name, address;

  auto read = ReadFormFile(body_file, [&](const std::string& field) -> FieldSink* {
    if (field == "UserId") return &user_field;
    if (field == "Guid") return &guid_field;
    if (documents && field == "Name") return &name;
    if (documents && field == "Address") return &address;
    for (auto& picture : pictures)
      if (field == picture.field) return picture.file.get();
    return nullptr;
  });
  if (!read) return Answer(method, false, read.error().message, nullptr);
  if (user_field.value() != user) return Answer(method, false, "The form's UserId is not the caller's.", nullptr);
  if (guid_field.value() != guid) return Answer(method, false, "The form's Guid is not the caller's.", nullptr);
  if (documents && (strings::Trim(name.value()).empty() || strings::Trim(address.value()).empty()))
    return Answer(method, false, "Name and address are required.", nullptr);
  for (auto& picture : pictures)
    if (!picture.file->given()) return Answer(method, false, std::string(picture.field) + ": picture missing", nullptr);
  if (documents) {
    // Documents under review or approved stay as they are: a new upload would reopen an approval.
    auto status = WalletStore(db).KycStatus(user);
    if (!status) {
      log::Error("api: {}", status.error().message);
      return Answer(method, false, "The documents cannot be stored now.", nullptr);
    }
    if (!status->empty() && !strings::EqualsIgnoreCase(*status, "REJECTED"))
      return Answer(method, false,
                    strings::EqualsIgnoreCase(*status, "APPROVED") ? "Your documents are already approved."
                                                                   : "Your documents are being checked.",
                    nullptr);
  }

  for (auto& picture : pictures) {
    const std::string file_name = RandomHex(16) + ".jpg";
    if (!picture.file->Keep(final_dir / file_name)) return Answer(method, false, "Could not store the pictures.", nullptr);
    (void)db.RecordUpload({user, picture.kind, std::string(folder) + "/" + file_name, picture.file->bytes()});
    picture.address = base + "/uploads/" + folder + "/" + file_name;
  }
  if (!documents) {
    const std::string& picture = pictures[0].address;
    // The photo is the player's picture from now on, as every other player's app reads it.
    if (auto set = AccountStore(db).SetPicture(user, picture); !set) {
      log::Error("uploads: the picture of {} was not set: {}", user, set.error().message);
      return Answer(method, false, "Could not store the pictures.", nullptr);
    }
    return Answer(method, true, "Profile picture updated.", {{"ProfilePic", picture}, {"ProfilePicUrl", picture}, {"UserId", user}});
  }
  (void)db.RecordKyc(user, name.value(), address.value());
  json data = {{"UserId", user},
               {"Name", name.value()},
               {"Address", address.value()},
               {"PanCard", pictures[0].address},
               {"AdhaarCardFront", pictures[1].address},
               {"AdhaarCardBack", pictures[2].address},
               {"KycStatus", "PENDING"}};
  return Answer(method, true, "Documents submitted.", std::move(data));
}

}  // namespace

EndpointReply HttpApi::StoreUpload(std::shared_ptr<Upload> upload) {
  // The upload moves on to the worker, which lets go of it (file and slot) before it answers.
  return Later([this, upload = std::move(upload)](std::function<void(HttpResponse)> answer) mutable {
    const std::string method = upload->method();
    database_.Ask<HttpResponse>(
        [upload = std::move(upload)](Database& db) {
          return StoreForm(db, upload->user, upload->guid, upload->documents, upload->body_file, upload->incoming_dir, upload->final_dir,
                           upload->max_picture_bytes, upload->base);
        },
        std::move(answer), Busy(method));
  });
}

EndpointReply HttpApi::PaymentPage(const HttpRequest& request) {
  // Order ids are 32 hex digits the server made; the id is the only key to the order.
  static const std::regex kOrder("^/pay/([0-9a-f]{32})$");
  std::smatch match;
  const bool post = request.method == "POST";
  if (!settings_.cash_features || (!post && request.method != "GET") || !std::regex_match(request.path, match, kOrder))
    return Now(HttpResponse::Text("Not found.", 404));
  const std::string action = post ? wire::ParseForm(request.body, true)["action"] : std::string();
  if (post && action != "pay" && action != "cancel") return Now(HttpResponse::Text("Choose Pay or Cancel.", 400));
  const std::int64_t now = wall_clock_ ? wall_clock_() : static_cast<std::int64_t>(std::time(nullptr));
  EndpointReply reply = Later([this, id = match[1].str(), action, now](std::function<void(HttpResponse)> answer) {
    auto page = [](std::string html, int status = 200) { return HttpResponse{status, "text/html; charset=UTF-8", std::move(html), {}}; };
    database_.Ask<HttpResponse>(
        [id, action, now, page](Database& db) {
          WalletStore store(db);
          auto order = store.OrderById(id);
          if (!order) return page("<p>Something went wrong. Try again.</p>", 500);
          if (!*order) return page(PaymentResultHtml(OrderOutcome::Unknown, nullptr), 404);
          if (action.empty()) {
            const PaymentOrder& o = **order;
            if (o.status == "open" && o.created_at + kOrderLifetime > now) return page(PaymentPageHtml(o));
            const OrderOutcome shown = o.status == "paid"   ? OrderOutcome::AlreadyPaid
                                       : o.status == "open" ? OrderOutcome::Expired
                                                            : OrderOutcome::Cancelled;
            return page(PaymentResultHtml(shown, &o));
          }
          auto outcome = action == "pay" ? store.PayOrder(id, now) : store.CancelOrder(id, now);
          if (!outcome) {
            log::Error("api: payment: {}", outcome.error().message);
            return page("<p>Something went wrong. Try again.</p>", 500);
          }
          return page(PaymentResultHtml(*outcome, &**order));
        },
        std::move(answer), page("<p>The server is busy. Try again in a moment.</p>", 503));
  });
  reply.response.content_type = "text/html; charset=UTF-8";
  return reply;
}

std::string HttpApi::AndroidAppLink() const {
  const auto& v = settings_.version;
  if (!v.android_app_link.empty() || v.update_package.empty()) return v.android_app_link;
  return PublicBase() + "/download/" + strings::PercentEncode(v.update_package.filename().string());
}

HttpResponse HttpApi::UpdatePackage(const std::string& name) {
  // Only the one configured file, by its exact name: a request names no path of the disk.
  const auto& package = settings_.version.update_package;
  if (package.empty() || name != package.filename().string()) return HttpResponse::Text("Not found.", 404);
  std::ifstream in(package, std::ios::binary);
  if (!in) {
    log::Warn("api: the update package {} cannot be read", package.string());
    return HttpResponse::Text("Not found.", 404);
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  HttpResponse answer{200, "application/vnd.android.package-archive", std::move(bytes), {}};
  answer.headers.emplace_back("Content-Disposition", "attachment; filename=\"" + name + "\"");
  return answer;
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
