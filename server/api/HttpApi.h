#pragma once
// The plain HTTP endpoints beside the hub: health, the maintenance and version check, device
// information, the two picture uploads (stored under names the server picks), the stored
// profile pictures and documents, the caller's address, and the sandbox payment page of coin
// orders (/pay/<order id>, see services/PaymentGateway.h).
//
// Database work runs on the database worker; such answers are held by the socket layer until
// the work is done. Uploads are decided by their head before any body byte is read: the caller
// names itself with the query parameters "UserId" and "Guid" (its current session id; the form's
// UserId and Guid must say the same), must be logged in and within their upload quota, and the body streams to a private temporary file that
// is removed whatever happens. Picture addresses use the configured public address, else the
// address the server listens on, never the request's Host header.
#include <filesystem>
#include <memory>

#include "server/Settings.h"
#include "server/api/UploadQuota.h"
#include "server/net/HttpServer.h"
#include "server/signalr/Http.h"
#include "server/store/DatabaseWorker.h"

namespace ludo::server {

class HttpApi {
 public:
  HttpApi(const ServerSettings& settings, DatabaseWorker& database, std::filesystem::path uploads_dir,
          std::size_t max_upload_body, std::function<UploadQuota::Clock::time_point()> now = UploadQuota::Clock::now);

  // Where the server listens, e.g. "http://127.0.0.1:8080": the base of picture addresses when
  // no public address is configured.
  void SetListenBase(std::string base) { listen_base_ = std::move(base); }
  // Unix seconds (payment orders expire); the system clock unless set.
  void SetWallClock(std::function<std::int64_t()> clock) { wall_clock_ = std::move(clock); }
  // The configured public address, or the listening one; without a trailing "/". The pictures and
  // the payment pages are reached under it.
  std::string PublicBase() const;
  // Whether a Guid is the user's current session; `done` runs on the I/O thread. Unset: never.
  using SessionCheck = std::function<void(const std::string& user_id, const std::string& guid, std::function<void(bool)> done)>;
  void SetSessionCheck(SessionCheck check) { check_session_ = std::move(check); }

  EndpointReply Handle(const HttpRequest& request);
  // The upload gate of the socket layer.
  void AdmitUpload(const HttpRequest& head, std::function<void(UploadAdmission)> decide);
  static bool IsUpload(const std::string& path);

 private:
  struct Upload;

  HttpResponse Authorize();
  EndpointReply UpdateDeviceInfo(const HttpRequest& request);
  HttpResponse StoredPicture(const std::string& path);
  HttpResponse UpdatePackage(const std::string& name);
  // Where the version check sends Android apps for the new version.
  std::string AndroidAppLink() const;
  EndpointReply StoreUpload(std::shared_ptr<Upload> upload);
  EndpointReply PaymentPage(const HttpRequest& request);

  const ServerSettings& settings_;
  DatabaseWorker& database_;
  std::filesystem::path uploads_dir_;
  std::size_t max_upload_body_;
  std::shared_ptr<UploadQuota> quota_;
  std::string listen_base_;
  std::function<std::int64_t()> wall_clock_;
  SessionCheck check_session_;
};

}  // namespace ludo::server
