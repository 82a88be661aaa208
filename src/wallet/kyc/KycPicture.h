#pragma once
// A document picture the player picked: read from its file, shrunk to the height the documents
// are sent at and encoded as the JPEG the upload carries (as Base64 text). Files come from
// anywhere on the phone, so they are bounded before they are decoded.
#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>

#include "art/Art.h"
#include "base/Result.h"

namespace ludo::wallet::kyc {

// No picked file over this size is read.
inline constexpr std::uintmax_t kMaxPickedFileBytes = 20u << 20;
// A picture so wide that 480 pixels of height would make it wider than this is no document.
inline constexpr int kMaxScaledWidth = 1920;

enum class PictureProblem { Unreadable, NotAPicture, TooLarge, TooWide };

struct PickedPicture {
  art::Bitmap scaled;       // 480 pixels high, what the preview shows
  std::string jpeg_base64;  // what the upload sends
};

struct PictureError {
  PictureProblem problem;
  std::string detail;  // for the log
};

// Reads, scales and encodes `file`; the problem says what the player is told.
std::variant<PickedPicture, PictureError> ReadPickedPicture(const std::filesystem::path& file);

}  // namespace ludo::wallet::kyc
