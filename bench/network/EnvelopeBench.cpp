// One in-game event of about 300 bytes through the client's own path, both ways: the record to
// message JSON, sealed in the envelope and framed as a hub call; and a pushed frame parsed,
// opened and read back as the record.
#include <benchmark/benchmark.h>

#include "envelope/Envelope.h"
#include "network/RoomProtocol.h"
#include "network/hub/Frames.h"

namespace {

using namespace ludo;

// Runs an event through the client's message layers in both directions, with the key, data and
// room built before timing. Sending makes the content, seals it and wraps it in a hub invocation;
// receiving starts from one prepared frame and undoes those layers in reverse order. Both
// directions use the same event and key.
envelope::Key BenchKey() { return envelope::Key::FromText("0123456789abcdefghijklmnopqrstuv").value(); }

records::Any EventData() {
  return records::Any{{"PlayerId", "5f1c2a9e-77aa-4c1b-9e0a-3b2f6d8c1a44"},
                      {"PawnIndex", 2},
                      {"DiceValue", 6},
                      {"Target", 34},
                      {"IsKill", false},
                      {"TurnTime", 15.5},
                      {"Seat", "yellow"}};
}

records::RoomInfo Room() { return {std::nullopt, "571c972e144a7a92", "9129509cea264b6344c5295e"}; }

void BM_SendEvent(benchmark::State& state) {
  const auto key = BenchKey();
  const auto data = EventData();
  const auto room = Room();
  std::uint64_t id = 0;
  std::size_t plain_size = 0;
  for (auto _ : state) {
    std::string plain = network::room::RaiseEventContent(room, "6", data, 0, records::RequestType::EVENT);
    plain_size = plain.size();
    auto sealed = envelope::ToEncrypt(plain, key);
    // The sealed text is the only element of the argument array, and the id rises with each call,
    // so successive frames differ.
    std::string frame = network::hub::WriteInvocation("Event", "OnRequestEvent", nlohmann::json::array({*sealed}), id++);
    benchmark::DoNotOptimize(frame);
  }
  state.counters["plain_bytes"] = static_cast<double>(plain_size);
}
BENCHMARK(BM_SendEvent);

void BM_ReceiveEvent(benchmark::State& state) {
  const auto key = BenchKey();
  std::string plain = network::room::RaiseEventContent(Room(), "6", EventData(), 0, records::RequestType::EVENT);
  // Turns the request into a successful reply before it is sealed. The 14 is the length of
  // "Status":false with its quotes: 8 for the quoted name, 1 for the colon and 5 for false. If the
  // text were not found, find would give npos and replace would throw.
  plain.replace(plain.find("\"Status\":false"), 14, "\"Status\":true");
  const std::string sealed = envelope::ToEncrypt(plain, key).value();
  // The sealed text is spliced in without JSON escaping, so it must hold no quote, backslash or
  // control character.
  const std::string frame = R"({"C":"d-1-B,1A|C,2","M":[{"H":"Event","M":"EventResponse","A":[")" + sealed + R"("]}]})";
  for (auto _ : state) {
    auto parsed = network::hub::ParseServerFrame(frame);
    // A reference into parsed, not a copy, so parsed must outlive it; get_ref throws if the
    // argument is not a string.
    const auto& text = parsed->persistent.messages[0].args[0].get_ref<const std::string&>();
    auto opened = envelope::ToDecrypt(text, key);
    auto model = records::ReadMessage<records::BaseDataModel>(*opened);
    benchmark::DoNotOptimize(model);
  }
  state.counters["frame_bytes"] = static_cast<double>(frame.size());
}
BENCHMARK(BM_ReceiveEvent);

}  // namespace

BENCHMARK_MAIN();
