/*
 * Downloads a package with visible progress, then asks the app to quit and calls the installer.
 * InitDialog starts the download at once, and the source's callbacks lead to ShowProgress and
 * Downloaded. Failures before the fetch also end in Downloaded, so one place handles the retry.
 * The downloading_ flag tells the close button and the destructor whether there is a fetch to
 * cancel.
 */
#include "shell/dialogs/DialogAutoUpdateController.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "shell/localization/Tr.h"

namespace ludo::shell {

namespace fs = std::filesystem;

DialogAutoUpdateController::DialogAutoUpdateController(engine::NodePtr root, engine::Node& parent,
                                                       AutoUpdateServices services)
    : DialogBase(std::move(root), parent),
      BtnOff(Bind().Bind<engine::Button>("BtnOff")),
      BtnClose(Bind().Bind<engine::Button>("BtnClose")),
      BtnUpdateNow(Bind().Bind<engine::Button>("BtnUpdateNow")),
      TxtDescription(Bind().Bind<engine::Text>("TxtDescription")),
      TxtVersion(Bind().Bind<engine::Text>("TxtVersion")),
      TxtProgress(Bind().Bind<engine::Text>("TxtProgress")),
      Progress(Bind().Bind<engine::Image>("Progress")),
      services_(std::move(services)) {}

// The callbacks given to the source capture this object, so a fetch still running is cancelled
// before the object goes.
DialogAutoUpdateController::~DialogAutoUpdateController() {
  if (downloading_ && services_.source) services_.source->Cancel();
}

std::string DialogAutoUpdateController::ProgressText(double fraction) {
  // nearbyint rounds in the default mode: to the nearest, halves to the even neighbour.
  const double percent = std::nearbyint(std::clamp(fraction, 0.0, 1.0) * 100);
  // A fraction of 0.125 gives 12.5 and shows 12, while 0.375 gives 37.5 and shows 38. Values
  // outside 0 to 1 are clamped, so 1.2 shows 100.
  return Tr("startup.progress", static_cast<int>(percent));
}

void DialogAutoUpdateController::InitDialog(const UpdateOffer& data) {
  data_ = data;
  Activate();
  SetTr(*TxtVersion, "startup.current_version", services_.app_version);
  SetTr(*TxtDescription, "startup.update_description");
  if (services_.hide_loader) services_.hide_loader();
  StartDownload();
}

void DialogAutoUpdateController::HideDialog() { Deactivate(); }

void DialogAutoUpdateController::StartDownload() {
  // The button stays disabled during the attempt; Downloaded enables it again after a failure.
  BtnUpdateNow->SetInteractable(false);
  // Replaces the failure text that an earlier attempt may have left.
  SetTr(*TxtDescription, "startup.update_description");
  ShowProgress(0);
  if (!services_.source) return Downloaded(Fail("no download service"));
  std::error_code ec;
  // This overload reports an error through ec instead of throwing, and a folder that already
  // exists is no error, so a retry passes here.
  fs::create_directories(services_.package_file.parent_path(), ec);
  if (ec) return Downloaded(Fail(ec.message()));
  // Set before Fetch: if the source reports its result during the call, Downloaded clears the
  // flag, and setting it afterwards would leave it true with nothing running.
  downloading_ = true;
  // A retry while a download runs starts afresh: the source ends the older one.
  services_.source->Fetch(
      data_.AndroidAppLink, services_.package_file, [this](double fraction) { ShowProgress(fraction); },
      [this](Result<std::uint64_t> bytes) { Downloaded(std::move(bytes)); });
}

void DialogAutoUpdateController::ShowProgress(double fraction) {
  Progress->SetFillAmount(static_cast<float>(fraction));
  TxtProgress->SetText(ProgressText(fraction));
}

void DialogAutoUpdateController::Downloaded(Result<std::uint64_t> bytes) {
  downloading_ = false;
  if (!bytes) {
    std::string shown = services_.package_file.string();
    // Only this copy for the log gets backslashes; the path used for the file stays as it is.
    std::replace(shown.begin(), shown.end(), '/', '\\');
    log::Warn("Failed To Save Data to: {}", shown);
    log::Warn("Error: {}", bytes.error().message);
    log::Warn("Error saving data");
    SetTr(*TxtDescription, "startup.update_failed");
    BtnUpdateNow->SetInteractable(true);
    return;
  }
  // The source may not have reported a final 1, so the bar is filled here.
  ShowProgress(1);
  log::Info("Done downloading. Size: {}", *bytes);
  // The installer is reached only after quit returns, so quit has to request the end of the app
  // and not end the process on the spot.
  if (services_.quit) services_.quit();
  if (!services_.install) return;
  if (auto installed = services_.install(services_.package_file.string()); !installed) {
    log::Error("{}", installed.error().message);
  }
}

void DialogAutoUpdateController::AttachHandlers(std::vector<engine::Subscription>& handlers) {
  handlers.push_back(BtnClose->OnClick.Subscribe([this] {
    PlayClick();
    // Closed before the end: the player declined this update, so nothing is installed.
    if (downloading_ && services_.source) services_.source->Cancel();
    // Cleared here as well, so the destructor does not cancel a second time.
    downloading_ = false;
    HideDialog();
  }));
  handlers.push_back(BtnUpdateNow->OnClick.Subscribe([this] {
    PlayClick();
    StartDownload();
  }));
  // The dimmed backdrop catches taps so nothing beneath reacts; it does nothing itself.
  handlers.push_back(BtnOff->OnClick.Subscribe([] {}));
}

}  // namespace ludo::shell
