/*
 * Connects the history screen to the server. InitDialog asks for page 1, RequestPage sends the
 * request, and OnPage hands the answer to the list controller together with a callback that leads
 * back to RequestPage. Scrolling thus keeps the cycle going until the list controller finds no
 * further page.
 */
#include "wallet/history/TransactionHistoryDialogController.h"

#include "base/Strings.h"

namespace ludo::wallet::history {

TransactionHistoryDialogController::TransactionHistoryDialogController(engine::NodePtr root, engine::Node& parent,
                                                                       DocumentsServices services)
    : DocumentsScreen(std::move(root), parent, std::move(services), records::AnimationStyle::LeftSlide),
      BtnOff(Bind().Bind<engine::Button>("BtnOff")),
      BtnClose(Bind().Bind<engine::Button>("BtnClose")),
      ContentTransactionHistory(Bind().Bind<engine::ListView>("ContentTransactionHistory")) ,
      TxtNoDataFound(Bind().Bind<engine::Text>("TxtNoDataFound")) {
  // The row template supplies both the name and the height of the rows, and is set before the list
  // controller starts binding rows.
  engine::Node& row = Bind().BindTemplate<engine::Node>("ItemTransactionHistory");
  ContentTransactionHistory->SetRowTemplate(row.Name());
  ContentTransactionHistory->SetRowHeight(row.SizeDelta().y);
  data_ = std::make_unique<TransactionHistoryDataController>(*ContentTransactionHistory);
  TxtNoDataFound->SetActive(false);
}

// The list controller unhooks itself from the list view as it is destroyed, so it goes while the
// dialog's nodes still exist.
TransactionHistoryDialogController::~TransactionHistoryDialogController() {
  *alive_ = false;
  data_.reset();
}

void TransactionHistoryDialogController::InitDialog() {
  Open();
  RequestPage(1);
}

void TransactionHistoryDialogController::AttachHandlers(std::vector<engine::Subscription>& handlers) {
  for (engine::Button* close : {BtnOff, BtnClose}) {
    handlers.push_back(close->OnClick.Subscribe([this] {
      PlayClick();
      HideDialog();
    }));
  }
}

void TransactionHistoryDialogController::RequestPage(int page) {
  if (Services().rpc == nullptr) return;
  Services().ShowDataLoader();
  records::TransHistoryReq request;
  request.PageNo = std::to_string(page);
  request.UserId = strings::Trim(Services().Profile().UserId.value_or(""));
  // The weak copy expires with the dialog, so a late answer does not touch a destroyed object.
  std::weak_ptr<bool> alive = alive_;
  Services().rpc->GetTransactionHistory(request, [this, alive](const records::TransHistoryListDataModel& data) {
    if (!alive.expired()) OnPage(data);
  });
}

void TransactionHistoryDialogController::OnPage(const records::TransHistoryListDataModel& data) {
  // Hidden before the list is filled: SetDataList may ask for the next page straight away, and
  // that request shows the loader again.
  Services().HideDataLoader();
  std::weak_ptr<bool> alive = alive_;
  data_->SetDataList(data, [this, alive](int page) {
    if (!alive.expired()) RequestPage(page);
  });
  // Judged by all collected entries, so an empty later page does not bring up the notice.
  TxtNoDataFound->SetActive(data_->Entries().empty());
}

}  // namespace ludo::wallet::history
