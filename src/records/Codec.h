#pragma once
// The public face of the records: message JSON (read and write), property JSON (write), the
// untyped `Data` value and the masked log form. Formatting a record with fmt or the log facade
// uses the masked form, so a PIN cannot reach a log by accident.
#include <fmt/format.h>

#include "records/Read.h"
#include "records/Write.h"

template <ludo::records::Record T>
struct fmt::formatter<T> : fmt::formatter<std::string_view> {
  template <class Context>
  auto format(const T& record, Context& ctx) const {
    const std::string text = std::string(T::kRecordName) + " " + ludo::records::ToLogText(record);
    return fmt::formatter<std::string_view>::format(text, ctx);
  }
};
