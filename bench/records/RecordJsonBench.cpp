// Message JSON write and read of the records that travel most: a table and a list of four profiles.
#include <benchmark/benchmark.h>

#include "records/Records.h"

namespace {

using namespace ludo::records;

// Fills sample records and times their conversion to and from message JSON through two templates
// shared by both shapes, a single record and a list. The records are built before the timed loops,
// and the read side first writes its own input, so it parses exactly what the writer produces.
TableInfoModel SampleTable() {
  TableInfoModel t;
  t.LobbyName = "Classic_2P_100";
  t.gameType = GameType::ONLINE;
  t.gameMode = GameMode::QUICK;
  t.BetAmount = 100;
  t.EvenOddCost = 5;
  t.EvenOddCount = 3;
  t.MaxTurnSkip = 3;
  t.IsEvenOddEnable = true;
  t.TableCharge = "10%";
  t.WinAmt = "180";
  t.WinAmount = 180.5;
  return t;
}

std::vector<UserProfileModel> SampleProfiles() {
  std::vector<UserProfileModel> profiles(4);
  for (int i = 0; i < 4; ++i) {
    auto& p = profiles[i];
    // The number already has twelve digits, so adding i changes only the last one and every Guid
    // keeps the same length.
    p.Guid = "6f1c2d9e-8b7a-4c3d-9e2f-" + std::to_string(100000000000 + i);
    p.UName = "Player " + std::to_string(i + 1);
    p.UserId = std::to_string(1000 + i);
    // Starting at 10 keeps the suffix at two digits, 10 to 13, so each number has ten.
    p.MobNo = "98765432" + std::to_string(10 + i);
    p.Email = "player" + std::to_string(i) + "@example.org";
    p.ReferralCode = "REF" + std::to_string(i);
    p.CountryId = "91";
    p.Coins = 1234.75 + i;
    p.userType = UserType::Registered;
    p.IsActive = true;
  }
  return profiles;
}

template <class T>
void WriteBench(benchmark::State& state, const T& value) {
  for (auto _ : state) {
    std::string text = WriteMessage(value);
    benchmark::DoNotOptimize(text);
  }
}

// T is deduced from the sample and also selects the type to parse, so the list benchmark reads
// back a vector of profiles.
template <class T>
void ReadBench(benchmark::State& state, const T& value) {
  const std::string text = WriteMessage(value);
  for (auto _ : state) {
    auto read = ReadMessage<T>(text);
    benchmark::DoNotOptimize(read);
  }
  // Every iteration reads the same text, so the total is iterations times its size, which lets the
  // library report throughput.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The temporary sample lives until the call returns, so the reference held by the template stays
// valid through the loop.
void BM_WriteTableInfo(benchmark::State& state) { WriteBench(state, SampleTable()); }
void BM_ReadTableInfo(benchmark::State& state) { ReadBench(state, SampleTable()); }
void BM_WriteFourProfiles(benchmark::State& state) { WriteBench(state, SampleProfiles()); }
void BM_ReadFourProfiles(benchmark::State& state) { ReadBench(state, SampleProfiles()); }

BENCHMARK(BM_WriteTableInfo);
BENCHMARK(BM_ReadTableInfo);
BENCHMARK(BM_WriteFourProfiles);
BENCHMARK(BM_ReadFourProfiles);

}  // namespace

BENCHMARK_MAIN();
