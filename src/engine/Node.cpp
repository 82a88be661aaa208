/*
 * Keeps the tree's links and the state derived from them. AddChild and Detach make and break
 * links, and both then bring sibling places, frame-worker counts and active flags up to date;
 * SetParent, Instantiate and FlushDestroyed go through them. Rectangles, canvas transforms and
 * effective opacity are not cached but worked out on request along the parents. Destroy only marks
 * and queues a node, and FlushDestroyed later disables and detaches it. The queue, the walk depth
 * and the kept nodes are shared by all trees and have no lock.
 */
#include "engine/Node.h"

#include <algorithm>

#include "base/Log.h"
#include "engine/Redraw.h"

namespace ludo::engine {
namespace {

// Weak references, so a node freed before the flush is simply skipped there.
std::vector<std::weak_ptr<Node>>& PendingDestroy() {
  static std::vector<std::weak_ptr<Node>> pending;
  return pending;
}

// A count rather than a flag, so walks can nest.
int& WalkDepth() {
  static int depth = 0;
  return depth;
}

std::vector<NodePtr>& KeptDuringWalk() {
  static std::vector<NodePtr> kept;
  return kept;
}

void KeepDuringWalk(const NodePtr& node) {
  if (WalkDepth() > 0) KeptDuringWalk().push_back(node);
}

NodeSpace CanvasSpace() { return NodeSpace{Affine{}, kCanvasRect, 1}; }

}  // namespace

// The centre is scaled but not rotated; the angle is given beside it, with the local origin as a
// fraction of the rectangle for pivot. With min.x = -25 and a width of 100 the pivot is 0.25; a
// zero size gives 0.5 instead of a division by zero.
Quad QuadOf(const NodeSpace& space, const Rect& local) {
  Vec2 scale = space.to_canvas.ScaleFactors();
  Vec2 origin = space.to_canvas.Apply({0, 0});
  Vec2 size = local.Size();
  Quad quad;
  quad.size = Mul(size, scale);
  quad.center = origin + Mul(local.Center(), scale);
  quad.rotation_deg = space.to_canvas.RotationDegrees();
  quad.pivot = {size.x != 0 ? -local.min.x / size.x : 0.5f, size.y != 0 ? -local.min.y / size.y : 0.5f};
  return quad;
}

Node::Node(std::string name) : name_(std::move(name)) {}

// The copy starts as a root: parent, children and the destroyed mark keep their defaults, the
// active flag ignores the original's ancestors, and the worker count covers this node alone, since
// AddChild adds those of copied children.
Node::Node(const Node& other)
    : std::enable_shared_from_this<Node>(),
      OnEnable(),
      OnDisable(),
      name_(other.name_),
      source_(other.source_),
      active_self_(other.active_self_),
      active_in_hierarchy_(other.active_self_ && !other.template_),
      template_(other.template_),
      updates_each_frame_(other.updates_each_frame_),
      frame_workers_(other.updates_each_frame_ ? 1 : 0),
      interactable_(other.interactable_),
      blocks_raycasts_(other.blocks_raycasts_),
      raycast_target_(other.raycast_target_),
      anchor_min_(other.anchor_min_),
      anchor_max_(other.anchor_max_),
      anchored_position_(other.anchored_position_),
      size_delta_(other.size_delta_),
      pivot_(other.pivot_),
      scale_(other.scale_),
      rotation_(other.rotation_),
      opacity_(other.opacity_) {}

// Children may outlive this node when someone else holds them, so their plain parent pointer must
// not be left dangling.
Node::~Node() {
  for (auto& child : children_) child->parent_ = nullptr;
}

std::string Node::Path() const {
  std::string path = name_;
  for (const Node* p = parent_; p; p = p->parent_) path = p->name_ + "/" + path;
  return path;
}

const std::string& Node::Source() const {
  for (const Node* n = this; n; n = n->parent_) {
    if (!n->source_.empty()) return n->source_;
  }
  // Reached when no node up to the root has a source; returns this node's own empty string, so the
  // reference stays valid.
  return source_;
}

Node* Node::Root() {
  Node* n = this;
  while (n->parent_) n = n->parent_;
  return n;
}

bool Node::IsAncestorOf(const Node& other) const {
  for (const Node* p = other.parent_; p; p = p->parent_) {
    if (p == this) return true;
  }
  return false;
}

Node* Node::AddChild(NodePtr child, int index) {
  if (!child) return nullptr;
  // A cycle would make every walk up the parents endless and the nodes own each other.
  if (child.get() == this || child->IsAncestorOf(*this)) {
    log::Error("node '{}' cannot become a child of its own subtree '{}'", child->Path(), Path());
    return nullptr;
  }
  // `child` still holds ownership, so the returned pointer can be dropped. Within the same parent,
  // `index` then counts places in the list without this node.
  if (child->parent_) child->Detach();
  Node* raw = child.get();
  size_t at = children_.size();
  if (index >= 0 && static_cast<size_t>(index) < at) at = static_cast<size_t>(index);
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(at), std::move(child));
  NumberChildren(at, children_.size());
  raw->parent_ = this;
  CountFrameWorkers(raw->frame_workers_);
  raw->UpdateActiveInHierarchy();
  MarkRedraw();
  return raw;
}

