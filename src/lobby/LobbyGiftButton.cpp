/*
 * Prices the cached gifts against the player's coins and shows the result as a badge on the gift
 * button. Show wires the click and three server events, and each of those events leads to Refresh,
 * which reads the profile and the catalogue again from preferences instead of keeping copies.
 * Costs and balance are compared as whole paise, so fractions of a coin are not compared as
 * floating point. Hide drops the subscriptions, after which the badge stays as it was until Show
 * or Refresh runs again.
 */
#include "lobby/LobbyGiftButton.h"

#include <cmath>

#include "art/wallet/documents/DocumentsArt.h"
#include "base/Log.h"
#include "base/Strings.h"
#include "engine/Binder.h"
#include "lobby/LobbyScreens.h"
#include "network/RpcController.h"
#include "shell/PreferenceManager.h"
#include "shell/audio/AudioManager.h"

namespace ludo::lobby {

// Splits the text at the first point and checks both halves before converting. "12.50" gives 1250,
// while "", ".50", "12.", "-5" and "1.234" give nullopt.
std::optional<std::int64_t> GiftCostPaise(const std::string& cost) {
  const std::string text = strings::Trim(cost);
  const auto point = text.find('.');
  const std::string whole = text.substr(0, point);
  const std::string places = point == std::string::npos ? std::string() : text.substr(point + 1);
  auto digits = [](const std::string& part) { return part.find_first_not_of("0123456789") == std::string::npos; };
  // At most 12 digits are let through, so stoll cannot throw out of range and the multiplication
  // by 100 still fits in 64 bits.
  if (whole.empty() || whole.size() > 12 || !digits(whole) || places.size() > 2 || !digits(places) ||
      (point != std::string::npos && places.empty()))
    return std::nullopt;
  std::int64_t paise = std::stoll(whole) * 100;
  // A single decimal digit means tenths: "12.5" is 1200 + 5 * 10 = 1250.
  if (!places.empty()) paise += std::stoll(places) * (places.size() == 1 ? 10 : 1);
  return paise;
}

// Each gift is held against the whole balance, not against what is left after the others: with 500
// coins, two gifts costing 500 count as 2. A gift with a missing or malformed cost is left out.
int AffordableGifts(const std::vector<records::GiftModel>& gifts, double coins) {
  // llround has no defined result for NaN or infinity, so such a balance pays for nothing.
  if (!std::isfinite(coins)) return 0;
  const auto balance = static_cast<std::int64_t>(std::llround(coins * 100));
  int count = 0;
  for (const records::GiftModel& gift : gifts) {
    const auto cost = GiftCostPaise(gift.Cost.value_or(""));
    if (cost && *cost <= balance) ++count;
  }
  return count;
}

// The result has two layers: an error when the cache cannot be read, which is logged, and an empty
// optional when no catalogue is stored. Both end as an empty list.
std::vector<records::GiftModel> CachedGifts() {
  auto gifts = shell::PreferenceManager::GetGiftList();
  if (!gifts) {
    log::Warn("gifts: the cached catalogue is unreadable: {}", gifts.error().message);
    return {};
  }
  return *gifts ? **gifts : std::vector<records::GiftModel>{};
}

LobbyGiftButton::LobbyGiftButton(engine::Node& root, LobbyScreens& screens)
    : BtnGift(engine::Binder(root).Bind<engine::Button>("BtnGift")),
      GiftNotificationCounter(engine::Binder(root).Bind<engine::Node>("GiftNotificationCounter")),
      TxtGiftCount(engine::Binder(root).Bind<engine::Text>("TxtGiftCount")),
      screens_(screens) {
  art::wallet::documents::RegisterDocumentsArt();  // the gift box
  GiftNotificationCounter->SetActive(false);
}

void LobbyGiftButton::Show(bool wallet_visible) {
  // Old subscriptions go first, so showing the button twice does not open the list twice or
  // refresh twice per event.
  Hide();
  BtnGift->SetActive(wallet_visible);
  if (!wallet_visible) return;
  subscriptions_.push_back(BtnGift->OnClick.Subscribe([this] {
    if (auto* audio = shell::AudioManager::Instance()) audio->Play(shell::AUDIO::BUTTON_CLICK);
    screens_.Open("GiftList");
  }));
  using network::RpcController;
  subscriptions_.push_back(RpcController::EventGiftListUpdated.Subscribe([this] { Refresh(); }));
  subscriptions_.push_back(RpcController::EventUserProfileUpdated.Subscribe([this] { Refresh(); }));
  subscriptions_.push_back(
      RpcController::EventDelegateClaimGiftRes.Subscribe([this](const records::UserCoinBalanceResModel&) { Refresh(); }));
  Refresh();
}

// Only the subscriptions are released; the visibility of the button and badge is not touched.
void LobbyGiftButton::Hide() { subscriptions_.clear(); }

void LobbyGiftButton::Refresh() {
  auto profile = shell::PreferenceManager::GetUserProfile();
  // An unreadable or absent profile counts as zero coins.
  const double coins = profile && *profile ? (*profile)->Coins : 0;
  const int count = AffordableGifts(CachedGifts(), coins);
  GiftNotificationCounter->SetActive(count > 0);
  // The badge has room for one digit: 9 shows as "9", 10 as "9+".
  TxtGiftCount->SetText(count > 9 ? std::string("9+") : std::to_string(count));
}

}  // namespace ludo::lobby
