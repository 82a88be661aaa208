#pragma once
// Finds the nodes a script names, the way a player sees them: in every layer of the stage
// (board, screens, dialogs, toasts), by name or by a path "A/B" (B somewhere below A; "B#2" the
// second shown B in drawing order), and only
// nodes that are shown: active, not destroyed, not see-through, with their centre on the canvas
// and not cut off by a scrolling list around them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Node.h"
#include "engine/Stage.h"

namespace ludo::app::drive {

struct Candidate {
  engine::Node* node = nullptr;
  std::string why_hidden;  // empty when shown
};

struct Lookup {
  std::vector<engine::Node*> shown;     // in drawing order: the last is on top
  std::vector<Candidate> hidden;        // the same name, not shown, with the reason
  std::vector<std::string> similar;     // when the name matches nothing: shown names close to it
  engine::Node* Top() const { return shown.empty() ? nullptr : shown.back(); }
  // "hidden: Screen/Login/BtnLogin (inactive), ..." or "no node named X" for messages.
  std::string Describe(std::string_view name) const;
};

// Why `node` is not shown, or "" when it is.
std::string WhyHidden(const engine::Node& node);
Lookup FindNodes(const engine::Stage& stage, std::string_view name_or_path);

// The text a player reads on `node`: a Text's, an input field's typed text (masked like on
// screen; empty while only the grey hint shows), else the first shown Text below it (a button's
// label).
std::optional<std::string> ShownText(const engine::Node& node);

}  // namespace ludo::app::drive
