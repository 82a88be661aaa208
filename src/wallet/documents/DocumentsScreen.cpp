/*
 * Loads layouts under "wallet/": "gifts/GiftListDialog" becomes "wallet/gifts/GiftListDialog".
 */
#include "wallet/documents/DocumentsScreen.h"

namespace ludo::wallet {

engine::NodePtr LoadDocumentsLayout(const engine::LayoutLoader& layouts, const std::string& name) {
  return lobby::LoadScreenLayout(&layouts, "wallet/" + name);
}

}  // namespace ludo::wallet
