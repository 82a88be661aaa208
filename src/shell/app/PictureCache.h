#pragma once
// Downloaded pictures kept on disk between runs. A file is named by the SHA-256 of the whole
// address, so two addresses that end alike never share a file and no address can name a file
// outside the folder. The folder is bounded: after each new picture the least recently used
// files go until the total is within the byte and file caps.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace ludo::shell {

struct PictureCacheLimits {
  std::uint64_t max_bytes = std::uint64_t{64} << 20;
  std::size_t max_files = 400;
};

class PictureCache {
 public:
  explicit PictureCache(std::filesystem::path folder, PictureCacheLimits limits = {});

  const std::filesystem::path& Folder() const { return folder_; }
  const PictureCacheLimits& Limits() const { return limits_; }
  // Creates the folder (private to the user) when missing; false when it cannot be made.
  bool EnsureFolder() const;

  // Lower-case hex SHA-256 of `address`.
  static std::string Key(std::string_view address);
  // Where the picture of `address` is kept (whether or not it is there).
  std::filesystem::path FileFor(std::string_view address) const;
  // The kept file of `address`, marked as used now; empty when there is none.
  std::filesystem::path Lookup(std::string_view address) const;
  // Drops least recently used pictures until the caps hold; `keep` stays whatever its age.
  void Trim(const std::filesystem::path& keep = {}) const;
  // Every file of the folder goes (pictures and anything else left there).
  void Clear() const;

  // What the folder holds of pictures now.
  std::uint64_t TotalBytes() const;
  std::size_t FileCount() const;

 private:
  std::filesystem::path folder_;
  PictureCacheLimits limits_;
};

}  // namespace ludo::shell
