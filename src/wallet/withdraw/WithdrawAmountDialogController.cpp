/*
 * Takes an amount, a payout method and the account details, shows what the fee does to the amount,
 * and passes a checked request on to the OTP screen. The balance answer feeds most of it: the
 * pots, the minimum, the fee of each method and the saved details. A new balance or another method
 * goes through SetupFee, which picks the fee and recomputes the figures if an amount is typed.
 * Withdraw validates and builds the request, and AskForCode hands it over once the server has
 * answered. Amounts are compared in paise.
 */
#include "wallet/withdraw/WithdrawAmountDialogController.h"

#include <algorithm>

#include "base/Log.h"
#include "base/Strings.h"
#include "base/Unicode.h"
#include "network/RpcController.h"
#include "shell/PreferenceManager.h"
#include "shell/app/ApplicationManager.h"
#include "shell/localization/Tr.h"

namespace ludo::wallet {
namespace {

// Both levels of the stored result must hold a value before it is dereferenced twice. Otherwise
// callers get a default-constructed profile, so they need no check of their own.
records::UserProfileModel StoredProfile() {
  auto profile = shell::PreferenceManager::GetUserProfile();
  return profile && *profile ? **profile : records::UserProfileModel{};
}

// Inside the text only the space character is removed: "98 76" becomes "9876", while a tab in the
// middle stays.
std::string WithoutSpaces(const std::string& text) {
  std::string out = strings::Trim(text);
  out.erase(std::remove(out.begin(), out.end(), ' '), out.end());
  return out;
}

// Only a to z are changed, so the bytes of other characters pass through untouched: " abcd0123 "
// becomes "ABCD0123".
std::string UpperTrimmed(const std::string& text) {
  std::string out = strings::Trim(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// Writes the filtered text back when the filter changed it.
engine::Subscription Filter(engine::InputField* field, std::string (*filter)(const std::string&)) {
  return field->OnValueChanged.Subscribe([field, filter](const std::string& text) {
    const std::string filtered = filter(text);
    // The silent write keeps the correction from setting off this same handler again.
    if (filtered != text) field->SetTextWithoutNotify(filtered);
  });
}

bool Empty(const engine::InputField* field) { return strings::Trim(field->Value()).empty(); }

}  // namespace

const char* WdTypeName(WD_TYPE type) {
  switch (type) {
    case WD_TYPE::PAYTM:
      return "PAYTM";
    case WD_TYPE::UPI:
      return "UPI";
    case WD_TYPE::BANK:
      return "BANK";
  }
  // Reached only by a value outside the three cases, which is then named as UPI.
  return "UPI";
}

WithdrawAmountDialogController::WithdrawAmountDialogController(engine::NodePtr root, engine::Node& parent,
                                                               WalletServices services,
                                                               std::unique_ptr<WithdrawOtpController> otp)
    : SettingsDialog(std::move(root), parent, services),
      BtnOff(Bind().Bind<engine::Button>("BtnOff")),
      BtnClose(Bind().Bind<engine::Button>("BtnClose")),
      BtnWithdraw(Bind().Bind<engine::Button>("BtnWithdraw")),
      BtnHistory(Bind().Bind<engine::Button>("BtnHistory")),
      TogglePaytm(Bind().Bind<engine::Toggle>("TogglePaytm")),
      ToggleUpi(Bind().Bind<engine::Toggle>("ToggleUpi")),
      ToggleBankAccount(Bind().Bind<engine::Toggle>("ToggleBankAccount")),
      InputFieldAmount(Bind().Bind<engine::InputField>("InputFieldAmount")),
      TxtInputFieldAmountTitle(Bind().Bind<engine::Text>("TxtInputFieldAmountTitle")),
      InputFieldPaytm(Bind().Bind<engine::InputField>("InputFieldPaytm")),
      InputFieldUPI(Bind().Bind<engine::InputField>("InputFieldUPI")),
      InputFieldName(Bind().Bind<engine::InputField>("InputFieldName")),
      InputFieldAccountNumber(Bind().Bind<engine::InputField>("InputFieldAccountNumber")),
      InputFieldConfirmAccountNumber(Bind().Bind<engine::InputField>("InputFieldConfirmAccountNumber")),
      InputFieldIFSC(Bind().Bind<engine::InputField>("InputFieldIFSC")),
      PaytmFields(Bind().Bind<engine::Node>("PaytmFields")),
      UpiFields(Bind().Bind<engine::Node>("UpiFields")),
      BankFields(Bind().Bind<engine::Node>("BankFields")),
      TxtDepositAmount(Bind().Bind<engine::Text>("TxtDepositAmount")),
      TxtWinAmount(Bind().Bind<engine::Text>("TxtWinAmount")),
      TxtBonusAmount(Bind().Bind<engine::Text>("TxtBonusAmount")),
      TxtTotalAmount(Bind().Bind<engine::Text>("TxtTotalAmount")),
      TxtCharges(Bind().Bind<engine::Text>("TxtCharges")),
      TxtWithdrawalAmt(Bind().Bind<engine::Text>("TxtWithdrawalAmt")),
      TxtChargesAmt(Bind().Bind<engine::Text>("TxtChargesAmt")),
      TxtTotalAmt(Bind().Bind<engine::Text>("TxtTotalAmt")),
      services_(std::move(services)),
      otp_(std::move(otp)) {
  SetAnimation(records::AnimationStyle::LeftSlide);
}

WithdrawAmountDialogController::~WithdrawAmountDialogController() = default;

// With no toggle on, withdrawType keeps its former value, which still decides the fields and the
// fee shown; Withdraw reads the toggles themselves and refuses in that case.
void WithdrawAmountDialogController::InitDialog() {
  // The toggles keep their places between openings: the method shown chosen is the one used.
  if (TogglePaytm->IsOn()) withdrawType = WD_TYPE::PAYTM;
  else if (ToggleBankAccount->IsOn()) withdrawType = WD_TYPE::BANK;
  else if (ToggleUpi->IsOn()) withdrawType = WD_TYPE::UPI;
  ShowFieldsOf(withdrawType);
  for (engine::InputField* field :
       {InputFieldAmount, InputFieldPaytm, InputFieldUPI, InputFieldName, InputFieldAccountNumber, InputFieldIFSC})
    field->SetTextWithoutNotify("");
  // UserInfo is not cleared here, so an answer from an earlier opening still supplies the fee
  // until the new one arrives.
  SetupFee();
  Open();
  if (services_.rpc == nullptr) return;
  std::weak_ptr<bool> alive = alive_;
  services_.rpc->GetUserCoinBalance([this, alive](const records::UserCoinBalanceResModel& balance) {
    if (!alive.expired()) OnBalance(balance);
  });
}

// The close buttons, the sent event and AskForCode all come through here, so account details do
// not stay in the fields once the screen has closed.
void WithdrawAmountDialogController::HideDialog() {
  for (engine::InputField* field : {InputFieldAmount, InputFieldPaytm, InputFieldUPI, InputFieldName,
                                    InputFieldAccountNumber, InputFieldConfirmAccountNumber, InputFieldIFSC})
    field->SetTextWithoutNotify("");
  SettingsDialog::HideDialog();
}

void WithdrawAmountDialogController::AttachHandlers(std::vector<engine::Subscription>& handlers) {
  auto close = [this] {
    PlayClick();
    HideDialog();
  };
  handlers.push_back(BtnOff->OnClick.Subscribe(close));
  handlers.push_back(BtnClose->OnClick.Subscribe(close));
  handlers.push_back(BtnWithdraw->OnClick.Subscribe([this] { Withdraw(); }));
  handlers.push_back(BtnHistory->OnClick.Subscribe([this] {
    PlayClick();
    OpenHistory();
  }));
  auto method = [this](engine::Toggle* toggle, WD_TYPE type) {
    return toggle->OnValueChanged.Subscribe([this, type](bool on) {
      PlayClick();
      // Only a toggle turning on selects its method; the report of one turning off leaves
      // withdrawType alone.
      if (on) ChooseMethod(type);
    });
  };
  handlers.push_back(method(TogglePaytm, WD_TYPE::PAYTM));
  handlers.push_back(method(ToggleUpi, WD_TYPE::UPI));
  handlers.push_back(method(ToggleBankAccount, WD_TYPE::BANK));
  // Computed when editing ends, not at each key: with a minimum of 100, the first "1" of "150"
  // would be refused and erased.
  handlers.push_back(InputFieldAmount->OnEndEdit.Subscribe([this](const std::string&) { ComputeAmounts(); }));
  handlers.push_back(Filter(InputFieldIFSC, UpperTrimmed));
  for (engine::InputField* field : {InputFieldPaytm, InputFieldUPI, InputFieldAccountNumber, InputFieldConfirmAccountNumber})
    handlers.push_back(Filter(field, WithoutSpaces));
  // Withdraw tests this field only for emptiness, so the form of a typed id is checked here: a
  // refused id is erased and then fails that later test. Empty text is let through without a
  // message.
  handlers.push_back(InputFieldUPI->OnEndEdit.Subscribe([this](const std::string& text) {
    if (text.empty() || shell::ApplicationManager::IsValidUpi(text)) return;
    services_.Toast(shell::Tr("money.invalid_upi"));
    InputFieldUPI->SetTextWithoutNotify("");
  }));
  handlers.push_back(network::RpcController::EventWithdrawAmount.Subscribe([this](double) {
    services_.Toast(shell::Tr("money.withdraw_sent"));
    HideDialog();
  }));
}

void WithdrawAmountDialogController::OnBalance(const records::UserCoinBalanceResModel& balance) {
  UserInfo = balance;
  TxtDepositAmount->SetText(PlainAmount(balance.DepositeCoin));
  TxtWinAmount->SetText(PlainAmount(balance.WinCoin));
  TxtBonusAmount->SetText(PlainAmount(balance.BonusCoin));
  TxtTotalAmount->SetText(PlainAmount(balance.Coins));
  minWithdrawal = balance.MinWithdraw;
  // UserInfo and minWithdrawal must be set before this call: FeeOf reads the first, and
  // ComputeAmounts, which runs if an amount is already typed, checks against the second.
  SetupFee();
  shell::SetTr(*TxtInputFieldAmountTitle, "money.amount_title", PlainAmount(balance.MinWithdraw),
               PlainAmount(balance.MaxWithdraw));
  const records::UserAccountDetail& saved = balance.AccountDetail;
  InputFieldName->SetTextWithoutNotify(saved.AccountHolderName.value_or(""));
  InputFieldAccountNumber->SetTextWithoutNotify(saved.AccountNumber.value_or(""));
  // The saved number goes into both fields, so a returning player passes the comparison in
  // Withdraw without typing it again. A detail the server does not have empties its field.
  InputFieldConfirmAccountNumber->SetTextWithoutNotify(saved.AccountNumber.value_or(""));
  InputFieldIFSC->SetTextWithoutNotify(saved.IfscCode.value_or(""));
  InputFieldUPI->SetTextWithoutNotify(saved.Upi.value_or(""));
  InputFieldPaytm->SetTextWithoutNotify(saved.PaytmNo.value_or(""));
}

// Each method has its own charge and its own fixed flag in the balance answer. Before any answer
// the result is a default WithdrawFee.
WithdrawFee WithdrawAmountDialogController::FeeOf(WD_TYPE type) const {
  if (!UserInfo) return {};
  switch (type) {
    case WD_TYPE::BANK:
      return {UserInfo->WithdrawChargeBank, UserInfo->IsBankFixed};
    case WD_TYPE::UPI:
      return {UserInfo->WithdrawChargeUpi, UserInfo->IsUpiFixed};
    case WD_TYPE::PAYTM:
      return {UserInfo->WithdrawChargePaytm, UserInfo->IsPaytmFixed};
  }
  return {};
}

void WithdrawAmountDialogController::ZeroFigures() {
  for (engine::Text* text : {TxtWithdrawalAmt, TxtChargesAmt, TxtTotalAmt}) text->SetText(RupeesText(std::int64_t{0}));
}

void WithdrawAmountDialogController::SetupFee() {
  withdrawalCharge = FeeOf(withdrawType);
  // Without a balance answer the label reads a fee of 0 with neither unit.
  if (UserInfo) TxtCharges->SetText(FeeLabel(withdrawalCharge));
  else TxtCharges->SetText(shell::Tr("money.fee_label", "0", ""));
  ZeroFigures();
  // An empty field is skipped because ComputeAmounts would answer it with the minimum-amount
  // message, though the player has typed nothing yet.
  if (!InputFieldAmount->Value().empty()) ComputeAmounts();
}

double WithdrawAmountDialogController::KnownBalance() const {
  // The balance asked for at this opening, else the stored profile's.
  return UserInfo ? UserInfo->Coins : StoredProfile().Coins;
}

void WithdrawAmountDialogController::ComputeAmounts() {
  // Zeroed first so that the early returns below leave no sums from a previous amount on screen.
  ZeroFigures();
  const std::string typed = strings::Trim(InputFieldAmount->Value());
  const auto amount = ParseAmount(typed);
  // Empty text is not a format error; it falls through to the minimum check below.
  if (!typed.empty() && !amount) {
    services_.Toast(shell::Tr("money.bad_amount"));
    InputFieldAmount->SetTextWithoutNotify("");
    return;
  }
  // Both sides are in paise: a minimum of 100 rupees is 10000, so 99 (9900) is refused and 100
  // passes.
  if (!amount || *amount < ToPaise(minWithdrawal)) {
    services_.Toast(shell::Tr("money.min_withdrawal", PlainAmount(minWithdrawal)));
    InputFieldAmount->SetTextWithoutNotify("");
    return;
  }
  const WithdrawFigures figures = FiguresFor(withdrawalCharge, *amount);
  TxtChargesAmt->SetText(RupeesText(figures.fee));
  TxtWithdrawalAmt->SetText(RupeesText(figures.payout));
  TxtTotalAmt->SetText(RupeesText(figures.total));
  // Here a shortfall only brings a message and the figures stay; Withdraw is where it stops the
  // request. An amount equal to the balance passes in both places.
  if (*amount > ToPaise(KnownBalance())) services_.Toast(shell::Tr("money.insufficient_balance"));
}

// The type is stored before SetupFee, which takes the fee from withdrawType.
void WithdrawAmountDialogController::ChooseMethod(WD_TYPE type) {
  withdrawType = type;
  ShowFieldsOf(type);
  SetupFee();
}

// Blocks that are switched off keep their text, so going back to a method finds its details as
// they were.
void WithdrawAmountDialogController::ShowFieldsOf(WD_TYPE type) {
  PaytmFields->SetActive(type == WD_TYPE::PAYTM);
  UpiFields->SetActive(type == WD_TYPE::UPI);
  BankFields->SetActive(type == WD_TYPE::BANK);
}

// Checks run one after another and the first failure shows its message and returns, so nothing is
// sent and the typed text stays for correction.
void WithdrawAmountDialogController::Withdraw() {
  PlayClick();
  const std::string typed = strings::Trim(InputFieldAmount->Value());
  if (typed.empty()) return services_.Toast(shell::Tr("money.all_fields"));
  const auto amount = ParseAmount(typed);
  if (!amount) return services_.Toast(shell::Tr("money.bad_amount"));
  if (*amount > ToPaise(KnownBalance())) return services_.Toast(shell::Tr("money.insufficient_balance"));
  records::WithdrawAmountReqModel request;
  request.UserId = StoredProfile().UserId;
  // The amount travels as the trimmed text; the parsed value serves only for the checks above.
  request.Amount = typed;
  request.Type = std::string(WdTypeName(withdrawType));
  // Only the chosen method's details are put into the request. The toggles are read instead of
  // withdrawType because that always holds some method and could not lead to the "choose a method"
  // branch.
  if (TogglePaytm->IsOn()) {
    const std::string number = strings::Trim(InputFieldPaytm->Value());
    // The length is counted in characters, not bytes; nine or eleven are refused.
    if (number.empty() || unicode::CharacterCount(number) != 10)
      return services_.Toast(shell::Tr("money.invalid_paytm"));
    request.PaytmNo = number;
  } else if (ToggleUpi->IsOn()) {
    if (Empty(InputFieldUPI)) return services_.Toast(shell::Tr("money.all_fields"));
    request.Upi = strings::Trim(InputFieldUPI->Value());
  } else if (ToggleBankAccount->IsOn()) {
    if (Empty(InputFieldName) || Empty(InputFieldAccountNumber) || Empty(InputFieldIFSC))
      return services_.Toast(shell::Tr("money.all_fields"));
    // The number is typed twice so that a slip is caught here, not by a payout to a stranger.
    if (InputFieldAccountNumber->Value() != InputFieldConfirmAccountNumber->Value())
      return services_.Toast(shell::Tr("money.account_mismatch"));
    request.AccountHolderName = strings::Trim(InputFieldName->Value());
    // Sent as it stands, unlike the name: the field filters have already taken the spaces out of
    // typed text.
    request.AccountNumber = InputFieldAccountNumber->Value();
    request.IfscCode = InputFieldIFSC->Value();
  } else {
    return services_.Toast(shell::Tr("money.choose_method"));
  }
  AskForCode(request);
}

void WithdrawAmountDialogController::AskForCode(const records::WithdrawAmountReqModel& request) {
  if (services_.rpc == nullptr) return;
  std::weak_ptr<bool> alive = alive_;
  // The request is captured by copy, since the caller's one is a local that is gone before the
  // answer comes.
  services_.rpc->GetWithdrawOtp([this, alive, request](const records::OtpResModel& answer) {
    // An answer that arrives after the player closed the screen is dropped, so the OTP screen does
    // not open unasked.
    if (alive.expired() || !IsShown()) return;
    otp_->InitDialog(request, answer.MobileNo.value_or(""));
    HideDialog();
  });
}

// The history screen is built at the first press and kept for later ones. If no builder is set or
// it returns nothing, the message shows and the next press tries again.
void WithdrawAmountDialogController::OpenHistory() {
  if (!history_ && services_.build_screen) history_ = services_.build_screen("WithdrawlHistory");
  if (!history_) return services_.Toast(shell::Tr("lobby.coming_soon"));
  history_->InitDialog();
}

}  // namespace ludo::wallet