void Node::SetParent(Node* parent, int index) {
  if (parent == parent_ && index < 0) return;
  if (!parent) {
    Detach();
    return;
  }
  // A root must already be owned by a shared pointer, or shared_from_this throws.
  NodePtr self = parent_ ? Detach() : shared_from_this();
  parent->AddChild(std::move(self), index);
}

NodePtr Node::Detach() {
  if (!parent_) return weak_from_this().lock();
  auto& siblings = parent_->children_;
  auto it = siblings.begin() + static_cast<std::ptrdiff_t>(sibling_index_);
  // Copied before the erase, which could otherwise free this node in the middle of its own method.
  NodePtr self = *it;
  KeepDuringWalk(self);
  siblings.erase(it);
  parent_->NumberChildren(sibling_index_, siblings.size());
  // Must come before parent_ is cleared, as the count is taken off the old parent and all its
  // ancestors.
  parent_->CountFrameWorkers(-frame_workers_);
  parent_ = nullptr;
  // A detached node counts as a root, so one that was off only because of its parent becomes
  // active here and raises OnEnable.
  UpdateActiveInHierarchy();
  MarkRedraw();
  return self;
}

int Node::SiblingIndex() const { return parent_ ? static_cast<int>(sibling_index_) : 0; }

// Out-of-range places are clamped. Moving B from 1 to 3 in A B C D rotates B C D into C D B,
// giving A C D B, and only places 1 to 3 are renumbered.
void Node::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  const size_t from = sibling_index_;
  const size_t to = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(siblings.size()) - 1));
  if (from == to) return;
  // One rotation moves this node and shifts the ones between by one place.
  auto at = [&](size_t i) { return siblings.begin() + static_cast<std::ptrdiff_t>(i); };
  if (from < to) {
    std::rotate(at(from), at(from + 1), at(to + 1));
  } else {
    std::rotate(at(to), at(from), at(from + 1));
  }
  parent_->NumberChildren(std::min(from, to), std::max(from, to) + 1);
  MarkRedraw();
}

void Node::NumberChildren(size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) children_[i]->sibling_index_ = i;
}

void Node::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()) - 1);
}

// Empty parts are skipped, so "A//B" equals "A/B". Each part takes the first child of that name
// and never tries a later namesake, even if the rest of the path is missing below the first.
Node* Node::Find(std::string_view path) const {
  const Node* node = this;
  while (!path.empty() && node) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const Node* next = nullptr;
    for (const auto& child : node->children_) {
      if (child->name_ == part) {
        next = child.get();
        break;
      }
    }
    node = next;
  }
  return const_cast<Node*>(node);
}

Node* Node::FindDeep(std::string_view name) const {
  for (const auto& child : children_) {
    if (child->name_ == name) return child.get();
    if (Node* found = child->FindDeep(name)) return found;
  }
  return nullptr;
}

void Node::SetActive(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  UpdateActiveInHierarchy();
  MarkRedraw();
}

