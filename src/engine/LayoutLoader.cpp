/*
 * Builds node trees from XML layouts. Load finds or parses the document and Build runs a fresh
 * Reader over it, which makes a node for an element, applies its attributes and recurses into its
 * children. A mistake in the layout is thrown as LayoutError inside Reader and comes out of Build
 * as a failed Result. Load keeps parsed documents in a cache guarded by a mutex and, where a copy
 * is as good as a build, also a finished model tree that later loads clone.
 */
#include "engine/LayoutLoader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <fstream>
#include <optional>
#include <pugixml.hpp>
#include <set>
#include <sstream>

#include "base/Strings.h"
#include "engine/Button.h"
#include "engine/Ease.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/ListView.h"
#include "engine/PagedView.h"
#include "engine/Text.h"
#include "engine/Toggle.h"

namespace ludo::engine {
namespace {

// Carries a layout mistake out of any depth of Reader's recursion; Build catches it, so callers of
// the loader get a failed Result instead.
struct LayoutError {
  std::string message;
};

// Reads one layout into one tree. Build makes a new Reader each time, because groups_ must not
// carry toggle groups from one tree into the next. Both references must outlive it.
class Reader {
 public:
  Reader(const std::string& source, const std::map<std::string, LayoutLoader::Factory>& kinds)
      : source_(source), kinds_(kinds) {}

  // Makes the node, applies its attributes, adds the children, then applies what needs them.
  // `used` gathers each attribute name that was asked for, and whatever is left over at the end is
  // an error. A helper must therefore ask for an attribute even when its value will not matter.
  NodePtr Read(const pugi::xml_node& element) {
    NodePtr node = Make(element);
    std::set<std::string> used;
    ReadCommon(element, *node, used);
    // The casts are separate tests, not alternatives: an InputField is also an Image, so it takes
    // `src` and `tint` as well as its own attributes.
    if (auto* image = dynamic_cast<Image*>(node.get())) ReadImage(element, *image, used);
    if (auto* text = dynamic_cast<Text*>(node.get())) {
      // Starts from the node's own style, so attributes that are absent keep its defaults.
      TextStyle style = text->Style();
      ReadStyle(element, style, used);
      text->SetStyle(style);
      ReadText(element, *text, used);
    }
    if (auto* button = dynamic_cast<Button*>(node.get())) {
      if (auto v = Number(element, "press-scale", used)) button->SetPressScale(*v);
    }
    if (auto* field = dynamic_cast<InputField*>(node.get())) ReadField(element, *field, used);
    if (auto* list = dynamic_cast<ListView*>(node.get())) ReadList(element, *list, used);
    if (auto* paged = dynamic_cast<PagedView*>(node.get())) {
      if (auto v = Number(element, "snap", used)) paged->SetSnapDuration(*v);
    }

    for (const pugi::xml_node& child : element.children()) {
      if (child.type() != pugi::node_element) continue;
      node->AddChild(Read(child));
    }

    // What depends on the children comes last.
    if (auto* toggle = dynamic_cast<Toggle*>(node.get())) ReadToggle(element, *toggle, used);
    // The pages are the children, so the starting page can be chosen only now. The false asks for
    // no animation.
    if (auto* paged = dynamic_cast<PagedView*>(node.get())) {
      if (auto v = Number(element, "page", used)) paged->SetPage(static_cast<int>(*v), false);
    }
    // Called for its effect, with the result dropped: the template named by `row-template` is one
    // of the nodes just read.
    if (auto* list = dynamic_cast<ListView*>(node.get())) list->RowTemplate();
    if (auto v = Bool(element, "active", used)) node->SetActive(*v);
    if (auto v = Bool(element, "template", used)) node->SetTemplate(*v);

    // Registered kinds skip this test, since their factory reads attributes from the element that
    // Reader knows nothing about. For the built-in kinds a misspelling such as `widht` fails the
    // whole layout instead of being ignored.
    if (kinds_.count(element.name()) == 0) {
      for (const pugi::xml_attribute& attr : element.attributes()) {
        if (used.count(attr.name()) == 0)
          Throw(element, std::string("unknown attribute '") + attr.name() + "'");
      }
    }
    return node;
  }

 private:
  // Puts the source, the element and, if given, its name before the message, so the author can
  // find the spot. Being noreturn, it lets the helpers below end in a Throw without returning a
  // value.
  [[noreturn]] void Throw(const pugi::xml_node& element, const std::string& what) const {
    std::string name = element.attribute("name").as_string();
    throw LayoutError{source_ + ": <" + element.name() + (name.empty() ? "" : " name=\"" + name + "\"") +
                      ">: " + what};
  }

