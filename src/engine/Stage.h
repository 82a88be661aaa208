#pragma once
// The four layers everything is drawn in and receives input through. Input goes from the top
// of the priority stack down (modal dialogs, toast, screen, board); drawing goes bottom up with
// the toast drawn last so it stays readable over a dialog.
#include <array>
#include <cstdint>

#include "engine/Node.h"

namespace ludo::engine {

enum class Layer : uint8_t { Board = 0, Screen = 1, Toast = 2, Modal = 3 };
inline constexpr std::array<Layer, 4> kInputOrder{Layer::Modal, Layer::Toast, Layer::Screen, Layer::Board};
inline constexpr std::array<Layer, 4> kDrawOrder{Layer::Board, Layer::Screen, Layer::Modal, Layer::Toast};
const char* LayerName(Layer layer);

class Stage {
 public:
  Stage();
  // A full-canvas node per layer ("Board", "Screen", "Toast", "Modal").
  Node& LayerRoot(Layer layer) const { return *roots_[static_cast<size_t>(layer)]; }
  // The modal layer blocks input to every layer below it while it shows anything that takes
  // pointers (a dialog's dimmed backdrop, its buttons); empty or hidden containers do not count.
  bool ModalOpen() const;
  // Runs Update(dt) on every active node, then lets lists and pages place their rows.
  void Update(double dt);
  // Finds a node by path from a layer root: "Screen/Lobby/BtnPlay".
  Node* Find(std::string_view path) const;

 private:
  std::array<NodePtr, 4> roots_;
};

}  // namespace ludo::engine
