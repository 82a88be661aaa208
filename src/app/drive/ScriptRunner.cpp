/*
 * Plays a parsed script against a running game, command by command, and stops at the first
 * failure. Run hands each command to Execute, which looks nodes up by name, sends input to the
 * main loop and lets game time pass through Frame. Frame also polls the friend's process and
 * collects the toasts it sees, so waits notice both. Helpers return errors worded as "expected
 * ..., found ...", and Run passes them to Fail, which adds the script's line and a screenshot.
 */
#include "app/drive/ScriptRunner.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <ostream>

#include "app/drive/OutboxCodes.h"
#include "app/drive/OperatorCommand.h"
#include "app/drive/PaymentPageAction.h"
#include "base/Strings.h"
#include "engine/InputField.h"
#include "engine/Toggle.h"
#include "engine/Utf8.h"
#include "shell/PreferenceManager.h"
#include "shell/dialogs/ApplicationDialogManager.h"

namespace ludo::app::drive {
namespace {

using engine::InputEvent;
using engine::InputKind;
using engine::Node;

// Game time a drag's list gets to come to rest (inertia, snapping to a page).
constexpr double kSettleSeconds = 0.6;
// Pointer moves in one drag, one a frame: a drag of 200 units moves the finger 20 units at a time.
constexpr int kDragSteps = 10;
// Frames the finger rests before it lifts: the list stops where the drag took it instead of
// gliding on, so a script knows what it shows.
constexpr int kHoldFrames = 15;
// What a player lets pass after a tap of play-until before looking for the next one.
constexpr double kPlayPause = 0.3;

// Commands that only look: they let no time pass, so the toasts they may name are still those of
// the command before them.
bool LetsTimePass(Verb verb) {
  switch (verb) {
    case Verb::ExpectText:
    case Verb::ExpectTextIn:
    case Verb::ExpectPicture:
    case Verb::ExpectVisible:
    case Verb::ExpectHidden:
    case Verb::ExpectToast:
    case Verb::ExpectScene:
    case Verb::Shot:
    case Verb::Remember:
      return false;
    // A verb that is not listed counts as letting time pass, so a new command that only looks has
    // to be added above.
    default:
      return true;
  }
}

template <typename Pred>
Node* NearestUp(Node* node, Pred pred) {
  // The search begins with the node itself, and a null start simply gives null.
  for (Node* n = node; n != nullptr; n = n->Parent()) {
    if (pred(*n)) return n;
  }
  return nullptr;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string Seconds(double seconds) { return fmt::format("{:g} s", seconds); }

std::string CurrentToast() {
  auto* dialogs = shell::ApplicationDialogManager::Instance;
  if (dialogs == nullptr || !dialogs->Toast) return "";
  return dialogs->Toast->CurrentMessage();
}

std::string Article(const Node& node) {
  const std::string kind = node.KindName();
  // Only capital letters are compared, so a kind that starts with a small vowel gets "a".
  const bool vowel = !kind.empty() && std::string("AEIOU").find(kind.front()) != std::string::npos;
  return std::string(vowel ? "an " : "a ") + kind;
}

}  // namespace

ScriptRunner::ScriptRunner(Script script, std::function<Result<AppOptions>()> options, std::filesystem::path shots,
                           std::ostream& err)
    : script_(std::move(script)), options_(std::move(options)), shots_(std::move(shots)), err_(err) {}

ScriptRunner::~ScriptRunner() = default;

int ScriptRunner::Run() {
  // There is no command to blame yet, so this message is written directly and not through Fail.
  if (auto started = StartGame(); !started) {
    err_ << script_.path << ": start: expected the game to start, found " << started.error().message << "\n";
    return 1;
  }
  for (const Command& c : script_.commands) {
    // Restart is the one command that makes sense after the game has quit, since it makes a new
    // session.
    if (session_->HasQuit() && c.verb != Verb::Restart) {
      Fail(c, "expected a running game, found that the game has quit");
      return 1;
    }
    if (LetsTimePass(c.verb)) {
      // A toast raised by a tap is in toasts_now_ for the checks that follow it. After one more
      // command that lets time pass it is in toasts_before_ and still accepted; after a second it
      // is forgotten, unless it was seen again.
      toasts_before_ = std::move(toasts_now_);
      toasts_now_.clear();
    }
    auto done = Execute(c);
    // Some commands run no frame, so the friend is polled here as well. Its failure is reported
    // ahead of the command's own, which may be no more than a result of it.
    WatchFriend();
    if (!friend_failure_.empty()) {
      Fail(c, "expected the friend to play on, found " + friend_failure_);
      return 1;
    }
    if (!done) {
      Fail(c, done.error().message);
      return 1;
    }
  }
  return 0;
}

Result<void> ScriptRunner::StartGame() {
  friend_.reset();   // a friend playing on the old server goes with it
  session_.reset();  // the previous start ends first: its server, its preferences, its window
  // Asked for anew at each start, once the old session is gone. If this or the start below fails,
  // session_ stays null, which Fail checks before it takes a picture.
  auto options = options_();
  if (!options) return options.error();
  auto session = GameSession::Start(*options);
  if (!session) return session.error();
  session_ = std::move(*session);
  return Ok();
}

void ScriptRunner::Frame() {
  session_->Frame();
  WatchFriend();
  // A toast may be gone before the script looks for it, so the current one is noted after each
  // frame; the set keeps a long-lasting one once.
  if (std::string toast = CurrentToast(); !toast.empty()) toasts_now_.insert(std::move(toast));
}

bool ScriptRunner::RunUntil(const std::function<bool()>& done, double timeout) {
  // A condition that already holds costs no frame. `done` may do more than look: play-until taps
  // inside it.
  if (done()) return true;
  const double start = session_->Now();
  const auto real_start = std::chrono::steady_clock::now();
  // Virtual time can run far ahead of the server's threads: half a second is 30 frames, with
  // pauses of about 3 ms at most. The wait therefore gives up only when the timeout has passed on
  // the game's clock and a real floor has passed too, here 0.5 s, and 1 s for longer timeouts.
  const auto real_floor = std::chrono::duration<double>(std::min(1.0, timeout));
  for (;;) {
    Frame();
    if (done()) return true;
    if (session_->HasQuit() || !friend_failure_.empty()) return false;
    // The small tolerance absorbs the rounding of many added 1/60 steps, which could otherwise
    // cost an extra frame.
    if (session_->Now() - start >= timeout - 1e-9 && std::chrono::steady_clock::now() - real_start >= real_floor) {
      return false;
    }
  }
}

void ScriptRunner::RunFor(double seconds) {
  // Zero seconds runs no frame. A quit or a failed friend ends the wait early without an error
  // here; Run notices both.
  const double end = session_->Now() + seconds;
  while (session_->Now() < end - 1e-9 && !session_->HasQuit() && friend_failure_.empty()) Frame();
}

Lookup ScriptRunner::Find(const std::string& name) const { return FindNodes(session_->Loop().stage(), name); }

std::string ScriptRunner::SceneName() {
  const std::string& name = session_->Loop().scenes().CurrentName();
  return name.empty() ? "no scene" : name;
}

Result<Node*> ScriptRunner::WaitShown(const std::string& name) {
  // The second lookup gives the node that ended the wait, as no frame runs in between. The pointer
  // is good for now only: callers use it before the game has a chance to remove the node.
  if (RunUntil([&] { return Find(name).Top() != nullptr; }, kDefaultTimeout)) return Find(name).Top();
  return ludo::Fail("expected " + name + " shown within " + Seconds(kDefaultTimeout) + ", found " +
                    Find(name).Describe(name) + " (scene " + SceneName() + ")");
}

Result<void> ScriptRunner::CheckTappable(const std::string& name, Node& node) {
  const engine::Vec2 centre = node.CanvasCenter();
  Node* hit = session_->Loop().input().HitTest(centre);
  if (hit == nullptr) return ludo::Fail("expected " + name + " to take a tap, found nothing at its centre that takes one");
  // Three cases count as reaching the node: the hit is the node, lies inside it (a button's label)
  // or contains it (a label named by the script, with the button around it).
  const bool reached = hit == &node || node.IsAncestorOf(*hit) || hit->IsAncestorOf(node);
  if (!reached) {
    return ludo::Fail("expected " + name + " to take a tap, found it covered by " + hit->Path());
  }
  // Starts at what was hit and not at the named node, since the hit is where a real tap would
  // begin to look for something to press.
  Node* pressable = NearestUp(hit, [](const Node& n) { return n.IsPressable(); });
  if (pressable == nullptr) {
    return ludo::Fail("expected " + name + " to take a tap, found " + Article(node) +
                      " that nothing under it answers (no button, toggle or field)");
  }
  if (!pressable->EffectivelyInteractable()) {
    return ludo::Fail("expected " + name + " to take a tap, found " + pressable->Name() + " switched off");
  }
  return Ok();
}

Result<void> ScriptRunner::TapNode(const std::string& name, Node& node) {
  // The only way for TapNode to fail, and it comes before any input is sent. The tap command
  // relies on this when it goes on to try another node.
  if (auto tappable = CheckTappable(name, node); !tappable) return tappable;
  // Copied before the frames run: the finger lifts where it went down, even if the press moved the
  // node or removed it.
  const engine::Vec2 centre = node.CanvasCenter();
  session_->Loop().HandleInput(InputEvent{InputKind::PointerDown, centre, {}, {}, 0});
  // A frame between press and release lets the game see the pointer held down, as with a real
  // finger.
  Frame();
  session_->Loop().HandleInput(InputEvent{InputKind::PointerUp, centre, {}, {}, 0});
  Frame();
  return Ok();
}

Result<void> ScriptRunner::TypeInto(const std::string& name, const std::string& text) {
  auto found = WaitShown(name);
  if (!found) return found.error();
  auto* field = dynamic_cast<engine::InputField*>(*found);
  if (field == nullptr) return ludo::Fail("expected an input field " + name + ", found " + Article(**found));
  // A field that has the focus is not tapped again, so typing can go on where an earlier command
  // left off.
  if (!field->IsFocused()) {
    if (auto tapped = TapNode(name, *field); !tapped) return tapped;
    if (!field->IsFocused()) return ludo::Fail("expected " + name + " to take the focus, found it did not");
  }
  // A keyboard sends one character at a time: every filter and limit of the field applies.
  for (std::string_view point : engine::utf8::CodePoints(text)) {
    // One event carries a whole code point: an "é" of two bytes is sent once, not as two halves.
    session_->Loop().HandleInput(InputEvent{InputKind::TextInput, {}, {}, std::string(point), 0});
    Frame();
  }
  // What the field accepted is not checked here, since its filters may rightly drop characters; a
  // script that cares checks the text afterwards.
  return Ok();
}

Result<void> ScriptRunner::Drag(const std::string& name, Node& node, float dy) {
  // The script may name a row or a label inside a list; the nearest draggable node from there up
  // is what scrolls.
  Node* list = NearestUp(&node, [](const Node& n) { return n.IsDraggable(); });
  if (list == nullptr) return ludo::Fail("expected " + name + " to scroll, found " + Article(node) + " that does not");
  const engine::Vec2 from = node.CanvasCenter();
  Node* hit = session_->Loop().input().HitTest(from);
  // The finger must land on the list or on something inside it, otherwise the drag would go to
  // whatever lies on top.
  if (hit == nullptr || !(hit == list || list->IsAncestorOf(*hit))) {
    return ludo::Fail("expected " + name + " to take a drag, found it covered by " +
                      (hit != nullptr ? hit->Path() : std::string("nothing that takes pointers")));
  }
  engine::MainLoop& loop = session_->Loop();
  loop.HandleInput(InputEvent{InputKind::PointerDown, from, {}, {}, 0});
  Frame();
  for (int i = 1; i <= kDragSteps; ++i) {
    // With dy = -200 the first step is 20 units up, and the tenth lands exactly on from.y - 200,
    // where the finger is later lifted.
    const engine::Vec2 at{from.x, from.y + dy * static_cast<float>(i) / kDragSteps};
    loop.HandleInput(InputEvent{InputKind::PointerMove, at, {}, {}, 0});
    Frame();
  }
  for (int i = 0; i < kHoldFrames; ++i) Frame();
  loop.HandleInput(InputEvent{InputKind::PointerUp, {from.x, from.y + dy}, {}, {}, 0});
  RunFor(kSettleSeconds);
  return Ok();
}

Result<void> ScriptRunner::Execute(const Command& c) {
  engine::MainLoop& loop = session_->Loop();
  switch (c.verb) {
    case Verb::Wait:
      RunFor(c.seconds);
      return Ok();

    case Verb::WaitFor:
      if (RunUntil([&] { return Find(c.node).Top() != nullptr; }, c.seconds)) return Ok();
      return ludo::Fail("expected " + c.node + " shown within " + Seconds(c.seconds) + ", found " +
                        Find(c.node).Describe(c.node) + " (scene " + SceneName() + ")");

    case Verb::WaitHidden:
      // A name that matches nothing at all counts as hidden too, so a misspelt one passes at once.
      if (RunUntil([&] { return Find(c.node).Top() == nullptr; }, c.seconds)) return Ok();
      return ludo::Fail("expected " + c.node + " hidden within " + Seconds(c.seconds) + ", found " +
                        Find(c.node).Describe(c.node) + " (scene " + SceneName() + ")");

    case Verb::WaitScene: {
      // The name alone is not enough: the scene may be current while another change is still
      // waiting to happen.
      auto loaded = [&] { return loop.scenes().CurrentName() == c.node && !loop.scenes().HasPending(); };
      if (RunUntil(loaded, c.seconds)) return Ok();
      return ludo::Fail("expected scene " + c.node + " within " + Seconds(c.seconds) + ", found " + SceneName());
    }

    case Verb::Tap: {
      if (auto found = WaitShown(c.node); !found) return found.error();
      // Of several shown nodes of that name, the topmost one a finger reaches takes the tap.
      const Lookup lookup = Find(c.node);
      // Nodes are tried from the topmost down. If none takes the tap, the error of the topmost is
      // returned, as that is the one a player would aim at. Failed tries run no frame, so the
      // pointers in `lookup` hold throughout the loop.
      Result<void> first = Ok();
      for (auto it = lookup.shown.rbegin(); it != lookup.shown.rend(); ++it) {
        auto tapped = TapNode(c.node, **it);
        if (tapped) return tapped;
        if (it == lookup.shown.rbegin()) first = tapped;
      }
      return first;
    }

    case Verb::Type:
      return TypeInto(c.node, c.text);

    case Verb::Clear: {
      auto found = WaitShown(c.node);
      if (!found) return found.error();
      auto* field = dynamic_cast<engine::InputField*>(*found);
      if (field == nullptr) return ludo::Fail("expected an input field " + c.node + ", found " + Article(**found));
      if (!field->IsFocused()) {
        if (auto tapped = TapNode(c.node, *field); !tapped) return tapped;
        if (!field->IsFocused()) return ludo::Fail("expected " + c.node + " to take the focus, found it did not");
      }
      // The bound is in bytes, which is at least the number of characters, so it suffices for a
      // full clear. It also ends the loop if the field ignores Backspace, and the check below then
      // reports what is left.
      for (size_t guard = field->Value().size() + 1; !field->Value().empty() && guard > 0; --guard) {
        loop.HandleInput(InputEvent{InputKind::Backspace, {}, {}, {}, 0});
      }
      Frame();
      // Quotes the text as displayed, so a masked field does not give away its content in the
      // message.
      if (!field->Value().empty()) return ludo::Fail("expected " + c.node + " empty, found " + Quoted(field->DisplayText()));
      return Ok();
    }

    case Verb::Key:
      // Only "back" is told apart; other words press Enter.
      loop.HandleInput(InputEvent{c.text == "back" ? InputKind::Back : InputKind::Enter, {}, {}, {}, 0});
      Frame();
      return Ok();

    case Verb::Toggle: {
      auto found = WaitShown(c.node);
      if (!found) return found.error();
      auto* toggle = dynamic_cast<engine::Toggle*>(*found);
      if (toggle == nullptr) return ludo::Fail("expected a toggle " + c.node + ", found " + Article(**found));
      // Already in the wanted state: a tap would switch it the wrong way.
      if (toggle->IsOn() == c.on) return Ok();
      if (auto tapped = TapNode(c.node, *toggle); !tapped) return tapped;
      // The tap can land and yet change nothing, for instance when the game sets the toggle back,
      // so the state is read again.
      if (toggle->IsOn() != c.on) {
        return ludo::Fail(std::string("expected ") + c.node + (c.on ? " on" : " off") + ", found it stayed " +
                          (c.on ? "off" : "on"));
      }
      return Ok();
    }

    case Verb::Scroll: {
      auto found = WaitShown(c.node);
      if (!found) return found.error();
      return Drag(c.node, **found, c.amount);
    }

    case Verb::ExpectText:
    case Verb::ExpectTextIn: {
      // Looks once and does not wait; a script that expects a change puts a wait before this.
      const Lookup lookup = Find(c.node);
      Node* node = lookup.Top();
      if (node == nullptr) return ludo::Fail("expected " + c.node + " shown, found " + lookup.Describe(c.node));
      const auto text = ShownText(*node);
      const std::string wanted = c.verb == Verb::ExpectText ? Quoted(c.text) : "one of " + Quoted(c.text);
      if (!text) return ludo::Fail("expected " + wanted + ", found no text on " + node->Path());
      // Only the "one of" form splits at '|'. For plain expect-text the bar is an ordinary
      // character, so "a|b" matches just that text.
      const std::vector<std::string> texts =
          c.verb == Verb::ExpectText ? std::vector<std::string>{c.text} : strings::Split(c.text, '|');
      if (std::find(texts.begin(), texts.end(), *text) == texts.end())
        return ludo::Fail("expected " + wanted + ", found " + Quoted(*text));
      return Ok();
    }

    case Verb::ExpectVisible: {
      const Lookup lookup = Find(c.node);
      if (lookup.Top() != nullptr) return Ok();
      return ludo::Fail("expected " + c.node + " shown, found " + lookup.Describe(c.node) + " (scene " + SceneName() + ")");
    }

    case Verb::ExpectHidden: {
      const Lookup lookup = Find(c.node);
      if (lookup.Top() == nullptr) return Ok();
      return ludo::Fail("expected " + c.node + " hidden, found " + lookup.Top()->Path() + " shown");
    }

    case Verb::ExpectToast: {
      const std::string now = CurrentToast();
      // Takes the toast on screen now as well as those noted earlier, because this command runs no
      // frame that would have noted it.
      if (now == c.text || toasts_before_.contains(c.text) || toasts_now_.contains(c.text)) return Ok();
      std::string seen;
      for (const auto* set : {&toasts_before_, &toasts_now_}) {
        for (const auto& text : *set) {
          // The current toast is named separately in the message, so it is left out of the list of
          // earlier ones.
          if (text != now) seen += (seen.empty() ? "" : ", ") + Quoted(text);
        }
      }
      std::string found = now.empty() ? "no toast" : "the toast " + Quoted(now);
      if (!seen.empty()) found += " (shown before: " + seen + ")";
      return ludo::Fail("expected the toast " + Quoted(c.text) + ", found " + found);
    }

    case Verb::ExpectScene:
      if (loop.scenes().CurrentName() == c.node) return Ok();
      return ludo::Fail("expected scene " + c.node + ", found " + SceneName());

    case Verb::Code: {
      const auto outbox = session_->OutboxFile();
      if (!outbox) {
        return ludo::Fail("expected a code from the embedded server's outbox, found that the game uses another server");
      }
      std::optional<std::string> code;
      // The assignment inside the test keeps the code that ended the wait, so it need not be read
      // again.
      auto arrived = [&] { return (code = NewestCode(*outbox, c.text)).has_value(); };
      if (!RunUntil(arrived, kDefaultTimeout)) {
        return ludo::Fail("expected a code for " + c.text + " within " + Seconds(kDefaultTimeout) +
                          ", found none in the outbox");
      }
      // Like a player reading the message, wait for the field to be free of the loader of the
      // request that sent the code. The code itself never appears in a message.
      RunUntil(
          [&] {
            // Found anew on each try, because the node may be replaced while the game runs.
            Node* field = Find(c.node).Top();
            return field != nullptr && CheckTappable(c.node, *field).ok();
          },
          kDefaultTimeout);
      // The result of the wait above is not used: TypeInto looks for the field itself and returns
      // an error that says what is wrong.
      return TypeInto(c.node, *code);
    }

    case Verb::Shot: {
      // An absolute path in the command replaces the shots folder, as the path operator does with
      // an absolute right side.
      const std::filesystem::path file = shots_.empty() ? std::filesystem::path(c.text) : shots_ / c.text;
      std::error_code ec;
      // A failure to make the folder is not reported here; it shows up as the screenshot that
      // cannot be written.
      if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
      if (auto shot = session_->Screenshot(file); !shot) {
        return ludo::Fail("expected a picture written to " + file.string() + ", found " + shot.error().message);
      }
      return Ok();
    }

    case Verb::PlayUntil: {
      // A player's fingers: whatever of the taps is shown and takes one now (the die when it is
      // this player's turn, a pawn on offer), the first in the list first, then a moment to look.
      auto play = [&] {
        // Tested before tapping, so no further tap is made once the awaited node is there.
        if (Find(c.node).Top() != nullptr) return true;
        for (const std::string& name : c.taps) {
          Node* node = Find(name).Top();
          if (node != nullptr && CheckTappable(name, *node) && TapNode(name, *node)) {
            // Frames run here inside RunUntil's condition, so the wait can overrun its limit by
            // one tap and this pause.
            RunFor(kPlayPause);
            // One tap a round: the next round starts again at the head of the list, which keeps
            // its order of preference.
            break;
          }
        }
        // Tested again because the tap and the pause may have brought the node up.
        return Find(c.node).Top() != nullptr;
      };
      if (RunUntil(play, c.seconds)) return Ok();
      return ludo::Fail("expected " + c.node + " shown within " + Seconds(c.seconds) + " of play, found " +
                        Find(c.node).Describe(c.node) + " (scene " + SceneName() + ")");
    }

    case Verb::Internet:
      if (auto switched = session_->SwitchInternet(c.on); !switched) return switched;
      // Gives the game a frame with the new state before the next command looks at it.
      Frame();
      return Ok();

    case Verb::PickImage: {
      // Relative to the script's folder, like the pictures a scenario brings along.
      std::filesystem::path file(c.text);
      // For the script "scenarios/profile.txt", the picture "face.png" becomes
      // "scenarios/face.png".
      if (file.is_relative()) file = std::filesystem::path(script_.path).parent_path() / file;
      std::error_code ec;
      if (!std::filesystem::is_regular_file(file, ec)) return ludo::Fail("expected a picture file, found no file " + file.string());
      session_->AnswerNextPick(file.string());
      return Ok();
    }

    case Verb::Admin:
      return RunOperatorCommand(*session_, c.text);

    case Verb::PayPage:
      // Waiting through RunUntil lets the page's request end early as well when the game quits or
      // the friend fails.
      return ActOnPaymentPage(*session_, c.text,
                              [this](const std::function<bool()>& done, double seconds) { return RunUntil(done, seconds); });

    case Verb::ExpectPicture: {
      const Lookup lookup = Find(c.node);
      Node* node = lookup.Top();
      if (node == nullptr) return ludo::Fail("expected " + c.node + " shown, found " + lookup.Describe(c.node));
      const auto* image = dynamic_cast<const engine::Image*>(node);
      if (image == nullptr) return ludo::Fail("expected a picture on " + node->Path() + ", found no image there");
      // Alternatives are compared with the sprite's path as whole strings, so a part of a path
      // does not match.
      const std::vector<std::string> paths = strings::Split(c.text, '|');
      if (std::find(paths.begin(), paths.end(), image->Sprite()) == paths.end())
        return ludo::Fail("expected one of " + Quoted(c.text) + ", found " + Quoted(image->Sprite()));
      return Ok();
    }

    case Verb::FriendJoins:
      return FriendJoins(c);

    case Verb::Remember: {
      const Lookup lookup = Find(c.node);
      Node* node = lookup.Top();
      if (node == nullptr) return ludo::Fail("expected " + c.node + " shown, found " + lookup.Describe(c.node));
      const auto text = ShownText(*node);
      if (!text) return ludo::Fail("expected a text to remember, found no text on " + node->Path());
      // Remembering under the same name again replaces the text. StartGame does not clear the map,
      // so a text survives a restart.
      remembered_[c.text] = *text;
      return Ok();
    }

    case Verb::TapChars: {
      // As a player types back what they saw earlier (a room code) on a keypad of buttons.
      const auto kept = remembered_.find(c.node);
      if (kept == remembered_.end()) return ludo::Fail("expected a text remembered as " + c.node + ", found none");
      // With "407" remembered and the prefix "Key", this taps Key4, Key0 and Key7 in turn. It goes
      // byte by byte, so it suits plain characters such as digits and Latin letters. Calling
      // Execute directly skips Run's toast bookkeeping, so the toasts of all the taps belong to
      // one command.
      for (const char ch : kept->second) {
        Command tap = c;
        tap.verb = Verb::Tap;
        tap.node = c.text + std::string(1, ch);
        if (auto tapped = Execute(tap); !tapped) return tapped;
      }
      return Ok();
    }

    case Verb::Restart:
      // StartGame destroys the session that `loop` above refers to, so `loop` must not be used
      // after this point.
      if (auto started = StartGame(); !started) {
        return ludo::Fail("expected the game to start again, found " + started.error().message);
      }
      return Ok();
  }
  return Ok();
}

Result<void> ScriptRunner::FriendJoins(const Command& c) {
  auto words = SplitArguments(c.text);
  if (!words || words->empty()) return ludo::Fail("expected NODE [ARGS...], found " + Quoted(c.text));
  // The first word names the node that shows the room code; the rest are passed on to the friend.
  const std::string node_name = words->front();
  auto found = WaitShown(node_name);
  if (!found) return found.error();
  const auto code = ShownText(**found);
  if (!code || code->empty()) return ludo::Fail("expected a room code on " + node_name + ", found no text");
  const std::vector<std::string> extra(words->begin() + 1, words->end());
  const auto folder = session_->ServerDataFolder();
  if (!folder) return ludo::Fail("expected the embedded server, found that the game uses another server");
  // The earlier friend is stopped and its failure cleared before the new one starts, so the new
  // one is not blamed for it.
  friend_.reset();
  friend_failure_.clear();
  // A sibling of the server's data folder: with data in "run/server", the friend's output goes to
  // "run/friend".
  auto started = FriendBot::Start(*session_, *code, extra, folder->parent_path() / "friend");
  if (!started) return ludo::Fail("expected a friend to join, found " + started.error().message);
  friend_ = std::move(*started);
  return Ok();
}

void ScriptRunner::WatchFriend() {
  // The first failure is kept and polling stops there, until a new friend joins.
  if (!friend_ || !friend_failure_.empty()) return;
  // Exit code 0 is a normal end, for instance of a finished game, and does not stop the script.
  if (auto exit = friend_->Poll(); exit && *exit != 0) friend_failure_ = friend_->Failure();
}

void ScriptRunner::Fail(const Command& c, const std::string& message) {
  err_ << script_.path << ":" << c.line << ": " << c.source << ": " << message << "\n";
  // Without a running game there is no screen to take, so the message stands alone.
  if (!session_ || session_->HasQuit()) return;
  std::error_code ec;
  if (!shots_.empty()) std::filesystem::create_directories(shots_, ec);
  const std::filesystem::path png = shots_ / (script_.name + "-line" + std::to_string(c.line) + ".png");
  if (auto shot = session_->Screenshot(png); shot) {
    err_ << script_.path << ":" << c.line << ": the screen is in " << png.string() << "\n";
  } else {
    err_ << script_.path << ":" << c.line << ": no screenshot: " << shot.error().message << "\n";
  }
}

}  // namespace ludo::app::drive
