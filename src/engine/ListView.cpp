/*
 * Shows a long vertical list through a few row nodes, moved by drag, wheel, glide or a direct
 * offset. Those movements all go through SetScrollOffset, which clamps the offset and calls
 * Relayout. Relayout works out which indices meet the view, parks the other nodes in pool_, takes
 * nodes for newly visible indices, binds and places them, then raises the events. The setters call
 * it too, asking for a full rebind unless only positions change.
 */
#include "engine/ListView.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "engine/Redraw.h"

namespace ludo::engine {
namespace {
constexpr float kWheelStep = 120;   // reference units per wheel notch
constexpr float kGlideDecay = 4;    // per second: how fast a flung list slows down
constexpr float kGlideStop = 20;    // units per second below which the glide stops
constexpr float kCatchSpeed = 300;  // units per second above which a press only stops the glide
}  // namespace

ListView::ListView(std::string name) : Image(std::move(name)) {
  SetRaycastTarget(true);
  UpdateEachFrame();
}

// Rows belong to the list's current state; a copy starts with none and makes its own.
ListView::ListView(const ListView& other)
    : Image(other),
      OnRowVisible(),
      OnRowHidden(),
      template_name_(other.template_name_),
      row_count_(other.row_count_),
      row_height_(other.row_height_),
      spacing_(other.spacing_),
      padding_top_(other.padding_top_) {}

NodePtr ListView::CloneSelf() const {
  auto copy = NodePtr(new ListView(*this));
  static_cast<ListView&>(*copy).dirty_ = true;  // builds its rows once it is placed
  return copy;
}

// Leaves out the nodes in rows_ and pool_: a copy starts with both empty, so copied row nodes
// would be children it never places or recycles.
bool ListView::CopiesChild(const Node& child) const {
  for (const Row& row : rows_) {
    if (row.node == &child) return false;
  }
  return std::find(pool_.begin(), pool_.end(), &child) == pool_.end();
}

void ListView::SetRowBinder(RowBinder binder) {
  binder_ = std::move(binder);
  Relayout(true);
}

void ListView::SetRowCount(int count) {
  row_count_ = std::max(0, count);
  // Fewer rows can leave the offset past the end: with 100-unit rows in a 400-unit view, going
  // from 10 rows to 6 pulls an offset of 600 back to 200.
  scroll_ = std::clamp(scroll_, 0.0f, MaxScroll());
  Relayout(true);
}

void ListView::SetRowHeight(float height) {
  // The minimum of 1, with spacing never negative, keeps the stride Relayout divides by above
  // zero.
  row_height_ = std::max(1.0f, height);
  Relayout(true);
}

void ListView::SetSpacing(float spacing) {
  spacing_ = std::max(0.0f, spacing);
  Relayout(true);
}

void ListView::SetPaddingTop(float padding) {
  padding_top_ = std::max(0.0f, padding);
  Relayout(false);
}

void ListView::SetRowTemplate(std::string child_name) {
  template_name_ = std::move(child_name);
  Relayout(true);
}

Node* ListView::RowTemplate() const {
  Node* model = Find(template_name_);
  if (model && !model->IsTemplate()) model->SetTemplate(true);
  return model;
}

void ListView::Refresh() { Relayout(true); }

float ListView::ContentHeight() const {
  // Without this case the gap count below would be -1 and subtract a spacing.
  if (row_count_ == 0) return padding_top_;
  return padding_top_ + static_cast<float>(row_count_) * row_height_ +
         static_cast<float>(row_count_ - 1) * spacing_;
}

float ListView::MaxScroll() const { return std::max(0.0f, ContentHeight() - RectSize().y); }

void ListView::SetScrollOffset(float offset) {
  offset = std::clamp(offset, 0.0f, MaxScroll());
  if (offset == scroll_) return;
  scroll_ = offset;
  Relayout(false);
  MarkRedraw();
}

void ListView::ScrollToIndex(int index) {
  velocity_ = 0;
  // The inner max keeps the clamp bounds in order for an empty list. With padding 20, height 100
  // and spacing 10, index 5 gives 570, the top edge of that row.
  SetScrollOffset(padding_top_ + static_cast<float>(std::clamp(index, 0, std::max(0, row_count_ - 1))) *
                                     (row_height_ + spacing_));
}

std::vector<int> ListView::VisibleIndices() const {
  std::vector<int> out;
  out.reserve(rows_.size());
  for (const Row& row : rows_) out.push_back(row.index);
  return out;
}

Node* ListView::RowFor(int index) const {
  for (const Row& row : rows_) {
    if (row.index == index) return row.node;
  }
  return nullptr;
}

Node* ListView::TakeRow() {
  if (!pool_.empty()) {
    Node* node = pool_.back();
    pool_.pop_back();
    return node;
  }
  Node* model = RowTemplate();
  if (!model) {
    log::Error("list '{}' has no row template '{}'", Path(), template_name_);
    return nullptr;
  }
  return Instantiate(*model, *this);
}

void ListView::Relayout(bool rebind_all) {
  dirty_ = false;
  const float view = RectSize().y;
  const float stride = row_height_ + spacing_;
  // This range is empty, so with no rows or no view height every shown row goes to the pool.
  int first = 0, last = -1;
  if (row_count_ > 0 && view > 0) {
    // First is the lowest row whose bottom lies below the view's top. With height 100, no spacing
    // or padding, offset 250 and view 300, first is floor(1.5) + 1 = 2 and last is floor(5.5) = 5.
    first = std::max(0, static_cast<int>(std::floor((scroll_ - padding_top_ - row_height_) / stride)) + 1);
    last = std::min(row_count_ - 1, static_cast<int>(std::floor((scroll_ + view - padding_top_) / stride)));
    // A row exactly touching an edge is not shown.
    while (first <= last && padding_top_ + static_cast<float>(first) * stride + row_height_ <= scroll_)
      ++first;
    while (last >= first && padding_top_ + static_cast<float>(last) * stride >= scroll_ + view) --last;
  }

  std::vector<int> hidden;
  // Rows are released before new ones are taken, so a node scrolled out at one edge can serve the
  // other edge in the same pass.
  for (auto it = rows_.begin(); it != rows_.end();) {
    if (it->index < first || it->index > last) {
      it->node->SetActive(false);
      pool_.push_back(it->node);
      hidden.push_back(it->index);
      it = rows_.erase(it);
    } else {
      ++it;
    }
  }
  std::vector<int> shown;
  for (int i = first; i <= last; ++i) {
    Row* existing = nullptr;
    for (Row& row : rows_) {
      if (row.index == i) existing = &row;
    }
    if (existing) {
      if (rebind_all && binder_) binder_(*existing->node, i);
      continue;
    }
    Node* node = TakeRow();
    // The pool is empty and no template was found, so trying further indices would fail as well.
    if (!node) break;
    node->SetActive(true);
    rows_.push_back(Row{i, node});
    if (binder_) binder_(*node, i);
    shown.push_back(i);
  }
  // New rows were appended at the end; VisibleIndices relies on index order.
  std::sort(rows_.begin(), rows_.end(), [](const Row& a, const Row& b) { return a.index < b.index; });

  for (const Row& row : rows_) {
    Node& node = *row.node;
    Vec2 amin = node.AnchorMin(), amax = node.AnchorMax();
    // Pins the row's top edge to the list's top and keeps the template's horizontal anchors, so
    // the y set below is simply the row's place in the content minus the scroll offset.
    node.SetAnchors({amin.x, 0}, {amax.x, 0});
    node.SetPivot({node.Pivot().x, 0});
    node.SetSizeDelta({node.SizeDelta().x, row_height_});
    node.SetAnchoredPosition(
        {node.AnchoredPosition().x, padding_top_ + static_cast<float>(row.index) * stride - scroll_});
  }
  // Raised after placement, so a listener calling RowFor finds hidden indices gone and shown ones
  // in place.
  for (int index : hidden) OnRowHidden.Invoke(index);
  for (int index : shown) OnRowVisible.Invoke(index);
}

void ListView::LayoutChildren() {
  if (dirty_) Relayout(false);
}

void ListView::Update(double dt) {
  if (dt <= 0) return;
  if (dragging_) {
    // Units per second of the finger, smoothed a little, for the glide after release.
    float v = -last_drag_ / static_cast<float>(dt);
    // A finger moving up 10 units in 0.02 s gives v = 500, so velocity goes from 0 to 250, then
    // 375 if it keeps that pace. Each frame without movement halves it, so holding still before
    // release kills the glide.
    velocity_ = velocity_ * 0.5f + v * 0.5f;
    last_drag_ = 0;
    return;
  }
  if (std::abs(velocity_) < kGlideStop) {
    velocity_ = 0;
    return;
  }
  float before = scroll_;
  SetScrollOffset(scroll_ + velocity_ * static_cast<float>(dt));
  // The exponential makes the slowdown depend on elapsed time, not frame count: 1000 units per
  // second falls below kGlideStop after about one second.
  velocity_ *= std::exp(-kGlideDecay * static_cast<float>(dt));
  if (scroll_ == before) velocity_ = 0;  // hit an end
}

bool ListView::Catch() {
  const bool fast = std::abs(velocity_) >= kCatchSpeed;
  velocity_ = 0;
  return fast;
}

void ListView::DragBegin() {
  dragging_ = true;
  velocity_ = 0;
  last_drag_ = 0;
}

void ListView::Drag(Vec2 canvas_delta) {
  float scale = Space().to_canvas.ScaleFactors().y;
  float local = scale > 0 ? canvas_delta.y / scale : 0;
  // Summed because several moves can arrive before the next Update, which turns the total into a
  // speed and resets it.
  last_drag_ += local;
  SetScrollOffset(scroll_ - local);
}

// velocity_ is kept on purpose: Update carries on from it as the glide.
void ListView::DragEnd() { dragging_ = false; }

bool ListView::Wheel(Vec2 delta) {
  if (MaxScroll() <= 0) return false;
  velocity_ = 0;
  SetScrollOffset(scroll_ - delta.y * kWheelStep);
  return true;
}

void ListView::Disabled() {
  // Left set, this flag would hold Update in its drag branch once the list is active again, and a
  // kept velocity would resume the old glide.
  dragging_ = false;
  velocity_ = 0;
}

}  // namespace ludo::engine
