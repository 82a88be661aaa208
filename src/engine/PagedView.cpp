/*
 * Keeps a fractional scroll position, counted in pages, and places the child pages from it. Drag
 * moves the position with the pointer, Update measures the drag speed or advances the glide, and
 * LayoutChildren turns the position into offsets. DragEnd picks the page to rest on and starts the
 * glide through SetPage.
 */
#include "engine/PagedView.h"

#include <algorithm>
#include <cmath>

#include "engine/Ease.h"
#include "engine/Redraw.h"

namespace ludo::engine {
namespace {
constexpr float kFlickSpeed = 1.2f;  // pages per second that count as a flick to the next page
}

PagedView::PagedView(std::string name) : Image(std::move(name)) {
  SetRaycastTarget(true);
  UpdateEachFrame();
}

NodePtr PagedView::CloneSelf() const { return NodePtr(new PagedView(*this)); }

std::vector<Node*> PagedView::Pages() const {
  std::vector<Node*> pages;
  for (const auto& child : Children()) {
    if (!child->IsTemplate() && !child->IsDestroyed()) pages.push_back(child.get());
  }
  return pages;
}

int PagedView::PageCount() const { return static_cast<int>(Pages().size()); }

void PagedView::SetPage(int page, bool animated) {
  // With no pages the inner max keeps the upper bound at 0, since std::clamp needs low <= high.
  page = std::clamp(page, 0, std::max(0, PageCount() - 1));
  bool changed = page != page_;
  page_ = page;
  if (animated && snap_duration_ > 0) {
    snapping_ = position_ != static_cast<float>(page_);
    snap_from_ = position_;
    snap_elapsed_ = 0;
  } else {
    snapping_ = false;
    position_ = static_cast<float>(page_);
  }
  MarkRedraw();
  // Raised as soon as the target changes, while an animated view is still gliding.
  if (changed) OnPageChanged.Invoke(page_);
}

void PagedView::LayoutChildren() {
  float width = RectSize().x;
  int i = 0;
  for (Node* page : Pages()) {
    page->SetAnchors({0, 0}, {1, 1});
    page->SetSizeDelta({0, 0});
    // At position 1.5 and width 400, page 1 sits at -200 and page 2 at 200.
    page->SetAnchoredPosition({(static_cast<float>(i) - position_) * width, 0});
    ++i;
  }
}

void PagedView::Update(double dt) {
  if (dt <= 0) return;
  if (dragging_) {
    // Averages the old speed with this frame's, so one uneven frame counts half: from rest, 0.05
    // pages in 0.02 s is 2.5 pages/s, stored as 1.25. drag_start_position_ holds the position at
    // the previous update.
    drag_velocity_ =
        drag_velocity_ * 0.5f + (position_ - drag_start_position_) / static_cast<float>(dt) * 0.5f;
    drag_start_position_ = position_;
    return;
  }
  if (!snapping_) return;
  snap_elapsed_ += static_cast<float>(dt);
  float t = std::min(1.0f, snap_elapsed_ / snap_duration_);
  position_ = snap_from_ + (static_cast<float>(page_) - snap_from_) * EaseValue(Ease::OutQuad, t);
  if (t >= 1) {
    position_ = static_cast<float>(page_);
    snapping_ = false;
  }
  MarkRedraw();
}

void PagedView::DragBegin() {
  dragging_ = true;
  snapping_ = false;
  drag_velocity_ = 0;
  drag_start_position_ = position_;
}

void PagedView::Drag(Vec2 canvas_delta) {
  float width = RectSize().x * Space().to_canvas.ScaleFactors().x;
  if (width <= 0) return;
  float last = static_cast<float>(std::max(0, PageCount() - 1));
  position_ = std::clamp(position_ - canvas_delta.x / width, 0.0f, last);
  MarkRedraw();
}

void PagedView::DragEnd() {
  dragging_ = false;
  int target = static_cast<int>(std::lround(position_));
  // A flick adds a page only if rounding has not already gone that way: 1.3 rounds to 1 and
  // becomes 2, while 1.6 is 2 already.
  if (drag_velocity_ > kFlickSpeed && static_cast<float>(target) <= position_) ++target;
  if (drag_velocity_ < -kFlickSpeed && static_cast<float>(target) >= position_) --target;
  target = std::clamp(target, page_ - 1, page_ + 1);
  SetPage(target, true);
  snapping_ = true;
  snap_from_ = position_;
  snap_elapsed_ = 0;
}

}  // namespace ludo::engine
