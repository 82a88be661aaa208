/*
 * Turns the sign-in answer into a User and back into JSON, and makes a masked copy of the answer
 * for the log. Parsing reports bad text through a discarded value instead of an exception, and
 * writing replaces invalid UTF-8 instead of throwing, so odd plug-in output ends as an error
 * result or a readable line.
 */
#include "account/google/GoogleUser.h"

#include <nlohmann/json.hpp>

#include "base/Unicode.h"

namespace ludo::account {
namespace {

using nlohmann::json;

// A value of another type reads as empty: {"id":12} gives an empty id, which LoginCallback treats
// as no account.
std::string TextOf(const json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Keys whose values say who the player is or let someone act as them.
bool IsPersonal(const std::string& key) {
  // Keys are compared exactly, including case. A new personal field has to be added here to be
  // masked in the log.
  static const char* const kKeys[] = {"id",          "email",      "displayName",          "givenName",
                                      "familyName",  "photoUrl",   "obfuscatedIdentifier", "idToken",
                                      "serverAuthCode", "accessToken", "token"};
  for (const char* k : kKeys)
    if (key == k) return true;
  return false;
}

// "asha@example.org" -> "a***@e***"; anything else -> its first character and "***".
std::string Mask(const std::string& value) {
  // An empty value stays empty, so the log still shows that the field came without content.
  if (value.empty()) return value;
  const std::string first(unicode::FirstCharacters(value, 1));
  const size_t at = value.find('@');
  // An "@" at the very end has nothing after it to show, so "asha@" becomes "a***".
  if (at == std::string::npos || at + 1 >= value.size()) return first + "***";
  return first + "***@" + std::string(unicode::FirstCharacters(std::string_view(value).substr(at + 1), 1)) + "***";
}

// Masks in place, through references into the tree. A personal key that holds an object is walked
// like any other, so {"token":{"email":"a@b"}} still has its inner email turned into "a***@b***".
void MaskTree(json& node) {
  if (node.is_object()) {
    for (auto& [key, value] : node.items()) {
      if (IsPersonal(key) && value.is_string()) value = Mask(value.get<std::string>());
      else MaskTree(value);
    }
  } else if (node.is_array()) {
    for (auto& item : node) MaskTree(item);
  }
}

}  // namespace

Result<User> User::FromJson(std::string_view text) {
  json parsed = json::parse(text, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return Fail("the sign-in answer is not a JSON object");
  User user;
  user.id = TextOf(parsed, "id");
  if (auto it = parsed.find("status"); it != parsed.end()) {
    // Accepts true as a boolean or as the exact text "true"; "True" or the number 1 leaves the
    // status false.
    if (it->is_boolean()) user.status = it->get<bool>();
    else if (it->is_string()) user.status = it->get<std::string>() == "true";
  }
  user.event_name = TextOf(parsed, "event_name");
  user.error = TextOf(parsed, "error");
  user.email = TextOf(parsed, "email");
  user.displayName = TextOf(parsed, "displayName");
  user.givenName = TextOf(parsed, "givenName");
  user.familyName = TextOf(parsed, "familyName");
  user.photoUrl = TextOf(parsed, "photoUrl");
  user.expirationTime = TextOf(parsed, "expirationTime");
  user.obfuscatedIdentifier = TextOf(parsed, "obfuscatedIdentifier");
  if (auto it = parsed.find("grantedScopes"); it != parsed.end() && it->is_array()) {
    // Entries that are not text are skipped one by one: ["email", 3] keeps just "email".
    for (const auto& scope : *it)
      if (scope.is_string()) user.grantedScopes.push_back(scope.get<std::string>());
  }
  return user;
}

std::string User::toJson() const {
  return json{{"id", id},
              {"status", status},
              {"event_name", event_name},
              {"error", error},
              {"email", email},
              {"displayName", displayName},
              {"givenName", givenName},
              {"familyName", familyName},
              {"photoUrl", photoUrl},
              {"expirationTime", expirationTime},
              {"obfuscatedIdentifier", obfuscatedIdentifier},
              {"grantedScopes", grantedScopes}}
      .dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string MaskedAnswer(std::string_view text) {
  json parsed = json::parse(text, nullptr, false);
  // Text that cannot be parsed cannot be masked field by field, so its length is logged in place
  // of its content.
  if (parsed.is_discarded()) return "<unreadable answer, " + std::to_string(text.size()) + " bytes>";
  MaskTree(parsed);
  return parsed.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace ludo::account
