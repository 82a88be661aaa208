// The withdrawal, its code screen and the withdrawal list against a real server: what is refused
// before a code is asked for, a request that goes through, and cancelling one of several.
#include <gtest/gtest.h>

#include "WalletFixture.h"
#include "wallet/history/WithdrawHistoryDialogController.h"
#include "wallet/withdraw/WithdrawAmountDialogController.h"

namespace ludo::wallet {
namespace {

// Adds a player with money to the wallet fixture, along with helpers that open the withdrawal and
// fill in its bank form. WithdrawHistoryTest below builds on the same starting balance of 500.
class WithdrawScreensTest : public testing::WalletFixture {
 protected:
  void SetUp() override {
    WalletFixture::SetUp();
    // The credit goes to the winnings pot and not to bonus; the withdrawal screen shows it as the
    // 500 that can be taken out. The player must exist first, so the base SetUp runs before it.
    ASSERT_NO_FATAL_FAILURE(Admin({"credit", UserId(), "500", "--pot", "winnings", "--note", "Prize"}));
  }
  // The code screen is built first and handed over to the withdrawal screen, which owns it from
  // then on. The wait for UserInfo matters, since the tests go on to use the balance, limits and
  // fees. EXPECT is used because a fatal ASSERT cannot return from a function with a result.
  WithdrawAmountDialogController& OpenWithdraw() {
    auto otp = std::make_unique<WithdrawOtpController>(WalletLayout(WithdrawOtpController::kLayout),
                                                       stage.LayerRoot(engine::Layer::Modal), Wallet());
    auto& screen = MakeWallet<WithdrawAmountDialogController>(std::move(otp));
    screen.InitDialog();
    EXPECT_TRUE(loop.RunUntil([&] { return screen.UserInfo.has_value(); }));
    return screen;
  }
  void FillBank(WithdrawAmountDialogController& s, const char* amount, const char* account, const char* again) {
    s.ToggleBankAccount->SetIsOn(true);
    s.InputFieldAmount->SetText(amount);
    s.InputFieldName->SetText("Asha Verma");
    s.InputFieldAccountNumber->SetText(account);
    s.InputFieldConfirmAccountNumber->SetText(again);
    // Typed in lower case on purpose: the tests expect SBIN0001234 in the field and in the
    // request.
    s.InputFieldIFSC->SetText("sbin0001234");
  }
};

TEST_F(WithdrawScreensTest, RefusesWhatIsWrongBeforeAskingForACode) {
  auto& screen = OpenWithdraw();
  EXPECT_EQ(screen.TxtWinAmount->Value(), "500");
  EXPECT_EQ(screen.TxtInputFieldAmountTitle->Value(), "Amount(Min 100 - Max 10000)");
  struct Case {
    const char* what;
    std::function<void()> fill;
    const char* toast;
  };
  // The cases run in order on one screen, so fields a case does not set keep the text of earlier
  // ones. 500.01 is one paisa above the balance of 500.
  const Case cases[] = {
      {"no amount", [&] { FillBank(screen, "", "12345678", "12345678"); }, "All fields are mandatory!"},
      {"three places", [&] { FillBank(screen, "150.255", "12345678", "12345678"); },
       "Enter the amount in rupees, with at most two decimals"},
      {"above the balance", [&] { FillBank(screen, "500.01", "12345678", "12345678"); }, "Insufficient Balance!"},
      {"account numbers differ", [&] { FillBank(screen, "150", "12345678", "12345679"); },
       "Account numbers do not match!"},
      {"no account number", [&] { FillBank(screen, "150", "", ""); }, "All fields are mandatory!"},
      {"short Paytm number",
       [&] {
         // Without the space these are nine digits, 987654321, one short of a mobile number.
         screen.TogglePaytm->SetIsOn(true);
         screen.InputFieldAmount->SetText("150");
         screen.InputFieldPaytm->SetText("98765 4321");
       },
       "Invalid Paytm No.!"},
      {"no UPI address",
       [&] {
         screen.ToggleUpi->SetIsOn(true);
         screen.InputFieldAmount->SetText("150");
         screen.InputFieldUPI->SetText("");
       },
       "All fields are mandatory!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Several cases expect the same "All fields are mandatory!", so a toast left from an earlier
    // case would let a later one pass.
    ui->toasts.clear();
    c.fill();
    screen.BtnWithdraw->OnClick.Invoke();
    ASSERT_NO_FATAL_FAILURE(Settle());
    EXPECT_TRUE(Toasted(c.toast)) << ::testing::PrintToString(ui->toasts);
    // The count covers the whole test, so it must still be zero after every case. Settle has run
    // before, which gives a request sent by mistake time to be answered.
    EXPECT_EQ(Answers("getwithdrawotp"), 0u);
    EXPECT_TRUE(screen.IsShown());
  }
  // Spaces are taken out as they are typed; IFSC codes are upper case.
  EXPECT_EQ(screen.InputFieldPaytm->Value(), "987654321");
  // The UPI case was the last to choose a method. Switching back to the bank finds the code that
  // FillBank typed, now in upper case.
  screen.ToggleBankAccount->SetIsOn(true);
  EXPECT_EQ(screen.InputFieldIFSC->Value(), "SBIN0001234");
}

TEST_F(WithdrawScreensTest, FiguresFollowTheAmountAndTheMethod) {
  auto& screen = OpenWithdraw();
  // Without an amount, or one under the minimum, everything reads 0 and the field is emptied.
  screen.InputFieldAmount->SetText("99.99");
  screen.ComputeAmounts();
  EXPECT_TRUE(Toasted("Min. withdrawal amount is 100"));
  EXPECT_EQ(screen.InputFieldAmount->Value(), "");
  EXPECT_EQ(screen.TxtChargesAmt->Value(), "Rs. 0");
  // The minimum itself is taken; the Paytm fee is 2 % of it, the bank's a fixed Rs. 10.
  screen.TogglePaytm->SetIsOn(true);
  screen.InputFieldAmount->SetText("100");
  screen.ComputeAmounts();
  EXPECT_EQ(screen.TxtCharges->Value(), "Withdrawal Fee (2%)");
  // 2 % of 10000 paise is 200, so Rs. 2 is charged and Rs. 98 is paid out.
  EXPECT_EQ(screen.TxtChargesAmt->Value(), "Rs. 2");
  EXPECT_EQ(screen.TxtWithdrawalAmt->Value(), "Rs. 98");
  // ComputeAmounts is not called again: changing the method alone must refresh the figures. The
  // fixed fee gives 100 - 10 = 90, while the total stays the amount typed.
  screen.ToggleBankAccount->SetIsOn(true);  // recomputed at once
  EXPECT_EQ(screen.TxtCharges->Value(), "Withdrawal Fee (10)");
  EXPECT_EQ(screen.TxtWithdrawalAmt->Value(), "Rs. 90");
  EXPECT_EQ(screen.TxtTotalAmt->Value(), "Rs. 100");
}

TEST_F(WithdrawScreensTest, ACompleteRequestGoesThroughTheCode) {
  auto& screen = OpenWithdraw();
  FillBank(screen, "150", "123456789012", "123456789012");
  screen.BtnWithdraw->OnClick.Invoke();
  WithdrawOtpController& otp = screen.OtpVerification();
  // The code screen appears once the server has answered the request for a code, and it takes the
  // place of the form.
  ASSERT_TRUE(loop.RunUntil([&] { return otp.IsShown(); })) << ::testing::PrintToString(ui->toasts);
  EXPECT_FALSE(screen.IsShown());
  EXPECT_EQ(otp.Request().Type, "BANK");
  EXPECT_EQ(otp.Request().Amount, "150");
  EXPECT_EQ(otp.Request().AccountNumber, "123456789012");
  EXPECT_EQ(otp.Request().IfscCode, "SBIN0001234");
  EXPECT_EQ(otp.TxtMobileNumber->Value(), "We have sent an OTP on ******0071");

  // The resend opens one second after the countdown reads 0.
  EXPECT_FALSE(otp.BtnResend->Interactable());
  // Sixty steps of one second bring the countdown to 0 with the button still closed; the
  // sixty-first opens it.
  for (int i = 0; i < 60; ++i) scheduler.Advance(1.0);
  EXPECT_EQ(otp.TxtTimer->Value(), "Didn't receive OTP? Resend in 0 seconds");
  EXPECT_FALSE(otp.BtnResend->Interactable());
  scheduler.Advance(1.0);
  EXPECT_TRUE(otp.BtnResend->Interactable());

  // With the code field empty, the button only brings up a toast, and the same screen can still be
  // used with the right code.
  otp.BtnVerify->OnClick.Invoke();
  EXPECT_TRUE(Toasted("Please enter Password!"));
  otp.InputFieldOtp->SetText(NewestCode());
  otp.BtnVerify->OnClick.Invoke();
  ASSERT_TRUE(loop.RunUntil([&] { return Toasted("Withdrawal request sent successfully!"); }))
      << ::testing::PrintToString(ui->toasts);
  EXPECT_FALSE(otp.IsShown());
  // 500 - 150 = 350: the whole amount leaves the balance at the request. The fee comes out of the
  // payout and is not charged on top.
  EXPECT_EQ(Profile().Coins, 350);
}

// Makes withdrawals directly through rpc, without the form, so that the list has rows to show and
// cancel.
class WithdrawHistoryTest : public WithdrawScreensTest {
 protected:
  // A UPI withdrawal as the screens send it.
  void Request(const char* amount) {
    bool sent = false;
    rpc.GetWithdrawOtp([&](const records::OtpResModel&) { sent = true; });
    // The code must have been sent before NewestCode reads the outbox; otherwise a second request
    // would pick up the code of the first.
    ASSERT_TRUE(loop.RunUntil([&] { return sent; }));
    records::WithdrawAmountReqModel request;
    request.UserId = UserId();
    request.Type = std::string("UPI");
    request.Upi = std::string("asha@okbank");
    request.Amount = std::string(amount);
    request.Otp = NewestCode();
    const size_t before = Answers("withdrawamount");
    rpc.WithdrawAmount(request);
    ASSERT_TRUE(loop.RunUntil([&] { return Answers("withdrawamount") > before; }));
  }
  // Waits until the list holds a row, so at least one withdrawal must have been made. The test of
  // an empty list opens the screen itself for this reason.
  WithdrawHistoryDialogController& OpenHistory() {
    auto& screen = MakeWallet<WithdrawHistoryDialogController>();
    screen.InitDialog();
    EXPECT_TRUE(loop.RunUntil([&] { return !screen.Received().empty(); }));
    return screen;
  }
  // Gives null when the list has no node for the row. Looked up anew at each use, so the tests do
  // not hold on to a button across a refresh of the list.
  engine::Button* CancelOf(WithdrawHistoryDialogController& s, int row) {
    engine::Node* node = s.ContentWithdrawHistory->RowFor(row);
    return node == nullptr ? nullptr : engine::Binder(*node).Bind<engine::Button>("BtnCancel");
  }
};

TEST_F(WithdrawHistoryTest, CancellingOneRequestLeavesTheOtherAndReturnsItsAmount) {
  ASSERT_NO_FATAL_FAILURE(Request("100"));
  ASSERT_NO_FATAL_FAILURE(Request("120"));
  // 500 - 100 - 120 = 280: both amounts are held back while the requests are still pending.
  ASSERT_EQ(Profile().Coins, 280);
  auto& screen = OpenHistory();
  ASSERT_EQ(screen.Received().size(), 2u);
  EXPECT_EQ(screen.TxtBalance->Value(), "Balance: Rs. 280");
  ASSERT_NE(CancelOf(screen, 0), nullptr);
  EXPECT_TRUE(CancelOf(screen, 0)->ActiveSelf());
  EXPECT_TRUE(CancelOf(screen, 1)->ActiveSelf());
  const int cancelled = screen.Received()[0].Id;
  CancelOf(screen, 0)->OnClick.Invoke();
  // Row 0 is the newer request, so its 120 comes back and 280 becomes 400. Returning the other one
  // would give 380 and the wait would fail.
  ASSERT_TRUE(loop.RunUntil([&] { return screen.TxtBalance->Value() == "Balance: Rs. 400"; }))
      << screen.TxtBalance->Value();
  // The rows are matched by id and not by position, so the check does not depend on the order of
  // the refreshed list.
  for (const auto& item : screen.Received())
    EXPECT_EQ(item.Action.value_or(""), item.Id == cancelled ? "Cancelled" : "Pending");
  EXPECT_FALSE(CancelOf(screen, 0)->ActiveSelf());
  EXPECT_TRUE(CancelOf(screen, 1)->ActiveSelf());
}

TEST_F(WithdrawHistoryTest, OnlyExactlyPendingRowsOfferCancellingAndMissingDatesShowAsNone) {
  auto& screen = MakeWallet<WithdrawHistoryDialogController>();
  screen.InitDialog();
  // The list is empty, so there is no row to wait for; the arrival of the answer is counted
  // instead.
  ASSERT_TRUE(loop.RunUntil([&] { return Answers("withdrawallist") == 1; }));
  EXPECT_TRUE(screen.TxtNoDataFound->ActiveSelf());
  auto row = [](int id, const char* action) {
    records::WithdrawHistoryModel w;
    w.Id = id;
    w.Action = std::string(action);
    w.Cost = std::string("150");
    w.ReqstdOn = std::string("2026-12-24 09:30:00");
    return w;
  };
  // The rows are handed to the screen as if the server had sent them, which allows states the
  // server was not made to produce. The comparison is exact: "pending" in lower case offers no
  // cancelling.
  screen.OnList({row(1, "Pending"), row(2, "pending"), row(3, "Approved")});
  EXPECT_FALSE(screen.TxtNoDataFound->ActiveSelf());
  EXPECT_TRUE(CancelOf(screen, 0)->ActiveSelf());
  EXPECT_FALSE(CancelOf(screen, 1)->ActiveSelf());
  EXPECT_FALSE(CancelOf(screen, 2)->ActiveSelf());
  engine::Node* first = screen.ContentWithdrawHistory->RowFor(0);
  // The rows were built without an approval date, which shows as a dash and not as an empty text.
  EXPECT_EQ(engine::Binder(*first).Bind<engine::Text>("TxtApprovedDate")->Value(), "Approved On: -");
  EXPECT_EQ(engine::Binder(*first).Bind<engine::Text>("TxtCoin")->Value(), "Rs. 150");
  EXPECT_EQ(HistoryDateText("not a date"), "-");
  // The text has the right form but there is no month 13, so the values are checked as well as the
  // pattern.
  EXPECT_EQ(HistoryDateText("2026-13-01 00:00:00"), "-");
}

}  // namespace
}  // namespace ludo::wallet
