/*
 * Loads a layout by name and hands its tree to the parent node, turning a load error into an
 * exception so that a reference can be returned.
 */
#include "ingame/InGameLayouts.h"

#include <stdexcept>

#include "engine/LayoutLoader.h"
#include "table/TableView.h"

namespace ludo::ingame {

engine::Node& AddLayout(engine::Node& parent, const std::string& name, const engine::LayoutLoader* layouts) {
  auto loaded = (layouts ? *layouts : table::GameLayouts()).Load(name);
  if (!loaded) throw std::runtime_error("cannot build the game presentation: " + loaded.error().message);
  return *parent.AddChild(std::move(loaded).value());
}

}  // namespace ludo::ingame
