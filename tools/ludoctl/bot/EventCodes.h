#pragma once
// The in-game event codes of the table protocol, as the bot speaks them (the code travels as
// decimal text in the message's method).
#include <string>

#include "records/GameEventCodes.h"

namespace ludoctl::bot {

using Code = ludo::records::LEventCode;

inline std::string Method(Code code) { return ludo::records::CodeText(code); }

}  // namespace ludoctl::bot
