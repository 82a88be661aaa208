/*
 * Streams a download to disk and puts it in place only once it is whole. Open creates the
 * temporary file, Append adds to it and to received_, and Commit closes it and renames it.
 * Failures come back as error values and leave committed_ false, which makes the destructor remove
 * what was written.
 */
#include "network/http/DownloadFile.h"

#include <system_error>

#include "network/ReadLimits.h"

namespace ludo::network::http {

namespace fs = std::filesystem;

DownloadFile::DownloadFile(fs::path path, std::uint64_t max_bytes, std::string_view tag)
    : path_(std::move(path)), max_bytes_(max_bytes) {
  // The suffix is appended to the full name, extension included: "map.zip" with tag "7" becomes
  // "map.zip.7.part" in the same directory.
  temp_ = path_;
  temp_ += "." + std::string(tag) + ".part";
}

DownloadFile::~DownloadFile() {
  if (!committed_) Discard();
}

Result<void> DownloadFile::Open() {
  file_ = std::fopen(temp_.c_str(), "wb");
  if (!file_)
    return Fail("cannot write " + temp_.string() + ": " +
                std::error_code(errno, std::generic_category()).message());
  return Ok();
}

Result<void> DownloadFile::CheckAnnounced() const {
  if (announced_ && *announced_ > max_bytes_) {
    return Fail("the server announced " + std::to_string(*announced_) + " bytes, more than the limit of " +
                DescribeBytes(max_bytes_));
  }
  return Ok();
}

Result<void> DownloadFile::Append(std::string_view bytes) {
  // Both bounds are tested before the write, so a refused chunk leaves no bytes in the file. With
  // 100 announced and 90 received, a chunk of 11 fails here.
  if (announced_ && received_ + bytes.size() > *announced_) {
    return Fail("the server sent more than the " + std::to_string(*announced_) + " bytes it announced");
  }
  if (received_ + bytes.size() > max_bytes_)
    return Fail("the download is larger than " + DescribeBytes(max_bytes_));
  if (!file_ || std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
    return Fail("cannot write " + temp_.string());
  }
  received_ += bytes.size();
  return Ok();
}

std::string DownloadFile::Stopped(const std::string& why) const {
  if (!announced_) return why;
  return "the download stopped after " + std::to_string(received_) + " of the " +
         std::to_string(*announced_) + " bytes announced (" + why + ")";
}

Result<Downloaded> DownloadFile::Commit() {
  if (announced_ && received_ < *announced_) return Fail(Stopped("the server ended the answer"));
  if (!file_) return Fail("cannot write " + temp_.string());
  const bool written = std::fflush(file_) == 0;
  // The file is closed even when the flush failed, and file_ is cleared at once so that Discard
  // cannot close it a second time.
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!written || !closed) return Fail("cannot write " + temp_.string());
  std::error_code ec;
  fs::rename(temp_, path_, ec);
  if (ec) return Fail("cannot move the download to " + path_.string() + ": " + ec.message());
  committed_ = true;
  return Downloaded{path_, received_};
}

void DownloadFile::Discard() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  std::error_code ignored;
  fs::remove(temp_, ignored);
}

}  // namespace ludo::network::http
