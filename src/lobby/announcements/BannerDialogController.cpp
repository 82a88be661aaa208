/*
 * Turns a list of banners into pages and dots copied from two templates, then keeps the lit dot
 * and the turning timer in step with the page shown. InitDialog feeds the stored list to OnInit,
 * which rebuilds everything and opens or hides the dialog. Turns by hand and by timer both come
 * back through OnPageChanged, which lights the dot and restarts the wait. Two named timers run on
 * the scheduler with this object as owner, one for the next turn and one for late pictures;
 * without a scheduler both are skipped.
 */
#include "lobby/announcements/BannerDialogController.h"

#include "base/Log.h"
#include "base/Strings.h"
#include "engine/Binder.h"
#include "engine/Scheduler.h"
#include "lobby/leaderboard/LeaderboardRows.h"
#include "shell/PreferenceManager.h"

namespace ludo::lobby::announcements {
namespace {

// The two timers have separate names so that restarting or stopping the page turn leaves the wait
// for late pictures running.
constexpr const char* kAdvance = "BannerAdvance";
constexpr const char* kGiveUp = "BannerPicturesLate";
const engine::Color kDotOn = engine::Color::FromHex("#FFD54A");
const engine::Color kDotOff = engine::Color::FromHex("#FFFFFF66");

}  // namespace

BannerDialogController::BannerDialogController(engine::NodePtr root, engine::Node& parent, InfoServices services)
    : SlideDialog(std::move(root), parent, std::move(services), records::AnimationStyle::Pop),
      pagedRect(Bind().Bind<engine::PagedView>("pagedRect")),
      page(Bind().BindTemplate<engine::Button>("page")),
      Dots(Bind().Bind<engine::Node>("Dots")),
      Dot(Bind().BindTemplate<engine::Image>("Dot")),
      BtnClose(Bind().Bind<engine::Button>("BtnClose")) {}

// Pending timers capture this object and are cancelled here. Picture callbacks cannot be
// cancelled, so they check the shared flag instead.
BannerDialogController::~BannerDialogController() {
  *alive_ = false;
  if (Services().scheduler != nullptr) Services().scheduler->CancelAll(this);
}

// An unreadable list is treated as an empty one, which hides the dialog.
void BannerDialogController::InitDialog() {
  auto stored = shell::PreferenceManager::GetBannerData();
  if (!stored) {
    log::Warn("banners: the stored list is unreadable: {}", stored.error().message);
    return OnInit({});
  }
  OnInit(*stored);
}

// Can be called again with a new list: the old pages, dots and tap handlers go first, and
// numbering starts again at 1.
void BannerDialogController::OnInit(const std::vector<records::BannerDataModel>& dataList) {
  index = 1;
  ClearPages();
  auto_advance_ = dataList.size() > 1;
  for (const auto& banner : dataList) {
    auto* copy = dynamic_cast<engine::Button*>(engine::Node::Instantiate(page, *pagedRect));
    if (copy == nullptr) break;
    copy->SetName("Page " + std::to_string(index));
    copy->SetSiblingIndex(index);
    engine::Binder parts(*copy);
    if (auto* header = parts.TryBind<engine::Text>("txtHeader")) header->SetText("");
    engine::Node* loading = parts.TryBind<engine::Node>("Loading");
    if (loading != nullptr) loading->SetActive(true);
    const std::string url = strings::Trim(banner.Url.value_or(""));
    // The address opens whether or not its picture has arrived.
    page_taps_.push_back(copy->OnClick.Subscribe([this, url] { OpenAddress(url); }));
    auto* image = parts.TryBind<engine::Image>("image");
    const std::string picture = strings::Trim(banner.Img.value_or(""));
    if (image != nullptr && Services().show_picture) {
      // The picture may arrive after the dialog is gone or after a newer list has replaced this
      // page. The callback therefore holds both the flag and the loading node weakly and does
      // nothing when either has gone.
      std::weak_ptr<bool> alive = alive_;
      std::weak_ptr<engine::Node> shown_loading = loading != nullptr ? loading->shared_from_this() : nullptr;
      Services().show_picture(picture, *image, [alive, shown_loading] {
        auto a = alive.lock();
        if (!a || !*a) return;
        if (auto node = shown_loading.lock()) node->SetActive(false);
      });
    }
    pages_.push_back(copy);
    auto* dot = dynamic_cast<engine::Image*>(engine::Node::Instantiate(Dot, *Dots));
    if (dot != nullptr) dots_.push_back(dot);
    ++index;
  }
  // The dots sit side by side in the middle of their row; one page needs none.
  const float gap = 44;
  // Three dots start at -44 and sit at -44, 0 and 44; two sit at -22 and 22. The inner test keeps
  // the unsigned count from wrapping below zero when there are no dots.
  const float first = -gap * static_cast<float>(dots_.size() - (dots_.empty() ? 0 : 1)) / 2;
  for (size_t i = 0; i < dots_.size(); ++i) dots_[i]->SetAnchoredPosition({first + gap * static_cast<float>(i), 0});
  Dots->SetActive(dots_.size() > 1);
  pagedRect->SetPage(0, false);
  // Lit directly because the view reports no change when page 0 was already the one shown.
  LightDot(0);
  // A picture that never arrives leaves the not-found picture, not a spinner without end.
  if (Services().scheduler != nullptr) {
    // Drops the wait left by an earlier list, so the new pictures get their full time.
    Services().scheduler->CancelInvoke(this, kGiveUp);
    Services().scheduler->Invoke(this, kGiveUp, kPictureSeconds, [this] {
      for (auto* p : pages_) {
        if (auto* loading = engine::Binder(*p).TryBind<engine::Node>("Loading")) loading->SetActive(false);
      }
    });
  }
  SetActive(!dataList.empty());
}

void BannerDialogController::SetActive(bool shown) {
  if (!shown) return HideDialog();
  // Opening comes first because RestartTimer does nothing while the dialog is not shown.
  Open();
  RestartTimer();
}

void BannerDialogController::HideDialog() {
  if (Services().scheduler != nullptr) Services().scheduler->CancelInvoke(this, kAdvance);
  SlideDialog::HideDialog();
}

engine::Button* BannerDialogController::PageAt(size_t i) const { return i < pages_.size() ? pages_[i] : nullptr; }

void BannerDialogController::AttachHandlers(std::vector<engine::Subscription>& handlers) {
  // No click sound: the banner is closed in passing.
  handlers.push_back(BtnClose->OnClick.Subscribe([this] { HideDialog(); }));
  // Every reported page change starts the wait afresh.
  handlers.push_back(pagedRect->OnPageChanged.Subscribe([this](int shown) {
    LightDot(shown);
    RestartTimer();
  }));
}

void BannerDialogController::ClearPages() {
  // The tap subscriptions are dropped before the buttons they belong to are destroyed.
  page_taps_.clear();
  for (auto* p : pages_) p->Destroy();
  for (auto* d : dots_) d->Destroy();
  pages_.clear();
  dots_.clear();
}

void BannerDialogController::OpenAddress(const std::string& url) const {
  if (!leaderboard::IsWebAddress(url)) {
    log::Warn("banners: not a web address, not opened: '{}'", url);
    return;
  }
  if (Services().open_url) Services().open_url(url);
}

void BannerDialogController::LightDot(int page_number) {
  for (size_t i = 0; i < dots_.size(); ++i) dots_[i]->SetTint(static_cast<int>(i) == page_number ? kDotOn : kDotOff);
}

void BannerDialogController::RestartTimer() {
  auto* scheduler = Services().scheduler;
  if (scheduler == nullptr) return;
  // Cancelling comes before the checks, so a single page or a hidden dialog is left with no turn
  // pending.
  scheduler->CancelInvoke(this, kAdvance);
  if (!auto_advance_ || !IsShown()) return;
  scheduler->Invoke(this, kAdvance, kPageSeconds, [this] { Advance(); });
}

void BannerDialogController::Advance() {
  if (!IsShown() || pages_.size() < 2) return;
  // Wraps to the start: with three pages, page 2 leads to (2 + 1) % 3 = 0.
  const int next = (pagedRect->CurrentPage() + 1) % static_cast<int>(pages_.size());
  pagedRect->SetPage(next, true);
  // A page change reports itself and restarts the timer; a page already shown does not.
  if (pagedRect->CurrentPage() == next) RestartTimer();
}

}  // namespace ludo::lobby::announcements
