#pragma once
// "Update available": the update button opens the new version's address for this kind of device;
// the close button exists only when the update is optional.
#include <functional>
#include <string>

#include "engine/Button.h"
#include "engine/Text.h"
#include "shell/dialogs/DialogBase.h"

namespace ludo::shell {

// Where the game runs, for choosing the update address.
enum class DeviceFamily { Android, IOS, Desktop, Other };

// What the update dialog needs of the server's update record.
struct UpdateOffer {
  std::string AndroidAppLink;
  std::string IOSAppLink;
  std::string UpdatedAndroidAppVersion;
  std::string UpdatedIOSAppVersion;
  bool IsForcefulUpdate = false;

  // From any record with these fields (the update record of the version check).
  template <typename Model>
  static UpdateOffer From(const Model& m) {
    auto text = [](const auto& v) -> std::string {
      if constexpr (requires { v.has_value(); }) {
        return v.value_or("");
      } else {
        return v;
      }
    };
    return {text(m.AndroidAppLink), text(m.IOSAppLink), text(m.UpdatedAndroidAppVersion),
            text(m.UpdatedIOSAppVersion), static_cast<bool>(m.IsForcefulUpdate)};
  }
};

class ApplicationUpdateDialogController : public DialogBase {
 public:
  // `open_url` hands an address to the system browser; `family` picks the address to open.
  ApplicationUpdateDialogController(engine::NodePtr root, engine::Node& parent, DeviceFamily family,
                                    std::function<void(const std::string& url)> open_url);

  void InitDialog(const UpdateOffer& offer, std::function<void()> on_cancel);
  void Hide() { Deactivate(); }

  // The address the update button opens here ("" when there is none for this device).
  std::string UpdateLink() const;

  engine::Button* BtnUpdate;
  engine::Button* BtnClose;
  engine::Text* TxtVersion;  // optional part: "Version 1.4 is ready"

 protected:
  void AttachHandlers(std::vector<engine::Subscription>& handlers) override;

 private:
  DeviceFamily family_;
  std::function<void(const std::string&)> open_url_;
  UpdateOffer offer_;
  std::function<void()> on_cancel_;
};

}  // namespace ludo::shell
