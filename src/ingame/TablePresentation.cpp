#include "ingame/TablePresentation.h"

#include "engine/Binder.h"
#include "ingame/InGameLayouts.h"

namespace ludo::ingame {

TablePresentation::TablePresentation(engine::Node& screen, engine::Node& modal, table::TableContext& context,
                                     std::string userId, std::function<void()> loadLobby,
                                     const engine::LayoutLoader* layouts)
    : loadLobby_(std::move(loadLobby)) {
  engine::Node& overlay = AddLayout(screen, kGameScreenLayout, layouts);
  const engine::Binder bind(overlay);
  yourTurn_ = std::make_unique<YourTurnItem>(*bind.Bind<engine::Image>("YourTurnItem"), context);
  gameStart_ = std::make_unique<GameStartController>(BindGameStart(overlay), context);
  result_ = std::make_unique<GameWinDialogController>(modal, context, std::move(userId), layouts);
}

}  // namespace ludo::ingame
