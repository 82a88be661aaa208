#pragma once
// `admin WORDS...` in a driver script: what an operator does to the embedded server while the game
// runs (`ludo-server admin` on its data folder), e.g. approving documents or setting the notice.
// "{user}" in the words stands for the logged-in player's id.
#include <string>

#include "app/drive/GameSession.h"
#include "base/Result.h"

namespace ludo::app::drive {

Result<void> RunOperatorCommand(GameSession& session, const std::string& words);

}  // namespace ludo::app::drive
