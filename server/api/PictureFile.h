#pragma once
// A picture field of an upload: Base64 text of a JPEG, decoded as it arrives into a file of its
// own, with the size limit and the JPEG signature checked on the way. The file is removed unless
// it is kept under its final name.
#include <filesystem>
#include <fstream>
#include <string>

#include "server/api/FormFile.h"

namespace ludo::server {

class PictureFile : public FieldSink {
 public:
  // `temp` must not exist yet; it is created readable by the owner only.
  PictureFile(std::filesystem::path temp, std::size_t max_bytes);
  ~PictureFile() override;
  PictureFile(const PictureFile&) = delete;
  PictureFile& operator=(const PictureFile&) = delete;

  Result<void> Put(std::string_view text) override;
  Result<void> End() override;

  // Whether the field came with a value.
  bool given() const { return given_; }
  std::size_t bytes() const { return written_; }
  // Moves the decoded picture to `final_path` (after a successful End()).
  Result<void> Keep(const std::filesystem::path& final_path);

 private:
  Result<void> Write(const char* bytes, std::size_t count);

  std::filesystem::path temp_;
  std::size_t max_bytes_;
  std::ofstream out_;
  bool given_ = false;
  bool ended_ = false;
  bool kept_ = false;
  std::string quad_;  // Base64 characters waiting for a group of four
  int padding_ = 0;
  std::size_t written_ = 0;
  std::string head_;  // the first bytes, for the signature check
};

}  // namespace ludo::server
