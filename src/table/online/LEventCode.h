#pragma once
// The numbered in-game events of a room, both ways; the value travels as decimal text in the
// message's method name.
#include <string>

#include "records/GameEventCodes.h"

namespace ludo::table::online {

using records::LEventCode;
using records::CodeText;

// The code's name ("SET_PLAYER_TURN"); a number no code has gives its digits.
std::string GetEventName(int code);
inline std::string GetEventName(LEventCode code) { return GetEventName(static_cast<int>(code)); }

}  // namespace ludo::table::online
