#pragma once
// Looks up the device's public address once per run from an address echo service.
#include <string>

#include "engine/Instance.h"
#include "network/http/HttpClient.h"
#include "platform/Device.h"
#include "records/Types.h"

namespace ludo::network {

class DeviceManager : public engine::SingleInstance<DeviceManager> {
 public:
  DeviceManager(http::HttpClient& http, platform::Device& device, std::string echo_url);
  ~DeviceManager();

  // Asks the echo service when the device has internet; does nothing on later calls.
  void Start();
  // Null until the echo service has answered.
  const records::Text& IpAddress() const { return IpAddress_; }

 private:
  http::HttpClient& http_;
  platform::Device& device_;
  std::string echo_url_;
  records::Text IpAddress_;
  bool started_ = false;
  std::optional<http::HttpClient::Id> pending_;
};

}  // namespace ludo::network
