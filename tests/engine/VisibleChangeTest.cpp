/*
 * Checks how two draw lists are compared by what shows on the output, so that a redraw can be
 * skipped or unchanged parts kept. The tests start from the same small list, change a copy and ask
 * LooksTheSame whether the difference is visible at a given scale, or KeepUnchanged for the list
 * to draw next.
 */
#include "engine/VisibleChange.h"

#include <gtest/gtest.h>

#include <functional>

namespace ludo::engine {
namespace {

DrawList OneOfEach() {
  DrawList list;
  DrawImage pawn;
  pawn.path = "GamePlay/pawn_red";
  pawn.quad = {{300, 400}, {100, 100}};
  pawn.fill = FillMethod::Horizontal;
  pawn.fill_amount = 0.5f;
  DrawText label;
  label.text = "Roll";
  label.quad = {{540, 1500}, {300, 100}};
  // The order matters to the helpers and cases below: Pawn takes command 0, Label command 2 and
  // the clip case command 1. std::get throws if another type stands there.
  list.commands = {pawn, PushClip{{0, 0}, {1080, 960}}, label, PopClip{}};
  return list;
}

DrawImage& Pawn(DrawList& l) { return std::get<DrawImage>(l.commands[0]); }
DrawText& Label(DrawList& l) { return std::get<DrawText>(l.commands[2]); }

// At 0.5 output pixels per unit, half a pixel is one reference unit.
TEST(VisibleChange, ChangesUnderHalfAPixelLookTheSame) {
  struct Case {
    const char* what;
    std::function<void(DrawList&)> change;
    bool same;
  };
  // A horizontal fill moves its edge by the change in amount times the width: 0.005 x 100 = 0.5
  // units stays under the limit of one unit, 0.05 x 100 = 5 units does not.
  const Case cases[] = {
      {"nothing", [](DrawList&) {}, true},
      {"moved 0.8 units", [](DrawList& l) { Pawn(l).quad.center.x += 0.8f; }, true},
      {"moved 1.2 units", [](DrawList& l) { Pawn(l).quad.center.x += 1.2f; }, false},
      {"grown 0.9 units", [](DrawList& l) { Pawn(l).quad.size.y += 0.9f; }, true},
      {"grown 2 units", [](DrawList& l) { Pawn(l).quad.size.y += 2; }, false},
      {"turned 0.3 degrees (a corner moves 0.74 units)", [](DrawList& l) { Pawn(l).quad.rotation_deg = 0.3f; }, true},
      {"turned 1 degree", [](DrawList& l) { Pawn(l).quad.rotation_deg = 1; }, false},
      {"faded within one level", [](DrawList& l) { Pawn(l).opacity = 0.999f; }, true},
      {"faded by a level", [](DrawList& l) { Pawn(l).opacity = 0.99f; }, false},
      {"tinted", [](DrawList& l) { Pawn(l).tint = {1, 0.9f, 1, 1}; }, false},
      {"filled 0.005 more (0.5 units)", [](DrawList& l) { Pawn(l).fill_amount += 0.005f; }, true},
      {"filled 0.05 more", [](DrawList& l) { Pawn(l).fill_amount += 0.05f; }, false},
      {"another picture", [](DrawList& l) { Pawn(l).path = "GamePlay/pawn_blue"; }, false},
      {"flipped", [](DrawList& l) { Pawn(l).flip_x = true; }, false},
      {"another text", [](DrawList& l) { Label(l).text = "Roll!"; }, false},
      {"text moved 0.5 units", [](DrawList& l) { Label(l).quad.center.y += 0.5f; }, true},
      {"text bolder", [](DrawList& l) { Label(l).style.bold = true; }, false},
      {"clip moved 3 units", [](DrawList& l) { std::get<PushClip>(l.commands[1]).max.y += 3; }, false},
      {"background colour", [](DrawList& l) { l.clear = {0, 0, 0, 1}; }, false},
      {"one more command", [](DrawList& l) { l.commands.push_back(PopClip{}); }, false},
  };
  const DrawList shown = OneOfEach();
  for (const Case& c : cases) {
    DrawList next = shown;
    c.change(next);
    EXPECT_EQ(LooksTheSame(shown, next, 0.5f), c.same) << c.what;
    EXPECT_EQ(LooksTheSame(shown, next, 0), shown == next) << c.what << ": no scale compares exactly";
  }
}

TEST(VisibleChange, SmallStepsAddUpAgainstWhatIsShown) {
  DrawList shown = OneOfEach();
  DrawList next = shown;
  int redraws = 0;
  for (int step = 0; step < 100; ++step) {
    Pawn(next).quad.center.x += 0.1f;  // 10 units in all, a tenth of a unit per frame
    // The comparison is with what is on screen, not with the step before, so the tenths add up.
    // The limit of one unit is passed after about ten steps, which makes about ten redraws in 100
    // steps; against the step before, no change would ever be large enough.
    if (LooksTheSame(shown, next, 0.5f)) continue;
    shown = KeepUnchanged(shown, next, 0.5f);
    ++redraws;
  }
  EXPECT_GE(redraws, 9);
  EXPECT_LE(redraws, 11) << "about one frame per unit moved, not one per step";
  EXPECT_NEAR(Pawn(shown).quad.center.x, 310, 1.0f);
}

TEST(VisibleChange, KeepUnchangedKeepsWhatLooksTheSameAsShown) {
  const DrawList shown = OneOfEach();
  DrawList next = shown;
  Pawn(next).quad.center.x += 0.4f;  // not visible
  Label(next).text = "Wait";          // visible
  // The choice is made command by command: the pawn comes from `shown`, the label from `next`.
  DrawList drawn = KeepUnchanged(shown, next, 0.5f);
  EXPECT_EQ(Pawn(drawn).quad.center.x, 300) << "stays where it is on screen";
  EXPECT_EQ(Label(drawn).text, "Wait");

  // With a different number of commands the lists are not merged, so even the pawn's invisible 0.4
  // units come through.
  next.commands.pop_back();
  EXPECT_EQ(KeepUnchanged(shown, next, 0.5f), next) << "another shape: the new list as it is";
}

}  // namespace
}  // namespace ludo::engine
