/*
 * Shows the withdrawal requests and lets the player cancel pending ones. InitDialog fetches the
 * list, OnList stores it in received_, and Show copies that to shown_, which BindRow and the
 * cancel buttons read. A cancel goes from the row's button through Cancel to the server, and
 * OnCancelled marks the request in received_, redraws and fetches the profile again. The balance
 * line is read from the stored profile, so it is redrawn whenever the profile changes.
 */
#include "wallet/history/WithdrawHistoryDialogController.h"

#include <ctime>

#include "engine/Binder.h"
#include "engine/Image.h"
#include "network/RpcController.h"
#include "shell/PreferenceManager.h"
#include "shell/localization/Tr.h"
#include "wallet/WalletMoney.h"

namespace ludo::wallet {
namespace {

// Both the outer result and the profile inside it can be empty; either way the caller gets a
// default profile and needs no check of its own.
records::UserProfileModel StoredProfile() {
  auto profile = shell::PreferenceManager::GetUserProfile();
  return profile && *profile ? **profile : records::UserProfileModel{};
}

constexpr const char* kDefaultPicture = "Settings/Coin";

}  // namespace

std::string HistoryDateText(const std::string& server_text) {
  std::tm parts{};
  int matched = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  char tail = 0;
  // The extra %c catches text after the seconds: a clean date and time matches 6 fields, trailing
  // characters make it 7, and a bare "2026-12-25" gives 3. Only 6 is accepted.
  matched = std::sscanf(server_text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &year, &month, &day, &hour, &minute,
                        &second, &tail);
  // Seconds may be 60 because of leap seconds.
  if (matched != 6 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
    return "-";
  // std::tm counts years from 1900 and months from 0, so December 2026 is stored as 126 and 11.
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_sec = second;
  // timegm reads the parts as universal time; mktime would take them as local time and the shift
  // to the phone's zone would be lost.
  const std::time_t when = timegm(&parts);
  std::tm local{};
  localtime_r(&when, &local);
  char text[32];
  return std::strftime(text, sizeof text, "%d-%m-%Y %H:%M", &local) ? std::string(text) : std::string("-");
}

// The base class gets a copy of the services first; only then are they moved into services_.
// Swapping the two would hand the base an emptied object.
WithdrawHistoryDialogController::WithdrawHistoryDialogController(engine::NodePtr root, engine::Node& parent,
                                                                 WalletServices services)
    : SettingsDialog(std::move(root), parent, services),
      BtnOff(Bind().Bind<engine::Button>("BtnOff")),
      BtnClose(Bind().Bind<engine::Button>("BtnClose")),
      ContentWithdrawHistory(Bind().Bind<engine::ListView>("ContentWithdrawHistory")),
      ItemWithdrawHistoryTemplate(Bind().BindTemplate<engine::Node>("ItemWithdrawHistory")),
      TxtNoDataFound(Bind().Bind<engine::Text>("TxtNoDataFound")),
      TxtBalance(Bind().Bind<engine::Text>("TxtBalance")),
      services_(std::move(services)) {
  SetAnimation(records::AnimationStyle::LeftSlide);
  ContentWithdrawHistory->SetRowTemplate(ItemWithdrawHistoryTemplate.Name());
  ContentWithdrawHistory->SetRowHeight(ItemWithdrawHistoryTemplate.SizeDelta().y);
  ContentWithdrawHistory->SetRowBinder([this](engine::Node& row, int index) { BindRow(row, index); });
  TxtNoDataFound->SetActive(false);
}

WithdrawHistoryDialogController::~WithdrawHistoryDialogController() = default;

void WithdrawHistoryDialogController::InitDialog() {
  Open();
  ShowBalance();
  // Without a connection the screen still opens with the stored balance, but no list is asked for.
  if (services_.rpc == nullptr) return;
  std::weak_ptr<bool> alive = alive_;
  services_.rpc->GetWithdrawHistory([this, alive](const std::vector<records::WithdrawHistoryModel>& list) {
    if (!alive.expired()) OnList(list);
  });
}

void WithdrawHistoryDialogController::AttachHandlers(std::vector<engine::Subscription>& handlers) {
  auto close = [this] {
    PlayClick();
    HideDialog();
  };
  handlers.push_back(BtnOff->OnClick.Subscribe(close));
  handlers.push_back(BtnClose->OnClick.Subscribe(close));
  // Keeps the balance line right when the profile changes for some other reason while the screen
  // is open.
  handlers.push_back(network::RpcController::EventUserProfileUpdated.Subscribe([this] { ShowBalance(); }));
}

void WithdrawHistoryDialogController::ShowBalance() {
  shell::SetTr(*TxtBalance, "money.balance_line", RupeesText(StoredProfile().Coins));
}

void WithdrawHistoryDialogController::OnList(std::vector<records::WithdrawHistoryModel> list) {
  received_ = std::move(list);
  Show();
}

void WithdrawHistoryDialogController::Show() {
  shown_ = received_;
  // Going through zero makes the row count change even when the list has the same length, as it
  // does after a cancel.
  ContentWithdrawHistory->SetRowCount(0);
  ContentWithdrawHistory->SetRowCount(static_cast<int>(shown_.size()));
  ContentWithdrawHistory->Refresh();
  TxtNoDataFound->SetActive(shown_.empty());
}

void WithdrawHistoryDialogController::BindRow(engine::Node& row, int index) {
  if (index < 0 || index >= static_cast<int>(shown_.size())) return;
  // Records which request the node shows now. Nodes are recycled, so the click handler must look
  // this up when tapped and not remember an index.
  row_index_[&row] = index;
  engine::Binder parts(row);
  auto* cancel = parts.Bind<engine::Button>("BtnCancel");
  // Each node is subscribed once. If it is bound to index 2 and later to 7, the same handler finds
  // 7 and cancels shown_[7].
  if (!row_clicks_.contains(&row)) {
    row_clicks_[&row] = cancel->OnClick.Subscribe([this, node = &row] {
      auto it = row_index_.find(node);
      // The bounds are tested again because the list may have become shorter since the node was
      // bound.
      if (!IsShown() || it == row_index_.end() || it->second >= static_cast<int>(shown_.size())) return;
      Cancel(shown_[static_cast<size_t>(it->second)]);
    });
  }
  const records::WithdrawHistoryModel& item = shown_[static_cast<size_t>(index)];
  row.SetActive(true);
  auto* picture = parts.Bind<engine::Image>("ImgPic");
  const std::string pic = item.Pic.value_or("");
  // Falls back to the default picture when the request has none or no picture loader is provided.
  if (pic.empty() || !services_.show_picture) picture->SetSprite(kDefaultPicture);
  else services_.show_picture(pic, *picture);
  parts.Bind<engine::Text>("TxtName")->SetText(item.Name.value_or(""));
  const auto cost = ParseAmount(item.Cost.value_or(""));
  // A cost that cannot be read as an amount is shown as the server sent it.
  parts.Bind<engine::Text>("TxtCoin")->SetText(cost ? RupeesText(*cost) : item.Cost.value_or(""));
  engine::Text* action = parts.Bind<engine::Text>("TxtAction");
  engine::Text* remark = parts.Bind<engine::Text>("TxtRemark");
  engine::Text* requested = parts.Bind<engine::Text>("TxtRequestedDate");
  engine::Text* approved = parts.Bind<engine::Text>("TxtApprovedDate");
  parts.Bind<engine::Text>("TxtTxnType")->SetText(item.TxnType.value_or(""));
  shell::SetTr(*action, "money.status", item.Action.value_or(""));
  shell::SetTr(*remark, "money.remark", item.Remark.value_or(""));
  shell::SetTr(*requested, "money.requested_on", HistoryDateText(item.ReqstdOn.value_or("")));
  shell::SetTr(*approved, "money.approved_on", HistoryDateText(item.ApprvdOn.value_or("")));
  // The comparison is exact, and it is set on each binding because a recycled node may come from a
  // request in another state.
  cancel->SetActive(item.Action.value_or("") == kPending);
}

void WithdrawHistoryDialogController::Cancel(const records::WithdrawHistoryModel& request) {
  PlayClick();
  if (services_.rpc == nullptr) return;
  // The dialog may be gone before the server answers; the expired weak copy tells the callback so.
  std::weak_ptr<bool> alive = alive_;
  services_.rpc->CancelWithdraw(request, [this, alive](const records::WithdrawHistoryModel& answer) {
    if (!alive.expired()) OnCancelled(answer);
  });
}

void WithdrawHistoryDialogController::OnCancelled(const records::WithdrawHistoryModel& answer) {
  // The change goes into received_, because Show overwrites shown_ from it. Only the Id of the
  // answer is used, and an unknown Id leaves the list as it was.
  for (auto& item : received_)
    if (item.Id == answer.Id) item.Action = std::string(kCancelled);
  Show();
  // The amount is back in the balance: the profile brings it here and to the lobby.
  if (services_.rpc == nullptr) return;
  std::weak_ptr<bool> alive = alive_;
  // The callback ignores the profile it is given, since ShowBalance reads the stored one.
  services_.rpc->GetUserData(StoredProfile().UserId, [this, alive](const records::UserProfileModel&) {
    if (!alive.expired()) ShowBalance();
  });
}

}  // namespace ludo::wallet
