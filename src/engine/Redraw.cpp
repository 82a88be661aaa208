/*
 * Keeps one process-wide counter that rises by one per request.
 */
#include "engine/Redraw.h"

namespace ludo::engine {
namespace {
uint64_t generation = 0;
}

void MarkRedraw() { ++generation; }
uint64_t RedrawGeneration() { return generation; }

}  // namespace ludo::engine
