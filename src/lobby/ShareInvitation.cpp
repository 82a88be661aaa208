/*
 * Collects a picture and a text and hands them to the platform's share service. The two halves
 * fail differently: without a share service or the application manager nothing is sent and a toast
 * says so, while trouble with the picture is logged and the text goes out alone. The stored
 * contact data supplies the brand and link, with defaults when it cannot be read.
 */
#include "lobby/ShareInvitation.h"

#include <filesystem>

#include "art/Art.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "platform/AppExtensions.h"
#include "platform/Platform.h"
#include "shell/PreferenceManager.h"
#include "shell/app/ApplicationManager.h"
#include "shell/app/PictureDecoder.h"
#include "shell/dialogs/ApplicationDialogManager.h"
#include "shell/localization/Tr.h"

namespace ludo::lobby {
namespace {

namespace fs = std::filesystem;

// The size of the picture a share sends.
constexpr int kShareIconSize = 512;
// The name players know the game by, when the server names none.
constexpr const char* kBrandName = "Ludo Vemba";

void Toast(const std::string& text) {
  if (auto* dialogs = shell::ApplicationDialogManager::Instance) dialogs->ShowToast(text);
}

}  // namespace

void ShareInvitation(app::AppContext& app) {
  auto* services = shell::ApplicationManager::Instance;
  if (services == nullptr || app.platform.share == nullptr) {
    log::Warn("share: nothing to share with on this device");
    return Toast(shell::Tr("dialogs.share_unavailable"));
  }
  const fs::path folder = services->SharedPicturePath().parent_path();
  const fs::path picture = folder / "capture.png";
  // Stays empty unless every step below succeeds, and an empty path is what Share then receives.
  // The folder is ensured before the write because the file goes inside it.
  std::string png;
  auto icon = art::Render("app_icon", kShareIconSize, kShareIconSize);
  if (!icon) {
    log::Warn("share: the game's icon cannot be drawn");
  } else if (!paths::EnsurePrivateDir(folder)) {
    log::Warn("share: no cache folder for the shared picture at {}", folder.string());
  } else if (auto written = shell::WritePng(*icon, picture); !written) {
    log::Warn("share: the shared picture was not written: {}", written.error().message);
  } else {
    png = picture.string();
  }
  auto stored = shell::PreferenceManager::GetContactUsData();
  const records::ContactModel contact = stored ? *stored : records::ContactModel{};
  std::string brand = contact.BrandName.value_or("");
  // A missing brand was already turned into an empty string, so this one test covers both a
  // missing and an empty name.
  if (brand.empty()) brand = kBrandName;
  const std::string subject = shell::Tr("lobby.share_subject", brand);
  const std::string text = shell::Tr("lobby.share_text", brand, contact.ShareLink.value_or(""));
  // A failed share shows the same toast as a device that cannot share; the log tells the two
  // apart.
  if (auto shared = app.platform.share->Share(subject + "\n\n" + text, png); !shared) {
    log::Warn("share: sharing failed: {}", shared.error().message);
    Toast(shell::Tr("dialogs.share_unavailable"));
  }
}

}  // namespace ludo::lobby
