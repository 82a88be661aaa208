/*
 * Fills, animates and times the result dialog. InitDialog takes banner and message from
 * OutcomeFor, rebuilds the rows from the template, fits the panel to them, drops the banner in and
 * starts a one-second tick. The close button, the way back and the tick all end in BackToLobby,
 * which stops the tick and the fireworks and calls the stored callback; hiding is left to
 * HideDialog. InitDialog can run again for a new result, because it replaces the rows, clicks and
 * tick of the previous one.
 */
#include "ingame/GameWinDialogController.h"

#include <fmt/format.h>

#include <algorithm>

#include "base/Log.h"
#include "engine/Binder.h"
#include "ingame/InGameLayouts.h"
#include "ingame/online/PlayerPicture.h"
#include "shell/PreferenceManager.h"
#include "shell/app/ApplicationManager.h"
#include "shell/localization/Tr.h"

namespace ludo::ingame {
namespace {

constexpr const char* kBrandName = "Ludo Vemba";
constexpr float kRowStep = 150;  // from one row's centre to the next one's
constexpr size_t kLaidOutRows = 4;  // the layout's panel holds a full table
constexpr float kButtonGap = 30;    // between the way back and the share button
constexpr double kBannerIn = 0.3;
constexpr double kBannerBack = 0.2;
const engine::Vec2 kBannerStart{0, -1100};  // above the screen

// A row's parts below `row` (the row template or a copy of it).
WinnerItem BindWinnerItem(engine::Node& row) {
  const engine::Binder bind(row);
  WinnerItem item;
  item.root = &row;
  item.ImgRank = bind.Bind<engine::Image>("ImgRank");
  item.txtRank = bind.Bind<engine::Text>("txtRank");
  item.txtName = bind.Bind<engine::Text>("txtName");
  item.txtWinAmount = bind.Bind<engine::Text>("txtWinAmount");
  item.ImgProfilePic = bind.Bind<engine::Image>("ImgProfilePic");
  return item;
}

}  // namespace

ResultOutcome OutcomeFor(const std::vector<records::LWinningDataModel>& list, const std::string& userId,
                         bool isLocalGame, bool isPassAndPlay) {
  ResultOutcome outcome;
  if (isPassAndPlay) {
    outcome.banner = ResultBanner::Victory;
    // Without an entry of rank 1 the first entry is named as the winner, and an empty list gives
    // an empty message. Sharing stays off on this path.
    const auto winner = std::find_if(list.begin(), list.end(), [](const auto& e) { return e.Rank == 1; });
    const records::LWinningDataModel* first = winner != list.end() ? &*winner : (list.empty() ? nullptr : &list.front());
    outcome.message = first ? shell::Tr("game.winner_named", first->Name.value_or("")) : "";
    return outcome;
  }
  // A user who is not in the list gets the losing banner and no share button. Rank and money are
  // judged apart: second place with WinAmt 50 shows YouLose together with the share message.
  const auto mine = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.UserId == userId; });
  const bool first = mine != list.end() && mine->Rank == 1;
  outcome.share = mine != list.end() && mine->WinAmt > 0;
  if (first) {
    outcome.banner = isLocalGame ? ResultBanner::Victory : ResultBanner::YouWin;
    outcome.message = outcome.share ? shell::Tr("game.share_success") : shell::Tr("game.congratulations");
  } else {
    outcome.banner = ResultBanner::YouLose;
    outcome.message = outcome.share ? shell::Tr("game.share_success") : shell::Tr("game.better_luck");
  }
  return outcome;
}

void WinnerItem::SetData(const records::LWinningDataModel& entry, bool isLocalGame) {
  root->SetActive(true);
  txtRank->SetText(std::to_string(entry.Rank));
  ImgRank->SetSprite("GamePlay/Rank/" + std::to_string(entry.Rank));
  txtName->SetText(entry.Name.value_or(""));
  // A local game leaves the amount blank. Otherwise 50 reads "+50", while zero and negative
  // amounts are shown as they are, in red.
  txtWinAmount->SetText("");
  if (!isLocalGame) {
    if (entry.WinAmt > 0) {
      txtWinAmount->SetText(fmt::format("+{}", entry.WinAmt));
    } else {
      txtWinAmount->SetText(fmt::format("{}", entry.WinAmt));
      // Only this branch sets a colour, so a gain keeps the template's. That relies on each row
      // being a fresh copy: a reused row would stay red.
      txtWinAmount->SetColor({1, 0, 0, 1});
    }
  }
  ShowPlayerPicture(*ImgProfilePic, entry.PicUrl.value_or(""));
}

ShareMessage WinnerShareMessage(const std::string& brandName, const std::string& referralCode,
                                const std::string& shareLink) {
  return {shell::Tr("ingame_online.share_subject"), shell::Tr("ingame_online.share_text", brandName, referralCode),
          shareLink};
}

