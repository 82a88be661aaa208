#pragma once
// Runs the commands of a parsed script against the game, one after the other, and stops at the
// first that does not hold. Waits let virtual time pass frame by frame; taps, typing, keys and
// drags go through the main loop's input handling as a player's would.
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/drive/DriveScript.h"
#include "app/drive/FriendBot.h"
#include "app/drive/GameSession.h"
#include "app/drive/NodeLookup.h"
#include "base/Result.h"

namespace ludo::app::drive {

class ScriptRunner {
 public:
  // `options` makes the options of every start (the command line with the script's header).
  ScriptRunner(Script script, std::function<Result<AppOptions>()> options, std::filesystem::path shots,
               std::ostream& err);
  ~ScriptRunner();

  // 0 when every line held, 1 otherwise (the message and screenshot written).
  int Run();

 private:
  Result<void> Execute(const Command& c);
  Result<void> StartGame();
  // Runs frames until `done` holds or `timeout` seconds of game time pass (and the game's threads
  // had a second of real time, so a busy machine does not fail a script).
  bool RunUntil(const std::function<bool()>& done, double timeout);
  void Frame();
  void RunFor(double seconds);
  Lookup Find(const std::string& name) const;
  // Waits (up to the default timeout) for `name` to be shown and returns the topmost one.
  Result<engine::Node*> WaitShown(const std::string& name);
  // Whether a finger at the node's centre reaches it and something there answers a tap.
  Result<void> CheckTappable(const std::string& name, engine::Node& node);
  Result<void> TapNode(const std::string& name, engine::Node& node);
  Result<void> TypeInto(const std::string& name, const std::string& text);
  Result<void> Drag(const std::string& name, engine::Node& node, float dy);
  std::string SceneName();
  void Fail(const Command& c, const std::string& message);
  Result<void> FriendJoins(const Command& c);
  // A friend's bot that ended badly fails the line that was running: its message, else "".
  void WatchFriend();

  Script script_;
  std::function<Result<AppOptions>()> options_;
  std::filesystem::path shots_;
  std::ostream& err_;
  std::unique_ptr<GameSession> session_;
  std::unique_ptr<FriendBot> friend_;  // ends before the session whose server it plays on
  std::string friend_failure_;
  // Toast texts on screen at some frame of the previous command that let time pass and since.
  std::set<std::string> toasts_before_, toasts_now_;
  std::map<std::string, std::string> remembered_;  // remember NODE NAME
};

}  // namespace ludo::app::drive