  NodePtr Make(const pugi::xml_node& element) {
    std::string kind = element.name();
    // A node without a `name` is called after its element, so an unnamed Image is named "Image".
    std::string name = element.attribute("name").as_string(kind.c_str());
    // Registered kinds are looked up first, so one may replace a built-in element of the same
    // name.
    if (auto it = kinds_.find(kind); it != kinds_.end()) {
      NodePtr node = it->second(element);
      if (!node) Throw(element, "the factory made no node");
      // The name is set here, so a factory need not read it.
      node->SetName(name);
      return node;
    }
    if (kind == "Node") return std::make_shared<Node>(name);
    if (kind == "Image") return std::make_shared<Image>(name);
    if (kind == "Text") return std::make_shared<Text>(name);
    if (kind == "Button") return std::make_shared<Button>(name);
    if (kind == "Toggle") return std::make_shared<Toggle>(name);
    if (kind == "InputField") return std::make_shared<InputField>(name);
    if (kind == "ListView") return std::make_shared<ListView>(name);
    if (kind == "PagedView") return std::make_shared<PagedView>(name);
    Throw(element, "unknown element");
  }

  // Returns null for an absent attribute and an empty string for one present but empty. The
  // pointer leads into the XML document and is valid as long as that is. The name is marked as
  // used before anyone checks the value.
  const char* Attr(const pugi::xml_node& element, const char* name, std::set<std::string>& used) {
    pugi::xml_attribute attr = element.attribute(name);
    if (!attr) return nullptr;
    used.insert(name);
    return attr.value();
  }

  std::optional<float> Number(const pugi::xml_node& element, const char* name, std::set<std::string>& used) {
    const char* text = Attr(element, name, used);
    if (!text) return std::nullopt;
    float value = 0;
    std::string_view sv = text;
    // from_chars ignores the locale, so the decimal separator is a point everywhere. It takes no
    // leading spaces or plus sign.
    auto [end, ec] = std::from_chars(sv.data(), sv.data() + sv.size(), value);
    // The number must fill the whole value: for "12px" parsing stops at the p, short of the end,
    // and that is an error.
    if (ec != std::errc() || end != sv.data() + sv.size()) {
      Throw(element, std::string("attribute '") + name + "' is not a number: \"" + text + "\"");
    }
    return value;
  }

  std::optional<bool> Bool(const pugi::xml_node& element, const char* name, std::set<std::string>& used) {
    const char* text = Attr(element, name, used);
    if (!text) return std::nullopt;
    // The spelling is exact: "True" and "1" are errors, not false.
    if (std::strcmp(text, "true") == 0) return true;
    if (std::strcmp(text, "false") == 0) return false;
    Throw(element, std::string("attribute '") + name + "' must be true or false: \"" + text + "\"");
  }

  // Parses a comma-separated list of any length; callers check the count. Parts are trimmed, so
  // "10, 20" works, while an empty part is an error.
  std::vector<float> Numbers(const pugi::xml_node& element, const char* name, const char* text) {
    std::vector<float> out;
    for (const std::string& part : strings::Split(text, ',')) {
      std::string trimmed = strings::Trim(part);
      float value = 0;
      auto [end, ec] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
      if (trimmed.empty() || ec != std::errc() || end != trimmed.data() + trimmed.size()) {
        Throw(element,
              std::string("attribute '") + name + "' must be numbers separated by commas: \"" + text + "\"");
      }
      out.push_back(value);
    }
    return out;
  }

  std::optional<Vec2> Pair(const pugi::xml_node& element, const char* name, std::set<std::string>& used,
                           bool allow_single = false) {
    const char* text = Attr(element, name, used);
    if (!text) return std::nullopt;
    auto values = Numbers(element, name, text);
    // Where a single number is allowed it stands for both axes, so a `scale` of "1.5" means 1.5 by
    // 1.5.
    if (values.size() == 1 && allow_single) return Vec2{values[0], values[0]};
    if (values.size() != 2) Throw(element, std::string("attribute '") + name + "' needs two numbers \"x,y\"");
    return Vec2{values[0], values[1]};
  }

