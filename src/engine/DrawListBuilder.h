#pragma once
// Walks the active node trees in drawing order into a DrawList: final canvas quads, opacity with
// the groups multiplied in, clip rectangles around scroll lists. Templates, inactive and
// destroyed nodes are skipped, and so are subtrees whose opacity is 0.
#include <cstdint>
#include <vector>

#include "engine/DrawList.h"
#include "engine/Stage.h"

namespace ludo::engine {

class DrawListBuilder {
 public:
  void SetTextMeasurer(TextMeasurer* measurer) { measurer_ = measurer; }
  TextMeasurer* Measurer() const { return measurer_; }

  // Clears `out` and fills it with the stage's layers in drawing order.
  void Build(const Stage& stage, DrawList& out);
  // Appends one tree (its root placed in the canvas).
  void Append(const Node& root, DrawList& out);

  // Whether anything visible changed since the last Build.
  bool Changed() const;

 private:
  void Walk(const Node& node, const NodeSpace& space, DrawContext& context);
  TextMeasurer* measurer_ = nullptr;
  std::vector<Rect> clips_;
  uint64_t built_generation_ = ~uint64_t{0};
};

}  // namespace ludo::engine
