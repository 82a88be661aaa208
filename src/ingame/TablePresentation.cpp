#include "ingame/TablePresentation.h"

#include "engine/Binder.h"
#include "ingame/InGameLayouts.h"
#include "shell/dialogs/ApplicationDialogManager.h"
#include "shell/localization/Tr.h"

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

void TablePresentation::ConfirmLeave(std::function<void()> leave) {
  auto* dialogs = shell::ApplicationDialogManager::Instance;
  if (dialogs == nullptr) {
    // Only a table shown without the game's dialogs (tools, tests of the table alone) gets here.
    leave();
    return;
  }
  dialogs->ShowConfirmationDialog(shell::Tr("game.leave_title"), shell::Tr("game.leave_message"),
                                  shell::Tr("dialogs.yes"), shell::Tr("dialogs.no"), std::move(leave),
                                  nullptr);
}

}  // namespace ludo::ingame
