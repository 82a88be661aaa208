/*
 * Turns the words of an admin command line into one verb call and returns its exit code. RunAdmin
 * gathers the verbs of the three families, sorts the arguments into options and words, and lets
 * FindVerb match the words against the verb names. After a match it checks that the database file
 * exists, opens it and builds the context that the verb works through. The database and the
 * context are locals of that one call, so a verb must not keep references to them after it
 * returns.
 */
#include "server/admin/AdminCommand.h"

#include <ctime>

#include "base/Strings.h"
#include "server/store/Database.h"

namespace ludo::server::admin {
namespace {

std::vector<Verb> AllVerbs() {
  std::vector<Verb> all;
  for (auto family : {AccountVerbs, WalletVerbs, ContentVerbs}) {
    auto verbs = family();
    all.insert(all.end(), std::make_move_iterator(verbs.begin()), std::make_move_iterator(verbs.end()));
  }
  return all;
}

void PrintUsage(std::ostream& err, const std::vector<Verb>& verbs) {
  err << "usage: ludo-server admin --data-dir DIR VERB … [--json]\nverbs:\n";
  for (const Verb& verb : verbs) err << "  " << verb.usage << '\n';
}

// The longest verb name that the words start with ("kyc approve" before "kyc").
const Verb* FindVerb(const std::vector<Verb>& verbs, const std::vector<std::string>& words, std::size_t& used) {
  const Verb* best = nullptr;
  for (const Verb& verb : verbs) {
    const auto parts = strings::Split(verb.name, ' ');
    if (parts.size() > words.size()) continue;
    bool match = true;
    for (std::size_t i = 0; i < parts.size() && match; ++i) match = parts[i] == words[i];
    // `used` is compared only after a first match has set it. With the words "kyc approve 7" the
    // verb "kyc approve" leaves it at 2, so the verb is handed just "7".
    if (match && (!best || parts.size() > used)) {
      best = &verb;
      used = parts.size();
    }
  }
  return best;
}

}  // namespace

int BadInput(AdminContext& context, const std::string& message) {
  context.err << "ludo-server admin: " << message << '\n';
  return kBadInput;
}

int RunAdmin(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const std::vector<Verb> verbs = AllVerbs();
  std::filesystem::path data_dir;
  bool json = false;
  std::vector<std::string> words;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--data-dir") {
      if (i + 1 >= args.size()) return err << "ludo-server admin: --data-dir needs a folder\n", kBadInput;
      data_dir = args[++i];
    } else if (args[i] == "--json") {
      json = true;
    } else if (args[i] == "--help" || args[i] == "-h") {
      // Answered before the folder is checked, so help needs no --data-dir; it goes to `out` as a
      // normal result.
      PrintUsage(out, verbs);
      return kDone;
    } else {
      words.push_back(args[i]);
    }
  }
  if (data_dir.empty()) {
    err << "ludo-server admin: --data-dir is required (the server's data folder)\n";
    return kBadInput;
  }
  std::size_t used = 0;
  const Verb* verb = FindVerb(verbs, words, used);
  if (!verb) {
    err << "ludo-server admin: " << (words.empty() ? "no verb given" : "unknown verb \"" + words.front() + "\"") << '\n';
    PrintUsage(err, verbs);
    return kBadInput;
  }
  std::error_code ec;
  // With `ec` a failed lookup counts as a missing file and does not throw.
  if (!std::filesystem::is_regular_file(data_dir / "ludo-server.db", ec)) {
    err << "ludo-server admin: no server database in " << data_dir.string() << '\n';
    return kBadInput;
  }
  auto database = Database::Open(data_dir / "ludo-server.db");
  if (!database) {
    err << "ludo-server admin: " << database.error().message << '\n';
    return kFailed;
  }
  AdminContext context{**database, data_dir, json, out, err, [] { return static_cast<std::int64_t>(std::time(nullptr)); }};
  return verb->run(context, std::vector<std::string>(words.begin() + static_cast<std::ptrdiff_t>(used), words.end()));
}

}  // namespace ludo::server::admin
