/*
 * Assembles a playable table inside an engine scene and ties it to the main loop. The registered
 * scene builder reads the stored game, and either returns to the lobby or hands the scene a
 * GameScene to keep. That object builds the view, the presentation and then the controller that
 * uses both, and feeds fixed steps to the four turn timers. The application-wide managers are
 * looked up when needed and may be absent, in which case each use has a fallback or does nothing.
 */
#include "ingame/GameScene.h"

#include "base/Log.h"
#include "network/ServerManager.h"
#include "shell/PreferenceManager.h"
#include "shell/app/ApplicationManager.h"
#include "shell/dialogs/ApplicationDialogManager.h"
#include "shell/localization/Tr.h"
#include "table/online/ServerRoomConnection.h"

namespace ludo::ingame {
namespace {

// Set at the end of a GameScene's constructor and cleared by its destructor; null while no game
// scene has got that far.
GameScene* g_current = nullptr;

// Anchored to opposite corners with no size difference, so the node covers its parent and follows
// its size.
engine::Node& FullCanvas(engine::Node& parent, const char* name) {
  auto* node = parent.Add<engine::Node>(name);
  node->SetAnchors({0, 0}, {1, 1});
  node->SetSizeDelta({0, 0});
  return *node;
}

// What an online table reaches: the room connection, the stored table and contact data, the
// application services' internet check, vibration and toast, and the in-app browser.
table::OnlineTableServices OnlineServicesFor(table::online::RoomConnection* connection,
                                             const GameSceneServices& services) {
  table::OnlineTableServices online;
  online.connection = connection;
  online.storeTable = [](const std::string& json) {
    if (auto stored = shell::PreferenceManager::SetTableInfo(json); !stored)
      log::Warn("{}::the table could not be stored: {}", "LEventController", stored.error().message);
  };
  online.internetReachable = [] {
    // With no application manager the internet counts as reachable, so its absence alone does not
    // report the table as offline.
    auto* app = shell::ApplicationManager::Instance;
    return app == nullptr || app->GetInternetStatus();
  };
  online.openPage = services.openPage;
  // Looked up on each call, so contact data stored later is picked up; missing data or a missing
  // address gives an empty string.
  online.gameRuleUrl = [] {
    auto contact = shell::PreferenceManager::GetContactUsData();
    return contact ? contact->GameRuleUrl.value_or("") : std::string();
  };
  online.vibrate = [] {
    if (auto* app = shell::ApplicationManager::Instance) app->Vibrate();
  };
  online.toast = [](const std::string& message) {
    if (auto* app = shell::ApplicationManager::Instance) app->ShowToast(message);
  };
  return online;
}

}  // namespace

GameScene::GameScene(engine::MainLoop& loop, engine::Scene& scene, table::LocalGameInput input,
                     GameSceneServices services)
    : context_{loop.scheduler(), loop.tweens(), services.play, services.secondsSinceMidnight},
      viewRng_(input.seed ^ 0x5DEECE66Dull),
      loop_(loop) {
  engine::Node& board = FullCanvas(scene.Root(engine::Layer::Board), "Table");
  engine::Node& modal = FullCanvas(scene.Root(engine::Layer::Modal), "GameDialogs");
  std::array<table::ActionTimer*, 4> timers{};
  for (size_t i = 0; i < 4; ++i) {
    // No ring image is passed, so these timers keep time and fire their callbacks without drawing
    // a fill. The view receives plain pointers, while timers_ keeps ownership.
    timers_[i] = std::make_unique<ActionTimeController>();
    timers[i] = timers_[i].get();
  }
  table::TableView view = table::BuildTableView(board, context_, viewRng_, timers, services.layouts);
  // Without the application services there are no lobby screens, and the hook below answers with a
  // "coming soon" toast and false.
  if (services.app != nullptr) screens_ = std::make_unique<lobby::LobbyScreens>(scene, *services.app, modal);
  PresentationHooks hooks;
  hooks.openScreen = [this](const std::string& name) {
    if (screens_) return screens_->Open(name);
    if (auto* dialogs = shell::ApplicationDialogManager::Instance) dialogs->ShowToast(shell::Tr("lobby.coming_soon"));
    return false;
  };
  // The game screen's layout brings its own full-canvas root, "GameScreen".
  presentation_ = std::make_unique<TablePresentation>(scene.Root(engine::Layer::Screen), modal, context_,
                                                      input.userId, services.loadLobby, services.layouts,
                                                      std::move(hooks));
  // A connection supplied by the caller wins. Otherwise one is made over the server manager and
  // owned here; with neither, the pointer stays null and is passed on as such.
  table::online::RoomConnection* connection = services.connection;
  if (connection == nullptr && network::ServerManager::Instance != nullptr) {
    ownConnection_ = std::make_unique<table::online::ServerRoomConnection>(*network::ServerManager::Instance);
    connection = ownConnection_.get();
  }
  // The input is moved away here, so the seed and the user id have to be read before this point.
  // The view and the presentation must exist by now as well, since the controller takes both.
  controller_ = std::make_unique<table::LGameController>(std::move(view), context_, presentation_.get(), std::move(input),
                                                         OnlineServicesFor(connection, services));
  fixedStep_ = loop.OnFixedUpdate.Subscribe([this](double dt) {
    for (auto& timer : timers_) timer->FixedStep(dt);
  });
  // The back key asks whether to leave; pressed again it takes the question away. With the
  // table's menu, the remove-player dialog, the chat dialog or a player card open it only closes that.
  backHandler_ = loop.input().PushBackHandler([this] {
    // The order decides what one press closes: the leave question first, then the menu, the
    // remove-player dialog and the chat's dialogs. CloseDialogs both closes and reports, so
    // leaving is requested only when it returns false.
    auto* dialogs = shell::ApplicationDialogManager::Instance;
    if (dialogs != nullptr && dialogs->ConfirmationDialog->IsShown()) {
      dialogs->HideConfirmationDialog();
    } else if (presentation_->IsGameMenuShown()) {
      presentation_->HideGameMenu();
    } else if (presentation_->IsRemovePlayerShown()) {
      presentation_->HideRemovePlayer();
    } else if (!presentation_->Chat().CloseDialogs()) {
      controller_->RequestLeave();
    }
    return true;
  });
  // Set before the controller starts, so that code run by the next two calls already finds this
  // scene through CurrentGameScene.
  g_current = this;
  controller_->OnSceneShown();
  controller_->StartGame();
}

// The back handler captures this object, so it is removed before anything else is torn down.
GameScene::~GameScene() {
  loop_.input().RemoveBackHandler(backHandler_);
  // A question about leaving this game has no meaning once the game is gone.
  if (auto* dialogs = shell::ApplicationDialogManager::Instance; dialogs && dialogs->ConfirmationDialog->IsShown()) {
    dialogs->HideConfirmationDialog();
  }
  // If another game scene was built before this one went away, the pointer already belongs to that
  // one and must stay.
  if (g_current == this) g_current = nullptr;
}

GameScene* CurrentGameScene() { return g_current; }

// A missing readGame is treated like a missing game: no GameScene is made, and the lobby is loaded
// if there is a way to do so.
void BuildGameScene(engine::MainLoop& loop, engine::Scene& scene, const GameSceneServices& services) {
  std::optional<table::LocalGameInput> input = services.readGame ? services.readGame() : std::nullopt;
  if (!input) {
    log::Warn("{}::no table stored, back to the lobby", "LGameController");
    if (services.loadLobby) services.loadLobby();
    return;
  }
  scene.Keep(std::make_shared<GameScene>(loop, scene, std::move(*input), services));
}

void RegisterGameScene(engine::MainLoop& loop, GameSceneServices services) {
  // The services are copied into the builder, but the loop is held by reference and must outlive
  // the registration. The stored game is read anew each time the builder runs.
  loop.scenes().Register("_Game", [&loop, services](engine::Scene& scene) { BuildGameScene(loop, scene, services); });
}

}  // namespace ludo::ingame