GameWinDialogController::GameWinDialogController(engine::Node& parent, table::TableContext& context,
                                                 std::string userId, const engine::LayoutLoader* layouts,
                                                 ShareScreenshot share)
    : context_(context), userId_(std::move(userId)), share_(std::move(share)) {
  root_ = &AddLayout(parent, kGameWinDialogLayout, layouts);
  const engine::Binder bind(*root_);
  winnerItem_ = &bind.BindTemplate<engine::Image>("MainPanel/List/WinnerItem");
  BindWinnerItem(*winnerItem_);  // a row lacking a part fails now, not when the game ends
  textResultMsg_ = bind.Bind<engine::Text>("TextResultMsg");
  btnBackToLobby_ = bind.Bind<engine::Button>("BtnBackToLobby");
  // The laid-out place is kept because InitDialog moves the button. Working from it each time, as
  // with panelSize_, stops the shifts of successive results from adding up.
  backRest_ = btnBackToLobby_->AnchoredPosition();
  btnShare_ = bind.Bind<engine::Button>("BtnShare");
  btnClose_ = bind.Bind<engine::Button>("BtnClose");
  mainPanel_ = bind.Bind<engine::Image>("MainPanel");
  panelSize_ = mainPanel_->SizeDelta();
  banners_[static_cast<size_t>(ResultBanner::YouWin)] = bind.Bind<engine::Image>("YouWinPanel");
  banners_[static_cast<size_t>(ResultBanner::YouLose)] = bind.Bind<engine::Image>("YouLosePanel");
  banners_[static_cast<size_t>(ResultBanner::Victory)] = bind.Bind<engine::Image>("VictoryPanel");
  // The Victory banner's laid-out place serves as the target for all three banners, and is read
  // here before any animation moves it.
  destination_ = VictoryPanel().AnchoredPosition();
  // The second effect starts half a burst later, so the two sides take turns.
  fireworks_[0] = std::make_unique<Fireworks>(*bind.Bind<engine::Node>("winPartical_1"), context_, 0.0);
  fireworks_[1] = std::make_unique<Fireworks>(*bind.Bind<engine::Node>("winPartical_2"), context_, Fireworks::kBurstEvery / 2);
  settle_ = destination_;
  root_->SetActive(false);
}

// The repeating AutoClose callback captures this, so it must be gone from the scheduler before the
// object is.
GameWinDialogController::~GameWinDialogController() { context_.scheduler.CancelAll(this); }

WinnerItem GameWinDialogController::MakeRow(size_t index) {
  engine::Node& row = *engine::Node::Instantiate(*winnerItem_, *winnerItem_->Parent());
  row.SetName("WinnerItem" + std::to_string(index));
  // y grows downwards, so index 0 lies exactly on the template and index 2 lies 300 below it.
  row.SetAnchoredPosition(winnerItem_->AnchoredPosition() +
                          engine::Vec2{0, kRowStep * static_cast<float>(index)});
  return BindWinnerItem(row);
}

void GameWinDialogController::InitDialog(std::vector<records::LWinningDataModel> dataList,
                                         std::function<void()> onBackToLobby, bool isLocalGame, bool isPassAndPlay) {
  dataList_ = std::move(dataList);
  root_->SetActive(true);
  root_->SetAsLastSibling();
  const ResultOutcome outcome = OutcomeFor(dataList_, userId_, isLocalGame, isPassAndPlay);
  btnShare_->SetActive(outcome.share);
  // Beside the share button, the way back moves left so that the two never overlap.
  float shift = 0;
  if (outcome.share) {
    const float backRight = backRest_.x + btnBackToLobby_->SizeDelta().x / 2;
    const float shareLeft = btnShare_->AnchoredPosition().x - btnShare_->SizeDelta().x / 2;
    // Half a width on each side of the positions gives the facing edges. With the way back ending
    // at 200 and the share button starting at 150, the shift is 200 + 30 - 150 = 80; if the gap is
    // already wide enough, it is 0.
    shift = std::max(0.0f, backRight + kButtonGap - shareLeft);
  }
  btnBackToLobby_->SetAnchoredPosition(backRest_ - engine::Vec2{shift, 0});
  textResultMsg_->SetText(outcome.message);
  onBackToLobby_ = std::move(onBackToLobby);
  // The rows of the previous result are destroyed before their items are dropped, since items_
  // holds the only pointers kept to them here.
  for (WinnerItem& row : items_) row.root->Destroy();
  items_.clear();
  // Rows appear in the order of the list; nothing here sorts them by rank.
  for (size_t i = 0; i < dataList_.size(); ++i) {
    items_.push_back(MakeRow(i));
    items_.back().SetData(dataList_[i], isLocalGame);
  }
  // Must come before InitBanner, which moves the banner to the settle_ computed here.
  FitPanelToRows(items_.size());
  InitBanner(outcome.banner);
  StopFireworks();
  if (outcome.banner == ResultBanner::YouWin)
    for (auto& effect : fireworks_) effect->Play();

  // Dropping the old subscriptions first keeps a second result from handling each tap twice.
  clicks_.clear();
  clicks_.push_back(btnBackToLobby_->OnClick.Subscribe([this] {
    context_.Play(table::AUDIO::BUTTON_CLICK);
    BackToLobby();
  }));
  clicks_.push_back(btnClose_->OnClick.Subscribe([this] {
    context_.Play(table::AUDIO::BUTTON_CLICK);
    BackToLobby();
  }));
  clicks_.push_back(btnShare_->OnClick.Subscribe([this] {
    context_.Play(table::AUDIO::BUTTON_CLICK);
    ShareResult();
  }));

  // A tick left from an earlier result would count seconds_ up as well and close the dialog too
  // soon.
  context_.scheduler.CancelInvoke(this, "AutoClose");
  seconds_ = 0;
  // The first entry decides, whoever it belongs to: a non-zero WinAmt gives 30 seconds, zero or an
  // empty list gives 40.
  limit_ = (!dataList_.empty() && dataList_.front().WinAmt != 0) ? 30 : 40;
  context_.scheduler.InvokeRepeating(this, "AutoClose", 1.0, 1.0, [this] {
    if (++seconds_ >= limit_) BackToLobby();
  });
}

