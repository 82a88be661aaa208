/*
 * Holds one flat record of texts, switches and a number, encoded through its LUDO_RECORD list.
 * Each new member needs an entry there to be read or written.
 */
#pragma once
// Configuration and contact data sent by the server; its BaseUrl addresses the web endpoints.
#include "records/Describe.h"
#include "records/Types.h"

namespace ludo::records {

struct ContactModel {
  Text ContactUs;
  Text AboutUs;
  Text Email;
  Text Facebook;
  Text Twitter;
  Text Instagram;
  Text SupportContact;
  Text TermsUrl;
  Text PrivacyPolicyUrl;
  Text BaseUrl;
  Text GameRuleUrl;
  // The three switches start false, so a record built without server data shows none of these
  // features.
  bool IsAddCoinVisible = false;
  bool IsWithdrawVisible = false;
  bool IsLeaderboardVisible = false;
  Text Website;
  Text ShareLink;
  Text BrandName;
  int Bonus = 0;

  LUDO_RECORD(ContactModel, ContactUs, AboutUs, Email, Facebook, Twitter, Instagram, SupportContact, TermsUrl,
              PrivacyPolicyUrl, BaseUrl, GameRuleUrl, IsAddCoinVisible, IsWithdrawVisible, IsLeaderboardVisible,
              Website, ShareLink, BrandName, Bonus)
  bool operator==(const ContactModel&) const = default;
};

}  // namespace ludo::records
