/*
 * Offers a new version of the game and opens its address when the player accepts. InitDialog keeps
 * the offer and the cancel callback, then shows the dialog; the click handlers, which DialogBase
 * attaches when the root is enabled, read that kept state. Updating leaves the dialog open, while
 * closing hides it before the cancel callback runs.
 */
#include "shell/dialogs/ApplicationUpdateDialogController.h"

#include "base/Log.h"
#include "base/Strings.h"
#include "shell/dialogs/AnimationController.h"

namespace ludo::shell {
namespace {

// The address comes from the server: only web addresses may reach the system's opener, never a
// local file or another scheme that could start something on the machine.
bool IsWebAddress(const std::string& url) {
  // The comparison is made in lower case, so a scheme written "HTTPS" still matches, while "file:"
  // matches neither prefix.
  const std::string lower = strings::ToLower(url);
  return strings::StartsWith(lower, "https://") || strings::StartsWith(lower, "http://");
}

}  // namespace

ApplicationUpdateDialogController::ApplicationUpdateDialogController(
    engine::NodePtr root, engine::Node& parent, DeviceFamily family,
    std::function<void(const std::string& url)> open_url)
    : DialogBase(std::move(root), parent),
      BtnUpdate(Bind().Bind<engine::Button>("BtnUpdate")),
      BtnClose(Bind().Bind<engine::Button>("BtnClose")),
      TxtVersion(Bind().TryBind<engine::Text>("TxtVersion")),
      family_(family),
      open_url_(std::move(open_url)) {}

void ApplicationUpdateDialogController::InitDialog(const UpdateOffer& offer, std::function<void()> on_cancel) {
  offer_ = offer;
  on_cancel_ = std::move(on_cancel);
  BtnClose->SetActive(!offer.IsForcefulUpdate);
  if (TxtVersion != nullptr) {
    // Only IOS reads the IOS version; the other families read the Android one. An empty version
    // clears the label, so the text of an earlier offer does not stay.
    const std::string& version = family_ == DeviceFamily::IOS ? offer.UpdatedIOSAppVersion : offer.UpdatedAndroidAppVersion;
    TxtVersion->SetText(version.empty() ? "" : "Version " + version + " is ready");
  }
  Activate();
  if (engine::Node* panel = Bind().TryBind<engine::Node>("MainPanel")) AnimationController::PopDialog(*panel);
}

// Reads the offer kept by the last InitDialog, so the answer is empty before the first one.
std::string ApplicationUpdateDialogController::UpdateLink() const {
  switch (family_) {
    case DeviceFamily::Android:
    case DeviceFamily::Desktop: return offer_.AndroidAppLink;
    case DeviceFamily::IOS: return offer_.IOSAppLink;
    case DeviceFamily::Other: break;
  }
  return "";
}

void ApplicationUpdateDialogController::AttachHandlers(std::vector<engine::Subscription>& handlers) {
  handlers.push_back(BtnUpdate->OnClick.Subscribe([this] {
    PlayClick();
    const std::string link = UpdateLink();
    if (link.empty()) return;
    if (!IsWebAddress(link)) {
      log::Warn("Update address refused: not a web address");
      return;
    }
    if (open_url_) open_url_(link);
  }));
  handlers.push_back(BtnClose->OnClick.Subscribe([this] {
    PlayClick();
    Deactivate();
    if (on_cancel_) on_cancel_();
  }));
}

}  // namespace ludo::shell
