#pragma once
// The in-app browser screen: a page shown under a title, closed by its close button or the back
// key. The page itself is the platform's web view (on the desktop, the system browser); this
// screen stands in front of the game while the page is open and tells its opener once when the
// page is closed, however it was closed.
#include <functional>
#include <memory>
#include <string>

#include "engine/Button.h"
#include "engine/Text.h"
#include "lobby/settings/SettingsDialog.h"
#include "wallet/WalletServices.h"

namespace ludo::wallet {

class BrowserController : public lobby::settings::SettingsDialog {
 public:
  static constexpr const char* kLayout = "shop/BrowserDialog";

  BrowserController(engine::NodePtr root, engine::Node& parent, WalletServices services);
  ~BrowserController() override;

  // Opened only with a page (LoadPage).
  void InitDialog() override {}
  // Shows `url` under `title`; `on_closed` runs once when the page is closed (also when it could
  // not be opened at all).
  void LoadPage(const std::string& url, const std::string& title, std::function<void()> on_closed);
  // The close button: closes the page.
  void ClosePage();
  bool PageOpen() const { return page_open_; }

  engine::Text* TxtTitle;
  engine::Button* BtnClose;

 protected:
  void AttachHandlers(std::vector<engine::Subscription>& handlers) override;
  void OnBack() override { ClosePage(); }

 private:
  void PageClosed();

  WalletServices services_;
  std::function<void()> on_closed_;
  bool page_open_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ludo::wallet