void Node::UpdateActiveInHierarchy() {
  bool now = active_self_ && !template_ && (!parent_ || parent_->active_in_hierarchy_);
  // Descendants depend on this node only through this flag, so when it is unchanged the subtree
  // needs no visit.
  if (now == active_in_hierarchy_) return;
  active_in_hierarchy_ = now;
  auto keep = weak_from_this().lock();  // handlers may drop the last owner
  if (now) {
    Enabled();
    OnEnable.Invoke();
  } else {
    Disabled();
    OnDisable.Invoke();
  }
  // Parents are told before children. Handlers may change the list, hence the index and the owning
  // copy, and each child reads the flag as it stands then, even if a handler switched it again.
  for (size_t i = 0; i < children_.size(); ++i) {
    NodePtr child = children_[i];
    child->UpdateActiveInHierarchy();
  }
}

void Node::SetAnchors(Vec2 min, Vec2 max) {
  if (anchor_min_ == min && anchor_max_ == max) return;
  anchor_min_ = min;
  anchor_max_ = max;
  MarkRedraw();
}

void Node::SetAnchoredPosition(Vec2 position) {
  if (anchored_position_ == position) return;
  anchored_position_ = position;
  MarkRedraw();
}

void Node::SetSizeDelta(Vec2 size) {
  if (size_delta_ == size) return;
  size_delta_ = size;
  MarkRedraw();
}

// With anchors spanning a 1080 wide parent, a width of 1000 stores -80. The result is not adjusted
// when the parent's size or the anchors change later.
void Node::SetSize(Vec2 size) { SetSizeDelta(size - Mul(ParentRectSize(), anchor_max_ - anchor_min_)); }

// With left 10, right 30 and pivot 0.5 the size delta is -40 and the position 10 - 20 = -10; in a
// 200 wide parent that spans 10 to 170. The pivot is read now, so set it first.
void Node::SetInsets(float left, float top, float right, float bottom) {
  Vec2 offset_min{left, top};
  Vec2 offset_max{-right, -bottom};
  size_delta_ = offset_max - offset_min;
  anchored_position_ = offset_min + Mul(size_delta_, pivot_);
  MarkRedraw();
}

void Node::SetPivot(Vec2 pivot) {
  if (pivot_ == pivot) return;
  pivot_ = pivot;
  MarkRedraw();
}

void Node::SetScale(Vec2 scale) {
  if (scale_ == scale) return;
  scale_ = scale;
  MarkRedraw();
}

void Node::SetRotation(float degrees) {
  if (rotation_ == degrees) return;
  rotation_ = degrees;
  MarkRedraw();
}

Vec2 Node::ParentRectSize() const { return parent_ ? parent_->RectSize() : kCanvasRect.Size(); }

Vec2 Node::RectSize() const { return Mul(ParentRectSize(), anchor_max_ - anchor_min_) + size_delta_; }

// Finds the pivot in the parent's local space, then lays the rectangle around it as origin. In a
// parent spanning -100 to 100, a centre anchor, position 20, size 50 and pivot 0 put the pivot at
// 20 and the rectangle at 0 to 50.
NodeSpace Node::ChildSpace(const NodeSpace& parent_space) const {
  const Rect& prect = parent_space.rect;
  Vec2 psize = prect.Size();
  Vec2 amin = prect.min + Mul(anchor_min_, psize);
  Vec2 amax = prect.min + Mul(anchor_max_, psize);
  Vec2 size = (amax - amin) + size_delta_;
  Vec2 pivot_at = amin + Mul(amax - amin, pivot_) + anchored_position_;
  NodeSpace space;
  space.to_canvas = parent_space.to_canvas * Affine::Compose(pivot_at, rotation_, scale_);
  space.rect = Rect{Mul(pivot_ * -1.0f, size), Mul(Vec2{1 - pivot_.x, 1 - pivot_.y}, size)};
  space.opacity = parent_space.opacity * opacity_;
  return space;
}

// Recurses to the root on each call, so walks down the tree should pass spaces along with
// ChildSpace.
NodeSpace Node::Space() const { return ChildSpace(parent_ ? parent_->Space() : CanvasSpace()); }