// The panel loses a row's height for every seat the table did not have; it stays centred, so
// the banner settles lower by half of that, on the panel's top edge.
void GameWinDialogController::FitPanelToRows(size_t rows) {
  // Two rows leave 300 missing, so the panel is 300 shorter and the banner settles 150 lower. The
  // min keeps the unsigned subtraction from wrapping when there are more than four rows; the panel
  // then keeps its full size.
  const float missing = kRowStep * static_cast<float>(kLaidOutRows - std::min(rows, kLaidOutRows));
  mainPanel_->SetSizeDelta({panelSize_.x, panelSize_.y - missing});
  settle_ = destination_ + engine::Vec2{0, missing / 2};
}

const engine::Image* GameWinDialogController::ShownBanner() const {
  for (const engine::Image* banner : banners_)
    if (banner->ActiveSelf()) return banner;
  return nullptr;
}

void GameWinDialogController::InitBanner(ResultBanner chosen) {
  for (engine::Image* banner : banners_) {
    // Stops a drop still running from an earlier result, so that neither it nor its follow-up
    // shrink works against the new one.
    context_.tweens.Kill(banner);
    banner->SetActive(false);
  }
  engine::Image* banner = banners_[static_cast<size_t>(chosen)];
  banner->SetActive(true);
  banner->SetAnchoredPosition(kBannerStart);
  banner->SetScale(1.0f);
  context_.tweens.Move(*banner, settle_, kBannerIn).SetEase(engine::Ease::OutQuad);
  // Growing takes as long as the drop, so the banner reaches 1.3 as it lands and then shrinks back
  // to its normal size in 0.2 s.
  context_.tweens.Scale(*banner, 1.3f, kBannerIn).SetEase(engine::Ease::OutBounce).OnComplete([this, banner] {
    context_.tweens.Scale(*banner, 1.0f, kBannerBack).SetEase(engine::Ease::InBounce);
  });
}

void GameWinDialogController::StopFireworks() {
  for (auto& effect : fireworks_) effect->Stop();
}

void GameWinDialogController::ShareResult() {
  std::string brand, link, referral;
  if (auto contact = shell::PreferenceManager::GetContactUsData()) {
    brand = contact->BrandName.value_or("");
    link = contact->ShareLink.value_or("");
  }
  // Before the server has sent its contact record the game's own name stands in.
  if (brand.empty()) brand = kBrandName;
  // Both the outer value and the one it holds may be absent; the referral code then stays empty
  // and the share goes ahead without it.
  if (auto profile = shell::PreferenceManager::GetUserProfile(); profile && *profile)
    referral = (*profile)->ReferralCode.value_or("");
  const ShareMessage message = WinnerShareMessage(brand, referral, link);
  // A share function given to the constructor takes precedence over the application's own; with
  // neither, the tap only logs a warning.
  if (share_) {
    share_(message.subject, message.text, message.link);
  } else if (auto* app = shell::ApplicationManager::Instance) {
    app->ShareScreenShot(message.subject, message.text, message.link);
  } else {
    log::Warn("GameWinDialogController::no sharing in this run");
  }
}

void GameWinDialogController::BackToLobby() {
  context_.scheduler.CancelInvoke(this, "AutoClose");
  StopFireworks();
  if (onBackToLobby_) {
    // The copy keeps the callback alive while it runs, even if it replaces onBackToLobby_ by
    // showing another result or destroys this dialog.
    auto back = onBackToLobby_;
    back();
  }
}

// Hides without calling the lobby callback; with the tick cancelled, a hidden dialog cannot send
// the player back later.
void GameWinDialogController::HideDialog() {
  context_.scheduler.CancelInvoke(this, "AutoClose");
  StopFireworks();
  clicks_.clear();
  root_->SetActive(false);
}

}  // namespace ludo::ingame
