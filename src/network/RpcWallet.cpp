// Wallet procedures: balance, shop plans, withdrawals and their history, identity documents,
// the transaction history and gifts.
#include "base/Strings.h"
#include "network/RpcFamily.h"

namespace ludo::network {

using records::BaseDataModel;

// Registers the wallet answers. Most only re-type their data for a slot; those that also change
// the stored profile or a cache have handlers of their own.
void RpcController::AddWalletProcedures() {
  AddProcedure(RPC::GET_USER_COIN_BALANCE, "GET_USER_COIN_BALANCE", Overlay::None,
               ToSlot(&RpcController::OnResponseGetUserCoinBalance));
  AddProcedure(RPC::GET_SHOP_PLAN, "GET_SHOP_PLAN", Overlay::DataLoader,
               ToSlot(&RpcController::OnResponseGetShopPlan));
  // The request shows only the loader, but the answer clears both overlays.
  AddProcedure(RPC::GET_WITHDRAW_OTP, "GET_WITHDRAW_OTP", Overlay::LoaderAndDataLoader,
               ToSlot(&RpcController::OnResGetWithdrawOtp));
  AddProcedure(RPC::WITHDRAW_AMOUNT, "WITHDRAW_AMOUNT", Overlay::DataLoader,
               [this](const BaseDataModel& r) { OnWithdrawn(r); });
  AddProcedure(RPC::WITHDRAWAL_LIST, "WITHDRAWAL_LIST", Overlay::DataLoader,
               ToSlot(&RpcController::OnResponseWithdrawlList));
  AddProcedure(RPC::WITHDRAW_CANCEL, "WITHDRAW_CANCEL", Overlay::DataLoader,
               ToSlot(&RpcController::OnResponseCancelWithdraw));
  AddProcedure(RPC::GET_KYC_DATA, "GET_KYC_DATA", Overlay::DataLoader,
               [this](const BaseDataModel& r) { OnKycData(r); });
  AddProcedure(RPC::GET_TRANS_HISTORY, "GET_TRANS_HISTORY", Overlay::DataLoader,
               ToSlot(&RpcController::OnResponseGetTransactionHistory));
  AddProcedure(RPC::GIFT_LIST, "GIFT_LIST", Overlay::DataLoader, [this](const BaseDataModel& r) {
    if (!r.Status) return Toast(r);
    // The catalogue is cached as JSON text before the event fires, so listeners that read the
    // store find the new list. The event itself carries no data.
    store_->SetGiftList(records::WriteMessage(r.Data));
    EventGiftListUpdated.Invoke();
  });
  AddProcedure(RPC::WITHDRAWAL_REQUEST, "WITHDRAWAL_REQUEST", Overlay::DataLoader,
               [this](const BaseDataModel& r) { OnGiftClaimed(r); });
}

void RpcController::GetUserCoinBalance(Slot<records::UserCoinBalanceResModel> slot) {
  OnResponseGetUserCoinBalance = std::move(slot);
  // One profile copy supplies both values, so UserId and Guid belong to the same user. With nobody
  // logged in, they are a guest's defaults.
  const records::UserProfileModel profile = store_->GetUserProfile();
  RequestRecord(RPC::GET_USER_COIN_BALANCE,
                records::StringMap{{"UserId", profile.UserId}, {"Guid", profile.Guid}});
}

void RpcController::GetShopPlan(ListSlot<records::PlanModel> slot) {
  OnResponseGetShopPlan = std::move(slot);
  RequestRecord(RPC::GET_SHOP_PLAN, ForUser());
}

void RpcController::GetWithdrawOtp(Slot<records::OtpResModel> slot) {
  OnResGetWithdrawOtp = std::move(slot);
  RequestRecord(RPC::GET_WITHDRAW_OTP, ForUser(), Loader("connection.requesting_otp"));
}

void RpcController::WithdrawAmount(const records::WithdrawAmountReqModel& request) {
  RequestRecord(RPC::WITHDRAW_AMOUNT, request, kShowsDataLoader);
}

void RpcController::GetWithdrawHistory(ListSlot<records::WithdrawHistoryModel> slot) {
  OnResponseWithdrawlList = std::move(slot);
  RequestRecord(RPC::WITHDRAWAL_LIST, ForUser(), kShowsDataLoader);
}

void RpcController::CancelWithdraw(const records::WithdrawHistoryModel& request,
                                   Slot<records::WithdrawHistoryModel> slot) {
  OnResponseCancelWithdraw = std::move(slot);
  records::StringMap data = ForUser();
  // The request map holds text, so the numeric id is converted: 42 is sent as "42".
  data.Set("Id", std::to_string(request.Id));
  RequestRecord(RPC::WITHDRAW_CANCEL, data, kShowsDataLoader);
}

void RpcController::GetKycData(Slot<records::KycModel> slot) {
  OnResponseGetKycData = std::move(slot);
  RequestRecord(RPC::GET_KYC_DATA, ForUser(), kShowsDataLoader);
}

// Shows no overlay while waiting, although the answer hides the data loader.
void RpcController::GetTransactionHistory(const records::TransHistoryReq& request,
                                          Slot<records::TransHistoryListDataModel> slot) {
  OnResponseGetTransactionHistory = std::move(slot);
  RequestRecord(RPC::GET_TRANS_HISTORY, request);
}

void RpcController::GetGiftList(const records::StringMap& request) {
  RequestRecord(RPC::GIFT_LIST, request, kShowsDataLoader);
}

void RpcController::WithdrawGift(const records::Text& gift_id) {
  records::StringMap request = ForUser();
  // The key is "ID" here but "Id" in CancelWithdraw; they belong to different procedures, so do
  // not unify them without the server.
  request.Set("ID", gift_id);
  RequestRecord(RPC::WITHDRAWAL_REQUEST, request, kShowsDataLoader);
}

// ---- answers -------------------------------------------------------------------------------

void RpcController::OnWithdrawn(const BaseDataModel& response) {
  if (!response.Status) return Toast(response);
  const auto answer = Retype<records::WithdrawAmountResModel>(response.Data);
  const auto coins = static_cast<double>(answer.Coins);
  // The answer's coins replace the stored balance rather than being subtracted from it. The store
  // is updated before the event, so listeners reading the profile see the new figure; with no
  // stored profile only the event happens.
  ChangeStoredProfile([coins](records::UserProfileModel& profile) { profile.Coins = coins; });
  EventWithdrawAmount.Invoke(coins);
}

void RpcController::OnKycData(const BaseDataModel& response) {
  if (!response.Status) return Toast(response);
  const auto kyc = Retype<records::KycModel>(response.Data);  // null reads as an empty record
  // The slot gets the record whatever its status, and before the stored profile is touched, so a
  // callback reading the profile may still find the old IsKYC.
  if (const auto slot = OnResponseGetKycData) slot(kyc);
  // The comparison ignores case, so "Approved" and "APPROVED" both pass. Any other status, or
  // none, leaves the stored flag as it was; it is never cleared here.
  if (strings::ToLower(kyc.KycStatus.value_or("")) != "approved") return;
  ChangeStoredProfile([](records::UserProfileModel& profile) { profile.IsKYC = true; });
}

void RpcController::OnGiftClaimed(const BaseDataModel& response) {
  if (!response.Status) return Toast(response);
  // Re-typed even when nobody listens, so data that does not fit throws before the toast.
  const auto balance = Retype<records::UserCoinBalanceResModel>(response.Data);
  // Only an open gift list stands for the claim; without one the balance is refreshed later.
  if (!EventDelegateClaimGiftRes.Empty()) {
    // As in OnWithdrawn, the balance is stored first and announced second.
    ChangeStoredProfile([&](records::UserProfileModel& profile) { profile.Coins = balance.Coins; });
    EventDelegateClaimGiftRes.Invoke(balance);
  }
  // A successful claim also shows the server's message, unlike the slot answers, which toast only
  // on failure.
  Toast(response);
}

}  // namespace ludo::network