Quad Node::CanvasQuad() const {
  NodeSpace space = Space();
  return QuadOf(space, space.rect);
}

Vec2 Node::CanvasCenter() const {
  NodeSpace space = Space();
  return space.to_canvas.Apply(space.rect.Center());
}

bool Node::ContainsCanvasPoint(Vec2 canvas) const {
  NodeSpace space = Space();
  // A zero scale collapses the node: there is no inverse, and it contains no point.
  if (space.to_canvas.Determinant() == 0) return false;
  return space.rect.Contains(space.to_canvas.Inverse().Apply(canvas));
}

void Node::SetOpacity(float opacity) {
  // Clamped before the comparison, so setting 2 on a node already at 1 asks for no redraw.
  opacity = std::clamp(opacity, 0.0f, 1.0f);
  if (opacity_ == opacity) return;
  opacity_ = opacity;
  MarkRedraw();
}

float Node::EffectiveOpacity() const {
  float result = 1;
  for (const Node* n = this; n; n = n->parent_) result *= n->opacity_;
  return result;
}

void Node::SetInteractable(bool interactable) {
  if (interactable_ == interactable) return;
  interactable_ = interactable;
  MarkRedraw();
}

bool Node::EffectivelyInteractable() const {
  for (const Node* n = this; n; n = n->parent_) {
    if (!n->interactable_) return false;
  }
  return true;
}

void Node::SetBlocksRaycasts(bool blocks) { blocks_raycasts_ = blocks; }

void Node::SetTemplate(bool is_template) {
  template_ = is_template;
  UpdateActiveInHierarchy();
  MarkRedraw();
}

// Uses `new` because make_shared cannot reach the protected copy constructor. A kind that does not
// override this is copied as a plain Node.
NodePtr Node::CloneSelf() const { return NodePtr(new Node(*this)); }

NodePtr Node::Clone() const {
  NodePtr copy = CloneSelf();
  for (const auto& child : children_) {
    if (child->destroyed_ || !CopiesChild(*child)) continue;
    copy->AddChild(child->Clone());
  }
  return copy;
}

Node* Node::Instantiate(const Node& model, Node& parent) {
  NodePtr copy = model.Clone();
  copy->template_ = false;
  copy->active_self_ = true;
  // Starting from false lets AddChild see a change and enable the copy if the parent is active.
  copy->active_in_hierarchy_ = false;
  return parent.AddChild(std::move(copy));
}

void Node::Destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  MarkRedraw();
  auto self = weak_from_this();
  // A node not owned by a shared pointer is only marked, never queued.
  if (!self.expired()) PendingDestroy().push_back(std::move(self));
}

void Node::FlushDestroyed() {
  auto& pending = PendingDestroy();
  // Disable handlers may destroy more nodes: walk by index while the list grows.
  for (size_t i = 0; i < pending.size(); ++i) {
    NodePtr node = pending[i].lock();
    if (!node) continue;
    // Disabled while still attached, so handlers can see the parent; being off itself, the node is
    // also not enabled by Detach.
    node->SetActive(false);
    node->Detach();
  }
  pending.clear();
}

void Node::UpdateEachFrame() {
  if (updates_each_frame_) return;
  updates_each_frame_ = true;
  CountFrameWorkers(1);
}

// Keeps each ancestor's total equal to the sum over its subtree, so a subtree with 0 can be
// skipped whole.
void Node::CountFrameWorkers(int delta) {
  if (delta == 0) return;
  for (Node* n = this; n; n = n->parent_) n->frame_workers_ += delta;
}

Node::TreeWalk::TreeWalk() { ++WalkDepth(); }

Node::TreeWalk::~TreeWalk() {
  if (--WalkDepth() > 0) return;
  // The shared list is emptied before the nodes are freed at the end of this scope, so a
  // destructor that starts another walk does not touch a list being destroyed.
  auto kept = std::move(KeptDuringWalk());
  KeptDuringWalk().clear();
}

void Node::Update(double) {}
void Node::Draw(DrawContext&, const NodeSpace&) const {}

}  // namespace ludo::engine
