#pragma once
// The lobby's gift button: it opens the gift list ("GiftList") and carries a badge with the number
// of cached gifts the player's coins would pay for now, which follows the catalogue as it arrives
// and the balance as it changes. Shown only where the contact data shows the wallet.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Event.h"
#include "engine/Text.h"
#include "records/CacheRecords.h"

namespace ludo::lobby {

class LobbyScreens;

// A gift's cost ("500", "12.50") in paise; nullopt for text that is not an amount.
std::optional<std::int64_t> GiftCostPaise(const std::string& cost);
// How many of `gifts` a balance of `coins` pays for.
int AffordableGifts(const std::vector<records::GiftModel>& gifts, double coins);
// The gift catalogue the lobby cached (empty when none or unreadable).
std::vector<records::GiftModel> CachedGifts();

class LobbyGiftButton {
 public:
  // Binds "BtnGift", "GiftNotificationCounter" and "TxtGiftCount" under `root`.
  LobbyGiftButton(engine::Node& root, LobbyScreens& screens);

  void Show(bool wallet_visible);
  void Hide();
  void Refresh();

  engine::Button* BtnGift;
  engine::Node* GiftNotificationCounter;
  engine::Text* TxtGiftCount;

 private:
  LobbyScreens& screens_;
  std::vector<engine::Subscription> subscriptions_;
};

}  // namespace ludo::lobby
