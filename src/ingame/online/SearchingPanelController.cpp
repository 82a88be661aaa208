/*
 * Runs the screen shown while an online table fills up. Both seat layouts are built up front;
 * InitDialog picks one by seat count and points cards_, txtTimer_ and coinBox_ into it, so it must
 * come before joins, the timer and the game start. Joins and departures find their card through
 * CardFor, and a repeating scheduler call counts the room time down. Hiding goes through
 * SetActive, which also stops the sound, the cards and that countdown.
 */
#include "ingame/online/SearchingPanelController.h"

#include <fmt/format.h>

#include "engine/Binder.h"
#include "ingame/InGameLayouts.h"
#include "records/Describe.h"
#include "shell/PreferenceManager.h"
#include "shell/app/ApplicationManager.h"
#include "shell/audio/AudioManager.h"

namespace ludo::ingame {

SearchingPanelController::SearchingPanelController(engine::Node& parent, table::TableContext& context,
                                                   SearchingSound sound, const engine::LayoutLoader* layouts)
    : context_(context), sound_(std::move(sound)) {
  // Each sound hook the caller leaves empty gets a default that uses the game's audio manager or
  // the stored preference.
  if (!sound_.stop) {
    sound_.stop = [](table::AUDIO cue) {
      if (auto* audio = shell::AudioManager::Instance()) audio->Stop(cue);
    };
  }
  if (!sound_.enabled) sound_.enabled = [] { return shell::PreferenceManager::GetAudioStatus(); };
  if (!sound_.store) {
    sound_.store = [](bool on) {
      shell::PreferenceManager::SetAudioStatus(on ? records::EnableStatus::ENABLE : records::EnableStatus::DISABLE);
    };
  }
  root_ = &AddLayout(parent, kSearchingPanelLayout, layouts);
  const engine::Binder bind(*root_);
  txtGameConfig_ = bind.Bind<engine::Text>("TxtGameConfig");
  txtGameMode_ = bind.Bind<engine::Text>("TxtGameMode");
  toggleSound_ = bind.Bind<engine::Toggle>("ToggleSound");
  engine::Node& model = bind.BindTemplate<engine::Node>("Templates/SearchingPlayer");
  two_ = BindLayout("TwoPlayerPanel", 2, "_2", model);
  four_ = BindLayout("FourPlayerPanel", 4, "_4", model);
  root_->SetActive(false);
  soundChanged_ = toggleSound_->OnValueChanged.Subscribe([this](bool on) {
    sound_.store(on);
    context_.Play(table::AUDIO::BUTTON_CLICK);
    if (on) {
      PlaySearchingSound();
    } else {
      StopSound();
    }
  });
  // Coming back to the foreground restarts the running reels, but only while the screen is shown.
  foreground_ = shell::ApplicationManager::OnApplicationForground.Subscribe([this] { RestartRunningReels(); });
}

SearchingPanelController::~SearchingPanelController() {
  context_.scheduler.CancelInvokes(this);
  if (coinBox_) context_.tweens.Kill(coinBox_);
}

// Finds the parts of one seat layout by name, such as "FourPlayerPanel/TxtTimer_4", and fills its
// slots Card0, Card1 and so on with copies of the template. A slot 150 wide with a template 300
// wide gives a scale of 0.5.
SearchingPanelController::Layout SearchingPanelController::BindLayout(const char* panel, int cards,
                                                                      const char* suffix, engine::Node& model) {
  const engine::Binder bind(*root_);
  Layout layout;
  layout.panel = bind.Bind<engine::Node>(panel);
  const std::string base = std::string(panel) + "/";
  layout.timer = bind.Bind<engine::Text>(base + "TxtTimer" + suffix);
  layout.coinBox = bind.Bind<engine::Image>(base + "CoinBox" + suffix);
  for (int k = 0; k < cards; ++k) {
    engine::Node* slot = bind.Bind<engine::Node>(base + "Card" + std::to_string(k));
    engine::Node& card = *engine::Node::Instantiate(model, *slot);
    card.SetName("SearchingPlayer");
    // The card keeps its drawn proportions and takes the slot's width.
    card.SetScale(slot->SizeDelta().x / model.SizeDelta().x);
    layout.cards.push_back(std::make_unique<SearchingPlayer>(card, context_));
  }
  layout.panel->SetActive(false);
  return layout;
}

void SearchingPanelController::InitDialog(const records::TableInfoModel& data) {
  data_ = data;
  if (!data.IsSearchingEnable) {
    SetActive(false);
    return;
  }
  maxPlayer_ = data.MaxPlayer;
  txtGameConfig_->SetText(fmt::format("₹{}", data.BetAmount));
  txtGameMode_->SetText(std::string(records::EnumName(data.gameMode)));
  // A table of three uses the four-seat layout too; CardFor and OnJoinPlayer keep its last card
  // out of use.
  const bool two = maxPlayer_ <= 2;
  Layout& used = two ? two_ : four_;
  two_.panel->SetActive(two);
  four_.panel->SetActive(!two);
  // These pointers are borrowed: the layouts own the cards and keep them for later tables.
  cards_.clear();
  for (auto& card : used.cards) cards_.push_back(card.get());
  txtTimer_ = used.timer;
  coinBox_ = used.coinBox;
  coinBox_->SetActive(false);
  txtTimer_->SetText("");
  for (auto& layout : {&two_, &four_})
    for (auto& card : layout->cards) card->SetActive(false);
  SetActive(true);
  // With two seats the second card is open from the start, because OnJoinPlayer opens no further
  // card at such a table.
  if (two) cards_[1]->SetActive(true);
}

// Sound and reels start only on the step from hidden to shown, so showing the screen twice does
// not restart them. Hiding does its clean-up on every call.
void SearchingPanelController::SetActive(bool value) {
  const bool was = isActive_;
  isActive_ = value;
  root_->SetActive(value);
  if (value && !was) {
    root_->SetAsLastSibling();
    // Set without notifying, or the handler would store the setting again and play a click.
    toggleSound_->SetIsOnWithoutNotify(sound_.enabled());
    if (toggleSound_->IsOn()) PlaySearchingSound();
    RestartRunningReels();
  }
  if (!value) {
    // A pending CollectBet call is left alone here, so its callback still runs if the screen is
    // hidden early.
    StopSound();
    for (SearchingPlayer* card : cards_) card->Halt();
    context_.scheduler.CancelInvoke(this, "RoomTimer");
  }
}

// At a table of two, any seat other than 0 maps to the second card, so home index 2 gives
// cards_[1]. Otherwise the index is the card's own place, and one beyond the seats or cards gives
// null, as does a call before InitDialog.
SearchingPlayer* SearchingPanelController::CardFor(int homeIndex) const {
  if (cards_.empty() || homeIndex < 0) return nullptr;
  if (maxPlayer_ <= 2) return cards_[homeIndex == 0 ? 0 : 1];
  if (homeIndex >= maxPlayer_ || homeIndex >= static_cast<int>(cards_.size())) return nullptr;
  return cards_[static_cast<size_t>(homeIndex)];
}

void SearchingPanelController::OnJoinPlayer(int homeIndex, const std::string& picUrl, const std::string& name) {
  SearchingPlayer* card = CardFor(homeIndex);
  if (card == nullptr) return;
  card->SetPlayerInfo(name, picUrl);
  if (maxPlayer_ <= 2) return;
  // Each arrival opens the next card, never more cards than seats. A card that already holds
  // someone (a player who arrived while an earlier seat was free again) keeps its player.
  const int next = homeIndex + 1;
  // The limit of 2 keeps the next index within the four cards. At a table of three, an arrival at
  // 1 opens card 2, and an arrival at 2 opens nothing.
  if (homeIndex <= 2 && next < maxPlayer_ && !cards_[static_cast<size_t>(next)]->IsActive())
    cards_[static_cast<size_t>(next)]->SetActive(true);
}

void SearchingPanelController::OnLeftPlayer(int homeIndex) {
  if (SearchingPlayer* card = CardFor(homeIndex)) card->Reset();
}

// Minutes wrap at the hour and hours are not shown: 125 and 3725 seconds both give 02:05.
std::string SearchingPanelController::TimerText(int seconds) {
  return fmt::format("{:02}:{:02}", (seconds / 60) % 60, seconds % 60);
}

// Replaces any running count; a negative total just clears the text.
void SearchingPanelController::SetRoomTimer(int totalSeconds) {
  context_.scheduler.CancelInvoke(this, "RoomTimer");
  remaining_ = totalSeconds;
  if (txtTimer_ == nullptr) return;
  if (totalSeconds < 0) {
    txtTimer_->SetText("");
    return;
  }
  // The first value shows at once, and the repeats begin a second later.
  Tick();
  context_.scheduler.InvokeRepeating(this, "RoomTimer", 1.0, 1.0, [this] { Tick(); });
}

// A count from 2 shows 2, 1 and 0, and the fourth call ends it. Reaching the end only stops the
// timer; nothing is reported to the owner.
void SearchingPanelController::Tick() {
  if (remaining_ < 0) {
    // 00:00 has stood for its second: the count is over.
    context_.scheduler.CancelInvoke(this, "RoomTimer");
    return;
  }
  txtTimer_->SetText(TimerText(remaining_));
  context_.Play(table::AUDIO::CLOCK_TICK);
  --remaining_;
}

void SearchingPanelController::OnGameStart(std::function<void()> done) {
  StopSound();
  context_.scheduler.CancelInvoke(this, "RoomTimer");
  if (!isActive_) {
    // Nobody sees a collection on a hidden screen (a private table, a game resumed under way):
    // the game goes on at once.
    if (done) done();
    return;
  }
  if (coinBox_ != nullptr) {
    coinBox_->SetActive(true);
    // An earlier pop must be killed before the scale is set back, or both would drive the same
    // value.
    context_.tweens.Kill(coinBox_);
    coinBox_->SetScale(0.5f);
    context_.tweens.Scale(*coinBox_, 1.0f, kCoinBoxPop).SetEase(engine::Ease::OutBounce);
    context_.Play(table::AUDIO::COLLECT_BET);
    // The cards take the box's place in canvas coordinates, and only the active ones send a stake.
    const engine::Vec2 box = coinBox_->CanvasCenter();
    for (SearchingPlayer* card : cards_)
      if (card->IsActive()) card->CollectBetAnim(box);
  }
  // The callback runs before the screen hides and this object is used afterwards, so the callback
  // must not destroy the panel. A screen it opened again here would be hidden straight away.
  context_.scheduler.Invoke(this, "CollectBet", kCollectSeconds, [this, done = std::move(done)] {
    if (done) done();
    SetActive(false);
  });
}

void SearchingPanelController::StopSound() { sound_.stop(table::AUDIO::SEARCHING_PLAYER); }

void SearchingPanelController::PlaySearchingSound() { context_.Play(table::AUDIO::SEARCHING_PLAYER); }

void SearchingPanelController::RestartRunningReels() {
  if (!isActive_) return;
  // A reel that was running starts again from its first face, so its pictures are back in place.
  for (SearchingPlayer* card : cards_)
    if (card->IsEnableSearching() && card->Root().ActiveSelf()) card->Reset();
}

}  // namespace ludo::ingame
