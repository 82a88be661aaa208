#include "server/api/PictureFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdint>

namespace ludo::server {
namespace {

constexpr std::array<std::int8_t, 256> MakeDecodeTable() {
  constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::array<std::int8_t, 256> table{};
  for (auto& entry : table) entry = -1;
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  return table;
}
constexpr auto kDecode = MakeDecodeTable();

bool IsJpegStart(const std::string& head) {
  return head.size() >= 3 && static_cast<unsigned char>(head[0]) == 0xFF && static_cast<unsigned char>(head[1]) == 0xD8 &&
         static_cast<unsigned char>(head[2]) == 0xFF;
}

}  // namespace

PictureFile::PictureFile(std::filesystem::path temp, std::size_t max_bytes) : temp_(std::move(temp)), max_bytes_(max_bytes) {}

PictureFile::~PictureFile() {
  out_.close();
  if (given_ && !kept_) {
    std::error_code ec;
    std::filesystem::remove(temp_, ec);
  }
}

Result<void> PictureFile::Write(const char* bytes, std::size_t count) {
  if (written_ + count > max_bytes_) return Fail("picture too large");
  if (head_.size() < 4) {
    head_.append(bytes, std::min<std::size_t>(count, 4 - head_.size()));
    if (head_.size() >= 3 && !IsJpegStart(head_)) return Fail("picture is not a JPEG image");
  }
  out_.write(bytes, static_cast<std::streamsize>(count));
  if (!out_) return Fail("the picture cannot be stored");
  written_ += count;
  return Ok();
}

Result<void> PictureFile::Put(std::string_view text) {
  if (ended_) return Fail("picture given twice");
  if (!given_) {
    given_ = true;
    // Created here, exclusively and private, before any byte of it is written.
    const int fd = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return Fail("the picture cannot be stored");
    ::close(fd);
    out_.open(temp_, std::ios::binary | std::ios::trunc);
    if (!out_) return Fail("the picture cannot be stored");
  }
  for (char c : text) {
    if (c == '=') {
      if (quad_.size() < 2 || ++padding_ + quad_.size() > 4) return Fail("picture is not Base64");
      continue;
    }
    if (padding_ > 0 || kDecode[static_cast<unsigned char>(c)] < 0) return Fail("picture is not Base64");
    quad_ += c;
    if (quad_.size() < 4) continue;
    std::uint32_t v = 0;
    for (char q : quad_) v = v << 6 | static_cast<std::uint32_t>(kDecode[static_cast<unsigned char>(q)]);
    const char bytes[3] = {static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
    if (auto written = Write(bytes, 3); !written) return written;
    quad_.clear();
  }
  return Ok();
}

Result<void> PictureFile::End() {
  if (ended_) return Fail("picture given twice");
  ended_ = true;
  if (!given_) return Ok();  // an empty value: reported as missing by whoever needs it
  if (!quad_.empty()) {
    if (quad_.size() + static_cast<std::size_t>(padding_) != 4) return Fail("picture is not Base64");
    std::uint32_t v = 0;
    for (char q : quad_) v = v << 6 | static_cast<std::uint32_t>(kDecode[static_cast<unsigned char>(q)]);
    v <<= 6 * padding_;
    const char bytes[2] = {static_cast<char>(v >> 16), static_cast<char>(v >> 8)};
    if (auto written = Write(bytes, quad_.size() - 1); !written) return written;
    quad_.clear();
  }
  out_.close();
  if (!out_) return Fail("the picture cannot be stored");
  if (written_ < 4 || !IsJpegStart(head_)) return Fail("picture is not a JPEG image");
  return Ok();
}

Result<void> PictureFile::Keep(const std::filesystem::path& final_path) {
  std::error_code ec;
  std::filesystem::rename(temp_, final_path, ec);
  if (ec) return Fail("the picture cannot be stored");
  kept_ = true;
  return Ok();
}

}  // namespace ludo::server
