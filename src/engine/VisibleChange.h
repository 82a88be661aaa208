#pragma once
// Whether two draw lists would show the same picture at a given output scale: positions and sizes
// within half an output pixel, colours and opacity to the same 8-bit level, the same pictures and
// texts. The desktop loop compares what it would draw with what is on screen, so an animation
// that moves less than half a pixel per frame draws only the frames where it shows.
#include "engine/DrawList.h"

namespace ludo::engine {

// `pixels_per_unit`: output pixels per reference unit; 0 or less compares exactly.
bool LooksTheSame(const DrawList& a, const DrawList& b, float pixels_per_unit);
bool LooksTheSame(const DrawCommand& a, const DrawCommand& b, float pixels_per_unit);

// What to draw over a screen showing `shown`: `next`, except that commands looking the same as
// their counterpart on screen stay as shown (so small steps add up until they show, and a
// picture redrawn only in part matches itself). `next` itself when the lists differ in shape.
DrawList KeepUnchanged(const DrawList& shown, const DrawList& next, float pixels_per_unit);

}  // namespace ludo::engine
