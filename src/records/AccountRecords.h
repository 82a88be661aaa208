/*
 * Declares plain data records that hold no logic beyond comparison. The LUDO_RECORD list in each
 * one drives its JSON and its log form, with the member names as keys and the list order as the
 * written order. Renaming or reordering a listed member therefore changes the message, and a new
 * member must be added to the list as well, or it is compared by == but never sent.
 */
#pragma once
// Requests and answers of the account procedures: registration with a one-time password, PIN
// recovery and change, profile edits.
#include "records/Describe.h"
#include "records/Enums.h"
#include "records/Types.h"

namespace ludo::records {

struct RegisterReqModel {
  Text LoginId;
  Text MobNo;
  Text UName;
  Text PIN;  // repeats the one-time password, as the server expects it
  Text Otp;
  Text DeviceId;
  Text DeviceToken;
  Text Email;
  // The one member here that is not Text; message JSON carries it by name, so the default goes out
  // as "MOBILE".
  REGISTER_TYPE RegisterType = REGISTER_TYPE::MOBILE;

  LUDO_RECORD(RegisterReqModel, LoginId, MobNo, UName, PIN, Otp, DeviceId, DeviceToken, Email, RegisterType)
  bool operator==(const RegisterReqModel&) const = default;
};

struct OtpReqModel {
  Text MobNo;
  Text UName;
  Text PIN;
  Text DeviceId;

  LUDO_RECORD(OtpReqModel, MobNo, UName, PIN, DeviceId)
  bool operator==(const OtpReqModel&) const = default;
};

struct OtpResModel {
  Text Otp;
  // Spelled differently from MobNo in the neighbouring records; the spelling is the JSON key, so
  // the two cannot be unified freely.
  Text MobileNo;

  LUDO_RECORD(OtpResModel, Otp, MobileNo)
  bool operator==(const OtpResModel&) const = default;
};

struct RetrievePinReqModel {
  Text MobNo;

  LUDO_RECORD(RetrievePinReqModel, MobNo)
  bool operator==(const RetrievePinReqModel&) const = default;
};

struct RetrievePinResModel {
  Text Pin;

  LUDO_RECORD(RetrievePinResModel, Pin)
  bool operator==(const RetrievePinResModel&) const = default;
};

struct ChangePinReqModel {
  Text UserId;
  Text CurrentPin;
  Text NewPin;

  LUDO_RECORD(ChangePinReqModel, UserId, CurrentPin, NewPin)
  bool operator==(const ChangePinReqModel&) const = default;
};

struct ChangePinResModel {
  Text Pin;
  Text MobNo;
  Text UserId;

  LUDO_RECORD(ChangePinResModel, Pin, MobNo, UserId)
  bool operator==(const ChangePinResModel&) const = default;
};

// Has the same fields as its answer, but stays a separate type with its own kRecordName, which the
// log form prints first.
struct EditProfileReqModel {
  Text UserId;
  Text UName;
  Text CountryId;
  Text PPic;

  LUDO_RECORD(EditProfileReqModel, UserId, UName, CountryId, PPic)
  bool operator==(const EditProfileReqModel&) const = default;
};

struct EditProfileResModel {
  Text UserId;
  Text UName;
  Text CountryId;
  Text PPic;

  LUDO_RECORD(EditProfileResModel, UserId, UName, CountryId, PPic)
  bool operator==(const EditProfileResModel&) const = default;
};

// The request of "updateprofile" and its answer.
struct UpdateProfileModel {
  Text UserId;
  Text MobNo;
  Text Email;
  Text ReferralCode;

  LUDO_RECORD(UpdateProfileModel, UserId, MobNo, Email, ReferralCode)
  bool operator==(const UpdateProfileModel&) const = default;
};

}  // namespace ludo::records
