// The in-game presentation built from its layouts (the game screen's overlay, the matchmaking
// screen, the message strip, the result dialog, the private room's dialog, the menu and the remove-player dialog): a layout that lacks a part, or a file that is missing, stops it with a message that
// names the part and the file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "ShippedLayouts.h"
#include "TempDir.h"
#include "engine/Binder.h"
#include "engine/Clock.h"
#include "engine/LayoutLoader.h"
#include "engine/MainLoop.h"
#include "ingame/InGameLayouts.h"
#include "ingame/TablePresentation.h"
#include "ingame/online/EvenOddPanel.h"

namespace ludo::ingame {
namespace {

const char* const kLayouts[] = {kGameScreenLayout,    kEvenOddPanelLayout,  kSearchingPanelLayout,
                                kGameMessageLayout,   kGameWinDialogLayout, kPrivateRoomInfoDialogLayout,
                                kChatLayerLayout,     kChatDialogLayout,    kPlayerHudLayout,
                                kGameMenuLayout,      kRemovePlayerLayout};

class InGameLayout : public ::testing::Test {
 protected:
  InGameLayout() : loop_(clock_), context_{loop_.scheduler(), loop_.tweens(), {}, {}} {}

  // The shipped layouts copied into a folder of their own, `name` with `find` replaced by
  // `replace` (the first occurrence) or left out when `find` is null.
  void WriteLayouts(const std::string& name, const char* find, const char* replace) {
    std::filesystem::create_directories(dir_.path() / "game");
    for (const char* layout : kLayouts) {
      if (layout == name && find == nullptr) continue;
      ASSERT_TRUE(ludo::testing::WriteShippedLayout(dir_.path(), layout, layout == name ? find : nullptr, replace))
          << layout << ": " << (find ? find : "");
    }
  }

