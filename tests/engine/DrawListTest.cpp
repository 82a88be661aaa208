/*
 * Builds small scenes on the fixture's stage, has the main loop turn them into a draw list and
 * checks the commands that come out: their order, their final values and whether a new list is
 * needed at all. The checks read the commands and not the nodes, because group opacity, fitted
 * sizes and shrunken fonts are worked out while the list is built. A later build into the same
 * DrawList replaces its commands. Building also settles the loop's need to redraw, so the redraw
 * test builds again between its questions.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Image.h"
#include "engine/PagedView.h"
#include "engine/Text.h"

namespace ludo::engine {
namespace {

using testing::EngineTest;

// Measures every character as a square of the font size, on one line.
class SquareMeasurer : public TextMeasurer {
 public:
  // The last argument is ignored, so nothing wraps: 10 characters at size 50 measure 500 by 50.
  Vec2 Measure(const std::string& text, const TextStyle& style, float) override {
    return {static_cast<float>(text.size()) * style.size, style.size};
  }
};

std::vector<std::string> Names(const DrawList& list) {
  std::vector<std::string> out;
  for (const auto& cmd : list.commands) {
    if (auto* image = std::get_if<DrawImage>(&cmd)) out.push_back(image->path);
    if (auto* text = std::get_if<DrawText>(&cmd)) out.push_back("text:" + text->text);
  }
  return out;
}

// The layers are filled out of order, so the expected order can come only from the layers
// themselves. Within a layer a child follows its parent.
TEST_F(EngineTest, DrawListFollowsLayersSiblingsAndSkipsHiddenNodes) {
  loop.stage().LayerRoot(Layer::Toast).Add<Image>("Toast", "toast");
  Modal().Add<Image>("Dialog", "dialog");
  loop.stage().LayerRoot(Layer::Board).Add<Image>("Board", "board");
  Node* panel = Screen().Add<Image>("Panel", "panel");
  panel->Add<Text>("TxtName", "Asha");
  panel->Add<Image>("Hidden", "hidden")->SetActive(false);
  panel->Add<Image>("Model", "model")->SetTemplate(true);
  Screen().Add<Image>("Faded", "faded")->SetOpacity(0);

  DrawList out;
  loop.BuildDrawList(out);
  EXPECT_EQ(Names(out), (std::vector<std::string>{"board", "panel", "text:Asha", "dialog", "toast"}));
}

TEST_F(EngineTest, DrawnQuadsCarryGroupOpacityTintAndPressedScale) {
  auto* group = Screen().Add<Node>("Group");
  group->SetOpacity(0.5f);
  auto* image = group->Add<Image>("Ring", "GamePlay/ring");
  image->SetOpacity(0.5f);
  image->SetTint(Color::FromHex("#BC1419"));
  image->SetFill(FillMethod::Radial360);
  image->SetFillAmount(0.25f);
  image->SetSizeDelta({200, 100});
  image->SetPreserveAspect(true);
  image->SetAspectRatio(1);

  DrawList out;
  loop.BuildDrawList(out);
  ASSERT_EQ(out.commands.size(), 1u);
  const auto& cmd = std::get<DrawImage>(out.commands[0]);
  // 0.5 of the group times 0.5 of the image; the equal fill amount below is set separately.
  EXPECT_FLOAT_EQ(cmd.opacity, 0.25f);
  EXPECT_EQ(cmd.tint, Color::FromHex("#BC1419"));
  EXPECT_EQ(cmd.fill, FillMethod::Radial360);
  EXPECT_FLOAT_EQ(cmd.fill_amount, 0.25f);
  EXPECT_EQ(cmd.quad.size, (Vec2{100, 100})) << "a square picture fitted into 200x100";
  EXPECT_EQ(cmd.quad.center, (Vec2{540, 960}));
}

TEST_F(EngineTest, AutoSizedTextShrinksUntilItFits) {
  SquareMeasurer measurer;
  loop.drawing().SetTextMeasurer(&measurer);
  auto* text = Screen().Add<Text>("TxtMessage", "0123456789");  // 10 characters
  text->SetSizeDelta({500, 100});
  text->SetFontSize(80);
  text->SetAutoSize(true, 20);

  DrawList out;
  loop.BuildDrawList(out);
  ASSERT_EQ(out.commands.size(), 1u);
  float size = std::get<DrawText>(out.commands[0]).style.size;
  // Ten characters are 10 times the font size wide, so a width of 500 allows size 50, while the
  // height of 100 would allow more. The lower bound leaves the search a tolerance of one.
  EXPECT_LE(size, 50.0f);
  EXPECT_GE(size, 49.0f);

  text->SetText("01");
  loop.BuildDrawList(out);
  EXPECT_FLOAT_EQ(std::get<DrawText>(out.commands[0]).style.size, 80) << "short text keeps the full size";
}

TEST_F(EngineTest, RedrawIsNeededOnlyAfterChangesOrWhileAnimating) {
  auto* image = Screen().Add<Image>("Dice", "GamePlay/dice_1");
  auto* banners = Screen().Add<PagedView>("Banners");  // lays its pages out every frame
  banners->Add<Image>("Page1", "banner/1");
  banners->Add<Image>("Page2", "banner/2");
  DrawList out;
  // The pages get their first layout before the list is built. The three frames after it lay them
  // out again with the same values, which must not count as a change.
  run.Frame();
  loop.BuildDrawList(out);
  run.Frames(3);
  EXPECT_FALSE(loop.NeedsRedraw()) << "nothing changed";
  image->SetSprite("GamePlay/dice_2");
  EXPECT_TRUE(loop.NeedsRedraw());
  loop.BuildDrawList(out);
  EXPECT_FALSE(loop.NeedsRedraw());
  tweens().Rotate(*image, 360, 0.5);
  EXPECT_TRUE(loop.NeedsRedraw());
  run.Advance(0.5);
  loop.BuildDrawList(out);
  EXPECT_FALSE(loop.NeedsRedraw()) << "the animation ended";
}

}  // namespace
}  // namespace ludo::engine
