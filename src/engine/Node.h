#pragma once
// The scene graph: named nodes with a rectangle transform on the 1080x1920 reference canvas.
//
// Transform (like a UI rect transform, y pointing down): a node's rectangle is placed inside its
// parent's rectangle by `anchor_min`/`anchor_max` (0..1 of the parent, (0,0) top-left). With equal
// anchors the node has size `size_delta` and its `pivot` (0..1 inside the node) sits at the anchor
// point plus `anchored_position`; with stretched anchors the size grows by the anchors' span.
// Scale and rotation (degrees, clockwise) apply about the pivot. Children draw after their parent
// and in sibling order, so the last sibling is on top.
//
// Opacity, interactable and blocks-raycasts form groups: a node's effective opacity is the
// product along its ancestors, and a non-interactable or non-blocking ancestor switches its whole
// subtree off for input.
//
// Lifetime: a parent owns its children (shared pointers so that tweens and callbacks can hold weak
// references). Destroy() is deferred to the end of the frame, so it is safe inside callbacks.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/DrawList.h"
#include "engine/Event.h"
#include "engine/Geometry.h"

namespace ludo::engine {

class Node;
using NodePtr = std::shared_ptr<Node>;

// A node's own space: origin at its pivot, in its own rotation and scale.
struct NodeSpace {
  Affine to_canvas;   // local point -> canvas point
  Rect rect;          // the node's rectangle in local coordinates
  float opacity = 1;  // effective opacity (groups multiplied in)
};

struct DrawContext {
  DrawList& list;
  TextMeasurer* measurer = nullptr;
};

// The canvas quad of a local rectangle of a node.
Quad QuadOf(const NodeSpace& space, const Rect& local);
inline Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
inline constexpr Rect kCanvasRect{{0, 0}, {kReferenceWidth, kReferenceHeight}};

class Node : public std::enable_shared_from_this<Node> {
 public:
  explicit Node(std::string name = "Node");
  virtual ~Node();
  Node& operator=(const Node&) = delete;

  template <typename T = Node, typename... Args>
  static std::shared_ptr<T> Create(Args&&... args) {
    return std::make_shared<T>(std::forward<Args>(args)...);
  }

  // Name of the kind, for messages and layouts ("Image", "Button" ...).
  static constexpr const char* kKindName = "Node";
  virtual const char* KindName() const { return kKindName; }

  // --- identity ---
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // "Root/Panel/BtnClose": names from the topmost ancestor down.
  std::string Path() const;
  // Layout file this subtree came from (set on layout roots and their clones), for messages.
  const std::string& Source() const;
  void SetSource(std::string source) { source_ = std::move(source); }

  // --- hierarchy ---
  Node* Parent() const { return parent_; }
  Node* Root();
  const std::vector<NodePtr>& Children() const { return children_; }
  size_t ChildCount() const { return children_.size(); }
  Node* Child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
  // Adds `child` (detached from any old parent) at `index` (default: last). Returns it.
  Node* AddChild(NodePtr child, int index = -1);
  template <typename T, typename... Args>
  T* Add(Args&&... args) {
    auto child = std::make_shared<T>(std::forward<Args>(args)...);
    T* raw = child.get();
    AddChild(std::move(child));
    return raw;
  }
  // Moves this node under `parent` (nullptr: detaches it; it lives while someone owns it).
  void SetParent(Node* parent, int index = -1);
  // Removes this node from its parent and returns the ownership.
  NodePtr Detach();
  bool IsAncestorOf(const Node& other) const;

  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();

  // "A/B/C": a path of child names below this node ("" is this node). Nullptr if missing.
  Node* Find(std::string_view path) const;
  // First node of that name anywhere below this node (depth first, in sibling order).
  Node* FindDeep(std::string_view name) const;
  template <typename T>
  T* FindAs(std::string_view path) const {
    return dynamic_cast<T*>(Find(path));
  }

  // --- active state ---
  void SetActive(bool active);
  bool ActiveSelf() const { return active_self_; }
  bool ActiveInHierarchy() const { return active_in_hierarchy_; }
  // Raised when the node becomes active in the hierarchy (itself or an ancestor switched on) and
  // when it stops being so. Screens add their handlers on enable and remove them on disable.
  Event<> OnEnable;
  Event<> OnDisable;

  // --- transform ---
  Vec2 AnchorMin() const { return anchor_min_; }
  Vec2 AnchorMax() const { return anchor_max_; }
  void SetAnchors(Vec2 min, Vec2 max);
  void SetAnchor(Vec2 both) { SetAnchors(both, both); }
  Vec2 AnchoredPosition() const { return anchored_position_; }
  void SetAnchoredPosition(Vec2 position);
  Vec2 SizeDelta() const { return size_delta_; }
  void SetSizeDelta(Vec2 size);
  // Sets the size delta so that the rectangle gets `size` in its current parent.
  void SetSize(Vec2 size);
  // For stretched anchors: distances of the edges from the anchor rectangle (left, top, right, bottom).
  void SetInsets(float left, float top, float right, float bottom);
  Vec2 Pivot() const { return pivot_; }
  void SetPivot(Vec2 pivot);
  Vec2 Scale() const { return scale_; }
  void SetScale(Vec2 scale);
  void SetScale(float uniform) { SetScale(Vec2{uniform, uniform}); }
  float Rotation() const { return rotation_; }
  void SetRotation(float degrees);

