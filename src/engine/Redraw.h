#pragma once
// A change counter for everything visible: setters of nodes bump it, the draw-list builder
// remembers the value it drew, so an idle desktop loop can skip redrawing. Main thread only.
#include <cstdint>

namespace ludo::engine {

void MarkRedraw();
uint64_t RedrawGeneration();

}  // namespace ludo::engine
