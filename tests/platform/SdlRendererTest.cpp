/*
 * Checks the SDL renderer by drawing lists of commands into a small hidden window and reading
 * pixels back, either through a PNG screenshot or straight from the render target. The first tests
 * cover plain helpers for fitting, size steps, area joining and colour conversion without a
 * window. The fixture then gives each test a fresh window, so the texture cache and its miss count
 * start anew. The later tests draw a change onto the previous frame, save those pixels, draw the
 * same list whole and compare; that order matters because both draws share one target.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>

#include "SdlTestSupport.h"
#include "TempDir.h"
#include "art/Art.h"
#include "platform_sdl/SdlRenderer.h"
#include "platform_sdl/SdlWindow.h"
#include "platform_sdl/TextureCache.h"

namespace ludo::platform::sdl {
namespace {

using engine::DrawImage;
using engine::DrawList;
using engine::FillMethod;
using ludo::testing::Near;

// The scale is the smaller of w / 1080 and h / 1920, and what is left over is split into two equal
// bars. For 1000x960 that is min(0.93, 0.5) = 0.5, so the canvas is 540 wide and x = (1000 - 540)
// / 2 = 230.
TEST(FitCanvas, LetterboxesTheNineBySixteenCanvas) {
  struct Case {
    int w, h;
    float scale, x, y;
  } cases[] = {
      {540, 960, 0.5f, 0, 0},     // exact portrait
      {1080, 1920, 1.0f, 0, 0},   // reference size
      {1000, 960, 0.5f, 230, 0},  // too wide: bars left and right
      {540, 1200, 0.5f, 0, 120},  // too tall: bars above and below
  };
  for (const auto& c : cases) {
    Viewport v = FitCanvas(c.w, c.h);
    EXPECT_FLOAT_EQ(v.scale, c.scale) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(v.x, c.x) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(v.y, c.y) << c.w << "x" << c.h;
    // The middle of the output is the middle of the canvas whatever the bars are: for 1000x960,
    // (500 - 230) / 0.5 = 540.
    engine::Vec2 centre = ToReference(v, c.w / 2.0f, c.h / 2.0f);
    EXPECT_NEAR(centre.x, 540, 1);
    EXPECT_NEAR(centre.y, 960, 1);
  }
}

TEST(SizeBucket, NeverSmallerAndFewSizesDuringAnAnimation) {
  std::set<int> sizes;
  int previous = 0;
  // Steps of 0.5 are exact in a float, so the loop doesn't drift, and sizes between whole pixels
  // are tried too.
  for (float px = 1; px < 2000; px += 0.5f) {
    int b = SizeBucket(px);
    EXPECT_GE(b, px);
    // The fixed 4 gives small sizes room, where ten percent is less than a pixel: 1 may become at
    // most 5.1, while 200 may become at most 224.
    EXPECT_LE(b, px * 1.1f + 4);
    EXPECT_GE(b, previous);
    previous = b;
    if (px >= 200 && px < 240) sizes.insert(b);
  }
  EXPECT_LE(sizes.size(), 3u);  // a pop from 200 to 240 pixels reuses at most three textures
}

TEST(JoinAreas, JoinsWhatAddsFewestPixelsAndLeavesNoOverlap) {
  // Two areas side by side, one far away, and one that the first joined box reaches.
  std::vector<SDL_Rect> areas{{0, 0, 10, 10}, {12, 0, 10, 10}, {200, 200, 10, 10}, {8, 11, 4, 4}};
  const std::vector<SDL_Rect> originals = areas;
  // Going from four areas to three takes one join. The first two make a 22x10 box, 220 pixels
  // against 200 apart, so 20 are added. Joining the small area to the first would add 64 and to
  // the second 94.
  JoinAreas(areas, 3);
  ASSERT_LE(areas.size(), 3u);
  for (const SDL_Rect& o : originals) {
    EXPECT_TRUE(std::any_of(areas.begin(), areas.end(), [&](const SDL_Rect& a) {
      SDL_Rect inside;
      // The intersection equals the original only if one area holds it whole; being covered in
      // parts by two areas doesn't count.
      return SDL_IntersectRect(&a, &o, &inside) && SDL_RectEquals(&inside, &o);
    })) << "every area stays covered";
  }
  for (size_t i = 0; i < areas.size(); ++i) {
    for (size_t j = i + 1; j < areas.size(); ++j) EXPECT_FALSE(SDL_HasIntersection(&areas[i], &areas[j]));
  }
  // A join with any of the others would start further left and be wider than 10, so x and w
  // together show that the far area was left alone.
  EXPECT_TRUE(std::any_of(areas.begin(), areas.end(), [](const SDL_Rect& a) { return a.x == 200 && a.w == 10; }))
      << "the far one stays on its own";
  JoinAreas(areas, 1);
  EXPECT_EQ(areas.size(), 1u);
}

// Each colour channel becomes channel * 255 / alpha, rounded and held to 255, while alpha stays.
// In the quarter grey, 0x20 * 255 / 0x40 is 127.5, which gives 0x80. In the last row 255 * 255 /
// 16 is far above 255 and clamps.
TEST(Unpremultiply, RestoresStraightColours) {
  struct Case {
    uint32_t premultiplied, straight;
  } cases[] = {
      {0xFFFF0000, 0xFFFF0000},  // opaque stays
      {0x80800000, 0x80FF0000},  // half-transparent red
      {0x40202020, 0x40808080},  // quarter grey
      {0x00000000, 0x00000000},  // transparent
      {0x10FFFFFF, 0x10FFFFFF},  // out of range input clamps
  };
  art::Bitmap b;
  b.width = static_cast<int>(std::size(cases));
  b.height = 1;
  // No padding after the row, so the bytes can be indexed as one plain array of pixels below.
  b.stride = b.width * 4;
  b.pixels.resize(b.stride);
  auto* px = reinterpret_cast<uint32_t*>(b.pixels.data());
  for (int i = 0; i < b.width; ++i) px[i] = cases[i].premultiplied;
  Unpremultiply(b);
  for (int i = 0; i < b.width; ++i) EXPECT_EQ(px[i], cases[i].straight) << i;
}

// A picture that is red on its left half and blue on its right, to see fills and flips.
static art::Registration g_halves{"Test/halves", {[](cairo_t* cr, double w, double h, const std::string&) {
                                                     // The split follows the w and h passed in, so it
                                                     // stays in the middle whatever size the texture is
                                                     // made at.
                                                     cairo_set_source_rgb(cr, 1, 0, 0);
                                                     cairo_rectangle(cr, 0, 0, w / 2, h);
                                                     cairo_fill(cr);
                                                     cairo_set_source_rgb(cr, 0, 0, 1);
                                                     cairo_rectangle(cr, w / 2, 0, w / 2, h);
                                                     cairo_fill(cr);
                                                   },
                                                   10, 10}};

// Every test draws on a 108x192 offscreen window: one output pixel per ten reference units.
class SdlRendererTest : public ::testing::Test {
 protected:
  // A fatal failure in here keeps the test body from running, so tests may use the window without
  // checking it for null.
  void SetUp() override {
    SdlWindowOptions o;
    o.window.width = 108;
    o.window.height = 192;
    o.window.hidden = true;
    o.renderer = RendererKind::Software;
    o.vsync = false;
    auto created = SdlWindow::Create(o);
    ASSERT_TRUE(created.ok()) << created.error().message;
    window = std::move(created.value());
    // Opaque black, which is why the tests expect 0x000000 wherever nothing was drawn. A test with
    // another background sets its own before drawing.
    list.clear = {0, 0, 0, 1};
  }

  // Draws the current list and reads the result back through a file. The file name is the same
  // each time, so a later shot in a test replaces the earlier one; the returned picture is already
  // in memory by then.
  ludo::testing::Png Shot() {
    auto file = dir.path() / "shot.png";
    auto r = window->Screenshot(list, file.string());
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message);
    return ludo::testing::ReadPng(file);
  }

  // Centre and size are in reference units, so divide by ten for output pixels. The other fields
  // keep their defaults until a test changes them.
  static DrawImage Image(const char* path, float cx, float cy, float w, float h) {
    DrawImage d;
    d.path = path;
    d.quad.center = {cx, cy};
    d.quad.size = {w, h};
    return d;
  }

  ludo::testing::TempDir dir;
  std::unique_ptr<SdlWindow> window;
  // The frame that Shot draws. Several of the later tests declare a local list of the same name,
  // which hides this one.
  DrawList list;
};

// The left half is opaque red and hides the blue. The right half is white at half opacity: red and
// green come to 0.5 * 255, about 0x80, while blue is full in both layers and stays 0xFF.
TEST_F(SdlRendererTest, TintAndOpacityBlendOverTheBackground) {
  list.clear = {0, 0, 1, 1};
  DrawImage a = Image("Common/white", 270, 960, 540, 1920);
  a.tint = {1, 0, 0, 1};
  DrawImage b = Image("Common/white", 810, 960, 540, 1920);
  b.tint = {1, 1, 1, 1};
  b.opacity = 0.5f;
  list.commands = {a, b};
  auto png = Shot();
  ASSERT_EQ(png.width(), 108);
  EXPECT_TRUE(Near(png.At(20, 96), 0xFF0000)) << std::hex << png.At(20, 96);
  EXPECT_TRUE(Near(png.At(80, 96), 0x8080FF, 3)) << std::hex << png.At(80, 96);
}

TEST_F(SdlRendererTest, TransparentEdgesDoNotDarken) {
  // A soft white circle on white must stay white everywhere: premultiplied pixels blended as
  // straight ones would leave a grey ring.
  list.clear = {1, 1, 1, 1};
  // The circle is 90 pixels wide, from x = 9 to x = 99, and row 96 runs through its centre, so the
  // scan below crosses both soft edges as well as the background outside them.
  list.commands = {Image("Common/circle", 540, 960, 900, 900)};
  auto png = Shot();
  for (int x = 0; x < 108; ++x) EXPECT_TRUE(Near(png.At(x, 96), 0xFFFFFF, 2)) << x << ": " << std::hex << png.At(x, 96);
}

// With origin 0 a horizontal fill keeps the left part and with origin 1 the right part. A half
// radial fill starts at the top, so clockwise it uncovers the right, blue side and anticlockwise
// the left, red side.
TEST_F(SdlRendererTest, FillsAndFlipsCutThePicture) {
  struct Case {
    const char* name;
    FillMethod fill;
    float amount;
    int origin;
    bool flip;
    uint32_t left, right;  // pixels at x = 20 and x = 88 of the row y = 96
  } cases[] = {
      {"whole", FillMethod::None, 1, 0, false, 0xFF0000, 0x0000FF},
      {"flipped", FillMethod::None, 1, 0, true, 0x0000FF, 0xFF0000},
      {"left half", FillMethod::Horizontal, 0.5f, 0, false, 0xFF0000, 0x000000},
      {"right half", FillMethod::Horizontal, 0.5f, 1, false, 0x000000, 0x0000FF},
      {"radial half from top", FillMethod::Radial360, 0.5f, 0, false, 0x000000, 0x0000FF},
      {"radial half anticlockwise", FillMethod::Radial360, 0.5f, 0, false, 0xFF0000, 0x000000},
      {"empty", FillMethod::Horizontal, 0, 0, false, 0x000000, 0x000000},
  };
  for (const auto& c : cases) {
    DrawImage d = Image("Test/halves", 540, 960, 1080, 1920);
    d.fill = c.fill;
    d.fill_amount = c.amount;
    d.fill_origin = c.origin;
    d.flip_x = c.flip;
    // The direction is read from the case's name, so renaming a row can change what it tests.
    d.fill_clockwise = std::string(c.name).find("anticlockwise") == std::string::npos;
    list.commands = {d};
    auto png = Shot();
    EXPECT_TRUE(Near(png.At(20, 96), c.left, 10)) << c.name << std::hex << " left " << png.At(20, 96);
    EXPECT_TRUE(Near(png.At(88, 96), c.right, 10)) << c.name << std::hex << " right " << png.At(88, 96);
  }
}

TEST_F(SdlRendererTest, VerticalFillGrowsFromTheBottom) {
  DrawImage d = Image("Common/white", 540, 960, 1080, 1920);
  d.fill = FillMethod::Vertical;
  // A quarter of 192 rows is 48, so rows 144 to 191 are filled: row 185 lies inside and row 100
  // above.
  d.fill_amount = 0.25f;
  list.commands = {d};
  auto png = Shot();
  EXPECT_TRUE(Near(png.At(54, 185), 0xFFFFFF));
  EXPECT_TRUE(Near(png.At(54, 100), 0x000000));
}

TEST_F(SdlRendererTest, RotatesAboutThePivot) {
  // A wide bar turned a quarter about its centre becomes a tall one.
  DrawImage d = Image("Common/white", 540, 960, 800, 100);
  d.quad.rotation_deg = 90;
  list.commands = {d};
  auto png = Shot();
  // The bar is 80x10 pixels. Upright it spans y 56 to 136 and x 49 to 59, so (54, 66) is now
  // covered and (24, 96), which the flat bar would cover, is not.
  EXPECT_TRUE(Near(png.At(54, 96 - 30), 0xFFFFFF));
  EXPECT_TRUE(Near(png.At(54 - 30, 96), 0x000000));
  // About its left end instead: the bar now hangs below that end.
  d.quad.pivot = {0, 0.5f};
  list.commands = {d};
  png = Shot();
  // The left end of the unturned bar is at 540 - 400 = 140 units, pixel 14. That point stays fixed
  // while the rest turns clockwise, so the bar spans y 96 to 176 around x = 14 and leaves the old
  // centre empty.
  EXPECT_TRUE(Near(png.At(14, 96 + 30), 0xFFFFFF)) << std::hex << png.At(14, 126);
  EXPECT_TRUE(Near(png.At(54, 96), 0x000000));
}

TEST_F(SdlRendererTest, ClipsNestAndAnUnmatchedPopIsHarmless) {
  list.commands = {engine::PushClip{{0, 0}, {540, 1920}}, engine::PushClip{{0, 960}, {1080, 1920}},
                   Image("Common/white", 540, 960, 1080, 1920), engine::PopClip{}, engine::PopClip{},
                   engine::PopClip{}};
  // Both clips hold at once, so the white picture shows only where x is below 54 and y is 96 or
  // more. The list ends with one PopClip more than there were pushes.
  auto png = Shot();
  EXPECT_TRUE(Near(png.At(20, 150), 0xFFFFFF));  // inside both
  EXPECT_TRUE(Near(png.At(20, 40), 0x000000));   // above the inner clip
  EXPECT_TRUE(Near(png.At(88, 150), 0x000000));  // right of the outer clip
}

TEST_F(SdlRendererTest, UnknownPicturesAreSkippedAndRememberedOnce) {
  list.commands = {Image("No/such/picture", 540, 960, 1080, 1920), Image("No/such/picture", 540, 960, 1080, 1920)};
  auto png = Shot();
  EXPECT_TRUE(Near(png.At(54, 96), 0x000000));
  // The second command asks for the same missing path in the same frame. One miss means the failed
  // lookup was remembered and not tried again.
  EXPECT_EQ(window->Renderer().Cache().Misses(), 1u);
}

TEST_F(SdlRendererTest, RedrawingTheSameFrameMakesNoNewTextures) {
  engine::DrawText t;
  t.text = "Ludo";
  t.quad = {{540, 300}, {800, 200}};
  list.commands = {Image("Brand/logo", 540, 960, 700, 600), t};
  window->Render(list);
  auto misses = window->Renderer().Cache().Misses();
  // One for the logo and one for the text, since drawn text is cached as a texture too.
  EXPECT_EQ(misses, 2u);
  for (int i = 0; i < 5; ++i) window->Render(list);
  EXPECT_EQ(window->Renderer().Cache().Misses(), misses);
}

TEST_F(SdlRendererTest, TexturesGoWhenNotDrawnForLongOrWhenTheOutputSizeChanges) {
  SdlRenderer& renderer = window->Renderer();
  DrawList board;
  board.commands.push_back(Image("Test/halves", 540, 960, 1000, 1000));
  DrawList dice = board;
  dice.commands.push_back(Image("Common/white", 540, 1700, 100, 100));
  renderer.Draw(dice, 108, 192);
  EXPECT_EQ(renderer.Cache().Count(), 2u);
  // The die goes undrawn for kStaleFrames + 65 frames, somewhat past the limit, while the board is
  // drawn each time and so keeps its texture.
  for (uint64_t f = 0; f <= TextureCache::kStaleFrames + 64; ++f) renderer.Draw(board, 108, 192);
  EXPECT_EQ(renderer.Cache().Count(), 1u) << "the die was not drawn for a long while";
  // Doubling the output needs a new texture for each picture. If the board's texture of the old
  // size had stayed, the count would be 3.
  renderer.Draw(dice, 216, 384);
  EXPECT_EQ(renderer.Cache().Count(), 2u) << "only the new size's textures are kept";
}

TEST_F(SdlRendererTest, InAShownWindowPicturesThatStayPutGetTexturesOfTheirOwnSize) {
  SdlRenderer& renderer = window->Renderer();
  // Set by hand, because the fixture's window is hidden.
  renderer.SetExactSizes(true);
  auto frame = [](float size) {
    DrawList l;
    l.commands.push_back(Image("Common/white", 540, 960, size, size));
    return l;
  };
  // While it grows it takes the size steps: a few textures for a whole pulse.
  for (float size = 333; size < 433; size += 2) renderer.Draw(frame(size), 108, 192);
  // The loop drew 50 frames, from 33.3 to 43.1 pixels. A texture for each exact size would have
  // cost far more than five misses.
  EXPECT_LE(renderer.Cache().Misses(), 5u);
  // 333 units are 33.3 pixels: once it stays there, a texture of 33 pixels (the steps give 36).
  const uint64_t growing = renderer.Cache().Misses();
  for (int i = 0; i < 40; ++i) renderer.Draw(frame(333), 108, 192);
  // The step texture for 33.3 pixels was already made while growing, so going back to that size
  // costs nothing until the exact one is made.
  EXPECT_EQ(renderer.Cache().Misses(), growing + 1) << "one more texture: its own size";
  EXPECT_TRUE(renderer.Cache().Contains("Common/white@33x33"));
  // The step texture must be dropped once the exact one replaces it, or a resting picture would
  // hold two textures.
  EXPECT_FALSE(renderer.Cache().Contains("Common/white@36x36")) << "the step size it left";
}

TEST_F(SdlRendererTest, PicturesTurnedByQuartersLookTheSameInAShownWindow) {
  // A picture that is red on the left, blue on the right, seen from each side of the table.
  SdlRenderer& renderer = window->Renderer();
  // Reads the render target right after a draw. Rows are 108 * 4 bytes with no gap, so the pixel
  // at x, y is at index y * 108 + x.
  auto pixels = [&] {
    std::vector<uint32_t> out(108 * 192);
    SDL_RenderReadPixels(SDL_GetRenderer(window->Handle()), nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), 108 * 4);
    return out;
  };
  // -90 and 270 are the same turn written two ways, and 360 must look like no turn, so angles
  // outside 0 to 270 are covered as well.
  for (float degrees : {90.0f, 180.0f, -90.0f, 270.0f, 360.0f}) {
    DrawList l;
    // 64x32 pixels: sizes whose step texture is of that very size, so both ways draw the same
    // texture and only the turning is compared.
    DrawImage board = Image("Test/halves", 640, 900, 640, 320);
    board.quad.rotation_deg = degrees;
    // A pivot away from the centre makes the turn move the picture too, so an error in its
    // position shows up and not just one in its direction.
    board.quad.pivot = {0.25f, 0.5f};
    l.commands.push_back(board);
    // The same list is drawn twice into the same target, first with exact sizes off and then on,
    // so the first pixels must be copied out before the second draw.
    renderer.SetExactSizes(false);
    renderer.Draw(l, 108, 192);
    const auto turned_by_sdl = pixels();
    renderer.SetExactSizes(true);
    renderer.Draw(l, 108, 192);
    const auto turned_once = pixels();
    int differ = 0;
    for (size_t i = 0; i < turned_once.size(); ++i) {
      // The mask drops alpha. The tolerance of 24 is wide because the two ways may soften edges
      // differently, and the limit on the count below keeps that to a few pixels.
      if (!Near(turned_once[i] & 0xFFFFFF, turned_by_sdl[i] & 0xFFFFFF, 24)) ++differ;
    }
    EXPECT_LE(differ, 8) << degrees << " degrees: only edge pixels may differ";
  }
}

TEST_F(SdlRendererTest, PointerInputIsMappedToReferenceUnits) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 54;
  e.button.y = 48;
  // The events go through SDL's own queue, so the pointer event carries the id of the window it
  // belongs to, as a real one would.
  e.button.windowID = SDL_GetWindowID(window->Handle());
  SDL_PushEvent(&e);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_ESCAPE;
  SDL_PushEvent(&key);
  std::vector<engine::InputEvent> events;
  EXPECT_TRUE(window->PollEvents(events));
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, engine::InputKind::PointerDown);
  // One pixel is ten units and there are no bars at this size, so 54, 48 becomes 540, 480.
  EXPECT_NEAR(events[0].position.x, 540, 1);
  EXPECT_NEAR(events[0].position.y, 480, 1);
  EXPECT_EQ(events[1].kind, engine::InputKind::Back);
}

// A minimised or hidden window is the app in the background; only a restore or a showing after it
// brings it back.
TEST_F(SdlRendererTest, MinimiseAndRestoreAreBackgroundAndForeground) {
  // Queues a window event without touching the real window, so the order and the repeats are
  // exactly those written below.
  auto push = [&](SDL_WindowEventID what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(what);
    e.window.windowID = SDL_GetWindowID(window->Handle());
    SDL_PushEvent(&e);
  };
  push(SDL_WINDOWEVENT_RESTORED);  // restored without having gone: nothing to report
  push(SDL_WINDOWEVENT_MINIMIZED);
  push(SDL_WINDOWEVENT_MINIMIZED);
  push(SDL_WINDOWEVENT_RESTORED);
  push(SDL_WINDOWEVENT_SHOWN);  // shown while in the foreground: nothing
  push(SDL_WINDOWEVENT_HIDDEN);
  push(SDL_WINDOWEVENT_MINIMIZED);  // already in the background
  push(SDL_WINDOWEVENT_SHOWN);
  std::vector<engine::InputEvent> events;
  EXPECT_TRUE(window->PollEvents(events));
  // Eight events leave four: the first minimise, the first restore after it, the hide and the last
  // show. The other four don't change the state and must report nothing. This assertion also
  // guards the indexing below.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].kind, engine::InputKind::Background);
  EXPECT_EQ(events[1].kind, engine::InputKind::Foreground);
  EXPECT_EQ(events[2].kind, engine::InputKind::Background);
  EXPECT_EQ(events[3].kind, engine::InputKind::Foreground);
}

}  // namespace
}  // namespace ludo::platform::sdl

namespace ludo::platform::sdl {
namespace {

// Redrawing only what changed must leave the pixels of drawing everything. SDL's scaled blits
// sample from where the clip starts, so at a hard edge inside a scaled picture a level or a few
// may differ; nothing more.
class PartialRedrawTest : public SdlRendererTest {
 protected:
  std::vector<uint32_t> Pixels() {
    std::vector<uint32_t> out(108 * 192);
    SDL_RenderReadPixels(SDL_GetRenderer(window->Handle()), nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), 108 * 4);
    return out;
  }
  // With wrapping off and an outline around the letters, the drawn text may reach beyond its quad,
  // so the area to redraw can't be taken from the quad alone.
  static engine::DrawText Label(const char* text, float cx, float cy) {
    engine::DrawText t;
    t.text = text;
    t.style.size = 120;
    t.style.wrap = false;
    t.style.outline = {0, 0, 0, 1};
    t.style.outline_width = 8;
    t.quad = {{cx, cy}, {300, 160}};
    return t;
  }
};

TEST_F(PartialRedrawTest, ChangedAreasRedrawnOverTheOldFrameMatchAFullRedraw) {
  const DrawImage board = Image("Test/halves", 540, 960, 1000, 1800);
  const DrawImage pawn = Image("Common/white", 300, 500, 160, 160);
  const engine::DrawText label = Label("Roll", 540, 1500);
  struct Case {
    const char* what;
    std::function<void(DrawList&)> change;
  };
  // The changes reach into the list by position: 0 is the board, 1 the pawn, 2 the label, and
  // small squares follow from 3. std::get throws if the order below no longer matches.
  const Case cases[] = {
      {"a pawn moves", [](DrawList& l) { std::get<DrawImage>(l.commands[1]).quad.center = {700, 900}; }},
      {"a pawn turns", [](DrawList& l) { std::get<DrawImage>(l.commands[1]).quad.rotation_deg = 30; }},
      {"a pawn fades", [](DrawList& l) { std::get<DrawImage>(l.commands[1]).opacity = 0.3f; }},
      {"the label grows longer", [](DrawList& l) { std::get<engine::DrawText>(l.commands[2]).text = "Roll the dice"; }},
      {"the board behind changes tint", [](DrawList& l) { std::get<DrawImage>(l.commands[0]).tint = {0, 1, 0, 1}; }},
      {"changes all over the screen",
       [](DrawList& l) {
         for (size_t i = 3; i < l.commands.size(); ++i) std::get<DrawImage>(l.commands[i]).quad.center.y += 37;
       }},
  };
  for (const Case& c : cases) {
    DrawList before;
    before.clear = {0.1f, 0.2f, 0.3f, 1};
    before.commands = {board, pawn, label};
    // Eight squares down a diagonal, from (100, 120) to (870, 1660), so the last case has many
    // separate areas to redraw. Its move of 37 units is 3.7 pixels, which also tests edges between
    // pixels.
    for (int i = 0; i < 8; ++i) before.commands.push_back(Image("Common/white", 100 + 110.0f * i, 120 + 220.0f * i, 60, 60));
    DrawList after = before;
    c.change(after);
    SdlRenderer& renderer = window->Renderer();
    // DrawChanges repaints over what is on the target, so the old frame must be drawn there first.
    renderer.Draw(before, 108, 192);
    // On false the target may still hold the old frame, and comparing pixels would say nothing
    // about partial drawing.
    ASSERT_TRUE(renderer.DrawChanges(before, after, 108, 192)) << c.what;
    const auto partial = Pixels();
    renderer.Draw(after, 108, 192);
    const auto whole = Pixels();
    int differ = 0, first = -1;
    for (size_t i = 0; i < whole.size(); ++i) {
      // The count goes up just for pixels that differ, and the first of them is kept so that the
      // message can name its place: index 250 is x = 34, y = 2.
      if (!Near(partial[i] & 0xFFFFFF, whole[i] & 0xFFFFFF, 8) && differ++ == 0) first = static_cast<int>(i);
    }
    EXPECT_EQ(differ, 0) << c.what << ": first at " << first % 108 << "," << first / 108 << std::hex << " "
                         << (first >= 0 ? partial[first] : 0) << " vs " << (first >= 0 ? whole[first] : 0);
  }
}

TEST_F(PartialRedrawTest, AWindowShowingFrameAfterFrameShowsWhatAFullDrawWould) {
  DrawList list;
  list.clear = {0.1f, 0.2f, 0.3f, 1};
  DrawImage board = Image("Common/white", 540, 960, 1000, 1800);
  board.tint = {0.2f, 0.6f, 0.3f, 1};
  list.commands = {board, Image("Common/white", 300, 500, 160, 160)};
  window->Present(list);
  for (int step = 1; step <= 12; ++step) {
    DrawImage& pawn = std::get<DrawImage>(list.commands[1]);
    // Steps 3, 6, 9 and 12 move 0.4 pixels and the others 4. Traces left by one step would pile
    // up, so comparing once after the last step is enough.
    pawn.quad.center.x += step % 3 == 0 ? 4 : 40;  // steps under half a pixel as well
    pawn.quad.rotation_deg += 7;
    window->Present(list);
  }
  const auto shown = Pixels();
  // Draws the whole list as the reference, so the shown pixels had to be read before this.
  window->Render(list);
  const auto whole = Pixels();
  int differ = 0;
  for (size_t i = 0; i < whole.size(); ++i) differ += Near(shown[i] & 0xFFFFFF, whole[i] & 0xFFFFFF, 8) ? 0 : 1;
  EXPECT_EQ(differ, 0);
}

TEST_F(PartialRedrawTest, AGlowPulsingOverTheBoardIsDrawnFromFewTexturesAndShowsWhatAFullDrawWould) {
  // As in a shown window: exact-size textures, and what lies beneath a change copied back.
  SdlRenderer& renderer = window->Renderer();
  renderer.SetExactSizes(true);
  DrawList list;
  list.clear = {0.1f, 0.2f, 0.3f, 1};
  DrawImage glow = Image("Common/white", 300, 500, 160, 160);
  glow.tint = {1, 0.9f, 0.2f, 1};
  // The glow lies between the board and a smaller square at the same place, so redrawing it means
  // restoring what is beneath and drawing the square over it again.
  list.commands = {Image("Test/halves", 540, 960, 1000, 1800), glow, Image("Common/white", 300, 500, 60, 60),
                   Image("Common/white", 800, 1500, 100, 100)};
  auto pulse = [&](int frame) {
    DrawImage& g = std::get<DrawImage>(list.commands[1]);
    // Over 20 frames the step goes 0 to 9, then 10 down to 1. The glow therefore runs from 160 to
    // 260 units and back, through the same eleven sizes each time.
    const int step = frame % 20 < 10 ? frame % 10 : 10 - frame % 10;  // up and down again
    g.quad.size = {160.0f + 10.0f * step, 160.0f + 10.0f * step};
    g.opacity = 0.5f + 0.05f * static_cast<float>(step);
  };
  int frame = 0;
  for (; frame < 40; ++frame) {
    pulse(frame);
    window->Present(list);
  }
  // Two full pulses have been shown by now, so each size has come up. The three pulses that follow
  // must find their textures in the cache.
  const uint64_t warm = renderer.Cache().Misses();
  for (; frame < 100; ++frame) {
    pulse(frame);
    window->Present(list);
  }
  EXPECT_EQ(renderer.Cache().Misses(), warm) << "a pulse that keeps its sizes makes no new textures";
  EXPECT_GT(renderer.BackdropsUsed(), 0u) << "the board beneath the glow is copied back";
  const auto shown = Pixels();
  window->Render(list);
  const auto whole = Pixels();
  int differ = 0;
  for (size_t i = 0; i < whole.size(); ++i) differ += Near(shown[i] & 0xFFFFFF, whole[i] & 0xFFFFFF, 8) ? 0 : 1;
  EXPECT_EQ(differ, 0);
}

// A redraw of changes needs lists that match command for command. One more command, another clear
// colour or a command of another kind is refused, and the caller has to draw the whole frame.
TEST_F(PartialRedrawTest, ListsOfAnotherShapeAreDrawnWhole) {
  DrawList before;
  before.commands = {Image("Common/white", 540, 960, 200, 200)};
  DrawList longer = before;
  longer.commands.push_back(Image("Common/white", 100, 100, 50, 50));
  DrawList recoloured = before;
  recoloured.clear = {1, 0, 0, 1};
  DrawList clipped = before;
  clipped.commands[0] = engine::PushClip{{0, 0}, {10, 10}};
  SdlRenderer& renderer = window->Renderer();
  EXPECT_FALSE(renderer.DrawChanges(before, before, 108, 192)) << "nothing drawn at this size yet";
  renderer.Draw(before, 108, 192);
  for (const DrawList* after : {&longer, &recoloured, &clipped}) EXPECT_FALSE(renderer.DrawChanges(before, *after, 108, 192));
  EXPECT_FALSE(renderer.DrawChanges(before, before, 54, 96)) << "another output size";
  // Also shows that the refusals above left the frame from Draw usable as a base.
  EXPECT_TRUE(renderer.DrawChanges(before, before, 108, 192)) << "nothing to redraw";
}

}  // namespace
}  // namespace ludo::platform::sdl
