#pragma once
// `ludo --drive FILE [--realtime] [--shots DIR]`: runs a driver script against the real game
// (the same application, scenes, preferences and embedded server as a normal start). Exit 0 when
// every line held, 1 at the first line that did not (message on `err`, screenshot written), 2 when
// the script cannot be read or its header's options are wrong.
#include <iosfwd>

namespace ludo::app::drive {

int RunDrive(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace ludo::app::drive
