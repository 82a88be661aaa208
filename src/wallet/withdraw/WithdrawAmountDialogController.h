#pragma once
// Taking money out: the balance in its pots, the server's limits, the payout method (Paytm, UPI
// or a bank account) with its fee, and as the amount is typed the fee, what is paid out and the
// total. A complete request asks the server for a code and goes on to the code screen, which
// sends it. The screen also leads to the list of the player's withdrawal requests.
#include <memory>
#include <optional>

#include "engine/Button.h"
#include "engine/InputField.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "lobby/settings/SettingsDialog.h"
#include "records/WalletRecords.h"
#include "wallet/WalletMoney.h"
#include "wallet/WalletServices.h"
#include "wallet/withdraw/WithdrawOtpController.h"

namespace ludo::wallet {

enum class WD_TYPE { PAYTM = 0, UPI = 1, BANK = 2 };
const char* WdTypeName(WD_TYPE type);

class WithdrawAmountDialogController : public lobby::settings::SettingsDialog {
 public:
  static constexpr const char* kLayout = "withdraw/WithdrawAmountDialog";

  WithdrawAmountDialogController(engine::NodePtr root, engine::Node& parent, WalletServices services,
                                 std::unique_ptr<WithdrawOtpController> otp);
  ~WithdrawAmountDialogController() override;

  void InitDialog() override;
  void HideDialog();
  void OnBalance(const records::UserCoinBalanceResModel& balance);
  // The fee of the method chosen, and the figures again when an amount is typed.
  void SetupFee();
  // The figures for the amount typed (when its editing ends).
  void ComputeAmounts();
  void Withdraw();

  WD_TYPE withdrawType = WD_TYPE::UPI;
  std::optional<records::UserCoinBalanceResModel> UserInfo;
  WithdrawOtpController& OtpVerification() { return *otp_; }

  engine::Button* BtnOff;
  engine::Button* BtnClose;
  engine::Button* BtnWithdraw;
  engine::Button* BtnHistory;
  engine::Toggle* TogglePaytm;
  engine::Toggle* ToggleUpi;
  engine::Toggle* ToggleBankAccount;
  engine::InputField* InputFieldAmount;
  engine::Text* TxtInputFieldAmountTitle;
  engine::InputField* InputFieldPaytm;
  engine::InputField* InputFieldUPI;
  engine::InputField* InputFieldName;
  engine::InputField* InputFieldAccountNumber;
  engine::InputField* InputFieldConfirmAccountNumber;
  engine::InputField* InputFieldIFSC;
  engine::Node* PaytmFields;
  engine::Node* UpiFields;
  engine::Node* BankFields;
  engine::Text* TxtDepositAmount;
  engine::Text* TxtWinAmount;
  engine::Text* TxtBonusAmount;
  engine::Text* TxtTotalAmount;
  engine::Text* TxtCharges;
  engine::Text* TxtWithdrawalAmt;
  engine::Text* TxtChargesAmt;
  engine::Text* TxtTotalAmt;

 protected:
  void AttachHandlers(std::vector<engine::Subscription>& handlers) override;

 private:
  void ChooseMethod(WD_TYPE type);
  void ShowFieldsOf(WD_TYPE type);
  WithdrawFee FeeOf(WD_TYPE type) const;
  void ZeroFigures();
  double KnownBalance() const;
  void AskForCode(const records::WithdrawAmountReqModel& request);
  void OpenHistory();

  WalletServices services_;
  std::unique_ptr<WithdrawOtpController> otp_;
  std::unique_ptr<lobby::LobbyDialog> history_;
  double minWithdrawal = 0;
  WithdrawFee withdrawalCharge;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ludo::wallet
