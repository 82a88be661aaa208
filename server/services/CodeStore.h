#pragma once
// One-time codes sent to a mobile number: four digits, single use, valid five minutes; at most
// three codes of one kind per number in fifteen minutes and five wrong tries per code. A new code
// voids the older ones of its kind. Called on the database thread.
#include <cstdint>
#include <optional>
#include <string>

#include "base/Result.h"
#include "server/store/Sql.h"

namespace ludo::server {

struct CodeRules {
  static constexpr std::int64_t kValidSeconds = 5 * 60;
  static constexpr std::int64_t kWindowSeconds = 15 * 60;
  static constexpr int kCodesPerWindow = 3;
  static constexpr int kWrongTries = 5;
  static constexpr std::size_t kDigits = 4;
};

// What a registration code carries until it is used.
struct PendingRegistration {
  std::string name;
  std::string pin_hash;
};

enum class CodeCheck { Accepted, Wrong, NoCode, TooManyTries };

struct CheckedCode {
  CodeCheck result = CodeCheck::NoCode;
  PendingRegistration pending;  // of an accepted registration code
};

class CodeStore {
 public:
  explicit CodeStore(Sql& sql) : sql_(sql) {}

  // Codes of the kind issued for the number in the last fifteen minutes.
  Result<int> IssuedRecently(const std::string& mobile, const std::string& kind, std::int64_t now);
  // A new code, or nothing when the number had its three codes of the kind in the window.
  Result<std::optional<std::string>> Issue(const std::string& mobile, const std::string& kind,
                                           std::int64_t now, const PendingRegistration& pending = {});
  // The pending registration of the newest live registration code of the number, if any.
  Result<std::optional<PendingRegistration>> Pending(const std::string& mobile, std::int64_t now);
  // Checks a code against the newest live code of the kind; an accepted code is spent, a wrong
  // one counts against its tries.
  Result<CheckedCode> Spend(const std::string& mobile, const std::string& kind, const std::string& code,
                            std::int64_t now);
  // Whether the number has a live code of the kind (without touching it).
  Result<bool> HasLive(const std::string& mobile, const std::string& kind, std::int64_t now);
  // Voids every live code of the kind (after the outbox failed).
  Result<void> Void(const std::string& mobile, const std::string& kind);

 private:
  Sql& sql_;
};

}  // namespace ludo::server
