#pragma once
// The in-app web view of a driver run: no browser is ever started. It keeps the page the game
// asked to show, so a script can act on it (`pay-page pay|cancel|close`), and reports the page
// closed, once, when the game or the script closes it.
#include <functional>
#include <optional>
#include <string>

#include "platform/Device.h"

namespace ludo::app::drive {

class DrivenWebView : public platform::WebView {
 public:
  Result<void> Open(const std::string& url, const std::string& title, std::function<void()> on_closed) override {
    url_ = url;
    title_ = title;
    on_closed_ = std::move(on_closed);
    open_ = true;
    return Ok();
  }

  void Close() override {
    if (!open_) return;
    open_ = false;
    auto closed = std::move(on_closed_);
    on_closed_ = nullptr;
    if (closed) closed();
  }

  // The address of the page shown now; nullopt while none is open.
  std::optional<std::string> OpenPage() const { return open_ ? std::optional<std::string>(url_) : std::nullopt; }
  const std::string& Title() const { return title_; }

 private:
  std::string url_;
  std::string title_;
  std::function<void()> on_closed_;
  bool open_ = false;
};

}  // namespace ludo::app::drive
