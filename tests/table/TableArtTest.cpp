// The table's pictures: every path draws something inside its box, and the pictures that must be
// told apart at a glance (pawn colours, die faces) really differ.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "art/table/TableArt.h"

namespace {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

Surface Render(const std::string& path, int w, int h) {
  Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h), &cairo_surface_destroy);
  cairo_t* cr = cairo_create(s.get());
  EXPECT_TRUE(ludo::art::table::DrawTablePicture(cr, w, h, path)) << path;
  cairo_destroy(cr);
  cairo_surface_flush(s.get());
  // Set LUDO_ART_PREVIEW to a folder to look at the pictures.
  if (const char* dir = std::getenv("LUDO_ART_PREVIEW")) {
    std::string name = path;
    for (char& c : name) c = c == '/' ? '_' : c;
    cairo_surface_write_to_png(s.get(), (std::string(dir) + "/" + name + ".png").c_str());
  }
  return s;
}

double CoveredShare(cairo_surface_t* s) {
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  int covered = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) covered += data[y * stride + x * 4 + 3] > 16;
  }
  return double(covered) / (w * h);
}

// Mean premultiplied colour of the opaque pixels, as (r, g, b).
struct Mean {
  double r = 0, g = 0, b = 0;
};
Mean MeanColor(cairo_surface_t* s) {
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* d = cairo_image_surface_get_data(s);
  Mean m;
  int n = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const unsigned char* px = d + y * stride + x * 4;
      if (px[3] < 250) continue;
      m.b += px[0], m.g += px[1], m.r += px[2];
      ++n;
    }
  }
  if (n > 0) m = {m.r / n, m.g / n, m.b / n};
  return m;
}

int DifferentPixels(cairo_surface_t* a, cairo_surface_t* b) {
  const int h = cairo_image_surface_get_height(a);
  const int stride = cairo_image_surface_get_stride(a);
  const unsigned char* da = cairo_image_surface_get_data(a);
  const unsigned char* db = cairo_image_surface_get_data(b);
  int diff = 0;
  for (int i = 0; i < h * stride; i += 4) {
    int d = 0;
    for (int k = 0; k < 4; ++k) d += std::abs(da[i + k] - db[i + k]);
    diff += d > 60;
  }
  return diff;
}

TEST(TableArt, EveryPictureDrawsInsideItsBoxAtSmallAndLargeSizes) {
  for (const std::string& path : ludo::art::table::TablePicturePaths()) {
    for (int size : {24, 256}) {
      Surface s = Render(path, size, size);
      double share = CoveredShare(s.get());
      EXPECT_GT(share, 0.02) << path << " at " << size << " draws almost nothing";
    }
  }
}

// With LUDO_ART_PREVIEW set, also lays every picture out on one sheet to look at.
TEST(TableArt, PreviewSheet) {
  const char* dir = std::getenv("LUDO_ART_PREVIEW");
  if (!dir) GTEST_SKIP() << "set LUDO_ART_PREVIEW to a folder to write the sheet";
  const auto& paths = ludo::art::table::TablePicturePaths();
  const int cell = 160, cols = 8, rows = int(paths.size() + cols - 1) / cols;
  Surface sheet(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cols * cell, rows * cell + 820),
                &cairo_surface_destroy);
  cairo_t* cr = cairo_create(sheet.get());
  cairo_set_source_rgb(cr, 0.16, 0.12, 0.36);
  cairo_paint(cr);
  for (size_t i = 0; i < paths.size(); ++i) {
    cairo_save(cr);
    cairo_translate(cr, (i % cols) * cell + 8, (i / cols) * cell + 8);
    ludo::art::table::DrawTablePicture(cr, cell - 16, cell - 16, paths[i]);
    cairo_restore(cr);
  }
  cairo_translate(cr, 10, rows * cell + 10);
  ludo::art::table::DrawTablePicture(cr, 800, 800, "GamePlay/board");
  cairo_destroy(cr);
  cairo_surface_write_to_png(sheet.get(), (std::string(dir) + "/sheet.png").c_str());
}

TEST(TableArt, UnknownPathIsRefused) {
  Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8), &cairo_surface_destroy);
  cairo_t* cr = cairo_create(s.get());
  EXPECT_FALSE(ludo::art::table::DrawTablePicture(cr, 8, 8, "GamePlay/nothing"));
  cairo_destroy(cr);
}

