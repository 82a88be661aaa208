// The per-message cost of the hub's payloads: a typical 300-byte in-game event written as JSON
// and sealed, and the reverse. Target: under 10 µs each way.
#include <benchmark/benchmark.h>

#include "envelope/Envelope.h"
#include "records/Codec.h"
#include "server/hub/HubMessages.h"

namespace {

using ludo::records::BaseDataModel;

// Measures turning an event record into a sealed message and back, with one key shared by all the
// benchmarks. The write side starts from the record; the read side starts from a message sealed
// once before timing, then either opens it, parses it or does both. The key is made during static
// initialisation, before main runs.
const ludo::envelope::Key kKey = ludo::envelope::Key::FromText("k3y0fth3v3mbat4bl3sh4r3dw1thsrv9").value();

BaseDataModel TypicalEvent() {
  BaseDataModel event;
  event.Type = ludo::records::RequestType::EVENT;
  event.RoomId = "5f0c2a9be1d34c7a8b6e2f10";
  event.LobbyId = "9d1e7c3a2b4f6e08";
  event.Method = "14";
  // The two raw literals are adjacent, so they join into one JSON text before parsing; the comma
  // ending the first one separates TurnId's group from ToIndex.
  event.Data = ludo::records::Any::parse(
      R"({"UserId":"10293","PawnIndex":2,"PinColor":"green","DiceValue":6,"FromIndex":17,"ToIndex":23,)"
      R"("IsCaptured":false,"TurnId":"a1b2c3d4","Remaining":[3,9,22],"ServerTime":1798011340609})");
  event.Status = true;
  return event;
}

void BM_WriteAndSeal(benchmark::State& state) {
  const BaseDataModel event = TypicalEvent();
  std::size_t plain_bytes = 0;
  for (auto _ : state) {
    std::string plain = ludo::records::WriteMessage(event);
    // Taken before sealing, so the counter reports the JSON's length and not the envelope's.
    plain_bytes = plain.size();
    auto sealed = ludo::envelope::ToEncrypt(plain, kKey);
    benchmark::DoNotOptimize(sealed);
  }
  state.counters["plain_bytes"] = static_cast<double>(plain_bytes);
}
BENCHMARK(BM_WriteAndSeal);

void BM_OpenAndRead(benchmark::State& state) {
  // Sealed outside the loop, so only the reverse direction is timed; value() throws if sealing
  // failed, which stops the benchmark from running on a missing message.
  const std::string sealed = ludo::envelope::ToEncrypt(ludo::records::WriteMessage(TypicalEvent()), kKey).value();
  for (auto _ : state) {
    auto plain = ludo::envelope::ToDecrypt(sealed, kKey);
    auto event = ludo::server::ReadRequest(*plain);
    benchmark::DoNotOptimize(event);
  }
}
BENCHMARK(BM_OpenAndRead);

// The two halves of the reverse direction, to see where the time goes.
void BM_OpenOnly(benchmark::State& state) {
  const std::string sealed = ludo::envelope::ToEncrypt(ludo::records::WriteMessage(TypicalEvent()), kKey).value();
  for (auto _ : state) benchmark::DoNotOptimize(ludo::envelope::ToDecrypt(sealed, kKey));
}
BENCHMARK(BM_OpenOnly);

void BM_ReadOnly(benchmark::State& state) {
  // Never sealed, so the loop pays for parsing alone and can be set against BM_OpenAndRead.
  const std::string plain = ludo::records::WriteMessage(TypicalEvent());
  for (auto _ : state) benchmark::DoNotOptimize(ludo::server::ReadRequest(plain));
}
BENCHMARK(BM_ReadOnly);

}  // namespace

BENCHMARK_MAIN();
