#pragma once
// Reads an application/x-www-form-urlencoded body from a file a piece at a time, so an upload of
// many megabytes is never held whole: each field's decoded value is handed to the sink that the
// caller picks for its name ('+' is a space, as the form encoding has it).
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "base/Result.h"

namespace ludo::server {

class FieldSink {
 public:
  virtual ~FieldSink() = default;
  // A piece of the value; an error stops the reading.
  virtual Result<void> Put(std::string_view bytes) = 0;
  virtual Result<void> End() = 0;  // the value is complete
};

// `sink_for` gets each field name and returns where its value goes (null: the value is skipped).
Result<void> ReadFormFile(const std::filesystem::path& file, const std::function<FieldSink*(const std::string& name)>& sink_for);

// A sink that keeps a short text value.
class TextField : public FieldSink {
 public:
  explicit TextField(std::size_t max_bytes = 4096) : max_bytes_(max_bytes) {}
  Result<void> Put(std::string_view bytes) override;
  Result<void> End() override { return Ok(); }
  const std::string& value() const { return value_; }

 private:
  std::size_t max_bytes_;
  std::string value_;
};

}  // namespace ludo::server
