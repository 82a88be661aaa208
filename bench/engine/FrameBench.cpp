// One frame of a busy screen: 200 animated pictures and 50 texts on the 1080x1920 canvas, with
// the frame update (tweens, timers, node updates) and the draw-list build.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/Image.h"
#include "engine/MainLoop.h"
#include "engine/Text.h"

namespace {

using namespace ludo::engine;

// Builds a scene of tweened pictures and texts once, then times how long it takes to step it a
// frame and gather its draw commands. The stepper drives the loop from a manual clock, so the
// scene advances by steps and not by real time. The scene lives across iterations, so each frame
// continues from the tween state the last one left. The clock is declared before the loop and the
// stepper that refer to it, because members are constructed in declaration order.
struct BusyScene {
  ManualClock clock;
  MainLoop loop{clock};
  FrameStepper run{loop, clock};
  DrawList list;

  BusyScene() {
    Node& screen = loop.stage().LayerRoot(Layer::Screen);
    Node* board = screen.Add<Image>("Board", "GamePlay/board");
    board->SetSizeDelta({1080, 1080});
    for (int i = 0; i < 200; ++i) {
      auto* pawn = board->Add<Image>("Pawn" + std::to_string(i), "GamePlay/pawn_red");
      pawn->SetSizeDelta({60, 60});
      // Fifteen columns, 70 apart: pawn 199 has column 4 and row 13, so it lands at (-210, 420).
      pawn->SetAnchoredPosition(
          {static_cast<float>(i % 15) * 70 - 490, static_cast<float>(i / 15) * 70 - 490});
      Tweens& tweens = loop.tweens();
      // The remainder deals the four tween kinds out evenly, 50 pawns each.
      switch (i % 4) {
        case 0:
          tweens.MoveY(*pawn, pawn->AnchoredPosition().y - 40, 0.35).SetLoops(-1, LoopType::Yoyo);
          break;
        case 1:
          tweens.Scale(*pawn, 1.3f, 0.5).SetEase(Ease::OutBack).SetLoops(-1, LoopType::Yoyo);
          break;
        case 2:
          tweens.Rotate(*pawn, 360, 1.0).SetEase(Ease::Linear).SetLoops(-1);
          break;
        default:
          tweens.Fade(*pawn, 0.3f, 0.8).SetLoops(-1, LoopType::Yoyo);
          break;
      }
    }
    for (int i = 0; i < 50; ++i) {
      auto* text = screen.Add<Text>("TxtName" + std::to_string(i), "Player " + std::to_string(i));
      text->SetSizeDelta({300, 60});
      // Three columns: text 49 has column 1 and row 16, so it sits at (0, -20).
      text->SetAnchoredPosition(
          {static_cast<float>(i % 3) * 320 - 320, static_cast<float>(i / 3) * 55 - 900});
    }
  }
};

void BM_AnimatedFrame(benchmark::State& state) {
  BusyScene scene;
  for (auto _ : state) {
    scene.run.Frame();
    scene.loop.BuildDrawList(scene.list);
    benchmark::DoNotOptimize(scene.list.commands.data());
  }
  // Read after the loop, so it reports the size of the last frame's list.
  state.counters["commands"] = static_cast<double>(scene.list.commands.size());
}
BENCHMARK(BM_AnimatedFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
