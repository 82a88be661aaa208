/*
 * Holds one full-size root node per layer and walks those trees to update them, to look nodes up
 * by path and to tell whether the modal layer takes pointers.
 */
#include "engine/Stage.h"

namespace ludo::engine {

const char* LayerName(Layer layer) {
  switch (layer) {
    case Layer::Board:
      return "Board";
    case Layer::Screen:
      return "Screen";
    case Layer::Toast:
      return "Toast";
    case Layer::Modal:
      return "Modal";
  }
  return "?";
}

Stage::Stage() {
  for (Layer layer : kDrawOrder) {
    auto root = std::make_shared<Node>(LayerName(layer));
    root->SetAnchors({0, 0}, {1, 1});
    root->SetSizeDelta({0, 0});
    roots_[static_cast<size_t>(layer)] = std::move(root);
  }
}

namespace {
// An inactive, destroyed or non-blocking node rules out its whole subtree; otherwise one raycast
// target at any depth is enough.
bool TakesPointers(const Node& node) {
  if (!node.ActiveInHierarchy() || node.IsDestroyed() || !node.BlocksRaycasts()) return false;
  if (node.RaycastTarget()) return true;
  for (const auto& child : node.Children()) {
    if (TakesPointers(*child)) return true;
  }
  return false;
}
}  // namespace

bool Stage::ModalOpen() const { return TakesPointers(LayerRoot(Layer::Modal)); }

namespace {
// Plain pointers, no reference counting per node: the TreeWalk keeps removed nodes allocated.
// Subtrees without per-frame work, or inactive, are not entered.
void UpdateTree(Node& node, double dt) {
  if (!node.HasFrameWork() || !node.ActiveInHierarchy() || node.IsDestroyed()) return;
  // Update comes before LayoutChildren so the layout uses this frame's state, and children follow
  // once their parent has placed them.
  node.Update(dt);
  node.LayoutChildren();
  // Indexed, with the count read again each turn, because an update may add or remove children.
  for (size_t i = 0; i < node.ChildCount(); ++i) UpdateTree(*node.Children()[i], dt);
}
}  // namespace

void Stage::Update(double dt) {
  Node::TreeWalk walk;
  for (Layer layer : kDrawOrder) UpdateTree(LayerRoot(layer), dt);
}

Node* Stage::Find(std::string_view path) const {
  size_t slash = path.find('/');
  // "Board/a/b" picks the root "Board" and passes "a/b" on to it; without a slash the whole path
  // is the root's name.
  std::string_view head = path.substr(0, slash);
  for (const auto& root : roots_) {
    if (root->Name() == head)
      return slash == std::string_view::npos ? root.get() : root->Find(path.substr(slash + 1));
  }
  return nullptr;
}

}  // namespace ludo::engine
