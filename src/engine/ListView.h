#pragma once
// A vertical scroll list of many rows built from one row template, of which only the visible
// rows exist: rows leaving the view are recycled for rows entering it. The binder fills a row for
// an index; visibility changes are reported per index. Scrolls by drag (with a short glide after
// release) and by the wheel (one notch of wheel delta scrolls 120 units), clipped to its rectangle.
//
// The row template is the child named by `SetRowTemplate` (default "RowTemplate"); it is kept as a
// template. Rows span the list's width, `row_height` high, `spacing` apart.
#include <functional>
#include <string>
#include <vector>

#include "engine/Image.h"

namespace ludo::engine {

class ListView : public Image {
 public:
  explicit ListView(std::string name = "ListView");
  static constexpr const char* kKindName = "ListView";
  const char* KindName() const override { return kKindName; }

  using RowBinder = std::function<void(Node& row, int index)>;
  // Called whenever a row node is (re)used for `index`.
  void SetRowBinder(RowBinder binder);
  Event<int> OnRowVisible;
  Event<int> OnRowHidden;

  int RowCount() const { return row_count_; }
  // Changes the count and rebinds every visible row.
  void SetRowCount(int count);
  float RowHeight() const { return row_height_; }
  void SetRowHeight(float height);
  float Spacing() const { return spacing_; }
  void SetSpacing(float spacing);
  float PaddingTop() const { return padding_top_; }
  void SetPaddingTop(float padding);
  void SetRowTemplate(std::string child_name);
  Node* RowTemplate() const;
  // Rebinds the visible rows (the data behind them changed).
  void Refresh();

  float ScrollOffset() const { return scroll_; }
  void SetScrollOffset(float offset);  // clamped to 0..MaxScroll
  float MaxScroll() const;
  void ScrollToIndex(int index);  // brings a row to the top (as far as it can scroll)
  float ContentHeight() const;

  // Indices of the rows now shown, in order, and the row node of an index (nullptr if hidden).
  std::vector<int> VisibleIndices() const;
  Node* RowFor(int index) const;
  // Row nodes alive (visible plus pooled): bounded by what fits, not by the row count.
  size_t RowNodeCount() const { return rows_.size() + pool_.size(); }

  void Update(double dt) override;
  void LayoutChildren() override;
  bool ClipsChildren() const override { return true; }
  bool IsDraggable() const override { return true; }
  bool Catch() override;
  void DragBegin() override;
  void Drag(Vec2 canvas_delta) override;
  void DragEnd() override;
  bool Wheel(Vec2 delta) override;

 protected:
  ListView(const ListView& other);
  NodePtr CloneSelf() const override;
  bool CopiesChild(const Node& child) const override;
  void Disabled() override;

 private:
  struct Row {
    int index;
    Node* node;
  };
  void Relayout(bool rebind_all);
  Node* TakeRow();

  RowBinder binder_;
  std::string template_name_ = "RowTemplate";
  int row_count_ = 0;
  float row_height_ = 100;
  float spacing_ = 0;
  float padding_top_ = 0;
  float scroll_ = 0;
  float velocity_ = 0;
  float last_drag_ = 0;
  bool dragging_ = false;
  bool dirty_ = true;
  std::vector<Row> rows_;
  std::vector<Node*> pool_;
};

}  // namespace ludo::engine