  // Rectangle size given the parent's (the canvas for a root).
  Vec2 RectSize() const;
  Vec2 ParentRectSize() const;
  NodeSpace Space() const;
  // This node's space given its parent's, for walks from the root down.
  NodeSpace ChildSpace(const NodeSpace& parent_space) const;
  Vec2 ToCanvas(Vec2 local) const { return Space().to_canvas.Apply(local); }
  Vec2 ToLocal(Vec2 canvas) const { return Space().to_canvas.Inverse().Apply(canvas); }
  // The node's rectangle on the canvas, rotation included.
  Quad CanvasQuad() const;
  Vec2 CanvasCenter() const;
  bool ContainsCanvasPoint(Vec2 canvas) const;

  // --- groups ---
  float Opacity() const { return opacity_; }
  void SetOpacity(float opacity);
  float EffectiveOpacity() const;
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool interactable);
  bool EffectivelyInteractable() const;
  bool BlocksRaycasts() const { return blocks_raycasts_; }
  void SetBlocksRaycasts(bool blocks);
  // Hit by pointer input (buttons and lists by default; images only when asked to).
  bool RaycastTarget() const { return raycast_target_; }
  void SetRaycastTarget(bool target) { raycast_target_ = target; }

  // --- templates and copies ---
  // A template stays inactive and is the model for copies (rows, toasts).
  bool IsTemplate() const { return template_; }
  void SetTemplate(bool is_template);
  // Deep copy of this subtree with every kind's properties (not the event handlers), detached.
  NodePtr Clone() const;
  template <typename T>
  std::shared_ptr<T> CloneAs() const {
    return std::dynamic_pointer_cast<T>(Clone());
  }
  // Clones `model` under `parent` as a normal active node and returns the copy.
  static Node* Instantiate(const Node& model, Node& parent);

  // --- destruction ---
  // Marks the node for removal at the end of the frame; from now on it is neither drawn nor hit.
  void Destroy();
  bool IsDestroyed() const { return destroyed_; }
  // Whether this node or one below it does work every frame (see UpdateEachFrame).
  bool HasFrameWork() const { return frame_workers_ > 0; }
  // Removes every node marked since the last call (the main loop calls it at the end of a frame).
  static void FlushDestroyed();

  // While one is alive, nodes taken out of the tree stay allocated until the last one ends, so a
  // walk over the tree by plain pointers stays valid whatever the visited nodes' code removes.
  class TreeWalk {
   public:
    TreeWalk();
    ~TreeWalk();
    TreeWalk(const TreeWalk&) = delete;
    TreeWalk& operator=(const TreeWalk&) = delete;
  };

  // --- per-frame work and drawing (for node kinds) ---
  // Called every frame, with LayoutChildren, on kinds that asked for it with UpdateEachFrame().
  virtual void Update(double dt);
  virtual void Draw(DrawContext& context, const NodeSpace& space) const;
  virtual bool ClipsChildren() const { return false; }
  // Positions children not placed by their own transform (list rows, pages); called before drawing.
  virtual void LayoutChildren() {}

  // --- pointer input (for node kinds; the input router calls these) ---
  virtual bool IsPressable() const { return false; }
  virtual void PointerDown() {}
  virtual void PointerUp(bool inside) { (void)inside; }
  virtual void Click() {}
  virtual bool IsDraggable() const { return false; }
  // A finger went down on this draggable: stop any glide under it. Returns true when it was
  // still moving fast, so that the press only stopped it and taps nothing.
  virtual bool Catch() { return false; }
  virtual void DragBegin() {}
  virtual void Drag(Vec2 canvas_delta) { (void)canvas_delta; }
  virtual void DragEnd() {}
  virtual bool Wheel(Vec2 delta) {
    (void)delta;
    return false;
  }

 protected:
  // Copies properties only: no parent, no children, no handlers.
  Node(const Node& other);
  virtual NodePtr CloneSelf() const;
  // Whether Clone copies `child` (lists leave out the rows they made; copies make their own).
  virtual bool CopiesChild(const Node& child) const {
    (void)child;
    return true;
  }
  // Called when active-in-hierarchy changes, before the public events.
  virtual void Enabled() {}
  virtual void Disabled() {}
  // For kinds that override Update or LayoutChildren (call it in the constructor): the stage's
  // frame walk only enters subtrees holding such a node, so plain nodes cost nothing per frame.
  void UpdateEachFrame();

 private:
  void UpdateActiveInHierarchy();
  void CountFrameWorkers(int delta);
  // Tells children [from, to) their place after the list changed there.
  void NumberChildren(size_t from, size_t to);

  std::string name_;
  std::string source_;
  Node* parent_ = nullptr;
  size_t sibling_index_ = 0;  // place among the parent's children, kept up to date by the parent
  std::vector<NodePtr> children_;
  bool active_self_ = true;
  bool active_in_hierarchy_ = true;
  bool template_ = false;
  bool destroyed_ = false;
  bool updates_each_frame_ = false;
  int frame_workers_ = 0;  // nodes in this subtree (itself included) that update each frame
  bool interactable_ = true;
  bool blocks_raycasts_ = true;
  bool raycast_target_ = false;
  Vec2 anchor_min_{0.5f, 0.5f};
  Vec2 anchor_max_{0.5f, 0.5f};
  Vec2 anchored_position_{0, 0};
  Vec2 size_delta_{100, 100};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 scale_{1, 1};
  float rotation_ = 0;
  float opacity_ = 1;
};

}  // namespace ludo::engine
