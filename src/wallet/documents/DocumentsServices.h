#pragma once
// What the documents, history and gift screens reach outside themselves: the procedure layer, the
// common dialogs, the image picker, the picture loader and the stored profile. The game wires the
// real ones (DocumentsServicesFor); tests wire their own. Every member may be left empty: the
// screens then do without it.
#include <functional>
#include <optional>
#include <string>

#include "engine/Image.h"
#include "network/RpcController.h"
#include "records/UserRecords.h"
#include "shell/dialogs/DialogCalls.h"

namespace ludo::app {
struct AppContext;
}
namespace ludo::engine {
class InputRouter;
}

namespace ludo::wallet {

struct DocumentsServices : shell::DialogCalls {
  network::RpcController* rpc = nullptr;
  engine::InputRouter* input = nullptr;  // the back key closes a screen while it is shown
  // Shows the picture of a stored address in an image (downloaded or from the cache).
  std::function<void(const std::string& url, engine::Image& image)> show_picture;
  // The phone's picker: the chosen file's path, or nullopt when the player cancelled.
  std::function<void(std::function<void(std::optional<std::string>)>)> pick_image;
  // The stored profile (an empty one when none is stored).
  std::function<records::UserProfileModel()> profile;

  records::UserProfileModel Profile() const { return profile ? profile() : records::UserProfileModel{}; }
};

// The running game's services.
DocumentsServices DocumentsServicesFor(app::AppContext& app);

}  // namespace ludo::wallet
