/*
 * Decodes a URL-encoded form while reading it from disk in 64 KiB pieces. ReadFormFile passes the
 * bytes one at a time to a FormDecoder, which collects a field's name, asks the caller for a sink,
 * and then hands it the decoded value in chunks, followed by End. The decoder's state lives across
 * reads, so a field or an escape may be split between two of them. The first error stops the
 * reading, and a sink may by then hold part of a value.
 */
#include "server/api/FormFile.h"

#include <array>
#include <fstream>

namespace ludo::server {
namespace {

constexpr std::size_t kMaxName = 64;
constexpr std::size_t kChunk = 64 * 1024;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The decoding state of one form, fed byte by byte.
class FormDecoder {
 public:
  explicit FormDecoder(const std::function<FieldSink*(const std::string&)>& sink_for) : sink_for_(sink_for) {}

  Result<void> Feed(char c) {
    // Escapes come first, so an escaped & or = is data and never a separator. For %41 the digits
    // give 4 * 16 + 1 = 65, the letter A.
    if (escape_ > 0) {
      const int digit = HexDigit(c);
      if (digit < 0) return Fail("the form has a broken % escape");
      escaped_ = escaped_ * 16 + digit;
      if (--escape_ == 0) return Decoded(static_cast<char>(escaped_));
      return Ok();
    }
    if (c == '&') return EndField();
    if (c == '=' && in_name_) {
      in_name_ = false;
      sink_ = sink_for_(name_);
      return Ok();
    }
    if (c == '%') {
      escape_ = 2;
      escaped_ = 0;
      return Ok();
    }
    return Decoded(c == '+' ? ' ' : c);
  }

  Result<void> Finish() {
    if (escape_ > 0) return Fail("the form ends inside a % escape");
    return EndField();
  }

 private:
  Result<void> Decoded(char c) {
    started_ = true;
    if (in_name_) {
      if (name_.size() >= kMaxName) return Fail("a form field name is too long");
      name_ += c;
      return Ok();
    }
    if (!sink_) return Ok();
    pending_ += c;
    if (pending_.size() >= kChunk) return Flush();
    return Ok();
  }
  Result<void> Flush() {
    if (pending_.empty() || !sink_) return Ok();
    auto put = sink_->Put(pending_);
    pending_.clear();
    return Named(std::move(put));
  }
  // Errors of a field's value name the field.
  Result<void> Named(Result<void> result) const {
    if (!result) return Fail(name_ + ": " + result.error().message);
    return result;
  }
  Result<void> EndField() {
    // Empty stretches, as in "a=1&&b=2", are no field and are skipped, while "a=" still reaches
    // its sink's End without a Put.
    if (started_ || !in_name_) {
      if (in_name_) sink_ = sink_for_(name_);  // a name without '=' has an empty value
      if (auto flushed = Flush(); !flushed) return flushed;
      if (sink_)
        if (auto ended = Named(sink_->End()); !ended) return ended;
    }
    name_.clear();
    pending_.clear();
    sink_ = nullptr;
    in_name_ = true;
    started_ = false;
    return Ok();
  }

  // A reference, so the caller's function must outlive the decoder.
  const std::function<FieldSink*(const std::string&)>& sink_for_;
  std::string name_;
  std::string pending_;
  FieldSink* sink_ = nullptr;
  bool in_name_ = true;
  bool started_ = false;
  int escape_ = 0;
  int escaped_ = 0;
};

}  // namespace

Result<void> TextField::Put(std::string_view bytes) {
  if (value_.size() + bytes.size() > max_bytes_) return Fail("a form field is too long");
  value_.append(bytes);
  return Ok();
}

Result<void> ReadFormFile(const std::filesystem::path& file, const std::function<FieldSink*(const std::string& name)>& sink_for) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Fail("the upload cannot be read back");
  FormDecoder decoder(sink_for);
  std::array<char, kChunk> buffer;
  // The last read usually comes up short and sets the fail state, so its bytes are used before the
  // loop tests the stream again.
  while (in) {
    in.read(buffer.data(), buffer.size());
    const auto got = static_cast<std::size_t>(in.gcount());
    for (std::size_t i = 0; i < got; ++i)
      if (auto fed = decoder.Feed(buffer[i]); !fed) return fed;
  }
  if (in.bad()) return Fail("the upload cannot be read back");
  return decoder.Finish();
}

}  // namespace ludo::server
