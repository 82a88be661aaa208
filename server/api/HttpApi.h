#pragma once
// The plain HTTP endpoints beside the hub: health, the maintenance and version check, device
// information, the two picture uploads (stored under names the server picks), the stored
// profile pictures and documents, and the caller's address.
#include <filesystem>

#include "server/Settings.h"
#include "server/signalr/Http.h"
#include "server/store/Database.h"

namespace ludo::server {

class HttpApi {
 public:
  HttpApi(const ServerSettings& settings, Database& database, std::filesystem::path uploads_dir);

  HttpResponse Handle(const HttpRequest& request);
  static bool IsUpload(const std::string& path);

 private:
  HttpResponse Authorize();
  HttpResponse UpdateDeviceInfo(const HttpRequest& request);
  HttpResponse Kyc(const HttpRequest& request);
  HttpResponse UploadProfilePic(const HttpRequest& request);
  HttpResponse StoredPicture(const std::string& path);

  const ServerSettings& settings_;
  Database& database_;
  std::filesystem::path uploads_dir_;
};

}  // namespace ludo::server