  // Builds the presentation from the folder; the message it stops with, or "" when it built.
  std::string BuildError() {
    engine::LayoutLoader layouts(dir_.path().string());
    engine::Node screen("Screen"), modal("Modal");
    try {
      TablePresentation presentation(screen, modal, context_, "U", {}, &layouts);
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  }

  engine::ManualClock clock_;
  engine::MainLoop loop_;
  table::TableContext context_;
  ludo::testing::TempDir dir_;
};

TEST_F(InGameLayout, TheShippedLayoutsBuild) {
  WriteLayouts("", nullptr, nullptr);
  EXPECT_EQ(BuildError(), "");
}

TEST_F(InGameLayout, ALayoutWithoutAPartStopsNamingThePartAndTheFile) {
  struct Case {
    const char* layout;
    const char* find;
    const char* replace;
    const char* message;
  };
  const Case cases[] = {
      {kGameScreenLayout, "name=\"YourTurnItem\"", "name=\"TurnMarker\"",
       "game/GameScreen: no node 'YourTurnItem' (Image expected)"},
      {kGameScreenLayout, "name=\"GameStartPanel\"", "name=\"Countdown\"",
       "game/GameScreen: no node 'GameStartPanel' (Node expected)"},
      {kGameScreenLayout, "name=\"TimerCount\"", "name=\"Digit\"",
       "game/GameScreen: no node 'TimerCount' (Image expected)"},
      {kGameScreenLayout, "<Text name=\"Start\" y=\"90\" w=\"700\" h=\"230\" key=\"game.start_start\"",
       "<InputField name=\"Start\" y=\"90\" w=\"700\" h=\"230\"",
       "game/GameScreen: node 'Start' is a InputField, Text expected"},
      {kGameScreenLayout, "name=\"GamePositionStart\"", "name=\"GameFrom\"",
       "game/GameScreen: no node 'GamePositionStart' (Node expected)"},
      {kGameScreenLayout, "name=\"BtnReady\"", "name=\"BtnPlay\"",
       "game/GameScreen: no node 'BtnReady' (Button expected)"},
      {kGameScreenLayout, "name=\"ToggleAutoRoll\"", "name=\"AutoRoll\"",
       "game/GameScreen: no node 'ToggleAutoRoll' (Toggle expected)"},
      {kEvenOddPanelLayout, "name=\"ToggleOdd\"", "name=\"Odd\"", "game/EvenOddPanel: no node 'ToggleOdd' (Toggle expected)"},
      // Every card is checked when the screen is built, not when a player arrives.
      {kSearchingPanelLayout, "name=\"Card3\"", "name=\"Slot3\"",
       "game/SearchingPanel: no node 'FourPlayerPanel/Card3' (Node expected)"},
      {kSearchingPanelLayout, "name=\"Reel1\"", "name=\"Picture\"",
       "game/SearchingPanel: no node 'Window/Reel1' (Image expected)"},
      {kSearchingPanelLayout, "name=\"SearchingPlayer\" w=\"360\" h=\"440\" template=\"true\"",
       "name=\"SearchingPlayer\" w=\"360\" h=\"440\"",
       "game/SearchingPanel: node 'Templates/SearchingPlayer' must be a template"},
      {kGameMessageLayout, "name=\"TxtWaitingMessage\"", "name=\"TxtWaiting\"",
       "game/GameMessage: no node 'GameWaitingToastPanel/TxtWaitingMessage' (Text expected)"},
      {kGameWinDialogLayout, "name=\"List\"", "name=\"Rows\"",
       "game/GameWinDialog: no node 'MainPanel/List/WinnerItem' (Image expected)"},
      {kGameWinDialogLayout, "src=\"GamePlay/result_row\" template=\"true\"", "src=\"GamePlay/result_row\"",
       "game/GameWinDialog: node 'MainPanel/List/WinnerItem' must be a template"},
      // A row's parts are checked on the template, before any game ends.
      {kGameWinDialogLayout, "name=\"txtWinAmount\"", "name=\"txtAmount\"",
       "game/GameWinDialog: no node 'txtWinAmount' (Text expected)"},
      {kGameWinDialogLayout, "name=\"ImgProfilePic\"", "name=\"ImgPicture\"",
       "game/GameWinDialog: no node 'ImgProfilePic' (Image expected)"},
      {kGameWinDialogLayout, "name=\"BtnShare\"", "name=\"BtnSend\"",
       "game/GameWinDialog: no node 'BtnShare' (Button expected)"},
      {kGameWinDialogLayout, "name=\"VictoryPanel\"", "name=\"Banner\"",
       "game/GameWinDialog: no node 'VictoryPanel' (Image expected)"},
      {kPrivateRoomInfoDialogLayout, "name=\"TxtTimer\"", "name=\"TxtClock\"",
       "game/PrivateRoomInfoDialog: no node 'TxtTimer' (Text expected)"},
      // The bubble's parts are checked on the template, before anyone chats.
      {kChatLayerLayout, "name=\"TxtMessage\"", "name=\"TxtWords\"",
       "game/ChatLayer: no node 'TxtMessage' (Text expected)"},
      {kChatDialogLayout, "name=\"ChatItem7\"", "name=\"Phrase7\"", "game/ChatDialog: no node 'ChatItem7' (Button expected)"},
      {kPlayerHudLayout, "name=\"EmojiButton9\"", "name=\"Emoji9\"",
       "game/PlayerHud: no node 'EmojiButton9' (Button expected)"},
      {kGameMenuLayout, "name=\"BtnExit\"", "name=\"BtnLeave\"",
       "game/GameMenu: no node 'MainPanel/Entries/BtnExit' (Button expected)"},
      {kRemovePlayerLayout, "name=\"ItemPlayer3\"", "name=\"ItemPlayer4\"",
       "game/RemovePlayer: no node 'MainPanel/Rows/ItemPlayer3' (Image expected)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.layout) + ": " + c.find);
    WriteLayouts(c.layout, c.find, c.replace);
    EXPECT_EQ(BuildError(), c.message);
  }
}

TEST_F(InGameLayout, AMissingFileIsNamed) {
  for (const char* layout : kLayouts) {
    SCOPED_TRACE(layout);
    WriteLayouts(layout, nullptr, nullptr);
    EXPECT_THAT(BuildError(), ::testing::HasSubstr(std::string("layout ") + layout + ": cannot read"));
    std::filesystem::remove_all(dir_.path() / "game");
  }
}

}  // namespace
}  // namespace ludo::ingame
