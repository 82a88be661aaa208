#include "ingame/TablePresentation.h"

namespace ludo::ingame {

TablePresentation::TablePresentation(engine::Node& screen, engine::Node& modal, table::TableContext& context,
                                     std::string userId, std::function<void()> loadLobby)
    : loadLobby_(std::move(loadLobby)) {
  auto* marker = screen.Add<engine::Image>("YourTurnItem", "GamePlay/your_turn");
  marker->SetSizeDelta({96, 96});
  // Above the local player's die (screen place 0, bottom left).
  marker->SetAnchoredPosition({-112, 585});
  yourTurn_ = std::make_unique<YourTurnItem>(*marker, context);
  gameStart_ = std::make_unique<GameStartController>(BuildGameStart(screen), context);
  result_ = std::make_unique<GameWinDialogController>(modal, context, std::move(userId));
}

}  // namespace ludo::ingame