  std::optional<Color> ColorAttr(const pugi::xml_node& element, const char* name,
                                 std::set<std::string>& used) {
    const char* text = Attr(element, name, used);
    if (!text) return std::nullopt;
    std::string_view hex = text;
    // The length is checked first, which makes reading hex[0] valid for an empty value; the loop
    // then stops at the first character that is not a hex digit. Color::FromHex is reached only
    // with text of the right form.
    bool ok = hex.size() == 7 || hex.size() == 9;
    ok = ok && hex[0] == '#';
    for (size_t i = 1; ok && i < hex.size(); ++i) ok = std::isxdigit(static_cast<unsigned char>(hex[i])) != 0;
    if (!ok)
      Throw(element, std::string("attribute '") + name + "' must be #RRGGBB or #RRGGBBAA: \"" + text + "\"");
    return Color::FromHex(text);
  }

  // Maps a label to its value and works for any type, including the local Preset below. The labels
  // passed over are collected as it goes, so a wrong `fill` is answered with
  // "none|horizontal|vertical|radial".
  template <typename E>
  std::optional<E> Choice(const pugi::xml_node& element, const char* name, std::set<std::string>& used,
                          std::initializer_list<std::pair<const char*, E>> choices) {
    const char* text = Attr(element, name, used);
    if (!text) return std::nullopt;
    std::string options;
    for (const auto& [label, value] : choices) {
      if (std::strcmp(label, text) == 0) return value;
      options += options.empty() ? label : std::string("|") + label;
    }
    Throw(element, std::string("attribute '") + name + "' must be " + options + ": \"" + text + "\"");
  }

