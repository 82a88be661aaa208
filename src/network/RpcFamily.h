#pragma once
// Shared by the files that hold the procedure families of RpcController: re-typing an answer and
// the two generic pieces every family uses (a record request, an answer handed to its slot).
#include <stdexcept>

#include "network/RpcController.h"
#include "network/RpcNames.h"
#include "records/Codec.h"

namespace ludo::network {

// Re-types an answer's Data; a failure ends this answer's handling and is logged by the
// connection manager.
template <class T>
T Retype(const records::Any& data) {
  auto record = records::Retype<T>(data);
  if (!record) throw std::runtime_error(record.error().message);
  return std::move(*record);
}

template <class T>
void RpcController::RequestRecord(std::string_view wire_name, const T& record, Waiting waiting) {
  Request(wire_name, records::ToAny(record), waiting);
}

template <class T>
RpcController::Handler RpcController::ToSlot(Slot<T> RpcController::*slot) {
  return [this, slot](const records::BaseDataModel& response) {
    if (!response.Status) return Toast(response);
    const T answer = Retype<T>(response.Data);
    if (const Slot<T> deliver = this->*slot) deliver(answer);  // a copy: the slot may replace itself
  };
}

}  // namespace ludo::network
