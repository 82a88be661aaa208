/*
 * Runs a ticker: copies of a text template slide left through a clipping window, and a new one
 * enters once the latest has cleared its own width. Start fetches headlines and ShowMessage takes
 * a single text, and both end in Begin, which resets the strip and schedules the first item. From
 * then on the Run coroutine calls Tick once a frame to move, remove and add items. Scheduled work
 * belongs to this object, so CancelAll stops the delay and the coroutine together.
 */
#include "lobby/announcements/News.h"

#include <algorithm>

#include "base/Log.h"
#include "base/Strings.h"
#include "engine/Binder.h"
#include "engine/Scheduler.h"
#include "network/RpcController.h"

namespace ludo::lobby::announcements {
namespace {

constexpr const char* kFirstItem = "NewsFirstItem";
// What parts one headline from the next.
constexpr const char* kSeparator = " | ";
// The strip's width before it is laid out: the canvas'.
constexpr float kFallbackWidth = 1080;
// How far in from the strip's rounded ends the headlines are cut off.
constexpr float kWindowInset = 34;

// A plain node that shows its children only inside its own rectangle.
class ClippingWindow : public engine::Node {
 public:
  using Node::Node;
  bool ClipsChildren() const override { return true; }
};

}  // namespace

NewsItem::NewsItem(engine::Text& text, float strip_width, float speed, float own_width)
    : rt(text), width(strip_width), pixelsPerSecond(speed), own_width_(own_width) {}

// Returns false once the item has destroyed its own text node, and the caller must then drop it.
// With a strip of 1000 and a text of 200, that happens when x reaches -1200.
bool NewsItem::Step(double dt) {
  const engine::Vec2 at = rt.AnchoredPosition();
  rt.SetAnchoredPosition({at.x - pixelsPerSecond * static_cast<float>(dt), at.y});
  if (GetXPosition() > -(width + GetWidth())) return true;
  rt.Destroy();
  return false;
}

News::News(engine::Node& strip, InfoServices services)
    : strip_(strip),
      template_(engine::Binder(strip).BindTemplate<engine::Text>("NewsItem")),
      services_(std::move(services)) {
  window_ = strip_.AddChild(engine::Node::Create<ClippingWindow>("NewsWindow"));
  window_->SetAnchors({0, 0}, {1, 1});
  window_->SetInsets(kWindowInset, 0, kWindowInset, 0);
  // Both bounds are inclusive, so count must be at least 1; Tick returns before picking when there
  // are no headlines.
  pick = [this](size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(random_); };
}

News::~News() {
  *alive_ = false;
  if (services_.scheduler != nullptr) services_.scheduler->CancelAll(this);
}

// The strip is cleared and hidden until the answer arrives, and stays so without a procedure
// layer.
void News::Start() {
  Stop();
  if (services_.rpc == nullptr) return;
  std::weak_ptr<bool> alive = alive_;
  services_.rpc->GetHeadlines([this, alive](const std::vector<records::HeadlinesDataModel>& headlines) {
    // The answer may come after this object is gone, so the flag is checked before it is touched.
    if (auto a = alive.lock(); a && *a) OnHeadlines(headlines);
  });
}

void News::Stop() {
  if (services_.scheduler != nullptr) services_.scheduler->CancelAll(this);
  routine_ = 0;
  ClearItems();
  ShowStrip(false);
}

void News::OnHeadlines(const std::vector<records::HeadlinesDataModel>& headlines) {
  std::vector<std::string> texts;
  for (const auto& h : headlines) {
    std::string text = strings::Trim(h.Headlines.value_or(""));
    if (!text.empty()) texts.push_back(std::move(text));
  }
  Begin(std::move(texts));
}

void News::ShowMessage(const std::string& message) {
  Stop();
  const std::string text = strings::Trim(message);
  Begin(text.empty() ? std::vector<std::string>{} : std::vector<std::string>{text});
}

void News::Begin(std::vector<std::string> headlines) {
  // Cancels the old first-item delay and the old coroutine, so two loops never move the same
  // items.
  if (services_.scheduler != nullptr) services_.scheduler->CancelAll(this);
  routine_ = 0;
  ClearItems();
  fillerItems = std::move(headlines);
  // An empty strip is not shown at all.
  ShowStrip(!fillerItems.empty());
  if (fillerItems.empty()) return;
  width = window_->RectSize().x > 0 ? window_->RectSize().x : kFallbackWidth;
  // One strip width is covered in itemDuration seconds: 1000 wide in 10 seconds is 100 a second.
  // The lower bound of 0.1 avoids dividing by zero.
  pixelsPerSecond = static_cast<float>(width / std::max(0.1, itemDuration));
  // Without a scheduler nothing can move, so the first headline is placed and stays still.
  if (services_.scheduler == nullptr) return AddItem(fillerItems.front());
  services_.scheduler->Invoke(this, kFirstItem, 1.0, [this] {
    AddItem(fillerItems.front());
    routine_ = services_.scheduler->Start(this, Run());
  });
}

void News::AddItem(const std::string& headline) {
  auto* text = dynamic_cast<engine::Text*>(engine::Node::Instantiate(template_, *window_));
  if (text == nullptr) return;
  const std::string shown = headline + kSeparator;
  text->SetText(shown);
  // The separator is measured with the text, so the next headline starts after it. The width is
  // kept at 1 or more.
  const float own = std::max(1.0f, services_.Measure(shown, text->Style()));
  text->SetSizeDelta({own, text->SizeDelta().y});
  text->SetAnchoredPosition({0, text->AnchoredPosition().y});
  items_.push_back(std::make_unique<NewsItem>(*text, width, pixelsPerSecond, own));
  currentNewsItem = items_.back().get();
}

void News::Tick(double dt) {
  std::erase_if(items_, [this, dt](const std::unique_ptr<NewsItem>& item) {
    if (item->Step(dt)) return false;
    // The pointer is cleared before the list frees the item; otherwise the check below would read
    // a destroyed object.
    if (currentNewsItem == item.get()) currentNewsItem = nullptr;
    return true;
  });
  if (fillerItems.empty()) return;
  // A text 200 wide is fully in once x falls below -200, and the next one then follows it.
  if (currentNewsItem == nullptr || currentNewsItem->GetXPosition() < -currentNewsItem->GetWidth()) {
    const size_t count = fillerItems.size();
    // Since pick can be replaced from outside, its result is held to the last valid index.
    AddItem(fillerItems[std::min(pick(count), count - 1)]);
  }
}

void News::ShowStrip(bool shown) {
  // Returning early when nothing changes means on_shown is called only on a real switch.
  if (strip_.ActiveSelf() == shown) return;
  strip_.SetActive(shown);
  if (on_shown) on_shown(shown);
}

void News::ClearItems() {
  for (auto& item : items_) item->rt.Destroy();
  items_.clear();
  currentNewsItem = nullptr;
}

// Loops until the scheduler cancels it. Movement follows elapsed game time, so its speed does not
// depend on the frame rate.
engine::Routine News::Run() {
  double last = services_.scheduler->GameTime();
  for (;;) {
    co_await engine::NextFrame();
    const double now = services_.scheduler->GameTime();
    Tick(now - last);
    last = now;
  }
}

}  // namespace ludo::lobby::announcements
