#pragma once
// What every common dialog shares: its node tree from a layout file, kept under a long-lived
// parent; its control handlers attached while it is shown and removed when it is hidden; and the
// button-click sound that every button plays before it acts.
#include <memory>
#include <string>
#include <vector>

#include "engine/Binder.h"
#include "engine/Event.h"
#include "engine/Node.h"

namespace ludo::shell {

class DialogBase {
 public:
  // Places `root` (inactive) under `parent`. Binding failures throw engine::BindError.
  DialogBase(engine::NodePtr root, engine::Node& parent);
  virtual ~DialogBase();
  DialogBase(const DialogBase&) = delete;
  DialogBase& operator=(const DialogBase&) = delete;

  engine::Node& Root() const { return *root_; }
  bool IsShown() const { return root_->ActiveInHierarchy(); }

 protected:
  engine::Binder Bind() const { return engine::Binder(*root_); }
  // Adds the dialog's control handlers; called each time the dialog becomes visible.
  virtual void AttachHandlers(std::vector<engine::Subscription>& handlers) = 0;
  // The click sound, played by every button before it acts.
  static void PlayClick();
  // Activates the dialog and draws it above its siblings.
  void Activate();
  void Deactivate() { root_->SetActive(false); }

 private:
  engine::NodePtr root_;
  std::vector<engine::Subscription> handlers_;
  engine::Subscription on_enable_, on_disable_;
};


}  // namespace ludo::shell
