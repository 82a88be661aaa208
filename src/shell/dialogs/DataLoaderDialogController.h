#pragma once
// The plain busy overlay: a light veil and a spinner while a list or a record loads.
#include "engine/Node.h"
#include "shell/dialogs/DialogBase.h"

namespace ludo::shell {

class DataLoaderDialogController : public DialogBase {
 public:
  DataLoaderDialogController(engine::NodePtr root, engine::Node& parent);

  void Show();
  // Hiding an overlay that is not shown does nothing.
  void Hide();

  engine::Node* Spinner;

 protected:
  void AttachHandlers(std::vector<engine::Subscription>&) override {}
};

}  // namespace ludo::shell
