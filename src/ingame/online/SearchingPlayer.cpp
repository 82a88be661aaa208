/*
 * Runs a seat card's reel as a chain of tween callbacks. A picture slides to the window stop, and
 * its arrival sends it on to the last stop and starts the other picture with the next avatar.
 * index_ is the picture whose turn it is and i_ the next avatar; both advance together in that
 * callback. Seating a player breaks the chain and lets the current picture settle, while Reset
 * puts both pictures back at their starting stops. The callbacks hold this and raw picture
 * pointers, so the destructor kills the tweens first.
 */
#include "ingame/online/SearchingPlayer.h"

#include "art/ingame/InGameArt.h"
#include "base/Strings.h"
#include "engine/Binder.h"
#include "ingame/online/PlayerPicture.h"

namespace ludo::ingame {
namespace {

constexpr size_t kNameLength = 10;

// The reel's window shows only what passes inside it.
class ReelWindow : public engine::Node {
 public:
  ReelWindow() : Node("ReelWindow") {}
  bool ClipsChildren() const override { return true; }
};

}  // namespace

SearchingPlayer::SearchingPlayer(engine::Node& card, table::TableContext& context, double firstCoinDelay)
    : card_(card), context_(context), firstCoinDelay_(firstCoinDelay), delay_(firstCoinDelay) {
  const engine::Binder bind(card_);
  engine::Node* window = bind.Bind<engine::Node>("Window");
  images_ = {bind.Bind<engine::Image>("Window/Reel0"), bind.Bind<engine::Image>("Window/Reel1")};
  for (size_t k = 0; k < positions_.size(); ++k)
    positions_[k] = bind.Bind<engine::Node>("Window/Stop" + std::to_string(k))->AnchoredPosition();
  txtName_ = bind.Bind<engine::Text>("TxtName");
  engine::Node* coins = bind.Bind<engine::Node>("Coins");
  for (const auto& child : coins->Children()) {
    if (auto* coin = dynamic_cast<engine::Image*>(child.get())) {
      coins_.push_back(coin);
      // The flight moves the coin away, so its layout place is kept here for the next collection
      // to start from.
      coinRest_.push_back(coin->AnchoredPosition());
    }
  }
  // The reel pictures move into a clipping node of the window's size, keeping their places.
  auto clip = std::make_shared<ReelWindow>();
  clip->SetAnchors({0, 0}, {1, 1});
  clip->SetSizeDelta({0, 0});
  engine::Node* reel = window->AddChild(clip, 0);
  for (engine::Image* image : images_) image->SetParent(reel);
  for (int k = 0; k < art::ingame::kStockAvatarCount; ++k) avatars_.push_back(art::ingame::StockAvatarPath(k));
  card_.SetActive(false);
}

SearchingPlayer::~SearchingPlayer() { Halt(); }

void SearchingPlayer::Halt() {
  KillReel();
  for (engine::Image* coin : coins_) {
    context_.tweens.Kill(coin);
    coin->SetActive(false);
  }
}

void SearchingPlayer::SetActive(bool value) {
  // The card's visibility has to change before Reset, which starts the reel only on a card that is
  // active.
  card_.SetActive(value);
  isActive_ = value;
  Reset();
}

void SearchingPlayer::SetIsSearching(bool value) {
  isEnableSearching_ = value;
  if (value) {
    StartSearching();
  } else {
    StopSearching();
  }
}

void SearchingPlayer::SetPlayerInfo(const std::string& name, const std::string& picUrl) {
  card_.SetActive(true);
  isActive_ = true;
  txtName_->SetText(strings::ToShortner(name, kNameLength));
  // Stored before the reel is stopped: the picture is loaded from picUrl_ in the callback that
  // runs when the reel has settled, 0.4 s later.
  picUrl_ = picUrl;
  SetIsSearching(false);
}

void SearchingPlayer::Reset() {
  KillReel();
  txtName_->SetText("???");
  picUrl_.clear();
  index_ = 0;
  i_ = 0;
  // The first picture already stands at the window stop, so the first step holds its face still
  // for 0.3 s; the second waits at stop 0 for its turn.
  images_[0]->SetAnchoredPosition(positions_[1]);
  images_[1]->SetAnchoredPosition(positions_[0]);
  isEnableSearching_ = true;
  // A hidden card keeps its reel still; it starts when the card is shown.
  if (card_.ActiveSelf()) StartSearching();
}

void SearchingPlayer::KillReel() {
  for (engine::Image* image : images_) context_.tweens.Kill(image);
}

void SearchingPlayer::StartSearching() {
  if (i_ >= static_cast<int>(avatars_.size())) i_ = 0;
  engine::Image* image = images_[static_cast<size_t>(index_)];
  image->SetSprite(avatars_[static_cast<size_t>(i_)]);
  image->SetActive(true);
  context_.tweens.Move(*image, positions_[1], kReelStep).SetEase(engine::Ease::Linear).OnComplete([this, image] {
    context_.tweens.Move(*image, positions_[2], kReelStep).SetEase(engine::Ease::Linear).OnComplete([this, image] {
      image->SetAnchoredPosition(positions_[0]);
    });
    // With two pictures the turn goes 0, 1, 0, and so on. The leaving picture and the next one
    // both take 0.3 s, so one clears the window as the other fills it.
    index_ = (index_ + 1) % static_cast<int>(images_.size());
    ++i_;
    if (isEnableSearching_) StartSearching();
  });
}

void SearchingPlayer::StopSearching() {
  engine::Image* image = images_[static_cast<size_t>(index_)];
  // Only the current picture is taken over; index_ stays on it, so CurrentPicture() is the one
  // that shows the player.
  context_.tweens.Kill(image);
  context_.tweens.Move(*image, positions_[1], kReelStop).SetEase(engine::Ease::Linear).OnComplete([this, image] {
    ShowPlayerPicture(*image, picUrl_);
    KillReel();
    // The other picture may still be passing the window: it goes back above it.
    for (engine::Image* other : images_)
      if (other != image) other->SetAnchoredPosition(positions_[0]);
  });
}

void SearchingPlayer::CollectBetAnim(engine::Vec2 destination) {
  for (size_t k = 0; k < coins_.size(); ++k) {
    engine::Image* coin = coins_[k];
    context_.tweens.Kill(coin);
    coin->SetAnchoredPosition(coinRest_[k]);
    coin->SetActive(true);
    // Each coin lands a little higher than the one before, so they pile up in the box.
    const engine::Vec2 target = destination - engine::Vec2{0, 10.0f * static_cast<float>(k)};
    // The target is a canvas point, but the coin is placed relative to its parent, so it is
    // converted first.
    const engine::Vec2 local = coin->Parent()->ToLocal(target);
    context_.tweens.Move(*coin, local, kCoinFlight)
        .SetEase(engine::Ease::InOutQuad)
        .SetDelay(delay_)
        .OnComplete([coin] { coin->SetActive(false); });
    // With a first delay of 0 the coins leave at 0, 0.05 and 0.10 s.
    delay_ += kCoinStagger;
  }
}

}  // namespace ludo::ingame
