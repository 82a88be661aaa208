#pragma once
// A component that gives its node a small pop-in (0.9 to full size) every time it is shown. A node
// that sizes itself to its content has that sizing paused during the pop, back on 0.3 s later.
#include <functional>
#include <memory>

#include "engine/Event.h"
#include "engine/Node.h"

namespace ludo::shell {

class PopDialog {
 public:
  static constexpr double kResumeSizing = 0.3;

  // `set_content_sizing` switches the node's automatic sizing off (false) and on (true); may be empty.
  explicit PopDialog(engine::Node& dialog, std::function<void(bool on)> set_content_sizing = {});
  ~PopDialog();
  PopDialog(const PopDialog&) = delete;
  PopDialog& operator=(const PopDialog&) = delete;

 private:
  void Shown();

  engine::Node& dialog_;
  std::function<void(bool)> set_content_sizing_;
  engine::Subscription on_enable_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ludo::shell
