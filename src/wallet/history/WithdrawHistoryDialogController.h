#pragma once
// The player's withdrawal requests as the server keeps them, newest first: what was asked for,
// its amount, method, status, remark and dates. A request still pending can be cancelled from its
// row; the amount goes back into the balance, which the screen shows at its top.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/ListView.h"
#include "engine/Text.h"
#include "lobby/settings/SettingsDialog.h"
#include "records/WalletRecords.h"
#include "wallet/WalletServices.h"

namespace ludo::wallet {

// "2026-12-25 14:11:22" as the server writes it (universal time) -> the phone's local time as
// "25-12-2026 19:41"; empty or unreadable text -> "-" (no such date).
std::string HistoryDateText(const std::string& server_text);

class WithdrawHistoryDialogController : public lobby::settings::SettingsDialog {
 public:
  static constexpr const char* kLayout = "history/WithdrawHistoryDialog";
  static constexpr const char* kPending = "Pending";
  static constexpr const char* kCancelled = "Cancelled";

  WithdrawHistoryDialogController(engine::NodePtr root, engine::Node& parent, WalletServices services);
  ~WithdrawHistoryDialogController() override;

  void InitDialog() override;
  void HideDialog() { SettingsDialog::HideDialog(); }
  void OnList(std::vector<records::WithdrawHistoryModel> list);
  void OnCancelled(const records::WithdrawHistoryModel& answer);
  void Cancel(const records::WithdrawHistoryModel& request);
  void ShowBalance();

  const std::vector<records::WithdrawHistoryModel>& Received() const { return received_; }

  engine::Button* BtnOff;
  engine::Button* BtnClose;
  engine::ListView* ContentWithdrawHistory;
  engine::Node& ItemWithdrawHistoryTemplate;
  engine::Text* TxtNoDataFound;
  engine::Text* TxtBalance;

 protected:
  void AttachHandlers(std::vector<engine::Subscription>& handlers) override;

 private:
  void Show();
  void BindRow(engine::Node& row, int index);

  WalletServices services_;
  std::vector<records::WithdrawHistoryModel> received_;
  std::vector<records::WithdrawHistoryModel> shown_;
  std::map<engine::Node*, int> row_index_;
  std::map<engine::Node*, engine::Subscription> row_clicks_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ludo::wallet
