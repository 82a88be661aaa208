#pragma once
// The lobby's decisions that depend on nothing but their inputs: whether an online table may be
// entered from this device, how the profile picture is found, and the text of the balance.
#include <string>
#include <string_view>

namespace ludo::lobby {

// Why an online button does not open its table chooser; the first failing check wins.
enum class EntryRefusal { None, NoInternet, Guest, NotHandheld, Rooted, NotSandboxed };

struct EntryFacts {
  bool internet = true;
  bool guest = false;
  bool handheld = true;
  bool rooted = false;
  bool sandboxed = true;
};

EntryRefusal CheckOnlineEntry(const EntryFacts& facts);
// The toast of a refusal in the current language; empty for None and Guest (the guest gets a
// question instead).
std::string RefusalToast(EntryRefusal refusal);

// A stored picture value of 6 characters or fewer names a built-in avatar, a longer one is a web
// address. `source` is the registry path of the avatar or the address.
struct ProfilePicture {
  bool built_in = true;
  std::string source;
};
ProfilePicture ProfilePictureOf(std::string_view stored);

// The balance in the number's plain form: "1250", "12.5" (cents at most, no grouping or sign).
std::string CoinsText(double coins);

}  // namespace ludo::lobby
