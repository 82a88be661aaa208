#pragma once
// Pages side by side (its non-template children, each the size of the view), dragged
// horizontally and snapped to a page on release; a quick flick turns one page.
#include <vector>

#include "engine/Image.h"

namespace ludo::engine {

class PagedView : public Image {
 public:
  explicit PagedView(std::string name = "PagedView");
  static constexpr const char* kKindName = "PagedView";
  const char* KindName() const override { return kKindName; }

  Event<int> OnPageChanged;

  int PageCount() const;
  int CurrentPage() const { return page_; }
  // Goes to `page` (clamped); animated pages glide there over the snap duration.
  void SetPage(int page, bool animated = true);
  void Next(bool animated = true) { SetPage(page_ + 1, animated); }
  void Previous(bool animated = true) { SetPage(page_ - 1, animated); }
  float SnapDuration() const { return snap_duration_; }
  void SetSnapDuration(float seconds) { snap_duration_ = seconds; }
  // Horizontal scroll position in pages (1.5: halfway between the second and third).
  float Position() const { return position_; }

  void Update(double dt) override;
  void LayoutChildren() override;
  bool ClipsChildren() const override { return true; }
  bool IsDraggable() const override { return true; }
  void DragBegin() override;
  void Drag(Vec2 canvas_delta) override;
  void DragEnd() override;

 protected:
  PagedView(const PagedView&) = default;
  NodePtr CloneSelf() const override;

 private:
  std::vector<Node*> Pages() const;
  int page_ = 0;
  float position_ = 0;
  float snap_from_ = 0;
  float snap_elapsed_ = 0;
  float snap_duration_ = 0.25f;
  bool snapping_ = false;
  bool dragging_ = false;
  float drag_start_position_ = 0;
  float drag_velocity_ = 0;
};

}  // namespace ludo::engine
