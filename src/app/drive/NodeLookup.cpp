#include "app/drive/NodeLookup.h"

#include <cmath>

#include "base/Strings.h"
#include "engine/InputField.h"
#include "engine/Text.h"

namespace ludo::app::drive {
namespace {

constexpr float kSeeThrough = 0.02f;  // below this opacity nothing can be read or aimed at

// Whether `node` matches the path's segments: its own name is the last, the others are names of
// ancestors in order from the nearest up.
bool Matches(const engine::Node& node, const std::vector<std::string>& segments) {
  if (segments.empty() || node.Name() != segments.back()) return false;
  const engine::Node* at = node.Parent();
  for (size_t i = segments.size() - 1; i-- > 0;) {
    while (at != nullptr && at->Name() != segments[i]) at = at->Parent();
    if (at == nullptr) return false;
    at = at->Parent();
  }
  return true;
}

void Collect(engine::Node& node, const std::vector<std::string>& segments, Lookup& out) {
  if (node.IsDestroyed()) return;
  if (Matches(node, segments)) {
    std::string why = WhyHidden(node);
    if (why.empty()) {
      out.shown.push_back(&node);
    } else {
      out.hidden.push_back({&node, std::move(why)});
    }
  }
  for (const auto& child : node.Children()) Collect(*child, segments, out);
}

}  // namespace

std::string WhyHidden(const engine::Node& node) {
  if (node.IsDestroyed()) return "removed";
  for (const engine::Node* n = &node; n != nullptr; n = n->Parent()) {
    if (n->IsTemplate()) return "a template";
  }
  if (!node.ActiveInHierarchy()) return "inactive";
  if (node.EffectiveOpacity() < kSeeThrough) return "transparent";
  const engine::Quad quad = node.CanvasQuad();
  if (std::abs(quad.size.x) < 0.5f || std::abs(quad.size.y) < 0.5f) return "of no size";
  const engine::Vec2 centre = node.CanvasCenter();
  if (!engine::kCanvasRect.Contains(centre)) return "off screen";
  for (const engine::Node* n = node.Parent(); n != nullptr; n = n->Parent()) {
    if (n->ClipsChildren() && !n->ContainsCanvasPoint(centre)) return "scrolled out of " + n->Name();
  }
  return "";
}

Lookup FindNodes(const engine::Stage& stage, std::string_view name_or_path) {
  Lookup out;
  std::vector<std::string> segments = strings::Split(name_or_path, '/');
  std::erase_if(segments, [](const std::string& s) { return s.empty(); });
  if (segments.empty()) return out;
  engine::Node::TreeWalk walk;
  for (engine::Layer layer : engine::kDrawOrder) Collect(stage.LayerRoot(layer), segments, out);
  return out;
}

std::string Lookup::Describe(std::string_view name) const {
  if (shown.empty() && hidden.empty()) return "no node named " + std::string(name);
  std::string text;
  auto add = [&text](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
  size_t listed = 0;
  for (engine::Node* node : shown) {
    if (listed++ < 4) add(node->Path() + " (shown)");
  }
  for (const Candidate& c : hidden) {
    if (listed++ < 4) add(c.node->Path() + " (" + c.why_hidden + ")");
  }
  if (listed > 4) add("and " + std::to_string(listed - 4) + " more");
  return text;
}

std::optional<std::string> ShownText(const engine::Node& node) {
  if (const auto* field = dynamic_cast<const engine::InputField*>(&node)) {
    return field->DisplayText();
  }
  if (const auto* text = dynamic_cast<const engine::Text*>(&node)) return text->Value();
  for (const auto& child : node.Children()) {
    if (!WhyHidden(*child).empty()) continue;
    if (auto inner = ShownText(*child)) return inner;
  }
  return std::nullopt;
}

}  // namespace ludo::app::drive
