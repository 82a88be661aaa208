#pragma once
// The logged-in user's profile, its statistics and the stored login credentials.
#include "records/Describe.h"
#include "records/Enums.h"
#include "records/Types.h"

namespace ludo::records {

struct UserProfileModel {
  Text Guid = "";
  bool IsProfileLock = true;
  Text Pin;  // kept empty in the stored profile and in room properties
  Text PPic;
  Text UName = "Guest";
  Text UserId = "1";
  Text MobNo;
  Text Email;
  Text ReferralCode;
  Text CountryId = "0";
  Text Earnings = "0";
  double Coins = 0;
  Text GWon = "0";
  Text WinR = "0%";
  Text TwoPWin = "0";
  Text FourPWin = "0";
  Text PvtTblWin = "0";
  bool IsKYC = false;
  UserType userType = UserType::Guest;
  bool IsActive = false;
  bool isReferralLocked = false;
  Text ReferBy;

  LUDO_RECORD(UserProfileModel, Guid, IsProfileLock, Pin, PPic, UName, UserId, MobNo, Email, ReferralCode,
              CountryId, Earnings, Coins, GWon, WinR, TwoPWin, FourPWin, PvtTblWin, IsKYC, userType, IsActive,
              isReferralLocked, ReferBy)
  bool operator==(const UserProfileModel&) const = default;
};

// Statistics shown in the player details dialog; travels as JSON text inside player data.
struct HudDataModel {
  Text Earnings;
  Text GWon;
  Text WinR;
  Text TwoPWin;
  Text FourPWin;
  Text PvtTblWin;

  LUDO_RECORD(HudDataModel, Earnings, GWon, WinR, TwoPWin, FourPWin, PvtTblWin)
  bool operator==(const HudDataModel&) const = default;
};

// Login request; also the stored credentials (kept in protected storage: it holds the PIN).
struct LoginReqModel {
  Text LoginId;
  Text MobNo;
  Text Pin;
  Text DeviceId;
  Text DeviceToken;
  Text Email;
  REGISTER_TYPE RegisterType = REGISTER_TYPE::MOBILE;

  LUDO_RECORD(LoginReqModel, LoginId, MobNo, Pin, DeviceId, DeviceToken, Email, RegisterType)
  bool operator==(const LoginReqModel&) const = default;
};

}  // namespace ludo::records
