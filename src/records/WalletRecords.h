/*
 * Defines plain data records for wallet traffic, with no logic of their own. The generic reader
 * and writer walk the field list that closes each struct, so a new member must be added there as
 * well to travel. Text members start as missing and are written as null in message JSON, while
 * numbers start at 0.
 */
#pragma once
// Requests and answers of the wallet: balance, withdrawals, identity documents, shop plans and
// the transaction history.
#include <cstdint>

#include "records/Describe.h"
#include "records/Types.h"

namespace ludo::records {

// The payout account the user saved with an earlier withdrawal.
struct UserAccountDetail {
  Text PaytmNo;
  Text Upi;
  Text AccountHolderName;
  Text AccountNumber;
  Text IfscCode;

  LUDO_RECORD(UserAccountDetail, PaytmNo, Upi, AccountHolderName, AccountNumber, IfscCode)
  bool operator==(const UserAccountDetail&) const = default;
};

struct UserCoinBalanceResModel {
  Text UserId;
  double Coins = 0;
  double DepositeCoin = 0;
  double WinCoin = 0;
  double BonusCoin = 0;
  double MaxWithdraw = 0;
  double MinWithdraw = 0;
  // Floats are widened to double for writing, so 2.5 stays 2.5 but 0.1 appears as
  // 0.10000000149011612; reading narrows it back to the same float.
  float WithdrawChargeBank = 0;
  bool IsBankFixed = false;
  float WithdrawChargeUpi = 0;
  bool IsUpiFixed = false;
  float WithdrawChargePaytm = 0;
  bool IsPaytmFixed = false;
  // Not optional, so an absent or null AccountDetail both leave a record whose texts are all
  // missing; test the individual fields to learn whether anything was saved.
  UserAccountDetail AccountDetail;

  LUDO_RECORD(UserCoinBalanceResModel, UserId, Coins, DepositeCoin, WinCoin, BonusCoin, MaxWithdraw,
              MinWithdraw, WithdrawChargeBank, IsBankFixed, WithdrawChargeUpi, IsUpiFixed,
              WithdrawChargePaytm, IsPaytmFixed, AccountDetail)
  bool operator==(const UserCoinBalanceResModel&) const = default;
};

struct WithdrawAmountReqModel {
  Text UserId;
  Text Type;
  Text PaytmNo;
  Text Upi;
  Text AccountHolderName;
  Text AccountNumber;
  Text IfscCode;
  Text Amount;
  // Log text masks this value because IsSecretName knows the name; renaming the field without
  // updating that list would put the code in logs.
  Text Otp;

  LUDO_RECORD(WithdrawAmountReqModel, UserId, Type, PaytmNo, Upi, AccountHolderName, AccountNumber, IfscCode,
              Amount, Otp)
  bool operator==(const WithdrawAmountReqModel&) const = default;
};

struct WithdrawAmountResModel {
  int64_t Coins = 0;  // the balance after the withdrawal

  LUDO_RECORD(WithdrawAmountResModel, Coins)
  bool operator==(const WithdrawAmountResModel&) const = default;
};

// A withdrawal or gift request, as the history lists it.
struct WithdrawHistoryModel {
  int Id = 0;
  Text Name;
  Text Cost;
  Text Pic;
  Text ShippingDetail;
  Text Action;
  Text ActionOn;
  Text Remark;
  Text TxnType;
  Text ReqstdOn;
  Text ApprvdOn;

  LUDO_RECORD(WithdrawHistoryModel, Id, Name, Cost, Pic, ShippingDetail, Action, ActionOn, Remark, TxnType,
              ReqstdOn, ApprvdOn)
  bool operator==(const WithdrawHistoryModel&) const = default;
};

// Identity documents: the answer of "getkycdata" and of the document upload.
struct KycModel {
  Text UserId;
  Text Name;
  Text Address;
  Text PanCard;
  Text AdhaarCardFront;
  Text AdhaarCardBack;
  Text KycStatus;

  LUDO_RECORD(KycModel, UserId, Name, Address, PanCard, AdhaarCardFront, AdhaarCardBack, KycStatus)
  bool operator==(const KycModel&) const = default;
};

struct PlanModel {
  Text Id;
  Text PlanName;
  Text Price;
  Text Coin;
  Text Descr;
  Text PaymentUrl;

  LUDO_RECORD(PlanModel, Id, PlanName, Price, Coin, Descr, PaymentUrl)
  bool operator==(const PlanModel&) const = default;
};

struct TransHistoryReq {
  // Text here, but an int in TransHistoryListDataModel: page 3 is sent as "3" and answered as 3.
  Text PageNo;
  Text UserId;

  LUDO_RECORD(TransHistoryReq, PageNo, UserId)
  bool operator==(const TransHistoryReq&) const = default;
};

struct TransHistoryDataModel {
  Text UserId;
  Text Remark;
  Text Date;
  Text Title;
  // A balance that is absent or null in the JSON cannot be told apart from a real 0.
  double OpBal = 0;
  double Bal = 0;
  double ClBal = 0;

  LUDO_RECORD(TransHistoryDataModel, UserId, Remark, Date, Title, OpBal, Bal, ClBal)
  bool operator==(const TransHistoryDataModel&) const = default;
};

struct TransHistoryListDataModel {
  int PageSize = 0;
  int PageNo = 0;
  int TotalPage = 0;
  // Message JSON keeps null (no list) distinct from [] (an empty list), so check the optional
  // before iterating. When an entry does not fit, the failure path grows from the inside out: a
  // bad OpBal in the second entry adds OpBal, then [1], then List.
  std::optional<std::vector<TransHistoryDataModel>> List;  // spelled out: the field itself is named List

  LUDO_RECORD(TransHistoryListDataModel, PageSize, PageNo, TotalPage, List)
  bool operator==(const TransHistoryListDataModel&) const = default;
};

}  // namespace ludo::records
