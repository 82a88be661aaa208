/*
 * Keeps pictures as files named by a hash of their address and limits how much disk they take. The
 * folder itself is the only record: sizes, counts and ages are read from it on each call, so
 * nothing has to be reloaded after a restart. Lookup refreshes a file's modification time and Trim
 * deletes by that time, oldest first, which together make the least recently used order. Writing a
 * picture to the path from FileFor is left to the caller, who should call EnsureFolder before and
 * Trim after.
 */
#include "shell/app/PictureCache.h"

#include <openssl/evp.h>

#include <algorithm>
#include <vector>

#include "base/Paths.h"

namespace ludo::shell {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kExtension = ".pic";

// Only names this cache gives count as its pictures: downloads in progress (".part") and
// anything else in the folder are left to Clear.
bool IsPictureFile(const fs::directory_entry& entry) {
  std::error_code ec;
  if (!entry.is_regular_file(ec)) return false;
  const std::string name = entry.path().filename().string();
  // A SHA-256 has 32 bytes, so its hex form has 64 characters. The length test comes first, so the
  // scan below cannot run past the name.
  if (name.size() != 64 + kExtension.size() || !name.ends_with(kExtension)) return false;
  return std::all_of(name.begin(), name.begin() + 64,
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

struct Entry {
  fs::path path;
  fs::file_time_type used;
  std::uint64_t bytes = 0;
};

std::vector<Entry> Pictures(const fs::path& folder) {
  std::vector<Entry> entries;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!IsPictureFile(*it)) continue;
    Entry e{it->path(), it->last_write_time(ec), 0};
    // A file whose time or size cannot be read, perhaps because it has just vanished, is left out;
    // the loop's increment resets `ec`, so the listing goes on.
    if (ec) continue;
    e.bytes = it->file_size(ec);
    if (ec) continue;
    entries.push_back(std::move(e));
  }
  return entries;
}

}  // namespace

PictureCache::PictureCache(fs::path folder, PictureCacheLimits limits)
    : folder_(std::move(folder)), limits_(limits) {}

bool PictureCache::EnsureFolder() const { return paths::EnsurePrivateDir(folder_); }

std::string PictureCache::Key(std::string_view address) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(address.data(), address.size(), digest, &length, EVP_sha256(), nullptr);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    // High half first: the byte 0xAF gives "af". The digits must stay lower case, as IsPictureFile
    // accepts no others.
    hex.push_back(kHex[digest[i] >> 4]);
    hex.push_back(kHex[digest[i] & 0xF]);
  }
  return hex;
}

fs::path PictureCache::FileFor(std::string_view address) const {
  return folder_ / (Key(address) + std::string(kExtension));
}

fs::path PictureCache::Lookup(std::string_view address) const {
  fs::path file = FileFor(address);
  std::error_code ec;
  // An empty file counts as missing, so the caller fetches the picture again.
  if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) == 0 || ec) return {};
  // The modification time is the "last used" mark the trimming goes by.
  fs::last_write_time(file, fs::file_time_type::clock::now(), ec);
  // Failing to set the time does not matter here: the picture is still returned, only its age
  // stays old.
  return file;
}

void PictureCache::Trim(const fs::path& keep) const {
  std::vector<Entry> entries = Pictures(folder_);
  std::uint64_t total = 0;
  for (const auto& e : entries) total += e.bytes;
  std::size_t count = entries.size();
  if (total <= limits_.max_bytes && count <= limits_.max_files) return;
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.used < b.used; });
  for (const auto& e : entries) {
    if (total <= limits_.max_bytes && count <= limits_.max_files) break;
    // The kept file still counts towards the totals, so if it alone exceeds the byte cap, the
    // other pictures go and the cap stays exceeded.
    if (!keep.empty() && e.path == keep) continue;
    std::error_code ec;
    // Totals drop only for a file really deleted. With 402 files and a cap of 400, the loop stops
    // after two deletions if the bytes fit too.
    if (fs::remove(e.path, ec)) {
      total -= e.bytes;
      --count;
    }
  }
}

void PictureCache::Clear() const {
  std::error_code ec;
  // Paths are collected first so that the folder does not change under the iterator. Subfolders
  // are not entered.
  std::vector<fs::path> files;
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec)) files.push_back(it->path());
  }
  for (const auto& file : files) fs::remove(file, ec);
}

std::uint64_t PictureCache::TotalBytes() const {
  std::uint64_t total = 0;
  for (const auto& e : Pictures(folder_)) total += e.bytes;
  return total;
}

std::size_t PictureCache::FileCount() const { return Pictures(folder_).size(); }

}  // namespace ludo::shell
