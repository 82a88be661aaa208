/*
 * Finds nodes by name or path and explains, in words for an error message, why one cannot be seen.
 * FindNodes splits the path, walks the layers in drawing order and lets Collect sort the matches
 * into shown and hidden by asking WhyHidden. Near misses are gathered only when nothing matches at
 * all. The results hold plain pointers into the stage, so they are for use before the game runs
 * another frame.
 */
#include "app/drive/NodeLookup.h"

#include <algorithm>
#include <cctype>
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
  // For "A/B/C" the index goes 1, then 0: climb until B, then go on climbing from B's parent until
  // A. Other nodes may lie between them, so Screen/List/Row also matches "Screen/Row".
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
  // Children are visited even below a hidden node, so a match inside an inactive dialog is still
  // reported with its reason.
  for (const auto& child : node.Children()) Collect(*child, segments, out);
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Edits between two short names (a typo, a letter case, a missing word).
size_t Distance(const std::string& a, const std::string& b) {
  // One row of the edit table is kept and overwritten. From "bet" to "bat" it goes 0 1 2 3, then 1
  // 0 1 2, 2 1 1 2 and 3 2 2 1, so the distance is 1.
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    // Holds the previous row's value one column to the left, which the row itself has already lost
    // by the time it is needed.
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

void CollectSimilar(const engine::Node& node, const std::string& wanted, std::vector<std::string>& out) {
  if (WhyHidden(node).empty()) {
    const std::string name = Lower(node.Name());
    // `wanted` must come in lower case, as only the node's name is lowered here.
    const bool close = name.find(wanted) != std::string::npos || wanted.find(name) != std::string::npos ||
                       Distance(name, wanted) <= 2;
    // An empty or one-letter name is contained in far too many words to be a useful hint.
    if (close && name.size() > 1 && std::find(out.begin(), out.end(), node.Name()) == out.end()) {
      out.push_back(node.Name());
    }
  }
  for (const auto& child : node.Children()) CollectSimilar(*child, wanted, out);
}

}  // namespace

std::string WhyHidden(const engine::Node& node) {
  if (node.IsDestroyed()) return "removed";
  // Being a template is inherited: a node below one counts as part of it.
  for (const engine::Node* n = &node; n != nullptr; n = n->Parent()) {
    if (n->IsTemplate()) return "a template";
  }
  if (!node.ActiveInHierarchy()) return "inactive";
  if (node.EffectiveOpacity() < kSeeThrough) return "transparent";
  const engine::Quad quad = node.CanvasQuad();
  if (std::abs(quad.size.x) < 0.5f || std::abs(quad.size.y) < 0.5f) return "of no size";
  const engine::Vec2 centre = node.CanvasCenter();
  if (!engine::kCanvasRect.Contains(centre)) return "off screen";
  // Starts at the parent, since a node's own clipping cuts its children and not itself. Only the
  // centre is tested, so a row that is half scrolled away can still count as shown.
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
  // "ItemBet#2": the second shown node of that name in drawing order (a list's rows, top down).
  size_t ordinal = 0;
  // A name that merely starts with '#' is kept whole, and so is one whose tail is not all digits.
  // "#0" is cut off but picks nothing out, as ordinals count from 1.
  if (const size_t hash = segments.back().rfind('#'); hash != std::string::npos && hash > 0) {
    const std::string digits = segments.back().substr(hash + 1);
    if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos) {
      ordinal = std::stoul(digits);
      segments.back().resize(hash);
    }
  }
  engine::Node::TreeWalk walk;
  for (engine::Layer layer : engine::kDrawOrder) Collect(stage.LayerRoot(layer), segments, out);
  if (out.shown.empty() && out.hidden.empty()) {
    for (engine::Layer layer : engine::kDrawOrder) CollectSimilar(stage.LayerRoot(layer), Lower(segments.back()), out.similar);
    if (out.similar.size() > 4) out.similar.resize(4);
  }
  if (ordinal > 0) {
    std::vector<engine::Node*> others;
    // With three shown matches, "ItemBet#2" keeps the second and moves the first and third to
    // hidden. A number beyond the count leaves nothing shown.
    engine::Node* chosen = ordinal <= out.shown.size() ? out.shown[ordinal - 1] : nullptr;
    for (engine::Node* node : out.shown)
      if (node != chosen) out.hidden.push_back({node, "shown, but not number " + std::to_string(ordinal)});
    out.shown.clear();
    if (chosen != nullptr) out.shown.push_back(chosen);
  }
  return out;
}

std::string Lookup::Describe(std::string_view name) const {
  if (shown.empty() && hidden.empty()) {
    std::string text = "no node named " + std::string(name);
    for (size_t i = 0; i < similar.size(); ++i) text += (i == 0 ? "; shown are " : ", ") + similar[i];
    return text;
  }
  std::string text;
  auto add = [&text](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
  // Counts past four while only the first four are written: with six candidates the text ends in
  // "and 2 more".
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
  // Tested before the children, so an empty field gives an empty text and not the hint below it.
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
