#pragma once
// Layout files: one XML file per scene or dialog under assets/layouts/, loaded into a node tree.
//
//   <Layout>                                   root element; its single child is the root node
//     <Node name="InfoDialog" anchors="stretch">
//       <Image name="Dim" anchors="stretch" src="ui/dim" tint="#000000B0" raycast="true"/>
//       <Image name="MainPanel" w="900" h="700" src="ui/panel">
//         <Text name="TxtTitle" anchor="top" y="60" w="800" h="90" text="Title" size="56" bold="true"/>
//         <Button name="BtnAction" anchor="bottom" y="-90" w="420" h="130" src="ui/button_green">
//           <Text name="TxtLabel" anchors="stretch" text="OK"/>
//         </Button>
//       </Image>
//     </Node>
//   </Layout>
//
// Elements: Node, Image, Text, Button, Toggle, InputField, ListView, PagedView (and kinds
// registered with RegisterKind). Attributes (all optional):
//   every node   name, active, template, x, y (anchored position), w, h (size delta),
//                anchor="center|top|bottom|left|right|top-left|top-right|bottom-left|bottom-right"
//                  (also moves the pivot to that point: anchor="top" y="60" puts the top edge 60 down)
//                anchors="stretch|stretch-x|stretch-y|stretch-top|stretch-bottom|stretch-left|stretch-right"
//                anchor-min="x,y" anchor-max="x,y", insets="left,top,right,bottom" (stretched),
//                pivot="x,y", scale="s" or "sx,sy", rotation, opacity, interactable,
//                blocks-raycasts, raycast
//   Image        src, tint (#RRGGBB[AA]), fill="none|horizontal|vertical|radial", fill-amount,
//                fill-origin (0 top .. 3 left), fill-clockwise, preserve-aspect, aspect, flip-x
//   Text         text, font (role), size, bold, color, align="left|center|right",
//                valign="top|middle|bottom", wrap, outline, outline-width, auto-size, min-size, max-size
//   Button       (Image attributes), press-scale
//   Toggle       (Image attributes), on, group (name shared by exclusive toggles of one file),
//                allow-switch-off, graphic (child shown while on, default "Checkmark")
//   InputField   (Image attributes), content="standard|integer|decimal|alphanumeric|name|email|pin|password",
//                limit, text, placeholder, placeholder-color, padding, and the Text style attributes
//   ListView     (Image attributes), row-height, spacing, padding-top, row-template (child name)
//   PagedView    (Image attributes), page, snap
// Numbers are reference units (1080x1920 canvas, y down). Booleans are true/false.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "base/Result.h"
#include "engine/Node.h"

namespace pugi {
class xml_node;
class xml_document;
}

namespace ludo::engine {

class LayoutLoader {
 public:
  // `folder`: the layouts folder (assets/layouts); layouts are named relative to it.
  explicit LayoutLoader(std::string folder = "");

  // Loads "<folder>/<name>.xml" ("dialogs/InfoDialog"). The root remembers `name` as its source.
  // A file is read and parsed once per loader (shared with its copies), so a scene built again
  // and again (a game after a game) costs no file work: later loads copy the tree built from the
  // first one, or build a new tree from the kept parse when a copy could not stand for a fresh
  // build (toggle groups, registered kinds; see CopiesLikeABuild). A file that cannot be read or
  // parsed is tried again on the next load.
  Result<NodePtr> Load(const std::string& name) const;
  // Parses layout text; `source` names it in messages.
  Result<NodePtr> Parse(const std::string& xml, const std::string& source) const;

  using Factory = std::function<NodePtr(const pugi::xml_node& element)>;
  // Adds an element kind; its factory makes the node and reads its own attributes (the common
  // node attributes are read afterwards).
  void RegisterKind(std::string element, Factory factory);

  const std::string& Folder() const { return folder_; }

 private:
  using Document = std::shared_ptr<const pugi::xml_document>;
  struct Parsed {
    Document doc;
    NodePtr model;             // tree built from doc, copied by loads; never handed out itself
    bool model_tried = false;  // whether a model was built (or found unfit) already
  };
  struct Cache {
    std::mutex mutex;
    std::map<std::string, Parsed> layouts;  // by layout name
  };

  // Whether a copy of `root` (Node::Clone) is as good as building the layout again: true unless
  // it holds toggles in a group, which copies would share with the original.
  static bool CopiesLikeABuild(const Node& root);
  Result<Document> ParseDocument(const std::string& xml, const std::string& source) const;
  Result<NodePtr> Build(const pugi::xml_document& doc, const std::string& source) const;

  std::string folder_;
  std::map<std::string, Factory> kinds_;
  std::shared_ptr<Cache> cache_ = std::make_shared<Cache>();
};

}  // namespace ludo::engine
