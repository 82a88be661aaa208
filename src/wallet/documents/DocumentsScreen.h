#pragma once
// What the documents, history and gift screens share: a screen over the lobby whose `MainPanel`
// pops or slides in and out, closed by the phone's back key while it is shown, with the click
// played before every control acts.
#include <string>

#include "engine/InputRouter.h"
#include "engine/LayoutLoader.h"
#include "lobby/LobbyDialogs.h"
#include "records/Enums.h"
#include "shell/dialogs/DialogBase.h"
#include "wallet/documents/DocumentsServices.h"

namespace ludo::wallet {

class DocumentsScreen : public shell::DialogBase, public lobby::LobbyDialog {
 public:
  DocumentsScreen(engine::NodePtr root, engine::Node& parent, DocumentsServices services,
                  records::AnimationStyle style);
  ~DocumentsScreen() override;

  bool IsShown() const override { return DialogBase::IsShown(); }
  // Animates out and deactivates at the end; a newer opening meanwhile keeps the screen up.
  void HideDialog();

  engine::Node* MainPanel;

 protected:
  // Brings the screen in front and animates it in; its handlers attach as it becomes visible.
  void Open();
  const DocumentsServices& Services() const { return services_; }
  // Called each time the screen becomes inactive (its handlers are gone by then).
  virtual void OnHidden() {}
  virtual void OnBack() {
    PlayClick();
    HideDialog();
  }

 private:
  DocumentsServices services_;
  records::AnimationStyle style_;
  unsigned shown_ = 0;
  engine::HandlerId back_ = 0;
  bool back_pushed_ = false;
  engine::Subscription on_disable_;
};

// Reads a screen's layout ("wallet/<name>"); a missing or broken file stops the screen loudly.
engine::NodePtr LoadDocumentsLayout(const engine::LayoutLoader& layouts, const std::string& name);

}  // namespace ludo::wallet
