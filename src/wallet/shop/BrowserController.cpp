#include "wallet/shop/BrowserController.h"

#include "base/Log.h"
#include "platform/Device.h"
#include "shell/localization/Tr.h"

namespace ludo::wallet {

BrowserController::BrowserController(engine::NodePtr root, engine::Node& parent, WalletServices services)
    : SettingsDialog(std::move(root), parent, services),
      TxtTitle(Bind().Bind<engine::Text>("TxtTitle")),
      BtnClose(Bind().Bind<engine::Button>("BtnClose")),
      services_(std::move(services)) {}

BrowserController::~BrowserController() {
  // A page still open when the scene goes is closed without calling back into this screen.
  alive_.reset();
  if (page_open_ && services_.web_view != nullptr) services_.web_view->Close();
}

void BrowserController::LoadPage(const std::string& url, const std::string& title, std::function<void()> on_closed) {
  if (page_open_ && services_.web_view != nullptr) {
    // A new page replaces the one shown; the old page's opener is told it closed.
    services_.web_view->Close();
  }
  TxtTitle->SetText(title);
  on_closed_ = std::move(on_closed);
  Open();
  if (services_.web_view == nullptr) {
    log::Warn("browser: no web view to show {}", url);
    services_.Toast(shell::Tr("money.page_not_opened"));
    return PageClosed();
  }
  page_open_ = true;
  std::weak_ptr<bool> alive = alive_;
  auto opened = services_.web_view->Open(url, title, [this, alive] {
    if (!alive.expired()) PageClosed();
  });
  if (!opened) {
    log::Warn("browser: the page did not open: {}", opened.error().message);
    page_open_ = false;
    services_.Toast(shell::Tr("money.page_not_opened"));
    PageClosed();
  }
}

void BrowserController::AttachHandlers(std::vector<engine::Subscription>& handlers) {
  handlers.push_back(BtnClose->OnClick.Subscribe([this] { ClosePage(); }));
}

void BrowserController::ClosePage() {
  PlayClick();
  // The web view reports its closing, which ends the screen (PageClosed).
  if (page_open_ && services_.web_view != nullptr) return services_.web_view->Close();
  PageClosed();
}

void BrowserController::PageClosed() {
  page_open_ = false;
  HideDialog();
  auto closed = std::move(on_closed_);
  on_closed_ = nullptr;
  if (closed) closed();
}

}  // namespace ludo::wallet
