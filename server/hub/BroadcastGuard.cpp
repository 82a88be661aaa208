/*
 * Judges one player's broadcast into a room and writes the copy that may be relayed. Check charges
 * the call to the sender's ring of recent times, reads the payload according to its method name,
 * compares the sender, target and text with what is allowed, and fills a new record from the
 * accepted fields. A refusal returns nothing and leaves its reason in `why`. The rings belong to
 * the guard object and are keyed by sender, so the limit holds across rooms that share one guard.
 */
#include "server/hub/BroadcastGuard.h"

#include "base/Unicode.h"
#include "records/Codec.h"
#include "records/GameEventRecords.h"

namespace ludo::server {
namespace {

constexpr auto kWindow = std::chrono::seconds(1);
constexpr std::size_t kPruneEvery = 1024;  // checks between sweeps of players gone quiet

// C0, DEL and C1 controls and the line and paragraph separators: a chat message is one line.
bool HasControls(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length of the UTF-8 character, so IsControl sees it whole: 0xE2
    // takes three bytes, enough for the line separator E2 80 A8. A stray continuation byte counts
    // as one, and substr shortens a cut-off last character instead of reading past the end.
    const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (unicode::IsControl(std::string_view(text).substr(i, length))) return true;
    i += length;
  }
  return false;
}

template <class Record>
std::optional<Record> ReadData(const records::Any& data) {
  auto read = records::Retype<std::optional<Record>>(data);
  // Data that does not convert and data that converts to no record both end as nothing.
  if (!read || !*read) return std::nullopt;
  return std::move(**read);
}

}  // namespace

bool BroadcastGuard::WithinRate(const std::string& sender, RoomClock::time_point now) {
  // The counter runs over the checks of all senders, so the map is swept now and then without a
  // timer.
  if (++checks_since_prune_ >= kPruneEvery) {
    checks_since_prune_ = 0;
    for (auto it = recent_.begin(); it != recent_.end();) {
      const Recent& r = it->second;
      // `next` is one past the newest entry; adding kPerSecond - 1 steps back without going below
      // zero, so next 0 gives slot 4.
      const auto newest = r.at[(r.next + kPerSecond - 1) % kPerSecond];
      it = now - newest >= kWindow ? recent_.erase(it) : std::next(it);
    }
  }
  Recent& r = recent_[sender];
  // With the ring full, the slot about to be overwritten holds the oldest of the last five.
  if (r.count == kPerSecond && now - r.at[r.next] < kWindow) return false;
  // Only a call that passes is recorded. Five calls between 0.0 and 0.4 s block one at 0.9 s,
  // while one at 1.0 s passes because the oldest is then a full second old.
  r.at[r.next] = now;
  r.next = (r.next + 1) % kPerSecond;
  if (r.count < kPerSecond) ++r.count;
  return true;
}

std::optional<records::BroadcastDataModel> BroadcastGuard::Check(const std::string& sender, const Room& room,
                                                                 const records::BroadcastDataModel& broadcast,
                                                                 const SeatCheck& seated_at, RoomClock::time_point now,
                                                                 std::string& why) {
  // The rate comes first, so a broadcast refused below for its content still uses up the
  // allowance.
  if (!WithinRate(sender, now)) {
    why = "a broadcast over the rate of " + std::to_string(kPerSecond) + " a second";
    return std::nullopt;
  }
  const std::string method = broadcast.Method.value_or("");
  records::BroadcastDataModel out;
  // The ids come from the room that was found, not from the sender's text.
  out.RoomId = room.id;
  out.LobbyId = room.lobby_id;
  out.Method = method;
  if (method == "ChatMessage") {
    auto chat = ReadData<records::ChatModel>(broadcast.Data);
    if (!chat) {
      why = "a chat message that does not read";
      return std::nullopt;
    }
    if (chat->UserId.value_or("") != sender) {
      why = "a chat message in another player's name";
      return std::nullopt;
    }
    const std::string message = chat->Message.value_or("");
    // Trimming serves only this test; the relayed message keeps its outer spaces.
    if (unicode::TrimWhiteSpace(message).empty() || HasControls(message) ||
        unicode::CharacterCount(message) > kMaxMessageCharacters) {
      why = "a chat message that is empty, too long or holds control characters";
      return std::nullopt;
    }
    records::ChatModel relayed;
    relayed.UserId = sender;
    relayed.Message = message;
    out.Data = records::ToAny(relayed);
    return out;
  }
  if (method == "SendEmoji") {
    auto emoji = ReadData<records::EmojiDataModel>(broadcast.Data);
    if (!emoji) {
      why = "an emoji that does not read";
      return std::nullopt;
    }
    if (emoji->FromUserId.value_or("") != sender) {
      why = "an emoji in another player's name";
      return std::nullopt;
    }
    const std::string target = emoji->ToUserId.value_or("");
    // Without a seat check the target must still have a seat in the room, but its position is only
    // held to 0 to 3.
    if (target.empty() || room.FindSeat(target) == nullptr || emoji->ToUserPosition < 0 || emoji->ToUserPosition > 3 ||
        (seated_at && !seated_at(target, emoji->ToUserPosition)) || static_cast<int>(emoji->emojiType) < 0 ||
        static_cast<int>(emoji->emojiType) > 9) {
      why = "an emoji of no known kind or for someone not seated there";
      return std::nullopt;
    }
    records::EmojiDataModel relayed;
    relayed.FromUserId = sender;
    relayed.ToUserId = target;
    relayed.ToUserPosition = emoji->ToUserPosition;
    relayed.emojiType = emoji->emojiType;
    out.Data = records::ToAny(relayed);
    return out;
  }
  why = "a broadcast of an unknown kind";
  return std::nullopt;
}

}  // namespace ludo::server
