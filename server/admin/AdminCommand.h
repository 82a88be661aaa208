#pragma once
// `ludo-server admin --data-dir DIR VERB [WORDS…] [--json]`: the operators' commands. They open the
// server's database themselves (SQLite in WAL mode lets them work while the server runs), check all
// their input before they change anything, and answer in plain lines or, with --json, one JSON value.
//
// Verbs come in families, one file each (AccountVerbs.cpp, WalletVerbs.cpp, ContentVerbs.cpp); a
// family lists its verbs from its function below, so the frame knows them without registration
// objects that a static library's linker could drop.
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "server/store/Sql.h"

namespace ludo::server::admin {

inline constexpr int kDone = 0;
inline constexpr int kFailed = 1;    // the change could not be made (the database said no)
inline constexpr int kBadInput = 2;  // nothing was changed

struct AdminContext {
  Sql& sql;
  std::filesystem::path data_dir;
  bool json = false;
  std::ostream& out;
  std::ostream& err;
  // Unix seconds now (tests may fix it).
  std::function<std::int64_t()> now;
};

// `words` are what follows the verb's own name(s); a verb of two words ("kyc approve") is named
// with both ("kyc approve") and gets the words after them.
struct Verb {
  std::string name;   // "users", "credit", "kyc approve", …
  std::string usage;  // "credit ID AMOUNT --pot deposit|winnings|bonus --note TEXT"
  std::function<int(AdminContext&, const std::vector<std::string>& words)> run;
};

std::vector<Verb> AccountVerbs();  // users, user, disable
std::vector<Verb> WalletVerbs();   // credit, kyc …, withdrawals, withdrawal …, plan add, gift add
std::vector<Verb> ContentVerbs();  // notice set, headline add, banner add

// argv[0] is "admin". Returns the process's exit code.
int RunAdmin(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Shared by the verbs: a clear message on `err` and kBadInput.
int BadInput(AdminContext& context, const std::string& message);

}  // namespace ludo::server::admin
