/*
 * Flattens node trees into draw commands by a depth-first walk in which a node's own commands
 * precede its children's. Build empties the list and the clip stack, appends each layer and then
 * records the redraw generation that Changed compares against. Append alone leaves that record as
 * it was.
 */
#include "engine/DrawListBuilder.h"

#include <algorithm>

#include "engine/Redraw.h"

namespace ludo::engine {
namespace {

NodeSpace CanvasSpace() { return NodeSpace{Affine{}, kCanvasRect, 1}; }

// A clip command has no rotation, so a turned rectangle is replaced by its bounding box: a 100x100
// square at 45 degrees gives about 141x141.
Rect CanvasBounds(const NodeSpace& space) {
  const Rect& r = space.rect;
  Vec2 corners[4] = {space.to_canvas.Apply(r.min), space.to_canvas.Apply({r.max.x, r.min.y}),
                     space.to_canvas.Apply(r.max), space.to_canvas.Apply({r.min.x, r.max.y})};
  Rect out{corners[0], corners[0]};
  for (const Vec2& c : corners) {
    out.min = {std::min(out.min.x, c.x), std::min(out.min.y, c.y)};
    out.max = {std::max(out.max.x, c.x), std::max(out.max.y, c.y)};
  }
  return out;
}

}  // namespace

void DrawListBuilder::Build(const Stage& stage, DrawList& out) {
  out.Clear();
  clips_.clear();
  for (Layer layer : kDrawOrder) Append(stage.LayerRoot(layer), out);
  built_generation_ = RedrawGeneration();
}

void DrawListBuilder::Append(const Node& root, DrawList& out) {
  DrawContext context{out, measurer_};
  NodeSpace parent = root.Parent() ? root.Parent()->Space() : CanvasSpace();
  Walk(root, parent, context);
}

void DrawListBuilder::Walk(const Node& node, const NodeSpace& parent_space, DrawContext& context) {
  if (!node.ActiveInHierarchy() || node.IsDestroyed()) return;
  NodeSpace space = node.ChildSpace(parent_space);
  if (space.opacity <= 0) return;
  node.Draw(context, space);
  if (node.ChildCount() == 0) return;
  const bool clip = node.ClipsChildren();
  if (clip) {
    Rect bounds = CanvasBounds(space);
    if (!clips_.empty()) {  // nested clips show only what both let through
      const Rect& outer = clips_.back();
      bounds.min = {std::max(bounds.min.x, outer.min.x), std::max(bounds.min.y, outer.min.y)};
      bounds.max = {std::min(bounds.max.x, outer.max.x), std::min(bounds.max.y, outer.max.y)};
      // Clips that do not overlap would end with max below min. Outer x 0..100 and inner 200..300
      // give min 200 and max 100; raising max to 200 leaves an empty clip.
      bounds.max = {std::max(bounds.max.x, bounds.min.x), std::max(bounds.max.y, bounds.min.y)};
    }
    clips_.push_back(bounds);
    context.list.commands.emplace_back(PushClip{bounds.min, bounds.max});
  }
  for (const auto& child : node.Children()) Walk(*child, space, context);
  if (clip) {
    // Pairs with the push above; the command and the stack entry must go together.
    context.list.commands.emplace_back(PopClip{});
    clips_.pop_back();
  }
}

bool DrawListBuilder::Changed() const { return RedrawGeneration() != built_generation_; }

}  // namespace ludo::engine
