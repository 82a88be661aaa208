/*
 * Turns received pages of transactions into one growing list and asks for more as the player
 * scrolls. SetDataList appends a page, resizes the list view and runs CheckPaging, which also runs
 * whenever a row becomes visible. CheckPaging calls the stored page request, whose answer is
 * expected to come back through SetDataList; IsFetchingData closes that loop so that one page is
 * asked for at a time. BindRow fills recycled row nodes from the collected entries.
 */
#include "wallet/history/TransactionHistoryDataController.h"

#include "base/Log.h"
#include "engine/Binder.h"
#include "shell/localization/Tr.h"
#include "wallet/history/TransactionPaging.h"

namespace ludo::wallet::history {

// Looks the widgets up once and keeps plain pointers to them, so this object is usable only while
// the row node lives.
ItemTransactionHistory::ItemTransactionHistory(engine::Node& row)
    : TxtDate(engine::Binder(row).Bind<engine::Text>("TxtDate")),
      TxtMonth(engine::Binder(row).Bind<engine::Text>("TxtMonth")),
      TxtTime(engine::Binder(row).Bind<engine::Text>("TxtTime")),
      TxtTitle(engine::Binder(row).Bind<engine::Text>("TxtTitle")),
      TxtRemark(engine::Binder(row).Bind<engine::Text>("TxtRemark")),
      TxtBalance(engine::Binder(row).Bind<engine::Text>("TxtBalance")),
      TxtClosingBalance(engine::Binder(row).Bind<engine::Text>("TxtClosingBalance")),
      ImgDirection(engine::Binder(row).Bind<engine::Image>("ImgDirection")) {}

void ItemTransactionHistory::SetData(const records::TransHistoryDataModel& entry) {
  // A missing date becomes empty text, which SplitDate turns into three empty parts.
  const DateParts date = SplitDate(entry.Date.value_or(""));
  TxtDate->SetText(date.day);
  TxtMonth->SetText(date.month);
  TxtTime->SetText(date.time);
  TxtTitle->SetText(entry.Title.value_or(""));
  TxtRemark->SetText(entry.Remark.value_or(""));
  // Zero counts as incoming here: it gets the credit colour and arrow, though SignedAmount writes
  // it as "0" without a plus.
  const bool credit = entry.Bal >= 0;
  TxtBalance->SetText(SignedAmount(entry.Bal));
  TxtBalance->SetColor(engine::Color::FromHex(credit ? "#1B7F3A" : "#B3261E"));
  ImgDirection->SetSprite(credit ? "History/Credit" : "History/Debit");
  shell::SetTr(*TxtClosingBalance, "documents.history_closing_balance", PlainAmount(entry.ClBal));
}

TransactionHistoryDataController::TransactionHistoryDataController(engine::ListView& list) : list_(list) {
  list_.SetRowBinder([this](engine::Node& row, int index) { BindRow(row, index); });
  on_visible_ = list_.OnRowVisible.Subscribe([this](int) { CheckPaging(); });
}

// Both callbacks capture this object, and the list belongs to someone else, so they must be taken
// off before the object goes.
TransactionHistoryDataController::~TransactionHistoryDataController() {
  on_visible_.Reset();
  list_.SetRowBinder({});
}

void TransactionHistoryDataController::SetDataList(const records::TransHistoryListDataModel& data,
                                                   PageRequest OnPageChangedRequest) {
  PageSize = data.PageSize;
  CurrentPage = data.PageNo;
  MaxPages = data.TotalPage;
  page_request_ = std::move(OnPageChangedRequest);
  // Page 1 starts the list afresh; any other page is added below what is there. Asking for page 1
  // again therefore replaces the rows instead of doubling them.
  if (data.PageNo == 1) {
    entries_.clear();
    list_.SetScrollOffset(0);
  }
  // Must be cleared before the CheckPaging below, which otherwise returns at once.
  IsFetchingData = false;
  if (data.List && !data.List->empty()) {
    entries_.insert(entries_.end(), data.List->begin(), data.List->end());
  }
  list_.SetRowCount(static_cast<int>(entries_.size()));
  list_.Refresh();
  // If the new rows all fit on the screen, the last one is already visible and no scrolling would
  // trigger the next request.
  CheckPaging();
}

void TransactionHistoryDataController::CheckPaging() {
  if (IsFetchingData || !list_.ActiveInHierarchy()) return;
  const std::vector<int> visible = list_.VisibleIndices();
  if (visible.empty()) return;
  if (!NeedsNextPage(visible.back(), PageSize, CurrentPage, MaxPages)) return;
  // Set before the request goes out, so rows that become visible meanwhile do not ask for the same
  // page again.
  IsFetchingData = true;
  log::Debug("New Page :::::{}", CurrentPage + 1);
  if (page_request_) page_request_(CurrentPage + 1);
}

void TransactionHistoryDataController::BindRow(engine::Node& node, int index) {
  if (index < 0 || index >= static_cast<int>(entries_.size())) return;
  // Row nodes are recycled, so the bound widgets are kept by node and not by index; a node that
  // returns with another index only gets new data.
  auto it = rows_.find(&node);
  if (it == rows_.end()) it = rows_.emplace(&node, ItemTransactionHistory(node)).first;
  node.SetActive(true);
  it->second.SetData(entries_[static_cast<size_t>(index)]);
}

ItemTransactionHistory* TransactionHistoryDataController::ShownRow(int index) {
  // Null when that index has no bound row at the moment, for example because it is scrolled out of
  // view.
  auto it = rows_.find(list_.RowFor(index));
  return it == rows_.end() ? nullptr : &it->second;
}

}  // namespace ludo::wallet::history
