#pragma once
// Every record declared here, by name: lets tools and generic tests read and write a record
// chosen at run time ("ludoctl record TableInfoModel --to property").
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"
#include "records/Codec.h"

namespace ludo::records {

struct RecordCodec {
  std::string_view name;
  // Reads message JSON as the record (or, with `list`, a list of them) and writes it in `to`.
  Result<std::string> (*reencode)(std::string_view text, Encoding to, bool list);
  // A newly constructed record in `to`.
  std::string (*write_default)(Encoding to);
};

template <Record T>
RecordCodec CodecOf() {
  return RecordCodec{
      T::kRecordName,
      [](std::string_view text, Encoding to, bool list) -> Result<std::string> {
        auto write = [to](const auto& value) {
          return to == Encoding::Message ? WriteMessage(value) : WriteProperty(value);
        };
        if (list) {
          auto values = ReadMessage<std::vector<T>>(text);
          if (!values) return values.error();
          return write(*values);
        }
        auto value = ReadMessage<T>(text);
        if (!value) return value.error();
        return write(*value);
      },
      [](Encoding to) { return to == Encoding::Message ? WriteMessage(T{}) : WriteProperty(T{}); }};
}

// The record named exactly `name`, or null.
const RecordCodec* FindRecord(std::string_view name);
const std::vector<RecordCodec>& AllRecords();

}  // namespace ludo::records
