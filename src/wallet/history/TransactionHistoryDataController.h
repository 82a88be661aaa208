#pragma once
// The transaction history's list: the loaded transactions in the order the server sent them, one
// recycled row each, and the paging that asks for the next page when the player reaches the last
// loaded row.
#include <functional>
#include <map>
#include <vector>

#include "engine/Image.h"
#include "engine/ListView.h"
#include "engine/Text.h"
#include "records/WalletRecords.h"

namespace ludo::wallet::history {

// One row: "TxtDate", "TxtMonth", "TxtTime", "TxtTitle", "TxtRemark", "TxtBalance",
// "TxtClosingBalance" and the in-or-out arrow "ImgDirection".
class ItemTransactionHistory {
 public:
  explicit ItemTransactionHistory(engine::Node& row);
  void SetData(const records::TransHistoryDataModel& entry);

  engine::Text* TxtDate;
  engine::Text* TxtMonth;
  engine::Text* TxtTime;
  engine::Text* TxtTitle;
  engine::Text* TxtRemark;
  engine::Text* TxtBalance;
  engine::Text* TxtClosingBalance;
  engine::Image* ImgDirection;
};

class TransactionHistoryDataController {
 public:
  using PageRequest = std::function<void(int page)>;

  explicit TransactionHistoryDataController(engine::ListView& list);
  ~TransactionHistoryDataController();

  // A received page with what asking for another page does.
  void SetDataList(const records::TransHistoryListDataModel& data, PageRequest OnPageChangedRequest);
  // The paging test: asks for the next page when the last visible row ends the loaded pages.
  void CheckPaging();

  const std::vector<records::TransHistoryDataModel>& Entries() const { return entries_; }
  ItemTransactionHistory* ShownRow(int index);

  int PageSize = 0;
  int CurrentPage = 0;
  int MaxPages = 0;
  bool IsFetchingData = false;

 private:
  void BindRow(engine::Node& node, int index);

  engine::ListView& list_;
  std::vector<records::TransHistoryDataModel> entries_;
  PageRequest page_request_;
  std::map<engine::Node*, ItemTransactionHistory> rows_;
  engine::Subscription on_visible_;
};

}  // namespace ludo::wallet::history