TEST(TableArt, PawnsCarryTheirDisplayColour) {
  const char* paths[] = {"GamePlay/pawn_red", "GamePlay/pawn_green", "GamePlay/pawn_yellow", "GamePlay/pawn_blue"};
  for (int c = 0; c < 4; ++c) {
    Surface s = Render(paths[c], 128, 128);
    Mean m = MeanColor(s.get());
    uint32_t want = ludo::art::table::DisplayColor(c);
    double wr = (want >> 16) & 0xFF, wg = (want >> 8) & 0xFF, wb = want & 0xFF;
    // The dominant channel of the body must be the colour's dominant channel.
    auto dominant = [](double r, double g, double b) { return r >= g && r >= b ? 0 : (g >= b ? 1 : 2); };
    if (c == 2) {  // yellow: red and green both high, blue low
      EXPECT_LT(m.b, m.r * 0.7) << paths[c];
      EXPECT_LT(m.b, m.g * 0.7) << paths[c];
    } else {
      EXPECT_EQ(dominant(m.r, m.g, m.b), dominant(wr, wg, wb)) << paths[c];
    }
  }
}

TEST(TableArt, PawnShapeMarksDifferBeyondHue) {
  // Seen in grey, two pawns must still differ: their marks are different shapes.
  auto grey = [](cairo_surface_t* s) {
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    unsigned char* d = cairo_image_surface_get_data(s);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        unsigned char* px = d + y * stride + x * 4;
        // Threshold the face: dark ink (the mark) against the light face.
        unsigned char v = (px[0] + px[1] + px[2]) / 3 > 170 ? 255 : 0;
        px[0] = px[1] = px[2] = v;
      }
    }
  };
  const char* paths[] = {"GamePlay/pawn_red", "GamePlay/pawn_green", "GamePlay/pawn_yellow", "GamePlay/pawn_blue"};
  std::vector<Surface> surfaces;
  for (const char* p : paths) {
    surfaces.push_back(Render(p, 96, 96));
    grey(surfaces.back().get());
  }
  for (int a = 0; a < 4; ++a) {
    for (int b = a + 1; b < 4; ++b) {
      if (a == 2 || b == 2) continue;  // the yellow body is light itself; its mark is checked by hue
      EXPECT_GT(DifferentPixels(surfaces[a].get(), surfaces[b].get()), 80) << paths[a] << " vs " << paths[b];
    }
  }
}

// A pawn on a cell of its own colour (its start cell, its home column) must not melt into it:
// going out from the head, the last opaque pixels before the outside are dark, whatever the colour.
TEST(TableArt, PawnsHaveADarkEdgeAgainstTheirOwnColour) {
  for (const char* path : {"GamePlay/pawn_red", "GamePlay/pawn_green", "GamePlay/pawn_yellow", "GamePlay/pawn_blue"}) {
    SCOPED_TRACE(path);
    Surface s = Render(path, 100, 100);
    const int stride = cairo_image_surface_get_stride(s.get());
    const unsigned char* d = cairo_image_surface_get_data(s.get());
    auto at = [&](int x, int y) { return d + y * stride + x * 4; };
    // Rays from the head's centre (50, 38) to the right, to the left and up.
    for (auto [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, -1}}) {
      int x = 50, y = 38, edgeX = -1, edgeY = -1;
      while (x >= 0 && x < 100 && y >= 0 && y < 100) {
        if (at(x, y)[3] > 200) edgeX = x, edgeY = y;
        x += dx, y += dy;
      }
      ASSERT_GE(edgeX, 0);
      const unsigned char* px = at(edgeX - dx, edgeY - dy);  // one pixel inside the edge
      const double luminance = 0.2126 * px[2] + 0.7152 * px[1] + 0.0722 * px[0];
      EXPECT_LT(luminance, 70) << "dark edge at " << edgeX << "," << edgeY;
    }
  }
}

TEST(TableArt, DieFacesAndRollingFramesAreAllDistinct) {
  std::vector<std::string> paths;
  for (int v = 0; v <= 6; ++v) paths.push_back("GamePlay/Dice/" + std::to_string(v));
  for (int f = 0; f < ludo::art::table::kRollingFrames; ++f) paths.push_back("GamePlay/DiceRoll/" + std::to_string(f));
  std::vector<Surface> surfaces;
  for (const auto& p : paths) surfaces.push_back(Render(p, 64, 64));
  for (size_t a = 0; a < surfaces.size(); ++a) {
    for (size_t b = a + 1; b < surfaces.size(); ++b) {
      EXPECT_GT(DifferentPixels(surfaces[a].get(), surfaces[b].get()), 20) << paths[a] << " vs " << paths[b];
    }
  }
}

}  // namespace
