#pragma once
// Pictures from files: PNG and JPEG decoded into the picture registry's bitmaps, the one scaling
// the uploads use and the JPEG they are sent as. Pictures come from servers, so sizes are bounded before any
// pixel memory is taken.
#include <filesystem>
#include <string>

#include "art/Art.h"
#include "base/Result.h"

namespace ludo::shell {

// No side over this and no picture over this many pixels is decoded.
inline constexpr int kMaxPictureSide = 8192;
inline constexpr long long kMaxPicturePixels = 24LL << 20;

// Decodes a PNG or JPEG file (told apart by their first bytes, not by the name).
Result<art::Bitmap> DecodePicture(const std::filesystem::path& file);
Result<art::Bitmap> DecodePicture(const std::string& bytes);

// A copy 480 pixels high, width = floor(480 / height * width), each pixel sampled bilinearly.
Result<art::Bitmap> ScaleTexture(const art::Bitmap& source);
// The same to any height (the width follows the proportions).
Result<art::Bitmap> ScaleToHeight(const art::Bitmap& source, int height);

// A bitmap as a PNG file.
Result<void> WritePng(const art::Bitmap& bitmap, const std::filesystem::path& file);
// A bitmap as JPEG bytes (what the picture uploads send), transparency over white.
Result<std::string> EncodeJpeg(const art::Bitmap& bitmap, int quality = 85);

}  // namespace ludo::shell
