#pragma once
// What the documents, history and gift screens share: a lobby screen with the services they reach.
#include <string>

#include "lobby/LobbyScreen.h"
#include "wallet/documents/DocumentsServices.h"

namespace ludo::wallet {

class DocumentsScreen : public lobby::LobbyScreen {
 public:
  DocumentsScreen(engine::NodePtr root, engine::Node& parent, DocumentsServices services,
                  records::AnimationStyle style)
      : LobbyScreen(std::move(root), parent, services.input, style), services_(std::move(services)) {}

 protected:
  const DocumentsServices& Services() const { return services_; }

 private:
  DocumentsServices services_;
};

// Reads a screen's layout ("wallet/<name>"); a missing or broken file stops the screen loudly.
engine::NodePtr LoadDocumentsLayout(const engine::LayoutLoader& layouts, const std::string& name);

}  // namespace ludo::wallet
