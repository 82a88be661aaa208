// Complete four-player games on the phone through the real table controllers, presentation and
// engine loop in virtual time: every walk, hop, roll, blink and delayed call runs. Either the
// manual clock jumps only over idle stretches (every frame while anything animates), or it
// fast-forwards from one event to the next (delayed call, tween start or completion) while the
// endless highlights keep their phase.
#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include "engine/Clock.h"
#include "engine/MainLoop.h"
#include "ingame/GameScene.h"

namespace {

using namespace ludo;

table::LocalGameInput FourComputers(uint64_t seed) {
  table::LocalGameInput input;
  input.userId = "U";
  input.seed = seed;
  input.table.gameType = records::GameType::COMPUTER;
  input.table.MaxPlayer = 4;
  for (int pos = 0; pos < 4; ++pos) {
    records::LPlayerData p;
    p.UserId = "U" + std::to_string(pos + 1);
    p.Pos = pos;
    p.Name = "Computer " + std::to_string(pos + 1);
    p.PicUrl = "comp_" + std::to_string(pos % 3 + 1);
    p.IsBot = true;
    input.players.push_back(p);
  }
  return input;
}

struct GamePlayed {
  double virtualSeconds;
  uint64_t frames;
};

GamePlayed PlayOneGame(uint64_t seed, double frame, engine::Skip skip) {
  engine::ManualClock clock;
  engine::MainLoop loop(clock);
  engine::FrameStepper run(loop, clock, frame);
  bool over = false;
  ingame::GameSceneServices services;
  services.readGame = [seed] { return std::optional<table::LocalGameInput>(FourComputers(seed)); };
  ingame::RegisterGameScene(loop, services);
  (void)loop.scenes().LoadScene("_Game");
  loop.scenes().ProcessPending();
  ingame::CurrentGameScene()->Controller().SetObserver([&](const table::TableEvent& e) {
    if (e.kind == table::TableEvent::Kind::GameOver) over = true;
  });
  run.RunUntil([&] { return over; }, 20000, skip);
  return {clock.Now(), loop.FrameCount()};
}

void PlayGames(benchmark::State& state, engine::Skip skip) {
  spdlog::set_level(spdlog::level::warn);  // one scene load per game is not news
  const double frame = 1.0 / static_cast<double>(state.range(0));
  uint64_t seed = 1;
  double virtualSeconds = 0;
  double frames = 0;
  for (auto _ : state) {
    GamePlayed game = PlayOneGame(seed++, frame, skip);
    virtualSeconds += game.virtualSeconds;
    frames += static_cast<double>(game.frames);
  }
  state.counters["frames_per_game"] = frames / static_cast<double>(state.iterations());
  state.counters["games_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["virtual_s_per_game"] = virtualSeconds / static_cast<double>(state.iterations());
}

void BM_FullTableGame(benchmark::State& state) { PlayGames(state, engine::Skip::Idle); }
void BM_FullTableGameFastForward(benchmark::State& state) { PlayGames(state, engine::Skip::ToNextEvent); }

// Frames per virtual second: 60 as on screen, and 20 (a coarser step; every duration of the
// table is a whole number of 0.05 s frames).
BENCHMARK(BM_FullTableGame)->Arg(60)->Arg(20)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FullTableGameFastForward)->Arg(60)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
