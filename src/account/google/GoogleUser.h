#pragma once
// The account as the Google sign-in plug-in reports it, read from the plug-in's JSON answer.
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"

namespace ludo::account {

struct User {
  std::string id;
  bool status = false;
  std::string event_name;
  std::string error;
  std::string email;
  std::string displayName;
  std::string givenName, familyName;
  std::string photoUrl;
  std::string expirationTime;
  std::string obfuscatedIdentifier;
  std::vector<std::string> grantedScopes;

  // Reads an answer; a text that is not a JSON object is an error. Missing fields stay empty, and
  // a field of the wrong kind counts as missing.
  static Result<User> FromJson(std::string_view json);
  std::string toJson() const;
};

// The answer with the account's identifiers, names, addresses and tokens masked, for the log.
std::string MaskedAnswer(std::string_view json);

}  // namespace ludo::account
