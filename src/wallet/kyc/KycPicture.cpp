/*
 * Turns a picked file into a preview bitmap and Base64 JPEG text through a chain of steps that
 * stops at the first failure and returns its problem with a detail text. File size is tested
 * before decoding and proportions before scaling, so oversized input is refused ahead of the
 * costlier step.
 */
#include "wallet/kyc/KycPicture.h"

#include <system_error>

#include "envelope/Base64.h"
#include "shell/app/PictureDecoder.h"

namespace ludo::wallet::kyc {

std::variant<PickedPicture, PictureError> ReadPickedPicture(const std::filesystem::path& file) {
  std::error_code error;
  const auto bytes = std::filesystem::file_size(file, error);
  if (error) return PictureError{PictureProblem::Unreadable, file.string() + ": " + error.message()};
  if (bytes > kMaxPickedFileBytes)
    return PictureError{PictureProblem::TooLarge, file.string() + ": " + std::to_string(bytes) + " bytes"};
  auto decoded = shell::DecodePicture(file);
  if (!decoded) {
    // The decoder refuses sides and pixel counts over its bounds before taking any memory.
    const bool too_large = decoded.error().message.find("large") != std::string::npos;
    return PictureError{too_large ? PictureProblem::TooLarge : PictureProblem::NotAPicture,
                        file.string() + ": " + decoded.error().message};
  }
  const art::Bitmap& picture = *decoded;
  // Height is tested first so that the division never meets zero. The product is taken in long
  // long, where it cannot overflow: 4000x1000 gives 1920 and passes, 4100x1000 gives 1968 and is
  // refused.
  if (picture.height <= 0 || static_cast<long long>(picture.width) * 480 / picture.height > kMaxScaledWidth)
    return PictureError{PictureProblem::TooWide,
                        file.string() + ": " + std::to_string(picture.width) + "x" + std::to_string(picture.height)};
  auto scaled = shell::ScaleTexture(picture);
  if (!scaled) return PictureError{PictureProblem::NotAPicture, scaled.error().message};
  auto jpeg = shell::EncodeJpeg(*scaled);
  if (!jpeg) return PictureError{PictureProblem::NotAPicture, jpeg.error().message};
  return PickedPicture{std::move(*scaled), envelope::Base64Encode(*jpeg)};
}

}  // namespace ludo::wallet::kyc
