#pragma once
// The player's coin transactions, newest first as the server sends them, one page at a time: the
// first page when the screen opens, the next by itself when the player scrolls to the last
// loaded row.
#include <memory>

#include "engine/Button.h"
#include "engine/ListView.h"
#include "engine/Text.h"
#include "wallet/documents/DocumentsScreen.h"
#include "wallet/history/TransactionHistoryDataController.h"

namespace ludo::wallet::history {

class TransactionHistoryDialogController : public DocumentsScreen {
 public:
  static constexpr const char* kLayout = "transactions/TransactionHistoryDialog";

  TransactionHistoryDialogController(engine::NodePtr root, engine::Node& parent, DocumentsServices services);
  ~TransactionHistoryDialogController() override;

  // Slides the screen in and asks for page 1.
  void InitDialog() override;
  void RequestPage(int page);
  void OnPage(const records::TransHistoryListDataModel& data);

  TransactionHistoryDataController& List() { return *data_; }

  engine::Button* BtnOff;
  engine::Button* BtnClose;
  engine::ListView* ContentTransactionHistory;
  engine::Text* TxtNoDataFound;

 protected:
  void AttachHandlers(std::vector<engine::Subscription>& handlers) override;

 private:
  std::unique_ptr<TransactionHistoryDataController> data_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ludo::wallet::history