  // Applies the attributes shared by all nodes, from general to specific: a preset, then single
  // anchors and pivot, then size and position, then insets. A later step overrides or builds on an
  // earlier one, so the order matters.
  void ReadCommon(const pugi::xml_node& element, Node& node, std::set<std::string>& used) {
    used.insert("name");
    // Fractions of a rectangle, with x going right and y going down: {0.5, 0} is the middle of the
    // top edge.
    struct Preset {
      Vec2 min, max, pivot;
    };
    std::optional<Preset> preset;
    // Both anchors are one point and the pivot is the same point, so "bottom-right" ties the
    // node's own bottom right corner to the parent's.
    if (auto p = Choice<Preset>(element, "anchor", used,
                                {{"center", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}}},
                                 {"top", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}}},
                                 {"bottom", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}}},
                                 {"left", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}}},
                                 {"right", {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}}},
                                 {"top-left", {{0, 0}, {0, 0}, {0, 0}}},
                                 {"top-right", {{1, 0}, {1, 0}, {1, 0}}},
                                 {"bottom-left", {{0, 1}, {0, 1}, {0, 1}}},
                                 {"bottom-right", {{1, 1}, {1, 1}, {1, 1}}}})) {
      preset = p;
    }
    // Here the two anchors differ on at least one axis, and the node stretches along it.
    if (auto p = Choice<Preset>(element, "anchors", used,
                                {{"stretch", {{0, 0}, {1, 1}, {0.5f, 0.5f}}},
                                 {"stretch-x", {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}}},
                                 {"stretch-y", {{0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}}},
                                 {"stretch-top", {{0, 0}, {1, 0}, {0.5f, 0}}},
                                 {"stretch-bottom", {{0, 1}, {1, 1}, {0.5f, 1}}},
                                 {"stretch-left", {{0, 0}, {0, 1}, {0, 0.5f}}},
                                 {"stretch-right", {{1, 0}, {1, 1}, {1, 0.5f}}}})) {
      // Both attributes set the same values, so giving both is refused rather than letting one win
      // quietly.
      if (preset) Throw(element, "give either 'anchor' or 'anchors'");
      preset = p;
    }
    // Without a preset the node keeps the anchors it came with, which a factory may have set.
    Vec2 amin = preset ? preset->min : node.AnchorMin();
    Vec2 amax = preset ? preset->max : node.AnchorMax();
    if (auto v = Pair(element, "anchor-min", used)) amin = *v;
    if (auto v = Pair(element, "anchor-max", used)) amax = *v;
    node.SetAnchors(amin, amax);
    if (preset) node.SetPivot(preset->pivot);
    // Comes after the preset so that an explicit pivot wins over the preset's.
    if (auto v = Pair(element, "pivot", used)) node.SetPivot(*v);

    // A stretched axis takes its size from the parent unless told otherwise.
    Vec2 size = node.SizeDelta();
    if (amax.x != amin.x) size.x = 0;
    if (amax.y != amin.y) size.y = 0;
    if (auto v = Number(element, "w", used)) size.x = *v;
    if (auto v = Number(element, "h", used)) size.y = *v;
    node.SetSizeDelta(size);
    Vec2 position = node.AnchoredPosition();
    if (auto v = Number(element, "x", used)) position.x = *v;
    if (auto v = Number(element, "y", used)) position.y = *v;
    node.SetAnchoredPosition(position);
    // Comes after anchors, size and position, so it acts on what they left.
    if (const char* text = Attr(element, "insets", used)) {
      auto v = Numbers(element, "insets", text);
      if (v.size() != 4) Throw(element, "attribute 'insets' needs four numbers \"left,top,right,bottom\"");
      node.SetInsets(v[0], v[1], v[2], v[3]);
    }
    if (auto v = Pair(element, "scale", used, true)) node.SetScale(*v);
    if (auto v = Number(element, "rotation", used)) node.SetRotation(*v);
    if (auto v = Number(element, "opacity", used)) node.SetOpacity(*v);
    if (auto v = Bool(element, "interactable", used)) node.SetInteractable(*v);
    if (auto v = Bool(element, "blocks-raycasts", used)) node.SetBlocksRaycasts(*v);
    if (auto v = Bool(element, "raycast", used)) node.SetRaycastTarget(*v);
    // Read applies these two itself, once the children are in place.
    used.insert("active");
    used.insert("template");
  }

  // Also serves classes derived from Image. An absent attribute calls no setter and so leaves the
  // node's own value alone.
  void ReadImage(const pugi::xml_node& element, Image& image, std::set<std::string>& used) {
    if (const char* src = Attr(element, "src", used)) image.SetSprite(src);
    if (auto v = ColorAttr(element, "tint", used)) image.SetTint(*v);
    if (auto v = Choice<FillMethod>(element, "fill", used,
                                    {{"none", FillMethod::None},
                                     {"horizontal", FillMethod::Horizontal},
                                     {"vertical", FillMethod::Vertical},
                                     {"radial", FillMethod::Radial360}})) {
      image.SetFill(*v);
    }
    if (auto v = Number(element, "fill-amount", used)) image.SetFillAmount(*v);
    // The number is cut to a whole one, so 1.9 counts as 1.
    if (auto v = Number(element, "fill-origin", used)) image.SetFillOrigin(static_cast<int>(*v));
    if (auto v = Bool(element, "fill-clockwise", used)) image.SetFillClockwise(*v);
    if (auto v = Bool(element, "preserve-aspect", used)) image.SetPreserveAspect(*v);
    if (auto v = Number(element, "aspect", used)) image.SetAspectRatio(*v);
    if (auto v = Bool(element, "flip-x", used)) image.SetFlipX(*v);
  }

  // Changes just the members whose attributes are given. Text and InputField share it and pass in
  // their own style, which is how a field stays left-aligned and unwrapped by default.
  void ReadStyle(const pugi::xml_node& element, TextStyle& style, std::set<std::string>& used) {
    if (const char* font = Attr(element, "font", used)) style.font_role = font;
    if (auto v = Number(element, "size", used)) style.size = *v;
    if (auto v = Bool(element, "bold", used)) style.bold = *v;
    if (auto v = ColorAttr(element, "color", used)) style.color = *v;
    if (auto v = Choice<TextAlign>(
            element, "align", used,
            {{"left", TextAlign::Left}, {"center", TextAlign::Center}, {"right", TextAlign::Right}})) {
      style.align = *v;
    }
    if (auto v = Choice<TextVAlign>(
            element, "valign", used,
            {{"top", TextVAlign::Top}, {"middle", TextVAlign::Middle}, {"bottom", TextVAlign::Bottom}})) {
      style.valign = *v;
    }
    if (auto v = Bool(element, "wrap", used)) style.wrap = *v;
    if (auto v = ColorAttr(element, "outline", used)) style.outline = *v;
    if (auto v = Number(element, "outline-width", used)) style.outline_width = *v;
  }

  void ReadText(const pugi::xml_node& element, Text& text, std::set<std::string>& used) {
    if (const char* value = Attr(element, "text", used)) text.SetText(value);
    if (const char* key = Attr(element, "key", used)) text.SetLocalizationKey(key);
    auto autosize = Bool(element, "auto-size", used);
    // Both sizes are read even when `auto-size` is off or absent; otherwise Read would reject them
    // as unknown attributes.
    auto min_size = Number(element, "min-size", used);
    auto max_size = Number(element, "max-size", used);
    if (autosize.value_or(false)) text.SetAutoSize(true, min_size.value_or(20), max_size.value_or(0));
  }

  // The order matters. Type and limit come before `text`, so the text is filtered by the final
  // rules: a "pin" with a limit of 4 and the text "12a345" first drops the a and then keeps
  // "1234".
  void ReadField(const pugi::xml_node& element, InputField& field, std::set<std::string>& used) {
    TextStyle style = field.Style();
    ReadStyle(element, style, used);
    field.SetStyle(style);
    if (auto v = Choice<ContentType>(element, "content", used,
                                     {{"standard", ContentType::Standard},
                                      {"integer", ContentType::Integer},
                                      {"decimal", ContentType::Decimal},
                                      {"alphanumeric", ContentType::Alphanumeric},
                                      {"name", ContentType::Name},
                                      {"email", ContentType::Email},
                                      {"pin", ContentType::Pin},
                                      {"password", ContentType::Password},
                                      {"phone", ContentType::Phone}})) {
      field.SetContentType(*v);
    }
    if (auto v = Number(element, "limit", used))
      field.SetCharacterLimit(static_cast<size_t>(std::max(0.0f, *v)));
    // The plain placeholder must come before the key, because SetPlaceholderKey saves it as the
    // text to show without a catalog.
    if (const char* text = Attr(element, "placeholder", used)) field.SetPlaceholder(text);
    if (const char* key = Attr(element, "placeholder-key", used)) field.SetPlaceholderKey(key);
    if (auto v = ColorAttr(element, "placeholder-color", used)) field.SetPlaceholderColor(*v);
    if (auto v = Number(element, "padding", used)) field.SetPadding(*v);
    // Filling in the layout's text is not an edit, so no event is raised.
    if (const char* text = Attr(element, "text", used)) field.SetTextWithoutNotify(text);
  }

  void ReadList(const pugi::xml_node& element, ListView& list, std::set<std::string>& used) {
    if (auto v = Number(element, "row-height", used)) list.SetRowHeight(*v);
    if (auto v = Number(element, "spacing", used)) list.SetSpacing(*v);
    if (auto v = Number(element, "padding-top", used)) list.SetPaddingTop(*v);
    // Only the name is stored here, as the children do not exist yet; Read asks for the template
    // after adding them.
    if (const char* name = Attr(element, "row-template", used)) list.SetRowTemplate(name);
  }

  // Runs after the children are added, because the graphic it names is one of them.
  void ReadToggle(const pugi::xml_node& element, Toggle& toggle, std::set<std::string>& used) {
    const char* graphic = Attr(element, "graphic", used);
    auto allow_off = Bool(element, "allow-switch-off", used);
    if (const char* group = Attr(element, "group", used)) {
      // Toggles that give the same `group` name within one layout get the same ToggleGroup, made
      // when the name first appears.
      auto& shared = groups_[group];
      if (!shared) shared = std::make_shared<ToggleGroup>();
      // The setting belongs to the group, not to the toggle: one toggle is enough to give it, and
      // if several do, the last one read wins.
      if (allow_off) shared->SetAllowSwitchOff(*allow_off);
      toggle.SetGroup(shared);
    }
    // Set after joining the group and without an event. A toggle with no `on` starts switched off.
    toggle.SetIsOnWithoutNotify(Bool(element, "on", used).value_or(false));
    toggle.SetGraphicName(graphic ? graphic : "Checkmark");  // also shows or hides it
  }

  const std::string& source_;
  const std::map<std::string, LayoutLoader::Factory>& kinds_;
  // Toggles hold the groups through shared pointers too, so these outlive the Reader.
  std::map<std::string, std::shared_ptr<ToggleGroup>> groups_;
};

}  // namespace

