#pragma once
// The table's message strip: one passing message at a time (a new one takes the place of the
// one on screen at once, nothing queues) and the standing message panel, which stays until it
// is hidden.
#include <string>

#include "engine/Image.h"
#include "engine/Text.h"
#include "table/TableContext.h"

namespace ludo::engine {
class LayoutLoader;
}

namespace ludo::ingame {

class GameMessage {
 public:
  static constexpr double kShowSeconds = 3.0;  // a passing message's time on screen
  static constexpr double kFade = 0.25;

  // Loads the strip (game/GameMessage) under `parent`. Throws engine::BindError naming a part
  // the layout lacks.
  GameMessage(engine::Node& parent, table::TableContext& context, const engine::LayoutLoader* layouts = nullptr);
  ~GameMessage();

  // Hides the standing message, takes away the passing message on screen and shows `message`,
  // for kShowSeconds when `autoHide`, else until the next one.
  void ShowToast(const std::string& message, bool autoHide);
  // The standing message; `waitSeconds` above 0 hides it after that long, 0 keeps it.
  void ShowGameWaitingToast(const std::string& message, int waitSeconds);
  void HideGameWaitingToast();

  bool IsWaitingShown() const { return panel_->ActiveSelf(); }
  engine::Text& TxtWaitingMessage() const { return *txtWaiting_; }
  // The passing message on screen, or null.
  engine::Image* CurrentToast() const { return current_; }
  std::string CurrentToastText() const;
  engine::Node& Root() const { return *root_; }

 private:
  void RemoveToast();

  table::TableContext& context_;
  engine::Node* root_ = nullptr;
  engine::Image* toast_ = nullptr;  // the template
  engine::Image* panel_ = nullptr;
  engine::Text* txtWaiting_ = nullptr;
  engine::Image* current_ = nullptr;
};

}  // namespace ludo::ingame
