#pragma once
// The hub's way out through the endpoint: each call goes as {"H":<hub>,"M":<method>,"A":[argument]},
// and a room's call is written once and queued for every member's connection.
#include <span>
#include <string>

#include "server/hub/EventHub.h"
#include "server/signalr/HubEndpoint.h"

namespace ludo::server {

class EndpointOutlet : public HubOutlet {
 public:
  EndpointOutlet(HubEndpoint& endpoint, std::string hub) : endpoint_(endpoint), hub_(std::move(hub)) {}

  void Send(const std::string& connection_id, const std::string& method, const std::string& argument) override {
    endpoint_.SendToConnection(connection_id, hub_, method, Arguments(argument));
  }
  ConnectionSlot SlotOf(const std::string& connection_id) override { return endpoint_.SlotOf(connection_id); }
  void SendToSlots(std::span<const ConnectionSlot> slots, const std::string& method, const std::string& argument) override {
    if (slots.empty()) return;
    const HubEndpoint::Message message = endpoint_.Prepare(hub_, method, Arguments(argument));
    for (ConnectionSlot slot : slots) endpoint_.Send(slot, message);
  }

 private:
  // The argument is an envelope text (Base64), which needs no escaping inside a JSON string.
  static std::string Arguments(const std::string& argument) { return "[\"" + argument + "\"]"; }

  HubEndpoint& endpoint_;
  std::string hub_;
};

}  // namespace ludo::server