LayoutLoader::LayoutLoader(std::string folder) : folder_(std::move(folder)) {}

// A second registration for the same element replaces the first. Registering any kind also stops
// Load from making or cloning models, for all layouts of this loader, because factories must run
// on each load.
void LayoutLoader::RegisterKind(std::string element, Factory factory) {
  kinds_[std::move(element)] = std::move(factory);
}

// The first load of a layout parses, builds, keeps the tree as the model and returns a copy. Later
// loads clone the model, or build again from the cached document if the layout cannot be copied.
Result<NodePtr> LayoutLoader::Load(const std::string& name) const {
  // A name may contain subfolders, as in "dialogs/exit", but no ".." and no leading slash.
  if (name.empty() || name.find("..") != std::string::npos || name[0] == '/') {
    return Fail("bad layout name '" + name + "'");
  }
  Document doc;
  NodePtr model;
  bool model_tried = false;
  {
    // The lock covers just the lookup. The shared pointers copied here stay valid after it is
    // released, so parsing and building do not hold up other loads.
    std::lock_guard lock(cache_->mutex);
    if (auto it = cache_->layouts.find(name); it != cache_->layouts.end()) {
      doc = it->second.doc;
      model = it->second.model;
      model_tried = it->second.model_tried;
    }
  }
  if (model && kinds_.empty()) return model->Clone();
  if (!doc) {
    // With an empty folder the path is relative to the working directory.
    std::string path = (folder_.empty() ? std::string() : folder_ + "/") + name + ".xml";
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail("layout " + name + ": cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    auto parsed = ParseDocument(text.str(), name);
    // A failure is not cached, so the next load reads the file again.
    if (!parsed) return parsed.error();
    std::lock_guard lock(cache_->mutex);
    // Another thread may have parsed the same layout meanwhile. try_emplace then keeps the earlier
    // document, and both threads go on with that one.
    doc = cache_->layouts.try_emplace(name, Parsed{std::move(parsed).value()}).first->second.doc;
  }
  auto built = Build(*doc, name);
  // Factories of registered kinds run on every load: they may do more than a copy repeats.
  if (!built || model_tried || !kinds_.empty()) return built;
  const bool fit = CopiesLikeABuild(**built);
  std::lock_guard lock(cache_->mutex);
  Parsed& entry = cache_->layouts[name];
  // Set whether or not the tree fits, so a layout that cannot be copied is examined once and later
  // loads skip straight to building.
  entry.model_tried = true;
  if (!fit) return built;
  // If another thread stored a model first, that one stays and this build is dropped.
  if (!entry.model) entry.model = std::move(built).value();
  // The caller gets a copy even on the first load. Handing out the model itself would let the
  // caller's changes show up in later copies.
  return entry.model->Clone();
}

// Searches the whole tree and stops at the first toggle that is in a group; toggles without one do
// no harm.
bool LayoutLoader::CopiesLikeABuild(const Node& root) {
  // A copied toggle joins its model's group; toggles of each load need groups of their own.
  if (const auto* toggle = dynamic_cast<const Toggle*>(&root); toggle && toggle->Group()) return false;
  for (const auto& child : root.Children()) {
    if (!CopiesLikeABuild(*child)) return false;
  }
  return true;
}

// For XML already in memory: nothing is cached, and `source` serves as the label in error messages
// and on the root node.
Result<NodePtr> LayoutLoader::Parse(const std::string& xml, const std::string& source) const {
  auto doc = ParseDocument(xml, source);
  if (!doc) return doc.error();
  return Build(**doc, source);
}

Result<LayoutLoader::Document> LayoutLoader::ParseDocument(const std::string& xml,
                                                           const std::string& source) const {
  auto doc = std::make_shared<pugi::xml_document>();
  // pugixml works on its own copy of the buffer, so the document does not depend on `xml`
  // afterwards.
  pugi::xml_parse_result parsed = doc->load_buffer(xml.data(), xml.size());
  if (!parsed) {
    size_t line =
        1 + static_cast<size_t>(std::count(
                xml.begin(),
                xml.begin() + std::min<ptrdiff_t>(parsed.offset, static_cast<ptrdiff_t>(xml.size())), '\n'));
    return Fail(source + ": line " + std::to_string(line) + ": " + parsed.description());
  }
  return Document(std::move(doc));
}

// The Layout element is an optional wrapper: with it, its one child element becomes the root;
// without it, the top element does.
Result<NodePtr> LayoutLoader::Build(const pugi::xml_document& doc, const std::string& source) const {
  pugi::xml_node top = doc.document_element();
  if (std::strcmp(top.name(), "Layout") == 0) {
    pugi::xml_node only;
    int count = 0;
    for (const pugi::xml_node& child : top.children()) {
      // Comments and loose text inside the wrapper do not count as root nodes.
      if (child.type() != pugi::node_element) continue;
      only = child;
      ++count;
    }
    if (count != 1)
      return Fail(source + ": <Layout> must hold exactly one root node, found " + std::to_string(count));
    top = only;
  }
  try {
    Reader reader(source, kinds_);
    NodePtr root = reader.Read(top);
    // Only the root is marked with where the tree came from.
    root->SetSource(source);
    return root;
  } catch (const LayoutError& e) {
    // Just layout mistakes are turned into a failed Result; any other exception, say from a
    // factory, passes through.
    return Fail(e.message);
  }
}

}  // namespace ludo::engine
