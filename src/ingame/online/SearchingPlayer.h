#pragma once
// One seat card of the matchmaking screen: a slot-machine reel of stock avatars that runs while
// the seat is free and stops on the player's picture and name when someone sits down, and the
// coins the seat pays into the coin box when the game starts.
#include <array>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "engine/Text.h"
#include "table/TableContext.h"

namespace ludo::ingame {

class SearchingPlayer {
 public:
  static constexpr double kReelStep = 0.3;   // a new face reaches the window this often
  static constexpr double kReelStop = 0.4;   // the last face settling in the window
  static constexpr double kCoinFlight = 0.7;
  static constexpr double kCoinStagger = 0.05;

  // `card` is a copy of the layout's card template. Starts hidden and unused. Throws
  // engine::BindError naming a part the card lacks.
  SearchingPlayer(engine::Node& card, table::TableContext& context, double firstCoinDelay = 0);
  ~SearchingPlayer();
  SearchingPlayer(const SearchingPlayer&) = delete;
  SearchingPlayer& operator=(const SearchingPlayer&) = delete;

  // Shows or hides the card and marks it in use or not; either way the reel starts afresh.
  void SetActive(bool value);
  // True runs the reel; false lets it settle on the face in the window and shows the seated
  // player's picture there.
  void SetIsSearching(bool value);
  // Seats a player: the name (shortened to ten characters) and the picture, the reel stopped.
  void SetPlayerInfo(const std::string& name, const std::string& picUrl);
  // A free seat again: "???" and the reel running from its first face.
  void Reset();
  // Stops every movement of the card (the screen is hidden); Reset starts the reel again.
  void Halt();
  // Sends the card's coins, one after another, to `destination` (a canvas point).
  void CollectBetAnim(engine::Vec2 destination);

  bool IsActive() const { return isActive_; }
  bool IsEnableSearching() const { return isEnableSearching_; }
  const std::string& PicUrl() const { return picUrl_; }
  engine::Node& Root() const { return card_; }
  engine::Text& TxtName() const { return *txtName_; }
  engine::Image& ReelPicture(size_t k) const { return *images_[k]; }
  // The reel picture that is on its way to the window (or stands in it once stopped).
  engine::Image& CurrentPicture() const { return *images_[static_cast<size_t>(index_)]; }
  const std::vector<engine::Image*>& Coins() const { return coins_; }
  engine::Vec2 Stop(size_t k) const { return positions_[k]; }

 private:
  void StartSearching();
  void StopSearching();
  void KillReel();

  engine::Node& card_;
  table::TableContext& context_;
  std::array<engine::Image*, 2> images_{};
  std::array<engine::Vec2, 3> positions_{};
  std::vector<engine::Image*> coins_;
  std::vector<engine::Vec2> coinRest_;
  std::vector<std::string> avatars_;
  engine::Text* txtName_ = nullptr;
  std::string picUrl_;
  bool isEnableSearching_ = false;
  bool isActive_ = false;
  int index_ = 0;
  int i_ = 0;
  double firstCoinDelay_;
  double delay_;
};

}  // namespace ludo::ingame
